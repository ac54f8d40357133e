/*
 * Stores and reads payment guides in two tables: one row per guide in QDVTBG08_GUIA_TOTALIZADORA
 * (TGuiaEmpresa) and one row per worker line in QDVTBG09_GUIA_INDIVIDUAL (TGuiaTrabalhador),
 * joined by CO_BARRAS. Every query is selectClause_ + fromClause_ + a WHERE built here, run
 * through LoadRows. LoadFromRecord then fills the employer, worker, bond and termination objects,
 * which are created on first use. Stores insert or update by barcode; a line is matched on
 * barcode, PIS, admission and category. Changes touching both tables run in the caller's
 * transaction, or in their own when none is open. Each caught database exception returns false (or
 * null) and leaves message code "0144".
 */
#include "calc/unGuia.h"

#include "db/unTDBUtils.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Barcode.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"

#include <cmath>

namespace {

// The message code set on every caught database exception in this file.
const QString kDatabase = QStringLiteral("0144");
const QString kGuides = QStringLiteral("QDVTBG08_GUIA_TOTALIZADORA");
const QString kLines = QStringLiteral("QDVTBG09_GUIA_INDIVIDUAL");

// The precision guide amounts are handled with once read.
double Currency(const TField& field)
{
    // Rounds half away from zero to four decimals: 12.345678 becomes 123456.78, rounds to 123457
    // and comes back as 12.3457.
    return std::round(field.AsFloat() * 10000.0) / 10000.0;
}

QString DigitsOrEmpty(const TField& field)
{
    // A null column gives an empty text. Otherwise the integer is written in decimal, so leading
    // zeros are not restored: a stored 7 gives "7". Inscription and PIS are padded separately.
    return field.IsNull() ? QString() : QString::number(field.AsInt64());
}

// "column IN (...)" for any number of values: the engine limits the items of
// one IN list, so long lists are split into several joined with OR. No value
// at all matches nothing.
QString InTexts(const QString& column, const QStringList& values)
{
    // Always false, so an empty list selects no row instead of producing an invalid "IN ()".
    if (values.isEmpty())
        return QStringLiteral("1 = 0");
    // For example, 2500 values give three lists of 1000, 1000 and 500 items. The outer parentheses
    // keep the OR chain together when callers put AND before it.
    constexpr int kPerList = 1000;
    QStringList lists;
    for (int i = 0; i < values.size(); i += kPerList) {
        QStringList literals;
        for (const QString& v : values.mid(i, kPerList))
            literals << SqlText(v);
        lists << column + QStringLiteral(" IN (") + literals.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QLatin1Char('(') + lists.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString OrderBy(const QString& order)
{
    // A blank or whitespace-only order adds nothing. Otherwise the text is appended as given, not
    // quoted, so it must be valid column syntax.
    return order.trimmed().isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order;
}

QString Insert(const QString& table, const QStringList& columns, const QStringList& values)
{
    // Columns and values are paired by position, so callers must pass lists of the same length in
    // the same order.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// "column = value, ..." of the columns from the given position on.
QString Sets(const QStringList& columns, const QStringList& values, int from)
{
    // SaveGuide passes 1 so that CO_BARRAS, the first column and the key, stays out of the SET
    // list.
    QStringList sets;
    for (int i = from; i < columns.size(); ++i)
        sets << columns[i] + QStringLiteral(" = ") + values[i];
    return sets.join(QStringLiteral(", "));
}

// The line's key text in the database, as TGuiaTrabalhador::LineKey writes it.
const QString kLineKey = QStringLiteral(
    "CAST(IND.NU_PIS_GUIA AS VARCHAR(20)) || CAST(IND.DT_ADMISSAO_GUIA AS VARCHAR(10)) || "
    "CAST(IND.NU_CATEGORIA_GUIA AS VARCHAR(10))");

// The twenty result amounts of a line in the order of the parts and, within
// a part, deposit, JAM, penalty, contribution and penalty on contribution.
QStringList AmountColumns()
{
    // Five columns per part, in the same order as the amount loop in StoreGuideLine, which appends
    // the values these columns receive.
    QStringList columns;
    for (const TPartColumns& c : PartColumns())
        for (const char* column : {c.deposit, c.jam, c.penalty, c.contribution, c.contributionPenalty})
            columns << QLatin1String(column);
    return columns;
}

}  // namespace

// ================================================================ employer

TGuiaEmpresa::TGuiaEmpresa()
{
    // Calls this class's own Initialize, which also sets the SELECT and FROM prefix every load
    // depends on.
    TGuiaEmpresa::Initialize();
}

TGuiaEmpresa::~TGuiaEmpresa() = default;

void TGuiaEmpresa::Initialize()
{
    ClearMessageCode();
    barcode.clear();
    fileIdentifier.clear();
    bank.clear();
    branch.clear();
    collectionDate = settlementDate = processingDate = TDateTime::Null();
    total = 0;
    // Runs before the clauses are set; it only empties an employer that already exists.
    TGuiaEmpresa::Clear();
    // TOT is the alias every WHERE in the loads below refers to.
    selectClause_ = QStringLiteral("SELECT TOT.* ");
    fromClause_ = QStringLiteral("FROM QDVTBG08_GUIA_TOTALIZADORA TOT ");
}

void TGuiaEmpresa::Clear()
{
    // The employer carries the guide's values: it is emptied, not freed, so
    // that a caller holding it keeps a valid object.
    if (!employer_)
        return;
    // The address, area code and phone are emptied explicitly, besides Initialize.
    TEmpresa& e = *employer_;
    e.Initialize();
    e.Address().Clear();
    e.areaCode.clear();
    e.phone.clear();
}

TEmpresa& TGuiaEmpresa::Employer()
{
    // Created on first use, so LoadFromRecord, Values and Clear callers never meet a null employer
    // once this has been called.
    if (!employer_) {
        employer_ = std::make_unique<TEmpresa>();
        employer_->SetLoadRelated(false);
    }
    return *employer_;
}

void TGuiaEmpresa::LoadFromRecord()
{
    // The base record handling runs first; the guide's own fields follow.
    TNegocio::LoadFromRecord();
    barcode = Field(QStringLiteral("CO_BARRAS")).AsString().trimmed();
    fileIdentifier = Field(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed();
    TEmpresa& e = Employer();
    e.inscriptionType = Field(QStringLiteral("NU_TIPO_INSCRICAO_GUIA")).AsInteger();
    const TField inscription = Field(QStringLiteral("NU_INSCRICAO_GUIA"));
    // Pads to 14 digits, so 1234 becomes "00000000001234". A null inscription gives an empty text
    // rather than zeros.
    e.inscription = inscription.IsNull() ? QString() : PadLeftZeros(QString::number(inscription.AsInt64()), 14);
    e.name = Field(QStringLiteral("NO_RAZAO_SOCIAL")).AsString().trimmed();
    TEndereco& a = e.Address();
    a.street = Field(QStringLiteral("DE_LOGRADOURO")).AsString();
    a.district = Field(QStringLiteral("NO_BAIRRO")).AsString();
    a.city = Field(QStringLiteral("NO_LOCALIDADE")).AsString();
    a.postalCode = DigitsOrEmpty(Field(QStringLiteral("NU_CEP")));
    a.state = Field(QStringLiteral("SG_UF_GUIA_TOTALIZADORA")).AsString().trimmed();
    e.areaCode = DigitsOrEmpty(Field(QStringLiteral("NU_DDD")));
    e.phone = DigitsOrEmpty(Field(QStringLiteral("NU_TELEFONE")));
    e.fpas = DigitsOrEmpty(Field(QStringLiteral("NU_FPAS_GUIA")));
    e.simples = Field(QStringLiteral("NU_SIMPLES_GUIA")).AsInteger();
    e.activity = DigitsOrEmpty(Field(QStringLiteral("NU_CNAE_GUIA")));
    bank = DigitsOrEmpty(Field(QStringLiteral("NU_BANCO")));
    branch = DigitsOrEmpty(Field(QStringLiteral("NU_AGENCIA")));
    collectionDate = Field(QStringLiteral("DT_RECOLHIMENTO")).AsDateOrNull();
    settlementDate = Field(QStringLiteral("DT_QUITACAO")).AsDateOrNull();
    processingDate = Field(QStringLiteral("DT_PROCESSAMENTO")).AsDateOrNull();
    total = Currency(Field(QStringLiteral("VR_TOTAL_RECOLHIDO")));
}

QString TGuiaEmpresa::KeyOf(const QString& typedLineOrBarcode)
{
    // Reduces the input to its digits. 44 digits that TypedLine accepts give the typed line, 48
    // digits are taken as they are, and anything else, including 44 digits TypedLine rejects,
    // returns the trimmed input unchanged.
    const QString digits = DigitsOnly(typedLineOrBarcode);
    QString typed;
    if (digits.size() == 44 && TypedLine(digits, typed))
        return typed;
    if (digits.size() == 48)
        return digits;
    return typedLineOrBarcode.trimmed();
}

// ------------------------------------------------------------------ queries

bool TGuiaEmpresa::LoadByBarcode()
{
    return LoadRows(selectClause_ + fromClause_ + QStringLiteral("WHERE TOT.CO_BARRAS = ") +
                    SqlText(barcode.trimmed()));
}

bool TGuiaEmpresa::LoadByBarcodes(const QStringList& barcodes, const QString& orderColumn)
{
    // An empty barcode list loads nothing, because InTexts gives an always-false condition.
    return LoadRows(selectClause_ + fromClause_ + QStringLiteral("WHERE ") +
                    InTexts(QStringLiteral("TOT.CO_BARRAS"), barcodes) + OrderBy(orderColumn));
}

bool TGuiaEmpresa::LoadByFile()
{
    return LoadRows(selectClause_ + fromClause_ + QStringLiteral("WHERE TOT.NU_IDENTIFICADOR_ARQUIVO = ") +
                    SqlText(fileIdentifier.trimmed()) + QStringLiteral(" ORDER BY TOT.CO_BARRAS"));
}

TDataSetPtr TGuiaEmpresa::OccurrenceLines(const QString& identifier)
{
    // A blank identifier returns null with no message code and no query. A database error also
    // returns null, but with "0144", which is how callers tell the two apart.
    ClearMessageCode();
    if (identifier.trimmed().isEmpty())
        return nullptr;
    try {
        return Db().Select(QStringLiteral("SELECT DE_LINHA_ARQUIVO FROM QDVTBG14_OCORRENCIA_GUIA WHERE "
                                          "NU_IDENTIFICADOR_ARQUIVO = ") +
                           SqlText(identifier.trimmed()) + QStringLiteral(" ORDER BY NU_LINHA"));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return nullptr;
    }
}

// ------------------------------------------------------------------ storing

QStringList TGuiaEmpresa::Columns(bool withTotal)
{
    // The order must match Values position by position, and CO_BARRAS must stay first for
    // Sets(columns, values, 1).
    QStringList columns = QStringLiteral(
                              "CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, "
                              "NO_RAZAO_SOCIAL, DE_LOGRADOURO, NU_DDD, NU_TELEFONE, NU_CEP, NO_BAIRRO, NO_LOCALIDADE, "
                              "SG_UF_GUIA_TOTALIZADORA, NU_FPAS_GUIA, NU_SIMPLES_GUIA, NU_CNAE_GUIA, NU_BANCO, "
                              "NU_AGENCIA, DT_RECOLHIMENTO, DT_QUITACAO, DT_PROCESSAMENTO")
                              .split(QStringLiteral(", "));
    if (withTotal)
        columns << QStringLiteral("VR_TOTAL_RECOLHIDO");
    return columns;
}

// With withPayment false, bank and branch are written as NULL, while the three dates are still
// written from the fields.
QStringList TGuiaEmpresa::Values(bool withTotal, bool withPayment)
{
    TEmpresa& e = Employer();
    TEndereco& a = e.Address();
    QStringList values = {SqlText(barcode.trimmed()),
                          SqlText(fileIdentifier.trimmed()),
                          SqlInteger(e.inscriptionType),
                          SqlDigits(e.inscription),
                          SqlText(e.name),
                          SqlText(a.street),
                          SqlDigits(e.areaCode),
                          SqlDigits(e.phone),
                          SqlDigits(a.postalCode),
                          SqlText(a.district),
                          SqlText(a.city),
                          SqlText(a.state),
                          SqlDigits(e.fpas),
                          SqlInteger(e.simples),
                          SqlDigits(e.activity),
                          withPayment ? SqlDigits(bank) : QStringLiteral("NULL"),
                          withPayment ? SqlDigits(branch) : QStringLiteral("NULL"),
                          SqlDate(collectionDate),
                          SqlDate(settlementDate),
                          SqlDate(processingDate)};
    // The total goes last, matching where Columns appends VR_TOTAL_RECOLHIDO.
    if (withTotal)
        values << SqlAmount(total);
    return values;
}

bool TGuiaEmpresa::Exists(const QString& key)
{
    // No try here: a database error propagates to the caller. SaveGuide and SavePayment call this
    // inside their own try blocks.
    return !Db().Select(QStringLiteral("SELECT FIRST 1 1 FROM ") + kGuides + QStringLiteral(" WHERE CO_BARRAS = ") +
                        SqlText(key))
                ->IsEmpty();
}

bool TGuiaEmpresa::SaveGuide()
{
    ClearMessageCode();
    // Without its key a guide could neither be stored nor found again.
    const QString key = barcode.trimmed();
    // An empty key returns false without setting a message code.
    if (key.isEmpty())
        return false;
    try {
        const QStringList columns = Columns(true);
        // Values(true, false) writes NULL bank and branch, on insert and on update alike.
        // SavePayment is what sets them.
        const QStringList values = Values(true, false);
        if (!Exists(key))
            Db().Execute(Insert(kGuides, columns, values));
        else
            Db().Execute(QStringLiteral("UPDATE ") + kGuides + QStringLiteral(" SET ") + Sets(columns, values, 1) +
                         QStringLiteral(" WHERE CO_BARRAS = ") + SqlText(key));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

bool TGuiaEmpresa::SavePayment()
{
    ClearMessageCode();
    const QString key = barcode.trimmed();
    if (key.isEmpty())
        return false;
    try {
        if (Exists(key)) {
            // The guide exists, so only the payment columns change; the total and employer data
            // stay as stored.
            Db().Execute(QStringLiteral("UPDATE %1 SET NU_BANCO = %2, NU_AGENCIA = %3, DT_RECOLHIMENTO = %4, "
                                        "DT_QUITACAO = %5, DT_PROCESSAMENTO = %6 WHERE CO_BARRAS = %7")
                             .arg(kGuides, SqlDigits(bank), SqlDigits(branch), SqlDate(collectionDate),
                                  SqlDate(settlementDate), SqlDate(processingDate), SqlText(key)));
        } else {
            // No guide yet: it is inserted with the payment data but without VR_TOTAL_RECOLHIDO,
            // since Columns(false) leaves that column out.
            Db().Execute(Insert(kGuides, Columns(false), Values(false, true)));
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

bool TGuiaEmpresa::ChangeBarcode(const QString& oldBarcode, const QString& newBarcode, double newTotal)
{
    ClearMessageCode();
    const QString from = oldBarcode.trimmed();
    const QString to = newBarcode.trimmed();
    if (from.isEmpty() || to.isEmpty())
        return false;
    try {
        std::optional<TransactionGuard> own;
        // A transaction is opened here only when the caller has none. In that case Commit is
        // reached only after both updates ran, and an early return or exception skips it.
        if (!Db().InTransaction())
            own.emplace(Db());
        const int moved = Db().Execute(QStringLiteral("UPDATE %1 SET CO_BARRAS = %2, VR_TOTAL_RECOLHIDO = %3 WHERE "
                                                      "CO_BARRAS = %4")
                                           .arg(kGuides, SqlText(to), SqlAmount(newTotal), SqlText(from)));
        // No guide under the old key returns false with no message code, and no line is touched.
        if (moved == 0)
            return false;
        // The worker lines were stored under the guide's provisional key
        // while the file was written: they go with their guide, or they
        // would be lost to it and mixed with the next guide's.
        Db().Execute(QStringLiteral("UPDATE %1 SET CO_BARRAS = %2 WHERE CO_BARRAS = %3")
                         .arg(kLines, SqlText(to), SqlText(from)));
        if (own)
            own->Commit();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    // The in-memory guide follows the change only when it is the guide that was moved.
    if (barcode.trimmed() == from) {
        barcode = to;
        total = newTotal;
    }
    return true;
}

bool TGuiaEmpresa::DeleteByBarcode()
{
    ClearMessageCode();
    const QString key = SqlText(barcode.trimmed());
    try {
        std::optional<TransactionGuard> own;
        if (!Db().InTransaction())
            own.emplace(Db());
        // Lines are deleted before their guide, both inside the same transaction.
        Db().Execute(QStringLiteral("DELETE FROM ") + kLines + QStringLiteral(" WHERE CO_BARRAS = ") + key);
        Db().Execute(QStringLiteral("DELETE FROM ") + kGuides + QStringLiteral(" WHERE CO_BARRAS = ") + key);
        if (own)
            own->Commit();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

bool TGuiaEmpresa::DeleteByFile(const QString& identifier)
{
    ClearMessageCode();
    const QString file = SqlText(identifier.trimmed());
    try {
        std::optional<TransactionGuard> own;
        if (!Db().InTransaction())
            own.emplace(Db());
        // The lines are found through the file's guides, so this must run before those guides are
        // deleted. Afterwards the subquery would find no barcode and the lines would stay.
        Db().Execute(QStringLiteral("DELETE FROM %1 WHERE CO_BARRAS IN (SELECT CO_BARRAS FROM %2 WHERE "
                                    "NU_IDENTIFICADOR_ARQUIVO = %3)")
                         .arg(kLines, kGuides, file));
        Db().Execute(QStringLiteral("DELETE FROM ") + kGuides + QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                     file);
        if (own)
            own->Commit();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// ================================================================== worker

TGuiaTrabalhador::TGuiaTrabalhador()
{
    // Same pattern as TGuiaEmpresa: sets the prefix used by every line query.
    TGuiaTrabalhador::Initialize();
}

TGuiaTrabalhador::~TGuiaTrabalhador() = default;

void TGuiaTrabalhador::Initialize()
{
    ClearMessageCode();
    barcode.clear();
    TGuiaTrabalhador::Clear();
    // The line table holds only PIS, admission and category of the bond key. The employer's
    // inscription type and number come from the joined guide. With the LEFT JOIN, a line whose
    // guide row is absent is still returned, with those two columns null.
    selectClause_ = QStringLiteral("SELECT IND.*, TOT.NU_TIPO_INSCRICAO_GUIA, TOT.NU_INSCRICAO_GUIA ");
    fromClause_ = QStringLiteral("FROM QDVTBG09_GUIA_INDIVIDUAL IND LEFT JOIN QDVTBG08_GUIA_TOTALIZADORA TOT ON "
                                 "TOT.CO_BARRAS = IND.CO_BARRAS ");
}

// Each object is reset only if it was already created; none is allocated here.
void TGuiaTrabalhador::Clear()
{
    // Emptied, not freed: they carry the line's values and callers hold them.
    if (worker_)
        worker_->Initialize();
    if (bond_)
        bond_->Initialize();
    if (termination_)
        termination_->Initialize();
}

// Lazily created like the employer; Bond and Termination below follow the same pattern.
TTrabalhador& TGuiaTrabalhador::Worker()
{
    if (!worker_) {
        worker_ = std::make_unique<TTrabalhador>();
        worker_->SetLoadRelated(false);
    }
    return *worker_;
}

TVinculo& TGuiaTrabalhador::Bond()
{
    if (!bond_) {
        bond_ = std::make_unique<TVinculo>();
        bond_->SetLoadRelated(false);
    }
    return *bond_;
}

TRescisao& TGuiaTrabalhador::Termination()
{
    if (!termination_) {
        termination_ = std::make_unique<TRescisao>();
        termination_->SetLoadRelated(false);
    }
    return *termination_;
}

void TGuiaTrabalhador::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    barcode = Field(QStringLiteral("CO_BARRAS")).AsString().trimmed();
    const qint64 pis = Field(QStringLiteral("NU_PIS_GUIA")).AsInt64();

    TTrabalhador& w = Worker();
    // Pads to 11 digits, so 1234567890 becomes "01234567890". A PIS of zero or less gives an empty
    // text.
    w.pis = pis > 0 ? PadLeftZeros(QString::number(pis), 11) : QString();
    w.name = Field(QStringLiteral("NO_EMPREGADO")).AsString().trimmed();
    w.birthDate = Field(QStringLiteral("DT_NASCIMENTO")).AsDateOrNull();
    w.ctps = DigitsOrEmpty(Field(QStringLiteral("NU_CTPS")));
    w.ctpsSeries = DigitsOrEmpty(Field(QStringLiteral("NU_SERIE_CTPS")));

    TVinculo& b = Bond();
    // The bond key is built from the joined guide's employer type and inscription plus the line's
    // PIS, category and admission.
    b.SetKey({Field(QStringLiteral("NU_TIPO_INSCRICAO_GUIA")).AsInteger(),
              Field(QStringLiteral("NU_INSCRICAO_GUIA")).AsInt64(), pis,
              Field(QStringLiteral("NU_CATEGORIA_GUIA")).AsInteger(),
              Field(QStringLiteral("DT_ADMISSAO_GUIA")).AsDateOrNull()});
    b.optionDate = Field(QStringLiteral("DT_OPCAO")).AsDateOrNull();
    b.movementDate = Field(QStringLiteral("DT_MOVIMENTACAO")).AsDateOrNull();
    b.movementCode = Field(QStringLiteral("CO_MOVIMENTACAO_GUIA")).AsString().trimmed();
    b.noticeIndicator = Field(QStringLiteral("IC_AVISO_PREVIO")).AsInteger();
    b.serviceTakerType = Field(QStringLiteral("NU_TIPO_INSO_TMDR_GUIA")).AsInteger();
    b.serviceTakerInscription = Field(QStringLiteral("NU_INSCRICAO_TMDR_GUIA")).AsInt64();

    TRescisao& t = Termination();
    // The termination shares the bond's key.
    t.key = b.Key();
    t.dissidioDate = Field(QStringLiteral("DT_DISSIDIO")).AsDateOrNull();
    t.previousRemuneration = Currency(Field(QStringLiteral("VR_REMUNERACAO_ANTERIOR_RSCSO")));
    t.terminationRemuneration = Currency(Field(QStringLiteral("VR_REMUNERACAO_RESCISAO")));
    t.noticeAmount = Currency(Field(QStringLiteral("VR_AVISO_PREVIO")));
    // VR_MULTA_RESCISORIA is read into balance, the same field CarryBond fills with fineBase and
    // StoreGuideLine writes back to this column.
    t.balance = Currency(Field(QStringLiteral("VR_MULTA_RESCISORIA")));
    // Iterates over t.parts and indexes PartColumns() in step, so PartColumns must have at least
    // that many entries.
    for (std::size_t i = 0; i < t.parts.size(); ++i) {
        const TPartColumns& c = PartColumns()[i];
        TPartResult& r = t.parts[i];
        r.due = TDateTime::Null();  // the guide keeps the amounts, not the due dates
        r.deposit = Currency(Field(QLatin1String(c.deposit)));
        r.jam = Currency(Field(QLatin1String(c.jam)));
        r.penalty = Currency(Field(QLatin1String(c.penalty)));
        r.contribution = Currency(Field(QLatin1String(c.contribution)));
        r.contributionPenalty = Currency(Field(QLatin1String(c.contributionPenalty)));
    }
}

// Copies a bond's worker, key, movement data and termination amounts into this line's own objects,
// ready for StoreGuideLine. The fine base replaces the termination's balance.
void TGuiaTrabalhador::CarryBond(TVinculo& bond, double fineBase)
{
    const TTrabalhador& from = bond.Worker();
    TTrabalhador& w = Worker();
    // The worker's PIS text is used when it has one. Otherwise the bond's number is padded:
    // 1234567890 gives "01234567890".
    w.pis = from.pis.isEmpty() ? PadLeftZeros(QString::number(bond.pis), 11) : from.pis;
    w.name = from.name;
    w.birthDate = from.birthDate;
    w.ctps = from.ctps;
    w.ctpsSeries = from.ctpsSeries;

    TVinculo& b = Bond();
    b.SetKey(bond.Key());
    b.optionDate = bond.optionDate;
    b.movementDate = bond.movementDate;
    b.movementCode = bond.movementCode.trimmed();
    b.noticeIndicator = bond.noticeIndicator;
    b.serviceTakerType = bond.serviceTakerType;
    b.serviceTakerInscription = bond.serviceTakerInscription;

    const TRescisao& source = bond.Termination();
    TRescisao& t = Termination();
    t.key = bond.Key();
    t.dissidioDate = source.dissidioDate;
    t.previousRemuneration = source.previousRemuneration;
    t.terminationRemuneration = source.terminationRemuneration;
    t.noticeAmount = source.noticeAmount;
    // Parts are copied whole, due dates included. Lines loaded from the database have null due
    // dates instead.
    t.parts = source.parts;
    t.balance = fineBase;
}

QString TGuiaTrabalhador::LineKey(qint64 pis, TDateTime admission, int category)
{
    // For example, PIS 123 and category 1 give "123", then the admission as yyyy-MM-dd, then "1".
    // This matches kLineKey only while the database casts the date to that same yyyy-MM-dd text.
    return QString::number(pis) + admission.Format(QStringLiteral("yyyy-MM-dd")) + QString::number(category);
}

qint64 TGuiaTrabalhador::LinePis()
{
    // The bond's PIS number takes precedence; the worker's PisNumber is used only when the bond's
    // is zero or less.
    return Bond().pis > 0 ? Bond().pis : Worker().PisNumber();
}

// ------------------------------------------------------------------ queries

bool TGuiaTrabalhador::LoadProcessedByBond()
{
    // Only lines whose guide has both a settlement and a processing date are loaded, oldest
    // processing first, then by barcode. The employer part of the key is matched on the joined
    // guide, so lines without a guide row never match.
    const TBondKey k = Bond().Key();
    return LoadRows(selectClause_ + fromClause_ +
                    QStringLiteral("WHERE TOT.NU_TIPO_INSCRICAO_GUIA = %1 AND TOT.NU_INSCRICAO_GUIA = %2 AND "
                                   "IND.NU_PIS_GUIA = %3 AND IND.NU_CATEGORIA_GUIA = %4 AND IND.DT_ADMISSAO_GUIA = %5 "
                                   "AND TOT.DT_QUITACAO IS NOT NULL AND TOT.DT_PROCESSAMENTO IS NOT NULL "
                                   "ORDER BY TOT.DT_PROCESSAMENTO, IND.CO_BARRAS")
                        .arg(QString::number(k.employerType), QString::number(k.employerInscription),
                             QString::number(k.pis), QString::number(k.category), SqlDate(k.admission)));
}

bool TGuiaTrabalhador::LoadGuideLines(const std::optional<QStringList>& keys, const QString& orderColumn)
{
    // Without keys, every line of the guide is loaded. An empty key list loads none, because
    // InTexts gives an always-false condition.
    QString where = QStringLiteral("WHERE IND.CO_BARRAS = ") + SqlText(barcode.trimmed());
    if (keys)
        where += QStringLiteral(" AND ") + InTexts(kLineKey, *keys);
    return LoadRows(selectClause_ + fromClause_ + where + OrderBy(orderColumn));
}

// ------------------------------------------------------------------ storing

bool TGuiaTrabalhador::SaveGuideLine()
{
    return StoreGuideLine(false);
}

bool TGuiaTrabalhador::AddGuideLine()
{
    return StoreGuideLine(true);
}

bool TGuiaTrabalhador::StoreGuideLine(bool isNew)
{
    ClearMessageCode();
    const QString key = barcode.trimmed();
    const qint64 pis = LinePis();
    TVinculo& b = Bond();
    // A line without its whole key could never be found again, and each save
    // would add another copy of it.
    if (key.isEmpty() || pis <= 0 || !b.admission.IsSet() || b.category <= 0)
        return false;
    const TTrabalhador& w = Worker();
    const TRescisao& t = Termination();
    QStringList columns = QStringLiteral(
                              "CO_BARRAS, NU_PIS_GUIA, DT_ADMISSAO_GUIA, NU_CATEGORIA_GUIA, NO_EMPREGADO, DT_OPCAO, "
                              "DT_MOVIMENTACAO, CO_MOVIMENTACAO_GUIA, IC_AVISO_PREVIO, DT_DISSIDIO, DT_NASCIMENTO, "
                              "NU_CTPS, NU_SERIE_CTPS, NU_TIPO_INSO_TMDR_GUIA, NU_INSCRICAO_TMDR_GUIA, "
                              "VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, "
                              "VR_MULTA_RESCISORIA")
                              .split(QStringLiteral(", "));
    // Amount columns come after the fixed ones, in the same order as the values loop below.
    columns << AmountColumns();
    try {
        QStringList values = {SqlText(key),
                              QString::number(pis),
                              SqlDate(b.admission),
                              QString::number(b.category),
                              SqlText(w.name),
                              SqlDate(b.optionDate),
                              SqlDate(b.movementDate),
                              SqlText(b.movementCode.trimmed()),
                              SqlText(QString::number(b.noticeIndicator)),
                              SqlDate(t.dissidioDate),
                              SqlDate(w.birthDate),
                              SqlDigits(w.ctps),
                              SqlDigits(w.ctpsSeries),
                              SqlInteger(b.serviceTakerType),
                              SqlInt64(b.serviceTakerInscription),
                              SqlAmount(t.previousRemuneration),
                              SqlAmount(t.terminationRemuneration),
                              SqlAmount(t.noticeAmount),
                              SqlAmount(t.balance)};
        // Five amounts per part, in the order of AmountColumns, so columns and values stay paired.
        for (const TPartResult& r : t.parts)
            for (const double amount : {r.deposit, r.jam, r.penalty, r.contribution, r.contributionPenalty})
                values << SqlAmount(amount);
        // One statement: the line of the same key is replaced, or added; a
        // line of a guide being made is new and simply added.
        if (isNew)
            Db().Queue(Insert(kLines, columns, values));
        else
            Db().Execute(QStringLiteral("UPDATE OR ") + Insert(kLines, columns, values) +
                         QStringLiteral(" MATCHING (CO_BARRAS, NU_PIS_GUIA, DT_ADMISSAO_GUIA, NU_CATEGORIA_GUIA)"));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}
