/*
 * Reads, checks and saves a worker (QDVTBG03_EMPREGADO) together with one employment bond, which
 * is held in a TVinculo created on first use. Initialize builds shared select and from texts that
 * join the worker to its bonds and their vacancy replacement row. Each loader appends a WHERE and
 * an ORDER BY, and LoadFromRecord fills the worker's fields and the bond's columns from the same
 * row. Each check resets messageCode_, sets at most one code and returns whether it stayed empty.
 * Insert and Update write the worker row, the bond row, the loan contracts, the replacement data
 * and the termination row in that order, setting "0144" and rethrowing on any database error.
 */
#include "register/unTrabalhador.h"

#include "db/ReferenceCache.h"
#include "db/unTDBUtils.h"
#include "register/BondDeletion.h"
#include "register/UnRescisao.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"

#include <limits>

namespace {

// Message code for any database failure. The checks return it, while Insert, Update and Delete set
// it and then rethrow.
const QString kDatabase = QStringLiteral("0144");

// Modulo-11 check digit shared by the PIS and CPF checks: a remainder of 0 or 1 gives 0, and any
// other remainder r gives 11 - r. For sum 100 the remainder is 1, so the digit is 0; for sum 105
// the remainder is 6, so the digit is 5.
int CheckDigit(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// Starts with a blank so it can follow a WHERE clause, or the from text, directly. LoadByName uses
// a longer ordering instead.
QString OrderByName()
{
    return QStringLiteral(" ORDER BY TRAB.NO_EMPREGADO");
}

}  // namespace

// The qualified call runs this class's Initialize, which clears the fields and also sets the
// select and from texts that every loader concatenates, so they exist before the first query.
TTrabalhador::TTrabalhador()
{
    TTrabalhador::Initialize();
}

// Defined here rather than in the header because bond_ is a unique_ptr to TVinculo, which the
// header only forward-declares, and the type must be complete where it is destroyed.
TTrabalhador::~TTrabalhador() = default;

void TTrabalhador::Initialize()
{
    ClearMessageCode();
    pis.clear();
    education.clear();
    name.clear();
    ctps.clear();
    ctpsSeries.clear();
    sex = 0;
    birthDate = TDateTime::Null();
    cpf.clear();
    mobileAreaCode = 0;
    mobileNumber = 0;
    // The same texts for every worker: built once.
    static const QString kSelect =
        QStringLiteral("SELECT TRAB.NU_PIS, TRAB.NU_GRAU_INSTRUCAO, TRAB.NO_EMPREGADO, TRAB.NU_CTPS, "
                       "TRAB.NU_SERIE_CTPS, TRAB.IC_SEXO, TRAB.DT_NASCIMENTO, TRAB.NU_INSCRICAO_CPF, "
                       "TRAB.NU_DDD_CELULAR, TRAB.NU_TEL_CELULAR, ") +
        TVinculo::BondColumns(QStringLiteral("VINC")) + QLatin1Char(' ');
    // The inner join on the PIS means a worker without a bond row is never loaded through these
    // texts, and a worker with several bonds yields one row per bond. ReplacementJoin supplies the
    // REP alias that the REP columns from BondColumns refer to, so the two must stay together.
    static const QString kFrom =
        QStringLiteral("FROM QDVTBG03_EMPREGADO TRAB JOIN QDVTBG04_VINCULO_EMPREGATICIO VINC ON VINC.NU_PIS = "
                       "TRAB.NU_PIS ") +
        TVinculo::ReplacementJoin(QStringLiteral("VINC"));
    // Assigned on every Initialize, so a reset object keeps its query texts. The select text ends
    // in a blank and the from text ends with the join, so a WHERE, or an extra column before the
    // from text, can be appended directly.
    selectClause_ = kSelect;
    fromClause_ = kFrom;
}

void TTrabalhador::Clear()
{
    // The bond is reloaded with every row; its own related objects go.
    if (bond_)
        bond_->Clear();
}

// The new bond is given this object as its owner, so its Worker() returns this worker instead of
// creating and loading a second one for the same row.
TVinculo& TTrabalhador::Bond()
{
    if (!bond_) {
        bond_ = std::make_unique<TVinculo>();
        bond_->SetOwnerWorker(this);
    }
    return *bond_;
}

// Non-digit characters are dropped before the conversion, so a formatted text such as
// "100.00000.01-6" gives 10000000016.
qint64 TTrabalhador::PisNumber() const
{
    return ToInt64(DigitsOnly(pis));
}

void TTrabalhador::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    // The column is numeric, so its leading zeros are lost and are restored here: 1234567890
    // becomes "01234567890".
    pis = PadLeftZeros(QString::number(Field(QStringLiteral("NU_PIS")).AsInt64()), 11);
    const int level = Field(QStringLiteral("NU_GRAU_INSTRUCAO")).AsInteger();
    // A level of 0 means none is recorded and leaves the text empty, which ValidateEducation
    // reports as "0071"; level 5 becomes "05".
    education = level == 0 ? QString() : PadLeftZeros(QString::number(level), 2);
    name = Field(QStringLiteral("NO_EMPREGADO")).AsString().trimmed();
    ctps = Field(QStringLiteral("NU_CTPS")).AsString().trimmed();
    ctpsSeries = Field(QStringLiteral("NU_SERIE_CTPS")).AsString().trimmed();
    sex = Field(QStringLiteral("IC_SEXO")).AsInteger();
    birthDate = Field(QStringLiteral("DT_NASCIMENTO")).AsDateOrNull();
    const QString cpfText = DigitsOnly(Field(QStringLiteral("NU_INSCRICAO_CPF")).AsString());
    // A CPF that is empty or all zeros becomes empty text, which ValidateCpf accepts as absent.
    // Any other value is padded to 11 digits.
    cpf = cpfText.isEmpty() || ToInt64(cpfText) == 0 ? QString() : PadLeftZeros(cpfText, 11);
    mobileAreaCode = Field(QStringLiteral("NU_DDD_CELULAR")).AsInteger();
    mobileNumber = Field(QStringLiteral("NU_TEL_CELULAR")).AsInt64();
    // The bond's columns come from the same row. Passing true keeps the stored IC_REPOSICAO_VAGAS,
    // whereas TVinculo::LoadFromRecord passes false and forces "N".
    Bond().LoadBondColumns(*GetDataSet(), true);
    // Categories without a work card (the director) carry no number or series.
    auto card =
        ReferenceSelect(Db(), QStringLiteral("SELECT IC_CTPS FROM QDVTBT04_CATEGORIA_EMPREGADO WHERE NU_CATEGORIA = %1")
                                  .arg(Bond().category));
    // Looked up only after the bond columns are loaded, because the category comes from them. When
    // the category has no row in the table, the card fields are kept as read.
    if (!card->IsEmpty()) {
        card->First();
        if (card->Fields(0).AsString().trimmed() == QStringLiteral("N")) {
            ctps.clear();
            ctpsSeries.clear();
        }
    }
}

// where must be empty or begin with "WHERE", and order must begin with a blank. rethrow is handed
// on to LoadRows unchanged: the name, PIS and full-list loaders pass false, and LoadByBond passes
// true.
bool TTrabalhador::Query(const QString& where, const QString& order, bool rethrow)
{
    return LoadRows(selectClause_ + fromClause_ + where + order, rethrow);
}

QString TTrabalhador::ByBondStatement(const TBondKey& key) const
{
    // The key's condition is qualified with VINC because both joined tables have a NU_PIS column.
    return selectClause_ + fromClause_ + QStringLiteral("WHERE ") + key.Where(QStringLiteral("VINC")) + OrderByName();
}

QString TTrabalhador::ParticipatingStatement() const
{
    // Reads only bonds whose IC_ESTADO_MOVIMENTO is 1, the state MarkValidation sets back to 0
    // when a bond is found inconsistent.
    return selectClause_ + fromClause_ + QStringLiteral("WHERE VINC.IC_ESTADO_MOVIMENTO = 1") + OrderByName();
}

bool TTrabalhador::LoadByBond(int type, qint64 inscription, int category, TDateTime admission, qint64 pisNumber)
{
    // The parameters arrive as type, inscription, category, admission and PIS, but the key is
    // built as type, inscription, PIS, category and admission. Keep this mapping when changing
    // either order.
    return LoadRows(ByBondStatement({type, inscription, pisNumber, category, admission}), true);
}

bool TTrabalhador::LoadByPis(qint64 pisNumber)
{
    return Query(QStringLiteral("WHERE TRAB.NU_PIS = %1").arg(pisNumber), OrderByName(), false);
}

bool TTrabalhador::LoadAll()
{
    return Query(QString(), OrderByName(), false);
}

bool TTrabalhador::LoadByName(const QString& fragment)
{
    // The fragment is wrapped in % on both sides, so it matches anywhere in the name. The longer
    // ordering keeps the several bonds of one worker in key order.
    return Query(QStringLiteral("WHERE TRAB.NO_EMPREGADO LIKE ") + SqlText(QLatin1Char('%') + fragment + QLatin1Char('%')),
                 QStringLiteral(" ORDER BY TRAB.NO_EMPREGADO, TRAB.NU_PIS, VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, "
                                "VINC.DT_ADMISSAO_VINCULO, VINC.NU_CATEGORIA"),
                 false);
}

bool TTrabalhador::LoadByEmployer(int type, qint64 inscription)
{
    // The employer's corporate name is added as one more column after the bond columns. Only bonds
    // that have a termination row are returned; Insert writes one for each new bond.
    return LoadRows(
            selectClause_ + QStringLiteral(", EMP.NO_RAZAO_SOCIAL ") + fromClause_ +
            QStringLiteral("JOIN QDVTBG02_EMPRESA EMP ON EMP.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA AND "
                           "EMP.NU_INSCRICAO = VINC.NU_INSCRICAO WHERE VINC.NU_TIPO_INSO_EMPRA = %1 AND "
                           "VINC.NU_INSCRICAO = %2 AND EXISTS (SELECT 1 FROM QDVTBG06_INFORMACAO_RESCISAO RES WHERE "
                           "RES.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA AND RES.NU_INSCRICAO = VINC.NU_INSCRICAO "
                           "AND RES.NU_PIS = VINC.NU_PIS AND RES.NU_CATEGORIA = VINC.NU_CATEGORIA AND "
                           "RES.DT_ADMISSAO_VINCULO = VINC.DT_ADMISSAO_VINCULO)")
                .arg(QString::number(type), QString::number(inscription)) +
            OrderByName());
}

QString TTrabalhador::NameOfPis(qint64 pisNumber)
{
    // Scans the rows already loaded and moves the data set's cursor, leaving it on the first match
    // or past the last row. Returns an empty text when the PIS is not among the loaded rows.
    TDataSet* rows = GetDataSet();
    for (rows->First(); !rows->Eof(); rows->Next())
        if (rows->FieldByName(QStringLiteral("NU_PIS")).AsInt64() == pisNumber)
            return rows->FieldByName(QStringLiteral("NO_EMPREGADO")).AsString().trimmed();
    return QString();
}

TDataSetPtr TTrabalhador::ConsignedLoansOf(const TBondKey& key)
{
    // Uses the key condition without an alias, because only one table is read.
    return Db().Select(QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA, NU_CONTRATO, DT_NU_CONTRATO FROM "
                                      "QDVTBG22_EMPREGADO_CNSGTRA WHERE ") +
                       key.Where());
}

// ------------------------------------------------------------------ checks

bool TTrabalhador::PisCheckDigitValid(const QString& p)
{
    // Requires at least 11 digits in p, which ValidatePis ensures before calling. Example: for the
    // first ten digits 1000000001 the sum is 1*3 + 1*2 = 5, the remainder is 5 and the check digit
    // is 6, so 10000000016 passes.
    static const int weights[10] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += p[i].digitValue() * weights[i];
    return CheckDigit(sum) == p[10].digitValue();
}

// Runs two passes. The first nine digits, weighted 10 down to 2, give the first check digit; then
// the first ten, weighted 11 down to 2, give the second. For 100000000 the sum is 10, so the first
// digit is 1; then 1*11 + 1*2 = 13 gives 9, so 10000000019 passes. Requires 11 digits.
bool TTrabalhador::CpfCheckDigitsValid(const QString& c)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += c[i].digitValue() * (10 - i);
    const int first = CheckDigit(sum);
    if (first != c[9].digitValue())
        return false;
    sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += c[i].digitValue() * (11 - i);
    return CheckDigit(sum) == c[10].digitValue();
}

bool TTrabalhador::ValidatePis()
{
    ClearMessageCode();
    const QString p = pis;
    // The size and digit tests come first, so later indexing and conversion see exactly 11 digits.
    // Since p has no comma, contains() matches only when p equals one of the two listed numbers in
    // full.
    bool valid = p.size() == 11 && !AllSameChar(p) && AllDigits(p) &&
                 !QStringLiteral("19999999991,12345678900").contains(p);
    if (valid) {
        const qint64 first10 = p.left(10).toLongLong();
        // The first ten digits must lie between 1000000001 and 2999999999, so the leading digit is
        // 1 or 2.
        valid = first10 >= 1000000001LL && first10 <= 2999999999LL && PisCheckDigitValid(p);
    }
    if (!valid)
        messageCode_ = QStringLiteral("0109");
    return messageCode_.isEmpty();
}

bool TTrabalhador::ValidateCpf()
{
    ClearMessageCode();
    const QString c = cpf.trimmed();
    if (c.isEmpty())
        return true;
    // The || chain reaches CpfCheckDigitsValid only when c has exactly 11 digits and is not all
    // zeros, which that function's indexing needs.
    if (c.size() != 11 || !AllDigits(c) || c.toLongLong() == 0 || !CpfCheckDigitsValid(c))
        messageCode_ = QStringLiteral("0038");
    return messageCode_.isEmpty();
}

bool TTrabalhador::ValidateEducation()
{
    ClearMessageCode();
    if (education.trimmed().isEmpty()) {
        messageCode_ = QStringLiteral("0071");
        return false;
    }
    try {
        // AllDigits runs first, so ToInt sees only digits. A failing lookup sets "0144" and is not
        // rethrown, unlike in the save methods.
        if (!AllDigits(education.trimmed()) ||
            ReferenceSelect(Db(), QStringLiteral("SELECT NU_GRAU_INSTRUCAO FROM QDVTBT09_TIPO_GRAU_INSTRUCAO WHERE "
                                                 "NU_GRAU_INSTRUCAO = %1")
                                      .arg(ToInt(education)))
                ->IsEmpty())
            messageCode_ = QStringLiteral("0072");
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
    }
    return messageCode_.isEmpty();
}

bool TTrabalhador::ValidateName()
{
    ClearMessageCode();
    // The first character is tested on the untrimmed name, so a leading blank fails even though
    // the name is trimmed at the end.
    bool valid = !name.isEmpty() && name[0] != QLatin1Char(' ');
    const QString t = UpperSingleByte(TrimSingleByte(name));
    if (valid) {
        // After the conversion only A to Z and the blank are allowed. The repeated-run and
        // double-blank checks then test the same converted text.
        for (const QChar c : t)
            if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char(' ')))
                valid = false;  // digits are not part of a name either
        valid = valid && NoRepeatedRun(t) && NoDoubleBlanks(t);
    }
    // With two words, each side of the first blank needs at least two letters. "ANA LI" has its
    // blank at 3 and 6 - 3 - 1 = 2 letters after it, so it passes; "J SILVA" has its blank at 1
    // and fails.
    if (valid && HasTwoWords(t)) {
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        valid = blank >= 2 && t.size() - blank - 1 >= 2;
    }
    if (!valid)
        messageCode_ = QStringLiteral("0093");
    // The stored name is trimmed whether or not the check passed, so calling the check changes the
    // field.
    name = name.trimmed();
    return messageCode_.isEmpty();
}

bool TTrabalhador::ValidateSex()
{
    ClearMessageCode();
    if (sex == 0)
        messageCode_ = QStringLiteral("0121");
    else if (sex != 1 && sex != 2)
        messageCode_ = QStringLiteral("0122");
    return messageCode_.isEmpty();
}

bool TTrabalhador::ValidateCtps(bool checkZero)
{
    ClearMessageCode();
    const QString c = ctps.trimmed();
    const int category = Bond().category;
    // Category 5 must have no card number and every other category must have one. The digit test
    // comes before the category test, so a non-digit number on category 5 reports "0099", not
    // "0100". An all-zero number is refused only when checkZero is set, as FirstFailingCode does.
    if (c.isEmpty()) {
        if (category != 5)
            messageCode_ = QStringLiteral("0098");
    } else if (!AllDigits(c) || AllSameChar(c)) {
        messageCode_ = QStringLiteral("0099");
    } else if (category == 5) {
        messageCode_ = QStringLiteral("0100");
    } else if (checkZero && c.toLongLong() == 0) {
        messageCode_ = QStringLiteral("0098");
    }
    return messageCode_.isEmpty();
}

bool TTrabalhador::ValidateCtpsSeries(bool checkZero)
{
    ClearMessageCode();
    const QString s = ctpsSeries.trimmed();
    // For category 5 any series is refused. For other categories, an empty series, or an all-zero
    // numeric one when checkZero is set, gives "0118" before the format check runs.
    if (Bond().category == 5) {
        if (!s.isEmpty())
            messageCode_ = QStringLiteral("0120");
    } else if (s.isEmpty() || (checkZero && AllDigits(s) && s.toLongLong() == 0)) {
        messageCode_ = QStringLiteral("0118");
    } else if (!AllDigits(s) || AllSameChar(s)) {
        messageCode_ = QStringLiteral("0119");
    }
    return messageCode_.isEmpty();
}

bool TTrabalhador::ValidateMobile()
{
    ClearMessageCode();
    // An area code needs a number of 8 or more digits, and a number needs an area code of 2 or
    // more digits. Area 11 with number 9876543 fails, and any number with area code 0 fails
    // because "0" has only one digit.
    if ((mobileAreaCode > 0 && QString::number(mobileNumber).size() < 8) ||
        (mobileNumber > 0 && QString::number(mobileAreaCode).size() < 2) || mobileAreaCode < 0 || mobileNumber < 0)
        messageCode_ = QStringLiteral("0502");
    return messageCode_.isEmpty();
}

bool TTrabalhador::ValidateBirthDate()
{
    ClearMessageCode();
    // Checked in order: missing, then not a valid date, then a year before 1900. Only the first
    // failing test sets the code.
    if (birthDate.IsNull())
        messageCode_ = QStringLiteral("0329");
    else if (birthDate.IsInvalid() || DateValidity(birthDate) == 1)
        messageCode_ = QStringLiteral("0055");
    else if (birthDate.Year() < 1900)
        messageCode_ = QStringLiteral("0053");
    return messageCode_.isEmpty();
}

bool TTrabalhador::BondExists()
{
    ClearMessageCode();
    TVinculo& b = Bond();
    // Copies the worker's PIS into the bond before building the key, so this check changes the
    // bond's pis field. It fails with "0208" when the row already exists.
    b.pis = PisNumber();
    if (!Db().Select(QStringLiteral("SELECT NU_PIS FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE ") + b.Key().Where())->IsEmpty())
        messageCode_ = QStringLiteral("0208");
    return messageCode_.isEmpty();
}

// ------------------------------------------------------------------- saving

void TTrabalhador::WriteWorkerRow(bool insert)
{
    // On update, a category 5 bond leaves the stored card columns as they are. On insert, the card
    // fields are written as they stand.
    const bool keepCard = Bond().category != 5;
    if (insert) {
        Db().Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, "
                                    "NU_SERIE_CTPS, IC_SEXO, DT_NASCIMENTO, NU_INSCRICAO_CPF, NU_DDD_CELULAR, "
                                    "NU_TEL_CELULAR) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                         .arg(QString::number(PisNumber()), SqlInteger(ToInt(education)), SqlText(name), SqlText(ctps),
                              SqlText(ctpsSeries), SqlInteger(sex), SqlDate(birthDate), SqlText(cpf),
                              SqlInteger(mobileAreaCode), SqlInt64(mobileNumber)));
        return;
    }
    QString sets = QStringLiteral("NU_GRAU_INSTRUCAO = %1, NO_EMPREGADO = %2, IC_SEXO = %3, DT_NASCIMENTO = %4, "
                                  "NU_INSCRICAO_CPF = %5, NU_DDD_CELULAR = %6, NU_TEL_CELULAR = %7")
                       .arg(SqlInteger(ToInt(education)), SqlText(name), SqlInteger(sex), SqlDate(birthDate),
                            SqlText(cpf), SqlInteger(mobileAreaCode), SqlInt64(mobileNumber));
    if (keepCard)
        sets += QStringLiteral(", NU_CTPS = %1, NU_SERIE_CTPS = %2").arg(SqlText(ctps), SqlText(ctpsSeries));
    Db().Execute(QStringLiteral("UPDATE QDVTBG03_EMPREGADO SET ") + sets +
                 QStringLiteral(" WHERE NU_PIS = %1").arg(PisNumber()));
}

// Every loan row of the bond is deleted first and rewritten only when the flag is "S". Because of
// that delete, the SELECT below finds a row only when an earlier contract in the same list had the
// same institution and number. That row's date is then overwritten instead of inserting a
// duplicate key.
void TTrabalhador::WriteLoans()
{
    TVinculo& b = Bond();
    const QString where = b.Key().Where();
    Db().Execute(QStringLiteral("DELETE FROM QDVTBG22_EMPREGADO_CNSGTRA WHERE ") + where);
    if (b.loanFlag != QStringLiteral("S"))
        return;
    for (const TLoanContract& loan : b.loans) {
        const QString match = where + QStringLiteral(" AND CO_INSTITUICAO_CNSGTRA = %1 AND NU_CONTRATO = %2")
                                          .arg(SqlText(loan.institution), SqlText(loan.number));
        const QString date = SqlDate(ParseDate(loan.date));
        if (!Db().Select(QStringLiteral("SELECT 1 FROM QDVTBG22_EMPREGADO_CNSGTRA WHERE ") + match)->IsEmpty()) {
            Db().Execute(QStringLiteral("UPDATE QDVTBG22_EMPREGADO_CNSGTRA SET DT_NU_CONTRATO = %1 WHERE ").arg(date) +
                         match);
            continue;
        }
        const TBondKey k = b.Key();
        Db().Execute(k.InsertStatement(
            QStringLiteral("QDVTBG22_EMPREGADO_CNSGTRA"),
            {QStringLiteral("CO_INSTITUICAO_CNSGTRA"), QStringLiteral("NU_CONTRATO"), QStringLiteral("DT_NU_CONTRATO")},
            {SqlText(loan.institution), SqlText(loan.number), date}));
    }
}

// When the flag is not "S", the replacement row is removed. Otherwise row number 1 is updated, and
// inserted only when the update touched no row; this relies on Execute returning the affected
// count. Only number 1 is ever written, matching the row ReplacementJoin reads.
void TTrabalhador::WriteReplacement()
{
    TVinculo& b = Bond();
    const TBondKey k = b.Key();
    if (b.replacementFlag.trimmed().toUpper() != QStringLiteral("S")) {
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG30_REPOSICAO_VAGA WHERE ") + k.Where());
        return;
    }
    const QString values = QStringLiteral("IC_VAGA_PNE = %1, IC_APP_EN_MOLVI = %2, NU_DDD_TEL_RCTDOR = %3, "
                                          "NU_TEL_RCTDOR = %4, CO_CBO_REPOSICAO = %5, END_EMAIL = %6")
                               .arg(SqlText(b.vacancyPne), SqlText(b.appOffered), SqlInteger(b.contactAreaCode),
                                    SqlInt64(b.contactPhone), SqlText(b.replacementCbo), SqlText(b.contactEmail));
    const int updated = Db().Execute(QStringLiteral("UPDATE QDVTBG30_REPOSICAO_VAGA SET ") + values +
                                     QStringLiteral(" WHERE ") + k.Where() + QStringLiteral(" AND NU_REPOSICAO_VAGA = 1"));
    if (updated > 0)
        return;
    Db().Execute(k.InsertStatement(
        QStringLiteral("QDVTBG30_REPOSICAO_VAGA"),
        {QStringLiteral("NU_REPOSICAO_VAGA"), QStringLiteral("IC_VAGA_PNE"), QStringLiteral("IC_APP_EN_MOLVI"),
         QStringLiteral("NU_DDD_TEL_RCTDOR"), QStringLiteral("NU_TEL_RCTDOR"), QStringLiteral("CO_CBO_REPOSICAO"),
         QStringLiteral("END_EMAIL")},
        {QStringLiteral("1"), SqlText(b.vacancyPne), SqlText(b.appOffered), SqlInteger(b.contactAreaCode),
         SqlInt64(b.contactPhone), SqlText(b.replacementCbo), SqlText(b.contactEmail)}));
}

// Fails with "0208" before writing anything when the bond already exists. The worker row is
// inserted only for a new PIS and updated otherwise, so a worker with several bonds is stored
// once.
bool TTrabalhador::Insert()
{
    ClearMessageCode();
    try {
        if (!BondExists())
            return false;
        TVinculo& b = Bond();
        const bool known = !Db().Select(QStringLiteral("SELECT NU_PIS FROM QDVTBG03_EMPREGADO WHERE NU_PIS = %1")
                                            .arg(PisNumber()))
                                ->IsEmpty();
        WriteWorkerRow(!known);
        if (b.loanFlag.trimmed().isEmpty())
            b.loanFlag = QStringLiteral("N");
        const TBondKey k = b.Key();
        // A new bond starts outside the movement (state 0) with the replacement and validation
        // indicators 'N'. movementState is set to 0 below so the object matches the row.
        Db().Execute(k.InsertStatement(
            QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO"),
            QStringLiteral("CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, NU_TIPO_INSO_TMDR, NU_INSCRICAO_TMDR, "
                           "IC_AVISO_PREVIO, DT_INICIO_AVISO_PRVO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, "
                           "IC_ESTADO_MOVIMENTO, DT_MOVIMENTACAO_VINCULO, NU_BANCO_CONTA, NU_AGENCIA_CONTA, "
                           "NU_CONTA_BANCARIA, IC_CONSIGNADO, IC_VALIDACAO_VINCULO")
                .split(QStringLiteral(", ")),
            {SqlText(b.movementCode), SqlText(b.cbo), SqlText(b.withdrawalCode), SqlDate(b.optionDate),
             SqlInteger(b.serviceTakerType), SqlInt64(b.serviceTakerInscription), SqlInteger(b.noticeIndicator),
             SqlDate(b.noticeStart), QStringLiteral("'N'"), SqlInteger(b.weeklyHours), QStringLiteral("0"),
             SqlDate(b.movementDate), SqlText(b.bank), SqlText(b.branch), SqlText(b.account), SqlText(b.loanFlag),
             QStringLiteral("'N'")}));
        b.movementState = 0;
        WriteLoans();
        WriteReplacement();
        // The termination row is written from whatever the bond's Termination object holds, after
        // the loans and replacement data.
        TRescisao& t = b.Termination();
        Db().Execute(k.InsertStatement(
            QStringLiteral("QDVTBG06_INFORMACAO_RESCISAO"),
            QStringLiteral("DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, "
                           "VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO, "
                           "VR_SALDO_RESCISORIO")
                .split(QStringLiteral(", ")),
            {SqlDate(t.dissidioDate), SqlAmount(t.dissidioValue), SqlAmount(t.previousRemuneration),
             SqlAmount(t.terminationRemuneration), SqlAmount(t.noticeAmount), SqlText(t.pensionIndicator),
             SqlAmount(t.pensionValue), SqlText(t.balanceOrigin), SqlAmount(t.balance)}));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        throw;
    }
    return messageCode_.isEmpty();
}

// With workerOnly set, only the worker row is written. Otherwise the bond update resets
// IC_REPOSICAO_VAGAS and IC_VALIDACAO_VINCULO to 'N' whatever the fields hold, which is why
// inconsistent is cleared in memory afterwards. Unlike Insert, it writes the current
// movementState. Returns true or throws.
bool TTrabalhador::Update(bool workerOnly)
{
    ClearMessageCode();
    try {
        WriteWorkerRow(false);
        if (workerOnly)
            return true;
        TVinculo& b = Bond();
        const TBondKey k = b.Key();
        Db().Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET CO_MOVIMENTACAO = %1, CO_CBO = %2, "
                                    "CO_SAQUE = %3, DT_OPCAO = %4, NU_TIPO_INSO_TMDR = %5, NU_INSCRICAO_TMDR = %6, "
                                    "IC_AVISO_PREVIO = %7, DT_INICIO_AVISO_PRVO = %8, IC_REPOSICAO_VAGAS = 'N', "
                                    "QT_HORAS_TRBS_SMNA = %9, IC_ESTADO_MOVIMENTO = %10, DT_MOVIMENTACAO_VINCULO = %11, "
                                    "NU_BANCO_CONTA = %12, NU_AGENCIA_CONTA = %13, NU_CONTA_BANCARIA = %14, "
                                    "IC_VALIDACAO_VINCULO = 'N', IC_CONSIGNADO = %15 WHERE ")
                         .arg(SqlText(b.movementCode), SqlText(b.cbo), SqlText(b.withdrawalCode), SqlDate(b.optionDate),
                              SqlInteger(b.serviceTakerType), SqlInt64(b.serviceTakerInscription),
                              SqlInteger(b.noticeIndicator), SqlDate(b.noticeStart), SqlInteger(b.weeklyHours),
                              QString::number(b.movementState), SqlDate(b.movementDate), SqlText(b.bank),
                              SqlText(b.branch), SqlText(b.account), SqlText(b.loanFlag)) +
                     k.Where());
        WriteLoans();
        WriteReplacement();
        TRescisao& t = b.Termination();
        Db().Execute(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO SET DT_DISSIDIO = %1, VR_DISSIDIO = %2, "
                                    "VR_REMUNERACAO_ANTERIOR_RSCSO = %3, VR_REMUNERACAO_RESCISAO = %4, "
                                    "VR_AVISO_PREVIO = %5, VR_SALDO_RESCISORIO = %6, IC_ORIGEM_SALDO_RESCISORIO = %7, "
                                    "IC_TIPO_PNSO_ALMNA = %8, VR_PENSAO_ALMNA = %9 WHERE ")
                         .arg(SqlDate(t.dissidioDate), SqlAmount(t.dissidioValue), SqlAmount(t.previousRemuneration),
                              SqlAmount(t.terminationRemuneration), SqlAmount(t.noticeAmount), SqlAmount(t.balance),
                              SqlText(t.balanceOrigin), SqlText(t.pensionIndicator), SqlAmount(t.pensionValue)) +
                     k.Where());
        b.inconsistent = false;
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        throw;
    }
    return true;
}

// With wholeEmployer set, every bond of this bond's employer goes to DeleteBonds; otherwise only
// this bond's key does. Returns true or throws after setting "0144".
bool TTrabalhador::Delete(bool wholeEmployer)
{
    ClearMessageCode();
    TVinculo& b = Bond();
    try {
        DeleteBonds(Db(), b.employerType, b.employerInscription,
                    wholeEmployer ? std::nullopt : std::optional<TBondKey>(b.Key()));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        throw;
    }
    return true;
}

bool TTrabalhador::UpdateBondBalance(const TBondKey& key)
{
    ClearMessageCode();
    // Does nothing and returns true for an incomplete key.
    if (!key.Complete())
        return true;
    const QString accounts = QStringLiteral("FROM QDVTBG10_CONTA_EMPREGADO_KAVO C WHERE ") + key.Where(QStringLiteral("C"));
    // COALESCE makes both sums 0 when the bond has no accounts, so the select always returns one
    // row for First to land on.
    auto rows = Db().Select(QStringLiteral("SELECT COALESCE(SUM(C.VR_SALDO_RESCISORIO), 0) AS TOTAL, "
                                           "COALESCE(SUM(CASE WHEN C.NU_SITUACAO_PIS = 1 THEN C.VR_SALDO_RESCISORIO "
                                           "ELSE 0 END), 0) AS PIS_UM ") +
                            accounts);
    rows->First();
    const double total = rows->FieldByName(QStringLiteral("TOTAL")).AsFloat();
    const double pisOne = rows->FieldByName(QStringLiteral("PIS_UM")).AsFloat();
    // The balance is the bank's when its accounts hold anything; only the
    // accounts of the worker's main PIS (situation 1) count towards the fine.
    const QString origin = total > 0 ? QStringLiteral("'C'") : QStringLiteral("'N', VR_JAM_SALDO_RESCISORIO = 0");
    // Example: accounts of 100 in situation 1 and 50 in situation 2 give a total of 150, origin
    // 'C' and balance 100. With no balance at all, the origin is 'N', the balance is 0, and
    // VR_JAM_SALDO_RESCISORIO is also set to 0 through the extra assignment carried in the origin
    // text.
    Db().Execute(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO SET IC_ORIGEM_SALDO_RESCISORIO = %1, "
                                "VR_SALDO_RESCISORIO = %2 WHERE ")
                     .arg(origin, SqlAmount(pisOne)) +
                 key.Where());
    return true;
}

bool TTrabalhador::UpdateAllBalances()
{
    ClearMessageCode();
    // Recomputes every termination row in one statement; QString::arg replaces both %1 with this
    // correlated subquery. Unlike UpdateBondBalance, it stores the total of all situations and
    // leaves VR_JAM_SALDO_RESCISORIO alone: accounts of 100 and 50 give 150 with origin 'C'.
    const QString sum = QStringLiteral(
        "(SELECT COALESCE(SUM(C.VR_SALDO_RESCISORIO), 0) FROM QDVTBG10_CONTA_EMPREGADO_KAVO C WHERE "
        "C.NU_TIPO_INSO_EMPRA = R.NU_TIPO_INSO_EMPRA AND C.NU_INSCRICAO = R.NU_INSCRICAO AND C.NU_PIS = R.NU_PIS AND "
        "C.NU_CATEGORIA = R.NU_CATEGORIA AND C.DT_ADMISSAO_VINCULO = R.DT_ADMISSAO_VINCULO)");
    Db().Execute(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO R SET VR_SALDO_RESCISORIO = %1, "
                                "IC_ORIGEM_SALDO_RESCISORIO = CASE WHEN %1 > 0 THEN 'C' ELSE 'N' END")
                     .arg(sum));
    return true;
}
