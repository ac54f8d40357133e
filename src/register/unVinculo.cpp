/*
 * Loads, checks and flags employment bonds (QDVTBG04_VINCULO_EMPREGATICIO), each with an employer,
 * a worker and termination data attached on first use. The shared select texts join a bond to its
 * movement-type description and to its vacancy replacement row. LoadBondColumns maps such a row
 * onto the fields and is also used by TTrabalhador. Each check resets messageCode_, sets at most
 * one code and returns whether it stayed empty. FirstFailingCode runs the worker, bond and
 * termination checks in a fixed order, and ValidateAll walks the loaded rows, records a finding
 * for each failing bond and writes the validation flag through MarkValidation.
 */
#include "register/unVinculo.h"

#include "db/ReferenceCache.h"
#include "db/unTDBUtils.h"
#include "movement/Findings.h"
#include "register/DateChecks.h"
#include "register/RegisterSnapshot.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "shell/CheckDigits.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"
#include "shell/unGlobal.h"

#include <functional>

namespace {

// Message code for any database failure. The checks here set it and return false instead of
// rethrowing.
const QString kDatabase = QStringLiteral("0144");

using datecheck::Dated;
using datecheck::NotADate;
using datecheck::Real;
using datecheck::YearBefore1900;

// A bond of the PIS admitted before that date: from the register's snapshot
// while the checks of a file keep one open, else from the database.
bool AdmittedBeforeInRegister(qint64 pis, TDateTime date)
{
    // The snapshot answers the same question without a query while one is current. Its absence
    // falls back to a database lookup.
    if (const TRegisterSnapshot* snapshot = TRegisterSnapshot::Current())
        return snapshot->AdmittedBefore(pis, date.Date());
    return !global::Db()
                .Select(QStringLiteral("SELECT 1 FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = %1 AND "
                                       "DT_ADMISSAO_VINCULO < %2")
                            .arg(QString::number(pis), SqlDate(date)))
                ->IsEmpty();
}

// A balance complement of the bond after that competence (year * 100 +
// month), the same way.
bool ComplementAfterInRegister(const TBondKey& key, int yearMonth)
{
    if (const TRegisterSnapshot* snapshot = TRegisterSnapshot::Current())
        return snapshot->ComplementAfter(key, yearMonth);
    // A competence is compared as year * 100 + month, so March 2020 is 202003 and integer order
    // matches date order.
    return !global::Db()
                .Select(QStringLiteral("SELECT 1 FROM QDVTBG07_COMPLEMENTO_SALDO WHERE ") + key.Where() +
                        QStringLiteral(" AND AA_COMPETENCIA * 100 + MM_COMPETENCIA > %1").arg(yearMonth))
                ->IsEmpty();
}

bool InCategories(int category, std::initializer_list<int> list)
{
    for (const int c : list)
        if (c == category)
            return true;
    return false;
}

TDateTime Ymd(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

bool ValidEmailText(const QString& text)
{
    int ats = 0;
    int dots = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('@'))
            ++ats;
        else if (c == QLatin1Char('.'))
            ++dots;
        else if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return ats == 1 && dots >= 1;
}

}  // namespace

TVinculo::TVinculo()
{
    // The qualified call runs this class's Initialize, which also sets the select texts ByQuery
    // needs.
    TVinculo::Initialize();
}

// Defined here, where TEmpresa, TTrabalhador and TRescisao are complete, because the related
// objects are held in unique_ptrs.
TVinculo::~TVinculo() = default;

namespace {

// Bond columns take the given alias, while the replacement columns always take REP, the alias
// ReplacementJoin defines. Any select using this list therefore needs that join too. For alias "V"
// the list runs from "V.NU_TIPO_INSO_EMPRA" to "REP.END_EMAIL".
QString JoinBondColumns(const QString& v)
{
    QStringList cols;
    for (const char* c : {"NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS", "NU_CATEGORIA", "DT_ADMISSAO_VINCULO",
                          "CO_MOVIMENTACAO", "CO_CBO", "CO_SAQUE", "DT_OPCAO", "NU_TIPO_INSO_TMDR", "NU_INSCRICAO_TMDR",
                          "IC_AVISO_PREVIO", "DT_INICIO_AVISO_PRVO", "IC_REPOSICAO_VAGAS", "QT_HORAS_TRBS_SMNA",
                          "IC_ESTADO_MOVIMENTO", "DT_MOVIMENTACAO_VINCULO", "NU_BANCO_CONTA", "NU_AGENCIA_CONTA",
                          "NU_CONTA_BANCARIA", "IC_CONSIGNADO", "IC_VALIDACAO_VINCULO"})
        cols << v + QLatin1Char('.') + QLatin1String(c);
    for (const char* c : {"IC_VAGA_PNE", "CO_CBO_REPOSICAO", "IC_APP_EN_MOLVI", "NU_DDD_TEL_RCTDOR", "NU_TEL_RCTDOR",
                          "END_EMAIL"})
        cols << QStringLiteral("REP.") + QLatin1String(c);
    return cols.join(QStringLiteral(", "));
}

} // namespace

QString TVinculo::BondColumns(const QString& v)
{
    // Every bond and worker object starts with its select text: built once.
    static const QString kBond = JoinBondColumns(QStringLiteral("VINC"));
    // Only the VINC list is cached; any other alias is rebuilt on each call.
    return v == QLatin1String("VINC") ? kBond : JoinBondColumns(v);
}

QString TVinculo::ReplacementJoin(const QString& v)
{
    // A LEFT JOIN, so bonds without a replacement row are still returned, with null REP columns.
    // Only row number 1 is joined, the only number TTrabalhador writes.
    return QStringLiteral("LEFT JOIN QDVTBG30_REPOSICAO_VAGA REP ON REP.NU_TIPO_INSO_EMPRA = %1.NU_TIPO_INSO_EMPRA AND "
                          "REP.NU_INSCRICAO = %1.NU_INSCRICAO AND REP.NU_PIS = %1.NU_PIS AND REP.NU_CATEGORIA = "
                          "%1.NU_CATEGORIA AND REP.DT_ADMISSAO_VINCULO = %1.DT_ADMISSAO_VINCULO AND "
                          "REP.NU_REPOSICAO_VAGA = 1 ")
        .arg(v);
}

void TVinculo::Initialize()
{
    ClearMessageCode();
    SetKey(TBondKey{});
    movementState = serviceTakerType = weeklyHours = noticeIndicator = 0;
    serviceTakerInscription = 0;
    // Both flags default to "N", the value LoadBondColumns also falls back to.
    replacementFlag = QStringLiteral("N");
    cbo.clear();
    movementCode.clear();
    movementDescription.clear();
    withdrawalCode.clear();
    optionDate = movementDate = noticeStart = TDateTime::Null();
    inconsistent = false;
    bank.clear();
    branch.clear();
    account.clear();
    loanFlag = QStringLiteral("N");
    vacancyPne.clear();
    replacementCbo.clear();
    appOffered.clear();
    contactAreaCode = 0;
    contactPhone = 0;
    contactEmail.clear();
    inconsistencyDetail.clear();
    loans.clear();
    // The same texts for every bond: built once.
    static const QString kSelect =
        QStringLiteral("SELECT ") + BondColumns(QStringLiteral("VINC")) + QStringLiteral(", MOV.DE_MOVIMENTACAO ");
    // The movement type is an inner join, so ByQuery never returns a bond whose movement code has
    // no row in QDVTBT07_TIPO_MOVIMENTACAO.
    static const QString kFrom =
        QStringLiteral("FROM QDVTBG04_VINCULO_EMPREGATICIO VINC JOIN QDVTBT07_TIPO_MOVIMENTACAO MOV ON "
                       "MOV.CO_MOVIMENTACAO = VINC.CO_MOVIMENTACAO ") +
        ReplacementJoin(QStringLiteral("VINC"));
    selectClause_ = kSelect;
    fromClause_ = kFrom;
}

void TVinculo::Clear()
{
    // Dropping the related objects makes the next Employer, Worker or Termination call build and
    // load them again for the current row. The owner worker pointer is kept.
    employer_.reset();
    worker_.reset();
    termination_.reset();
}

void TVinculo::SetKey(const TBondKey& key)
{
    employerType = key.employerType;
    employerInscription = key.employerInscription;
    pis = key.pis;
    category = key.category;
    admission = key.admission;
}

void TVinculo::LoadBondColumns(const TDataSet& rows, bool replacementFromColumn)
{
    // Takes the data set as a parameter because TTrabalhador passes its own rows, which carry the
    // same bond columns.
    const auto f = [&rows](const char* name) { return rows.FieldByName(QLatin1String(name)); };
    employerType = f("NU_TIPO_INSO_EMPRA").AsInteger();
    employerInscription = f("NU_INSCRICAO").AsInt64();
    pis = f("NU_PIS").AsInt64();
    category = f("NU_CATEGORIA").AsInteger();
    admission = f("DT_ADMISSAO_VINCULO").AsDateOrNull();
    movementCode = f("CO_MOVIMENTACAO").AsString().trimmed();
    cbo = f("CO_CBO").AsString();
    withdrawalCode = f("CO_SAQUE").AsString().trimmed();
    optionDate = f("DT_OPCAO").AsDateOrNull();
    serviceTakerType = f("NU_TIPO_INSO_TMDR").AsInteger();
    serviceTakerInscription = f("NU_INSCRICAO_TMDR").AsInt64();
    noticeIndicator = f("IC_AVISO_PREVIO").AsInteger();
    noticeStart = f("DT_INICIO_AVISO_PRVO").AsDateOrNull();
    // With false, the stored flag is ignored and "N" is used; TVinculo::LoadFromRecord passes
    // false and TTrabalhador passes true.
    replacementFlag = replacementFromColumn ? f("IC_REPOSICAO_VAGAS").AsString().trimmed() : QStringLiteral("N");
    weeklyHours = f("QT_HORAS_TRBS_SMNA").AsInteger();
    movementState = f("IC_ESTADO_MOVIMENTO").AsInteger();
    movementDate = f("DT_MOVIMENTACAO_VINCULO").AsDateOrNull();
    // A bank of 0, or an unreadable one, becomes empty. Any other value is padded to three digits,
    // so "1" becomes "001", the form ValidateBank expects.
    const int bankNumber = ToInt(f("NU_BANCO_CONTA").AsString());
    bank = bankNumber == 0 ? QString() : PadLeftZeros(QString::number(bankNumber), 3);
    branch = f("NU_AGENCIA_CONTA").AsString().trimmed();
    account = f("NU_CONTA_BANCARIA").AsString().trimmed();
    loanFlag = f("IC_CONSIGNADO").AsString().trimmed();
    if (loanFlag.isEmpty())
        loanFlag = QStringLiteral("N");
    // Only "S" marks the bond inconsistent; any other text, empty included, counts as consistent.
    inconsistent = f("IC_VALIDACAO_VINCULO").AsString().trimmed() == QStringLiteral("S");
    vacancyPne = f("IC_VAGA_PNE").AsString().trimmed();
    replacementCbo = f("CO_CBO_REPOSICAO").AsString().trimmed();
    appOffered = f("IC_APP_EN_MOLVI").AsString().trimmed();
    contactAreaCode = f("NU_DDD_TEL_RCTDOR").AsInteger();
    contactPhone = f("NU_TEL_RCTDOR").AsInt64();
    contactEmail = f("END_EMAIL").AsString().trimmed();
}

void TVinculo::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    LoadBondColumns(*GetDataSet(), false);
    // DE_MOVIMENTACAO is present only in this class's own select, so rows read through other
    // statements leave the description empty.
    movementDescription = FieldExists(QStringLiteral("DE_MOVIMENTACAO"))
                              ? Field(QStringLiteral("DE_MOVIMENTACAO")).AsString().trimmed()
                              : QString();
}

TEmpresa& TVinculo::Employer()
{
    // Created once per row until Clear. It is filled only when LoadRelated() holds; otherwise an
    // empty employer is returned.
    if (!employer_) {
        employer_ = std::make_unique<TEmpresa>();
        if (LoadRelated())
            employer_->Find(employerType, employerInscription);
    }
    return *employer_;
}

TTrabalhador& TVinculo::Worker()
{
    // Set by TTrabalhador::Bond: the worker that owns this bond is returned instead of loading a
    // second copy of it.
    if (ownerWorker_)
        return *ownerWorker_;
    if (!worker_) {
        worker_ = std::make_unique<TTrabalhador>();
        if (LoadRelated()) {
            try {
                worker_->LoadByBond(employerType, employerInscription, category, admission, pis);
            } catch (const std::exception&) {
                // The worker's own code ("0144") tells what went wrong.
            }
        }
    }
    return *worker_;
}

TRescisao& TVinculo::Termination()
{
    if (!termination_) {
        termination_ = std::make_unique<TRescisao>();
        // The termination object is given this bond as owner. LoadByKey takes type, category,
        // admission, PIS and inscription in that order, which differs from the key's order.
        termination_->SetOwnerBond(this);
        if (LoadRelated())
            termination_->LoadByKey(employerType, category, admission, pis, employerInscription);
    }
    return *termination_;
}

bool TVinculo::ByQuery(const QString& where, const QString& order)
{
    return LoadRows(selectClause_ + fromClause_ + where + order);
}

namespace {
const QString kBondOrder = QStringLiteral(
    " ORDER BY VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, VINC.NU_PIS, VINC.DT_ADMISSAO_VINCULO, VINC.NU_CATEGORIA");
}

bool TVinculo::LoadOwn()
{
    return ByQuery(QStringLiteral("WHERE ") + Key().Where(QStringLiteral("VINC")), kBondOrder);
}

QString TVinculo::ByKeyStatement(const TBondKey& key) const
{
    return selectClause_ + fromClause_ + QStringLiteral("WHERE ") + key.Where(QStringLiteral("VINC")) + kBondOrder;
}

QString TVinculo::ParticipatingStatement() const
{
    return selectClause_ + fromClause_ + QStringLiteral("WHERE VINC.IC_ESTADO_MOVIMENTO = 1") + kBondOrder;
}

bool TVinculo::LoadByKey(int type, qint64 inscription, qint64 pisNumber, int categoryNumber, TDateTime admissionDate)
{
    return LoadRows(ByKeyStatement({type, inscription, pisNumber, categoryNumber, admissionDate}));
}

bool TVinculo::LoadParticipating(bool unfiltered, int type, qint64 inscription, qint64 pisNumber, int categoryNumber,
                                 TDateTime admissionDate)
{
    // With unfiltered set, all other arguments are ignored. Otherwise each filter is added only
    // when it is above 0 or set, so 0 means any. For example, type 1 alone reads every
    // participating bond of employer type 1.
    if (unfiltered)
        return LoadRows(ParticipatingStatement());
    QString where = QStringLiteral("WHERE VINC.IC_ESTADO_MOVIMENTO = 1");
    {
        if (type > 0)
            where += QStringLiteral(" AND VINC.NU_TIPO_INSO_EMPRA = %1").arg(type);
        if (inscription > 0)
            where += QStringLiteral(" AND VINC.NU_INSCRICAO = %1").arg(inscription);
        if (pisNumber > 0)
            where += QStringLiteral(" AND VINC.NU_PIS = %1").arg(pisNumber);
        if (categoryNumber > 0)
            where += QStringLiteral(" AND VINC.NU_CATEGORIA = %1").arg(categoryNumber);
        if (admissionDate.IsSet())
            where += QStringLiteral(" AND VINC.DT_ADMISSAO_VINCULO = ") + SqlDate(admissionDate);
    }
    return ByQuery(where, kBondOrder);
}

bool TVinculo::LoadEvery()
{
    return ByQuery(QString(), kBondOrder);
}

// Returns an empty text when the bond has no row.
QString TVinculo::MovementCodeOf(const TBondKey& key)
{
    auto rows = Db().Select(QStringLiteral("SELECT CO_MOVIMENTACAO FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE ") + key.Where());
    if (rows->IsEmpty())
        return QString();
    rows->First();
    return rows->Fields(0).AsString().trimmed();
}

// Returns 0.0 when the bond has no termination row.
double TVinculo::DissidioValueOf(const TBondKey& key)
{
    auto rows = Db().Select(QStringLiteral("SELECT VR_DISSIDIO FROM QDVTBG06_INFORMACAO_RESCISAO WHERE ") + key.Where());
    if (rows->IsEmpty())
        return 0.0;
    rows->First();
    return rows->Fields(0).AsFloat();
}

QString TVinculo::NoticeText() const
{
    // Text for indicators 1 to 3; any other value gives an empty text.
    switch (noticeIndicator) {
    case 1:
        return QStringLiteral("1 - Trabalhado");
    case 2:
        return QStringLiteral("2 - Indenizado");
    case 3:
        return QStringLiteral("3 - Ausência/Dispensa");
    default:
        return QString();
    }
}

// ----------------------------------------------------------------- checks

bool TVinculo::ValidateCategory(bool light)
{
    ClearMessageCode();
    // These two codes are two characters, unlike the four-digit codes elsewhere.
    if (category == -1) {
        messageCode_ = QStringLiteral("14");
        return false;
    }
    if (category == 0) {
        messageCode_ = QStringLiteral("15");
        return false;
    }
    try {
        if (ReferenceSelect(
                Db(), QStringLiteral("SELECT NU_CATEGORIA FROM QDVTBT04_CATEGORIA_EMPREGADO WHERE NU_CATEGORIA = %1")
                          .arg(category))
                ->IsEmpty()) {
            messageCode_ = QStringLiteral("0336");
            return false;
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    // The light check stops after the table lookup, so it never loads the employer.
    if (light)
        return true;
    const QString code = movementCode.trimmed().toUpper();
    // Employer() may load the employer here, once per row. In the chain below only the first
    // matching rule applies: category 6 at an employer of type 1 gives "0412" whatever its FPAS,
    // and category 3 with code I4 gives "0406" before the FPAS rule is reached.
    const bool fpas868 = Employer().fpas.trimmed() == QStringLiteral("868");
    // The domestic worker (category 6): a CEI employer of FPAS 868, never I1.
    if (employerType == 1 && category == 6)
        messageCode_ = QStringLiteral("0412");
    else if (category != 6 && code == QStringLiteral("I4"))
        messageCode_ = QStringLiteral("0406");
    else if (fpas868 && category != 6)
        messageCode_ = QStringLiteral("0431");
    else if (category == 6 && !fpas868)
        messageCode_ = QStringLiteral("0424");
    else if (category == 6 && code == QStringLiteral("I1"))
        messageCode_ = QStringLiteral("0433");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateServiceTakerType()
{
    ClearMessageCode();
    // Type 3 or more, or type 0 with an inscription given, gives "0148".
    if (serviceTakerType > 2 || (serviceTakerType == 0 && serviceTakerInscription != 0))
        messageCode_ = QStringLiteral("0148");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateServiceTakerInscription()
{
    ClearMessageCode();
    // Type 1 is checked with ValidCnpj and type 2 with ValidCei; type 0 has nothing to check.
    if (serviceTakerType == 1 && !ValidCnpj(serviceTakerInscription))
        messageCode_ = QStringLiteral("0069");
    else if (serviceTakerType == 2 && !ValidCei(serviceTakerInscription))
        messageCode_ = QStringLiteral("0054");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateCbo()
{
    ClearMessageCode();
    const QString c = cbo.trimmed();
    static const QString kDomestic = QStringLiteral("005121");
    // The domestic CBO and category 6 go together both ways. This test runs before the emptiness
    // test, so an empty CBO on category 6 reports "0016".
    if (category == 6 && c != kDomestic)
        messageCode_ = QStringLiteral("0016");
    else if (category != 6 && c == kDomestic)
        messageCode_ = QStringLiteral("0390");
    else if (c.isEmpty() || c == QStringLiteral("000000"))
        messageCode_ = QStringLiteral("0017");
    else {
        try {
            if (ReferenceSelect(Db(), QStringLiteral("SELECT CO_CBO FROM QDVTBT05_OCUPACAO_NIVEL_4 WHERE CO_CBO = ") +
                                          SqlText(c))
                    ->IsEmpty())
                messageCode_ = QStringLiteral("0337");
        } catch (const std::exception&) {
            messageCode_ = kDatabase;
        }
    }
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateMovementCode()
{
    ClearMessageCode();
    const QString code = movementCode.trimmed().toUpper();
    if (code.isEmpty()) {
        messageCode_ = QStringLiteral("0027");
        return false;
    }
    // A term contract that simply ended carries no fine, so no balance.
    if (code == QStringLiteral("I3") && Termination().balance > 0) {
        messageCode_ = QStringLiteral("0483");
        return false;
    }
    try {
        if (ReferenceSelect(
                Db(),
                QStringLiteral("SELECT CO_MOVIMENTACAO FROM QDVTBT07_TIPO_MOVIMENTACAO WHERE CO_MOVIMENTACAO = ") +
                    SqlText(code))
                ->IsEmpty())
            messageCode_ = QStringLiteral("0338");
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
    }
    return messageCode_.isEmpty();
}

// Keeps only the earliest dated admission per PIS and ignores undated ones. Adding 2010-05-01 and
// then 2005-02-01 keeps 2005-02-01.
void TVinculo::ImportDates::Add(qint64 pis, TDateTime admission)
{
    if (!Dated(admission))
        return;
    const auto found = earliest_.find(pis);
    if (found == earliest_.end())
        earliest_.insert(pis, admission);
    else if (admission < *found)
        *found = admission;
}

bool TVinculo::ImportDates::AnyBefore(qint64 pis, TDateTime date) const
{
    const auto found = earliest_.constFind(pis);
    // True only when the PIS was added and its earliest admission is strictly before the date.
    return found != earliest_.constEnd() && *found < date;
}

bool TVinculo::ValidateAdmissionDate(bool withWorker, const ImportDates* importRecords)
{
    ClearMessageCode();
    const bool needsDate = InCategories(category, {1, 3, 4, 5, 6, 7});
    // Only the first failing test of the chain sets its code. Category 4 must be admitted on or
    // after 1998-01-22 and category 7 on or after 2000-12-20.
    if (YearBefore1900(admission))
        messageCode_ = QStringLiteral("0043");
    else if (needsDate && admission.IsNull())
        messageCode_ = QStringLiteral("0039");
    else if (NotADate(admission))
        messageCode_ = QStringLiteral("0046");
    else if (category == 4 && Real(admission) && admission < Ymd(1998, 1, 22))
        messageCode_ = QStringLiteral("0041");
    else if (category == 7 && Real(admission) && admission < Ymd(2000, 12, 20))
        messageCode_ = QStringLiteral("0040");
    // Without the worker, only the bond's own date tests run.
    if (!messageCode_.isEmpty() || !withWorker)
        return messageCode_.isEmpty();
    const TDateTime birth = Worker().birthDate;
    // A missing or invalid birth date is left to the worker's own check, and this check passes.
    if (!Real(birth) || DateValidity(birth) != 0)
        return true;
    if (birth >= admission) {
        messageCode_ = QStringLiteral("0044");
        return false;
    }
    // Reports "0443" when another bond of the same PIS was admitted before the birth date: first
    // among the import batch's records, then, only if still clean, in the snapshot or database.
    if (importRecords && importRecords->AnyBefore(pis, birth))
        messageCode_ = QStringLiteral("0443");
    try {
        if (messageCode_.isEmpty() && AdmittedBeforeInRegister(pis, birth))
            messageCode_ = QStringLiteral("0443");
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
    }
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateOptionDate()
{
    ClearMessageCode();
    // Cut-off for two rules below. Example: category 1 admitted on 1985-03-01 with option
    // 1990-01-01 gives "0058"; admitted on 1995-06-01 with option 1995-06-02 it passes every
    // earlier test and gives "0056".
    const TDateTime cut1988 = Ymd(1988, 10, 5);
    const bool real = Real(optionDate);
    // Only the first matching test of the chain sets its code. A missing option date for the
    // listed categories is caught by "0057" before the final rule.
    if (NotADate(optionDate))
        messageCode_ = QStringLiteral("0060");
    else if (YearBefore1900(optionDate))
        messageCode_ = QStringLiteral("0382");
    else if (InCategories(category, {1, 3, 4, 5, 6, 7}) && optionDate.IsNull())
        messageCode_ = QStringLiteral("0057");
    else if (real && Real(admission) && optionDate < admission)
        messageCode_ = QStringLiteral("0059");
    else if (real && InCategories(category, {1, 3}) && optionDate < Ymd(1967, 1, 1))
        messageCode_ = QStringLiteral("0061");
    else if (real && category == 5 && optionDate < Ymd(1981, 6, 2))
        messageCode_ = QStringLiteral("0394");
    else if (real && InCategories(category, {1, 3}) && Dated(admission) && admission < cut1988 && optionDate > cut1988)
        messageCode_ = QStringLiteral("0058");
    else if (real && category == 4 && optionDate < Ymd(1998, 1, 22))
        messageCode_ = QStringLiteral("0180");
    else if (real && category == 6 && optionDate < Ymd(2000, 3, 1))
        messageCode_ = QStringLiteral("0182");
    else if (real && category == 7 && optionDate < Ymd(2000, 12, 20))
        messageCode_ = QStringLiteral("0181");
    // From the 1988 constitution on the option is automatic at admission.
    else if (InCategories(category, {1, 3, 4, 7}) && Real(admission) && admission >= cut1988 && optionDate != admission)
        messageCode_ = QStringLiteral("0056");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateMovementDate()
{
    ClearMessageCode();
    // Required, and not earlier than the option date, the admission or 1998-02-16, tested in that
    // order.
    const bool real = Real(movementDate);
    if (NotADate(movementDate))
        messageCode_ = QStringLiteral("0051");
    else if (YearBefore1900(movementDate))
        messageCode_ = QStringLiteral("0383");
    else if (!real)
        messageCode_ = QStringLiteral("0050");
    else if (Real(optionDate) && movementDate < optionDate)
        messageCode_ = QStringLiteral("0426");
    else if (Real(admission) && movementDate < admission)
        messageCode_ = QStringLiteral("0175");
    else if (movementDate < Ymd(1998, 2, 16))
        messageCode_ = QStringLiteral("0393");
    else {
        try {
            // A movement on 2020-03-10 gives 202003. A complement for 202004 then fails with
            // "0441", while one for 202003 does not, because the comparison is strict.
            const int ym = movementDate.Year() * 100 + movementDate.Month();
            if (ComplementAfterInRegister(Key(), ym))
                messageCode_ = QStringLiteral("0441");
        } catch (const std::exception&) {
            messageCode_ = kDatabase;
        }
    }
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateMovementRules()
{
    ClearMessageCode();
    // The detail is cleared first, so it describes only the code set by this call.
    inconsistencyDetail.clear();
    const QString code = movementCode.trimmed().toUpper();
    const bool agreement = code == QStringLiteral("I5") || code == QStringLiteral("I6");
    // For code I6 and category 3 this gives "I6  -  03".
    const QString categoryDetail =
        code + QStringLiteral("  -  ") + QString::number(category).rightJustified(2, QLatin1Char('0'));
    // Termination by agreement exists from 11/11/2017 on.
    if (agreement && Dated(movementDate) && movementDate < Ymd(2017, 11, 11)) {
        messageCode_ = QStringLiteral("0509");
        inconsistencyDetail = FormatDate(movementDate) + QStringLiteral("  -  ") + code;
    } else if (category != 4 && code == QStringLiteral("I6")) {
        messageCode_ = QStringLiteral("0510");
        inconsistencyDetail = categoryDetail;
    } else if (InCategories(category, {1, 3, 4, 5, 6, 7}) && agreement && withdrawalCode.trimmed() != QStringLiteral("07")) {
        messageCode_ = QStringLiteral("0511");
        inconsistencyDetail = categoryDetail;
    }
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateNoticeStart()
{
    ClearMessageCode();
    const bool given = Dated(noticeStart);
    // An indemnified notice (indicator 2) may not carry a start date. A given start must lie
    // between the admission and the movement date.
    if (NotADate(noticeStart))
        messageCode_ = QStringLiteral("0331");
    else if (given && noticeIndicator == 2)
        messageCode_ = QStringLiteral("0145");
    else if (YearBefore1900(noticeStart))
        messageCode_ = QStringLiteral("0384");
    else if (given &&
             ((Dated(admission) && noticeStart < admission) || (Dated(movementDate) && noticeStart > movementDate)))
        messageCode_ = QStringLiteral("0399");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateNoticeIndicator()
{
    ClearMessageCode();
    // Category 5 must use indicator 3, and code I3 may not use 2; any value outside 1 to 3 gives
    // "0080".
    if (category == 5 && noticeIndicator != 3)
        messageCode_ = QStringLiteral("0512");
    else if (movementCode.trimmed().toUpper() == QStringLiteral("I3") && noticeIndicator == 2)
        messageCode_ = QStringLiteral("0423");
    else if (noticeIndicator < 1 || noticeIndicator > 3)
        messageCode_ = QStringLiteral("0080");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateWeeklyHours()
{
    ClearMessageCode();
    // Only zero is refused; the field has no upper limit here.
    if (weeklyHours == 0)
        messageCode_ = QStringLiteral("0111");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateReplacementFlag()
{
    ClearMessageCode();
    // Accepts "S" or "N" in either case after trimming.
    const QString flag = replacementFlag.trimmed().toUpper();
    if (flag.isEmpty())
        messageCode_ = QStringLiteral("0114");
    else if (flag != QStringLiteral("S") && flag != QStringLiteral("N"))
        messageCode_ = QStringLiteral("0115");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateWithdrawalCode()
{
    ClearMessageCode();
    const QString code = withdrawalCode.trimmed();
    if (code.isEmpty()) {
        messageCode_ = QStringLiteral("0029");
        return false;
    }
    // The second lookup runs only when the code exists, and requires the combination of withdrawal
    // code, movement code and category in QDVTBT23_SAQUE_MVMNO_CATEGORIA.
    try {
        if (ReferenceSelect(Db(), QStringLiteral("SELECT CO_SAQUE FROM QDVTBT06_MOTIVO_SAQUE WHERE CO_SAQUE = ") +
                                      SqlText(code))
                ->IsEmpty())
            messageCode_ = QStringLiteral("0030");
        else if (ReferenceSelect(
                     Db(),
                     QStringLiteral("SELECT CO_SAQUE FROM QDVTBT23_SAQUE_MVMNO_CATEGORIA WHERE CO_SAQUE = %1 AND "
                                    "CO_MOVIMENTACAO = %2 AND NU_CATEGORIA = %3")
                         .arg(SqlText(code), SqlText(movementCode.trimmed().toUpper()), QString::number(category)))
                     ->IsEmpty())
            messageCode_ = QStringLiteral("0480");
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
    }
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateBank()
{
    ClearMessageCode();
    const QString b = bank.trimmed();
    // A given bank must be exactly three digits and not zero. With no bank, any branch or account
    // gives "0031".
    if (!b.isEmpty() && (b.size() != 3 || !AllDigits(b) || b.toInt() == 0))
        messageCode_ = QStringLiteral("0032");
    else if (b.isEmpty() && (!branch.trimmed().isEmpty() || !account.trimmed().isEmpty()))
        messageCode_ = QStringLiteral("0031");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateBranch()
{
    ClearMessageCode();
    const QString b = branch.trimmed();
    // A given branch must be all digits and not zero. An empty branch alongside a bank or account
    // gives "0022".
    if (!b.isEmpty() && (!AllDigits(b) || b.toLongLong() == 0))
        messageCode_ = QStringLiteral("0023");
    else if (b.isEmpty() && (!bank.trimmed().isEmpty() || !account.trimmed().isEmpty()))
        messageCode_ = QStringLiteral("0022");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateAccount()
{
    ClearMessageCode();
    const QString a = account.trimmed();
    // Only the digits are used for the zero test, so "12-3" counts as 123 and passes. An account
    // without a bank or branch reuses their codes, and bank or branch data without an account
    // gives "0150".
    if (!a.isEmpty() && ToInt64(DigitsOnly(a)) == 0)
        messageCode_ = QStringLiteral("0150");
    else if (!a.isEmpty() && bank.trimmed().isEmpty())
        messageCode_ = QStringLiteral("0032");
    else if (!a.isEmpty() && branch.trimmed().isEmpty())
        messageCode_ = QStringLiteral("0023");
    else if (a.isEmpty() && (!bank.trimmed().isEmpty() || !branch.trimmed().isEmpty()))
        messageCode_ = QStringLiteral("0150");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateEmail()
{
    ClearMessageCode();
    const QString e = contactEmail.trimmed();
    // The e-mail is optional; only a given one is checked.
    if (!e.isEmpty() && !ValidEmailText(e))
        messageCode_ = QStringLiteral("0065");
    return messageCode_.isEmpty();
}

// The payroll-loan codes are four digits like every other, so that a screen
// prefix in front of them still selects their text.
bool TVinculo::ValidateLoanContracts()
{
    ClearMessageCode();
    // Stops at the first failing contract. An empty number gives "0494" and one made of a single
    // repeated character, such as "1111", gives "0521"; an empty list passes.
    for (const TLoanContract& loan : loans) {
        const QString n = loan.number.trimmed().toUpper();
        if (n.isEmpty())
            messageCode_ = QStringLiteral("0494");
        else if (AllSameChar(n))
            messageCode_ = QStringLiteral("0521");
        if (!messageCode_.isEmpty())
            break;
    }
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateLoanInstitutions()
{
    ClearMessageCode();
    // Unlike the number check, an empty list fails here, as does any contract with a blank
    // institution.
    bool missing = loans.empty();
    for (const TLoanContract& loan : loans)
        missing = missing || loan.institution.trimmed().isEmpty();
    if (missing)
        messageCode_ = QStringLiteral("0514");
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateLoanInstitutionCodes()
{
    ClearMessageCode();
    try {
        // Stops at the first contract that is blank ("0495") or missing from
        // QDVTBT24_INSTITUICAO_CNSGTRA ("0522").
        for (const TLoanContract& loan : loans) {
            const QString code = loan.institution.trimmed();
            if (code.isEmpty())
                messageCode_ = QStringLiteral("0495");
            else if (ReferenceSelect(
                         Db(), QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA FROM QDVTBT24_INSTITUICAO_CNSGTRA WHERE "
                                              "CO_INSTITUICAO_CNSGTRA = ") +
                                   SqlText(code))
                         ->IsEmpty())
                messageCode_ = QStringLiteral("0522");
            if (!messageCode_.isEmpty())
                break;
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
    }
    return messageCode_.isEmpty();
}

bool TVinculo::ValidateLoanDates()
{
    ClearMessageCode();
    for (const TLoanContract& loan : loans) {
        QString d = loan.date;
        // remove() changes the local copy. A date such as "  /  /    " is empty once its slashes
        // and blanks are gone, giving "0516".
        if (d.remove(QLatin1Char('/')).trimmed().isEmpty()) {
            messageCode_ = QStringLiteral("0516");
            break;
        }
    }
    return messageCode_.isEmpty();
}

// ---------------------------------------------------------- full validation

QString TVinculo::FirstFailingCode()
{
    // Each entry pairs a check with the object whose messageCode_ that check sets, and the failing
    // entry's code is read from that object. The dissidio date is checked only when it is set.
    // Admission is checked only against the snapshot or database, with no import batch.
    TTrabalhador& w = Worker();
    TRescisao& t = Termination();
    // The full check in its fixed order: the first failing check names the bond.
    const std::vector<std::pair<TNegocio*, std::function<bool()>>> checks = {
        {&w, [&] { return w.ValidatePis(); }},
        {&w, [&] { return w.ValidateCpf(); }},
        {this, [&] { return ValidateCategory(false); }},
        {&w, [&] { return w.ValidateName(); }},
        {&w, [&] { return w.ValidateSex(); }},
        {&w, [&] { return w.ValidateEducation(); }},
        {this, [&] { return ValidateCbo(); }},
        {&w, [&] { return w.ValidateCtps(true); }},
        {&w, [&] { return w.ValidateCtpsSeries(true); }},
        {&w, [&] { return w.ValidateBirthDate(); }},
        {this, [&] { return ValidateAdmissionDate(true, nullptr); }},
        {this, [&] { return ValidateOptionDate(); }},
        {this, [&] { return ValidateMovementDate(); }},
        {this, [&] { return ValidateMovementCode(); }},
        {this, [&] { return ValidateNoticeIndicator(); }},
        {this, [&] { return ValidateNoticeStart(); }},
        {this, [&] { return ValidateWeeklyHours(); }},
        {this, [&] { return ValidateReplacementFlag(); }},
        {this, [&] { return ValidateWithdrawalCode(); }},
        {this, [&] { return ValidateServiceTakerType(); }},
        {this, [&] { return ValidateServiceTakerInscription(); }},
        {this, [&] { return ValidateBank(); }},
        {this, [&] { return ValidateBranch(); }},
        {this, [&] { return ValidateAccount(); }},
        {&t, [&] { return t.dissidioDate.IsNull() || t.ValidateDissidioDate(); }},
        {&t, [&] { return t.ValidateDissidioValue(); }},
        {&t, [&] { return t.ValidateI3Amounts(false); }},
        {&t, [&] { return t.ValidatePreviousRemuneration(); }},
        {&t, [&] { return t.ValidateTerminationRemuneration(); }},
        {&t, [&] { return t.ValidateNoticeAmount(); }},
        {&t, [&] { return t.ValidatePensionIndicator(); }},
        {&t, [&] { return t.ValidatePensionPercentage(); }},
        {&t, [&] { return t.ValidatePensionValue(); }},
    };
    // Returns at the first failing check; an empty text means the bond passed them all.
    for (const auto& [owner, check] : checks)
        if (!check())
            return owner->MessageCode();
    return QString();
}

QString TVinculo::ValidateAll(bool recordFindings, const TEstabelecimento* responsible, bool* found)
{
    QString last;
    // Only loaded bonds can be validated (a worker's bond has no rows of its
    // own): without rows this raises instead of reporting "consistent".
    TDataSet& rows = *GetDataSet();
    // Walks every loaded row, making each in turn the current bond.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        LoadFromRecord();
        TTrabalhador& w = Worker();
        // Category 5 has its card cleared and other categories have it padded, so "123" becomes
        // "0000123" and a series "12" becomes "00012" before the card checks run.
        if (category == 5) {
            w.ctps.clear();
            w.ctpsSeries.clear();
        } else {
            w.ctps = PadLeftZeros(w.ctps, 7);
            w.ctpsSeries = PadLeftZeros(w.ctpsSeries, 5);
        }
        // A zero date value is turned into Null, so the notice checks treat it as not given.
        if (noticeStart.Value() == 0)
            noticeStart = TDateTime::Null();
        const QString code = FirstFailingCode();
        if (!code.isEmpty()) {
            // Only the code of the last failing row is returned; the result is empty when every
            // row passed.
            last = code;
            if (recordFindings) {
                TFinding f;
                // The code becomes the finding's message number with origin 3. The responsible
                // party's fields are filled only when one is passed.
                f.message = code.toInt();
                f.origin = 3;
                if (responsible) {
                    f.responsibleType = responsible->inscriptionType;
                    f.responsibleInscription = responsible->InscriptionNumber();
                    f.responsibleName = responsible->name;
                }
                f.employerType = employerType;
                f.employerInscription = employerInscription;
                f.employerName = Employer().name;
                f.pis = pis;
                f.workerName = w.name;
                f.category = category;
                f.admission = admission;
                Findings().Record(f);
                if (found)
                    *found = true;
            }
        }
        // Every row is flagged, consistent or not, so earlier 'S' flags are cleared for bonds that
        // now pass.
        MarkValidation(false, !code.isEmpty());
    }
    return last;
}

bool TVinculo::MarkValidation(bool all, bool inconsistentFlag)
{
    ClearMessageCode();
    const QString flag = inconsistentFlag ? QStringLiteral("'S'") : QStringLiteral("'N'");
    try {
        // The whole-table form flags every bond, then takes every flagged bond still in the
        // movement out of it. It does not change this object's fields.
        if (all) {
            Db().Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = ") + flag);
            Db().Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0 WHERE "
                                        "IC_VALIDACAO_VINCULO = 'S' AND IC_ESTADO_MOVIMENTO = 1"));
        } else {
            // An inconsistent bond cannot stay in the movement.
            const bool leaves = inconsistentFlag && movementState == 1;
            // Only this bond's row is changed, and the object's fields are updated to match it.
            Db().Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_VALIDACAO_VINCULO = ") + flag +
                         (leaves ? QStringLiteral(", IC_ESTADO_MOVIMENTO = 0") : QString()) + QStringLiteral(" WHERE ") +
                         Key().Where());
            inconsistent = inconsistentFlag;
            if (leaves)
                movementState = 0;
        }
    } catch (const std::exception&) {
        // A database error sets "0144" and returns false instead of throwing.
        messageCode_ = kDatabase;
    }
    return messageCode_.isEmpty();
}
