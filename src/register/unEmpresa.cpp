/*
 * Validates and saves employer rows of QDVTBG02_EMPRESA and their addresses. TEndereco checks the
 * address fields. TEstabelecimento loads the columns that the employer and the responsible party
 * share, and validates inscription, name and contact data. TEmpresa adds the tax fields, the
 * listing queries and insert, update and delete. Each Validate method clears the message code,
 * sets one code when a check fails and returns whether the code is still empty, so a caller reads
 * messageCode_ after a false result. A row's IC_ESTADO_EMPRESA, 'E', 'R' or 'A', decides how
 * Insert and Delete treat it.
 */
#include "register/unEmpresa.h"

#include "db/ReferenceCache.h"
#include "db/unTDBUtils.h"
#include "register/RegisterTree.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/CheckDigits.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"

#include <limits>

namespace {

// Set whenever a database call inside a validator or register operation throws. It replaces any
// code a check had set earlier in the same call.
const QString kCodeDatabase = QStringLiteral("0144");

// Three equal letters or blanks in a row (letter case ignored; digits may
// repeat, as in a street number).
bool HasTripleRun(const QString& text)
{
    // Upper-casing first makes "aAa" count as a run. The loop stops two short of the end so t[i +
    // 2] stays in range. Example: "RUA AAA" returns true at index 4, while "RUA 111" returns false
    // because digits are not tested.
    const QString t = UpperSingleByte(text);
    for (qsizetype i = 0; i + 2 < t.size(); ++i) {
        const QChar c = t[i];
        if ((c.isLetter() || c == QLatin1Char(' ')) && t[i + 1] == c && t[i + 2] == c)
            return true;
    }
    return false;
}

// Only upper-case A-Z is accepted, so callers must upper-case the text first. An empty string
// returns true.
bool OnlyAsciiAlnumAndBlanks(const QString& text)
{
    for (const QChar c : text) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ');
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TEndereco

void TEndereco::Clear()
{
    ClearMessageCode();
    street.clear();
    district.clear();
    city.clear();
    postalCode.clear();
    state.clear();
}

// The checks run on an upper-cased copy, but the stored text is only trimmed and keeps its letter
// case. The message code comes from the caller, so one routine serves street, district and city.
bool TEndereco::ValidateText(QString& text, const char* code)
{
    ClearMessageCode();
    // Judged as the single-byte text it is stored as: a full Unicode
    // upper-casing would turn a sharp s into "SS" and pass it.
    const QString upper = UpperSingleByte(text);
    const QString trimmed = TrimSingleByte(upper);
    // The empty and leading-blank tests look at the untrimmed copy, so " RUA X" fails even though
    // its trimmed form would pass. Trailing blanks are tolerated because the other tests see the
    // trimmed copy.
    if (upper.isEmpty() || upper[0] == QLatin1Char(' ') || !OnlyAsciiAlnumAndBlanks(trimmed) ||
        !NoDoubleBlanks(trimmed) || HasTripleRun(trimmed))
        messageCode_ = QLatin1String(code);
    // Trimmed whether or not the check failed.
    text = text.trimmed();
    return messageCode_.isEmpty();
}

bool TEndereco::ValidateStreet()
{
    return ValidateText(street, "96");
}

bool TEndereco::ValidateDistrict()
{
    return ValidateText(district, "95");
}

bool TEndereco::ValidateCity()
{
    return ValidateText(city, "94");
}

bool TEndereco::ValidatePostalCode()
{
    ClearMessageCode();
    static const QStringList kRefused = {QStringLiteral("20000000"), QStringLiteral("30000000"),
                                         QStringLiteral("70000000"), QStringLiteral("80000000")};
    const QString& p = postalCode;
    // The code needs at least 8 characters, all digits, not all the same digit, and not one of the
    // refused values. The first five digits, read as a number, must be at least 1000. Example:
    // "00999123" reads 999 from "00999" and fails, while "01000000" reads 1000 and passes.
    if (p.isEmpty() || p.size() <= 7 || !AllDigits(p) || kRefused.contains(p) || AllSameChar(p) ||
        p.left(5).toInt() < 1000)
        messageCode_ = QStringLiteral("101");
    return messageCode_.isEmpty();
}

bool TEndereco::ValidateState()
{
    ClearMessageCode();
    // Only a missing state is "not given"; blanks are a state the table lacks.
    if (state.isEmpty()) {
        messageCode_ = QStringLiteral("132");
        return false;
    }
    // ReferenceSelect looks the state up in QDVTBT08_UNIDADE_FEDERACAO. No row gives "133", and a
    // thrown exception gives the database code instead.
    try {
        if (ReferenceSelect(Db(), QStringLiteral("SELECT %1 FROM %2  WHERE %3 ")
                                      .arg(QStringLiteral("SG_UF"), QStringLiteral("QDVTBT08_UNIDADE_FEDERACAO"),
                                           QStringLiteral("SG_UF = ") + SqlText(state)))
                ->IsEmpty())
            messageCode_ = QStringLiteral("133");
    } catch (const std::exception&) {
        messageCode_ = kCodeDatabase;
    }
    return messageCode_.isEmpty();
}

// ---------------------------------------------------------- TEstabelecimento

TEstabelecimento::TEstabelecimento()
{
    // The call is qualified, so this class's Initialize runs. TEmpresa's constructor then calls
    // its own Initialize, which runs this one again before clearing its tax fields.
    TEstabelecimento::Initialize();
}

TEstabelecimento::~TEstabelecimento() = default;

void TEstabelecimento::Initialize()
{
    ClearMessageCode();
    inscriptionType = 0;
    inscription.clear();
    name.clear();
    // The column list and the FROM clause are kept apart so that ListEmployersWithBalance can put
    // its SUM column between them and TResponsavel::Load can add its own WHERE. The aliases
    // SIMPLES and FPAS are the names TEmpresa::LoadFromRecord reads.
    selectClause_ = QStringLiteral(
        "SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO AS NU_INSCRICAO, EMP.NU_SIMPLES AS SIMPLES, EMP.SG_UF  , "
        "EMP.NU_IBGE AS NU_IBGE, EMP.NU_INSS AS FPAS, EMP.DE_LOGRADOURO , EMP.NO_BAIRRO  , EMP.NU_CEP  , "
        "EMP.NO_LOCALIDADE  , EMP.NU_DDD  , EMP.NU_TELEFONE  , EMP.IC_ESTADO_EMPRESA, EMP.NO_CONTATO, "
        "EMP.CO_ENDERECO_VIRTUAL_CONTATO, TRIM(EMP.NO_RAZAO_SOCIAL)AS NO_RAZAO_SOCIAL ");
    fromClause_ = QStringLiteral("FROM QDVTBG02_EMPRESA EMP ");
}

void TEstabelecimento::Clear()
{
    // Only the address object is dropped; the other fields keep their values. Address() builds a
    // fresh empty object on its next use.
    address_.reset();
}

void TEstabelecimento::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    inscriptionType = Field(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger();
    // The column is read as a number, so leading zeros are lost. Padding to 14 restores the fixed
    // width: 1234567000189 becomes "01234567000189".
    inscription = PadLeftZeros(QString::number(Field(QStringLiteral("NU_INSCRICAO")).AsInt64()), 14);
    state = Field(QStringLiteral("IC_ESTADO_EMPRESA")).AsString();
    name = Field(QStringLiteral("NO_RAZAO_SOCIAL")).AsString().trimmed();
    // Address() recreates the address object if Clear dropped it.
    TEndereco& a = Address();
    a.street = Field(QStringLiteral("DE_LOGRADOURO")).AsString();
    a.district = Field(QStringLiteral("NO_BAIRRO")).AsString();
    a.postalCode = Field(QStringLiteral("NU_CEP")).AsString();
    a.city = Field(QStringLiteral("NO_LOCALIDADE")).AsString();
    a.state = Field(QStringLiteral("SG_UF")).AsString();
    areaCode = Field(QStringLiteral("NU_DDD")).AsString();
    phone = Field(QStringLiteral("NU_TELEFONE")).AsString();
}

namespace {
// The filter uses the EMP alias of fromClause_. Both key parts are formatted numbers, so no
// quoting is needed.
QString EmployerKeyWhere(int type, qint64 inscriptionNumber)
{
    return QStringLiteral("WHERE EMP.NU_TIPO_INSO_EMPRA = %1 AND EMP.NU_INSCRICAO = %2")
        .arg(QString::number(type), QString::number(inscriptionNumber));
}
} // namespace

QString TEstabelecimento::FindStatementOf(int type, qint64 inscriptionNumber) const
{
    return FindStatement(EmployerKeyWhere(type, inscriptionNumber));
}

QString TEstabelecimento::ParticipatingStatement() const
{
    // Picks employers that have at least one bond in QDVTBG04 with IC_ESTADO_MOVIMENTO = 1.
    return FindStatement(QStringLiteral(
        "WHERE EXISTS (SELECT 1 FROM QDVTBG04_VINCULO_EMPREGATICIO PV WHERE PV.NU_TIPO_INSO_EMPRA = "
        "EMP.NU_TIPO_INSO_EMPRA AND PV.NU_INSCRICAO = EMP.NU_INSCRICAO AND PV.IC_ESTADO_MOVIMENTO = 1)"));
}

bool TEstabelecimento::Find(int type, qint64 inscriptionNumber)
{
    return FindWhere(EmployerKeyWhere(type, inscriptionNumber));
}

TEndereco& TEstabelecimento::Address()
{
    if (!address_)
        address_ = std::make_unique<TEndereco>();
    return *address_;
}

qint64 TEstabelecimento::InscriptionNumber() const
{
    // Non-digits are stripped before conversion, so punctuation in a typed inscription is ignored.
    // Example: "01.234/5" gives 12345.
    return ToInt64(DigitsOnly(inscription));
}

QString TEstabelecimento::InscriptionDigits() const
{
    // The value is re-padded from the number, not copied from inscription. A type-2 inscription
    // stored as "00123456789012" therefore yields the 12 digits "123456789012".
    if (inscriptionType == 1)
        return PadLeftZeros(QString::number(InscriptionNumber()), 14);
    if (inscriptionType == 2)
        return PadLeftZeros(QString::number(InscriptionNumber()), 12);
    return QStringLiteral("0");
}

QString TEstabelecimento::KeyWhere(const QString& alias) const
{
    // With alias "EMP" this gives "EMP.NU_TIPO_INSO_EMPRA = 1 AND EMP.NU_INSCRICAO = n". With an
    // empty alias the column names are unqualified.
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1NU_TIPO_INSO_EMPRA = %2 AND %1NU_INSCRICAO = %3")
        .arg(a, QString::number(inscriptionType), QString::number(InscriptionNumber()));
}

bool TEstabelecimento::ValidateType()
{
    ClearMessageCode();
    if (inscriptionType != 1 && inscriptionType != 2)
        messageCode_ = QStringLiteral("0129");
    return messageCode_.isEmpty();
}

bool TEstabelecimento::ValidateInscription()
{
    ClearMessageCode();
    // Types other than 1 and 2 pass here unchecked; ValidateType is the check that rejects them.
    if (inscriptionType == 1 && !ValidCnpj(InscriptionNumber()))
        messageCode_ = QStringLiteral("0021");
    else if (inscriptionType == 2 && !ValidCei(InscriptionNumber()))
        messageCode_ = QStringLiteral("0018");
    return messageCode_.isEmpty();
}

bool TEstabelecimento::ValidateName(bool noDoubleBlanks)
{
    ClearMessageCode();
    const QString upper = UpperSingleByte(name);
    const QString trimmed = TrimSingleByte(upper);
    // These are the address-text rules, but double blanks are refused only when noDoubleBlanks is
    // true. Every failure gives "0177".
    if (upper.isEmpty() || upper[0] == QLatin1Char(' ') || !OnlyAsciiAlnumAndBlanks(trimmed) ||
        HasTripleRun(trimmed) || (noDoubleBlanks && !NoDoubleBlanks(trimmed)))
        messageCode_ = QStringLiteral("0177");
    name = name.trimmed();
    return messageCode_.isEmpty();
}

bool TEstabelecimento::ValidateAreaCode()
{
    ClearMessageCode();
    if (!AreaCodeAllowed(areaCode))
        messageCode_ = QStringLiteral("0024");
    return messageCode_.isEmpty();
}

bool TEstabelecimento::ValidatePhone()
{
    ClearMessageCode();
    const QString p = phone.trimmed();
    bool valid = AllDigits(p) && !p.isEmpty();
    if (valid) {
        // With fewer than 8 digits the phone must have exactly 7 and must not start with 0, so
        // "1234567" passes and "0234567" fails. With 8 or more digits, the digits after the first
        // two must not all be zero, so "12000000" fails.
        if (p.size() < 8)
            valid = p.size() == 7 && p[0] != QLatin1Char('0');
        else
            valid = ToInt64(p.mid(2)) != 0;
    }
    if (valid) {
        bool fits = false;
        const qint64 number = p.toLongLong(&fits);
        // Leading zeros vanish in the conversion. "00001234" passes the first test because
        // "001234" is not zero, but 1234 has only 4 digits and fails here. Values above 2147483647
        // also fail.
        valid = fits && QString::number(number).size() > 6 && number <= std::numeric_limits<qint32>::max();
    }
    if (!valid)
        messageCode_ = QStringLiteral("0128");
    return messageCode_.isEmpty();
}

bool TEstabelecimento::ValidateEmail()
{
    ClearMessageCode();
    // The e-mail is stored trimmed, and an empty e-mail is accepted.
    email = email.trimmed();
    if (email.isEmpty())
        return true;
    int ats = 0;
    int dots = 0;
    int bad = 0;
    // Characters are counted on an upper-cased copy so that lower-case letters count as allowed.
    // Only the counts decide the result: exactly one '@', at least one '.', and nothing besides
    // letters, digits, '-' and '_'.
    for (const QChar c : UpperSingleByte(email)) {
        if (c == QLatin1Char('@'))
            ++ats;
        else if (c == QLatin1Char('.'))
            ++dots;
        else if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                   c == QLatin1Char('-') || c == QLatin1Char('_')))
            ++bad;
    }
    if (ats != 1 || dots < 1 || bad > 0)
        messageCode_ = QStringLiteral("0065");
    return messageCode_.isEmpty();
}

// ------------------------------------------------------------------ TEmpresa

void TEmpresa::Initialize()
{
    // The base class clears the key, the name and the message code; the lines below clear the tax
    // fields.
    TEstabelecimento::Initialize();
    activity.clear();
    fpas.clear();
    name.clear();
    simples = 0;
    balance = 0;
}

void TEmpresa::LoadFromRecord()
{
    TEstabelecimento::LoadFromRecord();
    activity = Field(QStringLiteral("NU_IBGE")).AsString();
    fpas = Field(QStringLiteral("FPAS")).AsString();
    name = Field(QStringLiteral("NO_RAZAO_SOCIAL")).AsString().trimmed();
    simples = Field(QStringLiteral("SIMPLES")).AsInteger();
    // SALDO_EMPRESA exists only in ListEmployersWithBalance's result. Rows from other queries
    // leave the balance at 0.
    balance = FieldExists(QStringLiteral("SALDO_EMPRESA")) ? Field(QStringLiteral("SALDO_EMPRESA")).AsFloat() : 0.0;
}

bool TEmpresa::FindEmployer(int type, qint64 inscriptionNumber)
{
    // Unlike Find, this matches only rows in state 'E' or 'A'. An inscription held only by the
    // responsible party ('R') is not found.
    return FindWhere(QStringLiteral("WHERE EMP.IC_ESTADO_EMPRESA IN ('E', 'A') AND EMP.NU_TIPO_INSO_EMPRA = %1 "
                                    "AND EMP.NU_INSCRICAO = %2")
                         .arg(QString::number(type), QString::number(inscriptionNumber)));
}

bool TEmpresa::ListWhere(const QString& where)
{
    // The ORDER BY is appended to where, so the filter passed in must not carry one of its own.
    return FindWhere(where + QStringLiteral(" ORDER BY EMP.NO_RAZAO_SOCIAL, EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO"));
}

bool TEmpresa::ListEmployers()
{
    return ListWhere(QStringLiteral("WHERE EMP.IC_ESTADO_EMPRESA IN ('E', 'A')"));
}

bool TEmpresa::ListEmployersWithBonds()
{
    return ListWhere(QStringLiteral(
        "WHERE EMP.IC_ESTADO_EMPRESA IN ('E', 'A') AND EXISTS (SELECT 1 FROM QDVTBG04_VINCULO_EMPREGATICIO V "
        "WHERE V.NU_TIPO_INSO_EMPRA = EMP.NU_TIPO_INSO_EMPRA AND V.NU_INSCRICAO = EMP.NU_INSCRICAO)"));
}

bool TEmpresa::ListEmployersByName(const QString& fragment)
{
    // The fragment is wrapped in '%' so it matches anywhere in the company name.
    return ListWhere(QStringLiteral("WHERE EMP.IC_ESTADO_EMPRESA IN ('E', 'A') AND EMP.NO_RAZAO_SOCIAL LIKE ") +
                     SqlText(QLatin1Char('%') + fragment + QLatin1Char('%')));
}

bool TEmpresa::ListEmployersWithBalance(int type, bool noFilter, const QString& order, qint64 pis,
                                        qint64 inscriptionNumber)
{
    ClearMessageCode();
    // The WHERE clause tests a TRAB column, so employers with no matching account row drop out of
    // the join. The sum covers only accounts whose NU_SITUACAO_CONTA_EMPREGADO is not 3.
    QString sql = selectClause_ + QStringLiteral(", SUM(TRAB.VR_SALDO_RESCISORIO) AS SALDO_EMPRESA ") + fromClause_ +
                  QStringLiteral("LEFT JOIN QDVTBG10_CONTA_EMPREGADO_KAVO TRAB ON TRAB.NU_TIPO_INSO_EMPRA = "
                                 "EMP.NU_TIPO_INSO_EMPRA AND TRAB.NU_INSCRICAO = EMP.NU_INSCRICAO "
                                 "WHERE EMP.IC_ESTADO_EMPRESA IN ('E', 'A') AND TRAB.NU_SITUACAO_CONTA_EMPREGADO <> 3");
    // When noFilter is true, type, inscription and pis are all ignored. Otherwise each one filters
    // only when it is greater than 0.
    if (!noFilter) {
        if (type > 0)
            sql += QStringLiteral(" AND EMP.NU_TIPO_INSO_EMPRA = %1").arg(type);
        if (inscriptionNumber > 0)
            sql += QStringLiteral(" AND EMP.NU_INSCRICAO = %1").arg(inscriptionNumber);
        if (pis > 0)
            sql += QStringLiteral(" AND TRAB.NU_PIS = %1").arg(pis);
    }
    // Every selected EMP column is listed in GROUP BY so it can appear next to the SUM. HAVING
    // keeps only employers whose summed balance is not negative.
    sql += QStringLiteral(
        " GROUP BY EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, EMP.NU_SIMPLES, EMP.SG_UF, EMP.NU_IBGE, EMP.NU_INSS, "
        "EMP.DE_LOGRADOURO, EMP.NO_BAIRRO, EMP.NU_CEP, EMP.NO_LOCALIDADE, EMP.NU_DDD, EMP.NU_TELEFONE, "
        "EMP.IC_ESTADO_EMPRESA, EMP.NO_CONTATO, EMP.CO_ENDERECO_VIRTUAL_CONTATO, EMP.NO_RAZAO_SOCIAL "
        "HAVING SUM(TRAB.VR_SALDO_RESCISORIO) >= 0 ");
    // The order text is appended as given whenever it is not blank.
    if (!order.trimmed().isEmpty())
        sql += QStringLiteral("ORDER BY ") + order;
    LoadRows(sql);
    return messageCode_.isEmpty();
}

bool TEmpresa::LocateInscription(qint64 inscriptionNumber)
{
    // Scans the rows already loaded, from the first, and loads the first row whose inscription
    // number matches. The type is not compared. On a miss the cursor is left at Eof.
    TDataSet* rows = GetDataSet();
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (rows->FieldByName(QStringLiteral("NU_INSCRICAO")).AsInt64() == inscriptionNumber) {
            LoadFromRecord();
            return true;
        }
    }
    return false;
}

int TEmpresa::CountBonds(int type, qint64 inscriptionNumber, int category, bool same)
{
    // Counts this employer's bonds whose category equals category when same is true, or differs
    // from it when same is false. ValidateFpas calls it with 6 and each value of same.
    auto rows = Db().Select(QStringLiteral("SELECT COUNT(NU_TIPO_INSO_EMPRA ) AS CONTA FROM "
                                           "QDVTBG04_VINCULO_EMPREGATICIO WHERE NU_TIPO_INSO_EMPRA = %1 AND "
                                           "NU_INSCRICAO = %2 AND NU_CATEGORIA %3 %4")
                                .arg(QString::number(type), QString::number(inscriptionNumber),
                                     same ? QStringLiteral("=") : QStringLiteral("<>"), QString::number(category)));
    rows->First();
    return rows->FieldByName(QStringLiteral("CONTA")).AsInteger();
}

bool TEmpresa::ValidateSimples()
{
    ClearMessageCode();
    const QString f = fpas.trimmed();
    // Later checks overwrite earlier codes, so the last failure wins. Example: FPAS 868 with
    // simples 4 first sets "0123", then "0126", and returns "0126".
    if (f == QStringLiteral("868") && simples != 1)
        messageCode_ = QStringLiteral("0123");
    if ((f == QStringLiteral("582") || f == QStringLiteral("639")) && simples != 1 && simples != 5)
        messageCode_ = QStringLiteral("0124");
    try {
        if (ReferenceSelect(Db(),
                            QStringLiteral("SELECT NU_SIMPLES FROM QDVTBT02_TIPO_OPCAO_SIMPLES WHERE NU_SIMPLES = ") +
                                QString::number(simples))
                ->IsEmpty())
            messageCode_ = QStringLiteral("0213");
    } catch (const std::exception&) {
        messageCode_ = kCodeDatabase;
    }
    // This check still runs after a database error and can replace the database code.
    if (simples == 4 && (f != QStringLiteral("604") || inscriptionType != 2))
        messageCode_ = QStringLiteral("0126");
    return messageCode_.isEmpty();
}

bool TEmpresa::ValidateActivity()
{
    ClearMessageCode();
    const QString a = activity.trimmed();
    if (a.isEmpty()) {
        messageCode_ = QStringLiteral("0019");
        return false;
    }
    try {
        // The digit test runs first through short-circuiting, so a non-numeric activity gets
        // "0140" without a query. It also ensures that only digits are spliced unquoted into the
        // statement.
        if (!AllDigits(a) ||
            ReferenceSelect(Db(),
                            QStringLiteral("SELECT NU_IBGE FROM QDVTBT03_ATIVIDADE_CNAE_NIVEL_5 WHERE NU_IBGE = ") + a)
                ->IsEmpty())
            messageCode_ = QStringLiteral("0140");
    } catch (const std::exception&) {
        messageCode_ = kCodeDatabase;
    }
    return messageCode_.isEmpty();
}

bool TEmpresa::ValidateFpas()
{
    ClearMessageCode();
    const QString f = fpas.trimmed();
    if (f.isEmpty()) {
        messageCode_ = QStringLiteral("0070");
        return false;
    }
    try {
        // Empty stops with "0070", and a non-numeric or unknown FPAS stops with "0244". The 868
        // type mismatch "0226" does not stop the method, and "0432" can overwrite it.
        if (!AllDigits(f) ||
            ReferenceSelect(Db(), QStringLiteral("SELECT NU_INSS FROM QDVTBT01_FPAS WHERE NU_INSS = ") + SqlText(f))
                ->IsEmpty()) {
            messageCode_ = QStringLiteral("0244");
            return false;
        }
        const bool is868 = f == QStringLiteral("868");
        if (is868 && inscriptionType != 2)
            messageCode_ = QStringLiteral("0226");
        // Category 6 bonds belong to employers of FPAS 868 and only to them.
        if (!is868 && CountBonds(inscriptionType, InscriptionNumber(), 6, true) > 0) {
            messageCode_ = QStringLiteral("0429");
            return false;
        }
        if (is868 && CountBonds(inscriptionType, InscriptionNumber(), 6, false) > 0)
            messageCode_ = QStringLiteral("0432");
    } catch (const std::exception&) {
        messageCode_ = kCodeDatabase;
    }
    return messageCode_.isEmpty();
}

bool TEmpresa::Insert()
{
    ClearMessageCode();
    // There is no try here, so database errors propagate to the caller as the header states.
    auto rows = Db().Select(QStringLiteral("SELECT IC_ESTADO_EMPRESA FROM QDVTBG02_EMPRESA WHERE ") + KeyWhere());
    // The comma expression moves to the first row before reading it. An empty result leaves
    // current empty, and control reaches the plain insert below.
    const QString current = rows->IsEmpty() ? QString() : (rows->First(), rows->FieldByName(QStringLiteral("IC_ESTADO_EMPRESA")).AsString());
    if (current == QStringLiteral("E") || current == QStringLiteral("A")) {
        messageCode_ = QStringLiteral("0207");
        return false;
    }
    if (current == QStringLiteral("R")) {
        // The responsible party's inscription becomes an employer as well.
        if (!Update())
            return false;
        // The row is matched on its state alone, not on KeyWhere, so every row in state 'R'
        // becomes 'A'.
        Db().Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'A' WHERE IC_ESTADO_EMPRESA = 'R'"));
        return messageCode_.isEmpty();
    }
    TEndereco& a = Address();
    // A new employer row starts in state 'E' with NO_CONTATO written as NULL.
    Db().Execute(
        QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_SIMPLES, SG_UF, NU_IBGE, "
                       "NU_INSS, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NO_BAIRRO, NU_CEP, NO_LOCALIDADE, NU_DDD, NU_TELEFONE, "
                       "NO_CONTATO, CO_ENDERECO_VIRTUAL_CONTATO, IC_ESTADO_EMPRESA) VALUES (") +
        QStringList{QString::number(inscriptionType), SqlDigits(inscription), SqlInteger(simples), SqlText(a.state),
                    SqlDigits(activity), SqlDigits(fpas), SqlText(name), SqlText(a.street), SqlText(a.district),
                    SqlDigits(a.postalCode), SqlText(a.city), SqlDigits(areaCode), SqlDigits(phone),
                    QStringLiteral("NULL"), SqlText(email), QStringLiteral("'E'")}
            .join(QStringLiteral(", ")) +
        QLatin1Char(')'));
    return messageCode_.isEmpty();
}

bool TEmpresa::Update()
{
    ClearMessageCode();
    TEndereco& a = Address();
    try {
        // Writes tax, name, address and phone columns of the row with this key. Contact, e-mail
        // and state are left as they are.
        Db().Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NU_SIMPLES = %1, SG_UF = %2, NU_IBGE = %3, "
                                    "NU_INSS = %4, NO_RAZAO_SOCIAL = %5, DE_LOGRADOURO = %6, NO_BAIRRO = %7, "
                                    "NU_CEP = %8, NO_LOCALIDADE = %9, NU_DDD = %10, NU_TELEFONE = %11 WHERE ")
                         .arg(SqlInteger(simples), SqlText(a.state), SqlDigits(activity), SqlDigits(fpas),
                              SqlText(name), SqlText(a.street), SqlText(a.district), SqlDigits(a.postalCode),
                              SqlText(a.city), SqlDigits(areaCode), SqlDigits(phone)) +
                     KeyWhere());
    } catch (const std::exception&) {
        messageCode_ = kCodeDatabase;
    }
    return messageCode_.isEmpty();
}

bool TEmpresa::Delete()
{
    // Bonds go first, then the employer row. A row in state 'R' keeps its row and loses only its
    // bonds. Exceptions set the database code and are rethrown, so the return value is seen only
    // on success.
    ClearMessageCode();
    try {
        // The bonds go through the worker's whole-employer delete, the one
        // path that knows everything hanging on a bond.
        TTrabalhador workers;
        workers.Bond().employerType = inscriptionType;
        workers.Bond().employerInscription = InscriptionNumber();
        workers.Delete(true);
        if (state == QStringLiteral("E")) {
            // The state condition in the statement ensures that only a pure employer row is
            // deleted.
            Db().Execute(QStringLiteral("DELETE FROM QDVTBG02_EMPRESA WHERE ") + KeyWhere() +
                         QStringLiteral(" AND IC_ESTADO_EMPRESA = 'E'"));
        } else if (state == QStringLiteral("A")) {
            // The row is matched on state 'A' alone, and its tax columns are emptied so that only
            // the responsible party's data remains.
            Db().Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'R', NU_SIMPLES = NULL, "
                                        "NU_IBGE = NULL, NU_INSS = NULL WHERE IC_ESTADO_EMPRESA = 'A'"));
            // Keeps the register tree's root kind in step with the row just turned back into 'R'.
            Arvore().SetRootKind(QStringLiteral("R"));
        }
    } catch (const std::exception&) {
        messageCode_ = kCodeDatabase;
        throw;
    }
    return messageCode_.isEmpty();
}
