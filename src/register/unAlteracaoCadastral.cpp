/*
 * Records and resolves the name changes that the balance file reports for bond accounts.
 * RecordNameChange compares the bank's name with the worker register through NameMatches, fills
 * the fields from the bond key and account numbers, and then uses PendingNameChangeExists to
 * choose between UpdateChange and InsertChange. ResolveChange later applies the user's answer: it
 * either adopts the bank's name or confirms one change and deletes the others. Each method that
 * runs SQL clears the message code first and turns exceptions into 0144, so callers should check
 * the code as well as the result.
 */
#include "register/unAlteracaoCadastral.h"

#include "db/unTDBUtils.h"
#include "register/unTrabalhador.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"

namespace {

// The code shared by every catch block in this file.
const QString kDatabase = QStringLiteral("0144");

// Blank or whitespace-only text counts as not given, so filters built from it are skipped rather
// than compared against an empty number.
bool Given(const QString& text)
{
    return !text.trimmed().isEmpty();
}

}  // namespace

TAlteracaoCadastral::TAlteracaoCadastral()
{
    TAlteracaoCadastral::Initialize();
}

TAlteracaoCadastral::~TAlteracaoCadastral() = default;

// selectClause_ lists exactly the ten columns that LoadFromRecord reads, so a query built on it
// supplies every field.
void TAlteracaoCadastral::Initialize()
{
    ClearMessageCode();
    confirmation.clear();
    pis.clear();
    previousContent.clear();
    inscription.clear();
    changeType.clear();
    category.clear();
    inscriptionType.clear();
    admission = TDateTime::Null();
    bankWorkerNumber.clear();
    bankEmployerNumber.clear();
    selectClause_ = QStringLiteral(
        "SELECT ALTCAD.NU_TIPO_INSO_EMPRA,        ALTCAD.NU_INSCRICAO,        ALTCAD.NU_PIS,        "
        "ALTCAD.NU_CATEGORIA,        ALTCAD.DT_ADMISSAO_VINCULO,        ALTCAD.NU_TIPO_ALTERACAO,        "
        "ALTCAD.DE_CONTEUDO_ANTERIOR,        ALTCAD.IC_CONFIRMACAO,        ALTCAD.NU_EMPRESA_MOLVI_ALT_CADASTRAL,        "
        "ALTCAD.NU_EMPREGADO_MOLVI_ALT_CDSTL ");
    fromClause_ = QStringLiteral("FROM QDVTBG05_ALTERACAO_CADASTRAL ALTCAD ");
}

// Drops only the lazily loaded worker, so the next Worker() call reloads it.
void TAlteracaoCadastral::Clear()
{
    worker_.reset();
}

// Every column is kept as text except the admission date, which stays null when the column is
// null.
void TAlteracaoCadastral::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    inscriptionType = Field(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsString();
    inscription = Field(QStringLiteral("NU_INSCRICAO")).AsString();
    pis = Field(QStringLiteral("NU_PIS")).AsString();
    category = Field(QStringLiteral("NU_CATEGORIA")).AsString();
    admission = Field(QStringLiteral("DT_ADMISSAO_VINCULO")).AsDateOrNull();
    changeType = Field(QStringLiteral("NU_TIPO_ALTERACAO")).AsString();
    previousContent = Field(QStringLiteral("DE_CONTEUDO_ANTERIOR")).AsString();
    confirmation = Field(QStringLiteral("IC_CONFIRMACAO")).AsString();
    bankEmployerNumber = Field(QStringLiteral("NU_EMPRESA_MOLVI_ALT_CADASTRAL")).AsString();
    bankWorkerNumber = Field(QStringLiteral("NU_EMPREGADO_MOLVI_ALT_CDSTL")).AsString();
}

// Created once, and loaded by PIS only when LoadRelated() allows. The PIS is read at first access,
// so later changes to pis take effect only after Clear().
TTrabalhador& TAlteracaoCadastral::Worker()
{
    if (!worker_) {
        worker_ = std::make_unique<TTrabalhador>();
        if (LoadRelated())
            worker_->LoadByPis(ToInt64(pis));
    }
    return *worker_;
}

// Converts the text fields into TBondKey's order: type, inscription, PIS, category, admission.
TBondKey TAlteracaoCadastral::Key() const
{
    return {ToInt(inscriptionType), ToInt64(inscription), ToInt64(pis), ToInt(category), admission};
}

// ------------------------------------------------------------------- saving

bool TAlteracaoCadastral::InsertChange()
{
    ClearMessageCode();
    try {
        // Values follow the column list: numbers go through SqlDigits, the name and confirmation
        // through SqlText, and the admission date through SqlDate.
        Db().Execute(QStringLiteral("INSERT INTO QDVTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                    "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, "
                                    "IC_CONFIRMACAO, NU_EMPRESA_MOLVI_ALT_CADASTRAL, NU_EMPREGADO_MOLVI_ALT_CDSTL) "
                                    "VALUES (") +
                     QStringList{SqlDigits(inscriptionType), SqlDigits(inscription), SqlDigits(pis),
                                 SqlDigits(category), SqlDate(admission), SqlDigits(changeType),
                                 SqlText(previousContent), SqlText(confirmation), SqlDigits(bankEmployerNumber),
                                 SqlDigits(bankWorkerNumber)}
                         .join(QStringLiteral(", ")) +
                     QLatin1Char(')'));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

bool TAlteracaoCadastral::UpdateChange()
{
    ClearMessageCode();
    try {
        // The row is found by bond key, change type and bank worker number, so the bank worker
        // number both selects the row and is written back unchanged.
        Db().Execute(QStringLiteral("UPDATE QDVTBG05_ALTERACAO_CADASTRAL SET DE_CONTEUDO_ANTERIOR = %1, "
                                    "IC_CONFIRMACAO = %2, NU_EMPRESA_MOLVI_ALT_CADASTRAL = %3, "
                                    "NU_EMPREGADO_MOLVI_ALT_CDSTL = %4 WHERE ")
                         .arg(SqlText(previousContent), SqlText(confirmation), SqlDigits(bankEmployerNumber),
                              SqlDigits(bankWorkerNumber)) +
                     Key().Where() +
                     QStringLiteral(" AND NU_TIPO_ALTERACAO = %1 AND NU_EMPREGADO_MOLVI_ALT_CDSTL = %2")
                         .arg(SqlDigits(changeType), SqlDigits(bankWorkerNumber)));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// With all set, every row of the table goes. Otherwise the employer type and inscription are
// always used, and each given field narrows the delete further; with only pis set, for example,
// all of that PIS's changes under the employer are removed.
bool TAlteracaoCadastral::DeleteChanges(bool all)
{
    ClearMessageCode();
    QString where;
    if (!all) {
        where = QStringLiteral(" WHERE NU_TIPO_INSO_EMPRA = %1 AND NU_INSCRICAO = %2")
                    .arg(SqlDigits(inscriptionType), SqlDigits(inscription));
        if (Given(pis))
            where += QStringLiteral(" AND NU_PIS = ") + SqlDigits(pis);
        if (Given(category))
            where += QStringLiteral(" AND NU_CATEGORIA = ") + SqlDigits(category);
        // The admission date is tested with IsSet, since Given applies only to text.
        if (admission.IsSet())
            where += QStringLiteral(" AND DT_ADMISSAO_VINCULO = ") + SqlDate(admission);
        if (Given(changeType))
            where += QStringLiteral(" AND NU_TIPO_ALTERACAO = ") + SqlDigits(changeType);
    }
    try {
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG05_ALTERACAO_CADASTRAL") + where);
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ lookups

bool TAlteracaoCadastral::NameMatches(const QString& name, qint64 pisNumber)
{
    ClearMessageCode();
    QString registered;
    try {
        // Only the first row is read. A PIS with no worker row leaves registered empty, so only a
        // blank name matches it.
        auto rows = Db().Select(QStringLiteral("SELECT NO_EMPREGADO FROM QDVTBG03_EMPREGADO WHERE NU_PIS = %1").arg(pisNumber));
        if (!rows->IsEmpty()) {
            rows->First();
            registered = rows->Fields(0).AsString();
        }
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    // The bank's file pads its names with blanks; the register keeps them
    // trimmed.
    return UpperSingleByte(TrimSingleByte(name)) == UpperSingleByte(TrimSingleByte(registered));
}

bool TAlteracaoCadastral::PendingNameChangeExists()
{
    ClearMessageCode();
    // Filters by the fields already set on this object, so RecordNameChange fills them before
    // calling.
    QString where = Key().Where() + QStringLiteral(" AND NU_TIPO_ALTERACAO = ") + NameChange();
    if (Given(bankWorkerNumber))
        where += QStringLiteral(" AND NU_EMPREGADO_MOLVI_ALT_CDSTL = ") + SqlDigits(bankWorkerNumber);
    try {
        // FIRST 1 stops at one row, since only existence matters.
        return !Db().Select(QStringLiteral("SELECT FIRST 1 1 FROM QDVTBG05_ALTERACAO_CADASTRAL WHERE ") + where)->IsEmpty();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
}

std::optional<bool> TAlteracaoCadastral::RecordNameChange(const TBondKey& key, qint64 bankEmployer, qint64 bankWorker,
                                                          int pisSituation, const QString& bankName)
{
    ClearMessageCode();
    // Only an account of PIS situation 2 reports a name change; a differing
    // name on a situation-1 account is an occurrence of the balance file,
    // listed in its occurrence report, not a change of the register.
    if (pisSituation != 2)
        return std::nullopt;
    // A lookup error returns false rather than no value, so the caller can tell a failure from
    // having nothing to record.
    const bool matches = NameMatches(bankName, key.pis);
    if (!messageCode_.isEmpty())
        return false;
    if (matches)
        return std::nullopt;
    // Fills every field that the insert and the update write. The confirmation "N" marks the
    // change as pending, and previousContent keeps the bank's name.
    inscriptionType = QString::number(key.employerType);
    inscription = QString::number(key.employerInscription);
    pis = QString::number(key.pis);
    category = QString::number(key.category);
    admission = key.admission;
    bankEmployerNumber = QString::number(bankEmployer);
    changeType = NameChange();
    previousContent = bankName;
    confirmation = QStringLiteral("N");
    bankWorkerNumber = QString::number(bankWorker);
    // A later balance file reporting the same change rewrites it rather than
    // adding a second one.
    const bool known = PendingNameChangeExists();
    if (!messageCode_.isEmpty())
        return false;
    // The result reports whether the write succeeded; on failure, messageCode_ also holds 0144.
    return known ? UpdateChange() : InsertChange();
}

// --------------------------------------------------------------- resolving

void TAlteracaoCadastral::ResolveChange(int type, int categoryNumber, const QString& answer, const QString& name,
                                        TDateTime admissionDate, qint64 pisNumber, qint64 inscriptionNumber)
{
    ClearMessageCode();
    // The bond's WHERE clause is built once and reused by every statement below; its arguments
    // follow TBondKey's order, not this method's parameters.
    const QString bond = TBondKey{type, inscriptionNumber, pisNumber, categoryNumber, admissionDate}.Where();
    try {
        if (answer == QStringLiteral("N")) {
            // One pass over the statement: the bank's name is text, any "%1" in
            // it included.
            Db().Execute(QStringLiteral("UPDATE QDVTBG03_EMPREGADO SET NO_EMPREGADO = %1 WHERE NU_PIS = %2")
                             .arg(SqlText(name), QString::number(pisNumber)));
            // Every change of the bond is removed here, whether confirmed or not.
            Db().Execute(QStringLiteral("DELETE FROM QDVTBG05_ALTERACAO_CADASTRAL WHERE ") + bond);
            return;
        }
        // The change to confirm is the one recorded for the account that
        // reported this name.
        auto account = Db().Select(QStringLiteral("SELECT NU_EMPREGADO_MOLVI FROM QDVTBG10_CONTA_EMPREGADO_KAVO WHERE ") +
                                   bond + QStringLiteral(" AND NO_EMPREGADO = ") + SqlText(name));
        // When no account has that name, nothing is confirmed, and the delete below then removes
        // every pending change of the bond.
        if (!account->IsEmpty()) {
            account->First();
            // Only the change of the first matching account is confirmed.
            Db().Execute(QStringLiteral("UPDATE QDVTBG05_ALTERACAO_CADASTRAL SET IC_CONFIRMACAO = 'S' WHERE ") + bond +
                         QStringLiteral(" AND NU_EMPREGADO_MOLVI_ALT_CDSTL = %1")
                             .arg(account->Fields(0).AsInt64()));
        }
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG05_ALTERACAO_CADASTRAL WHERE ") + bond +
                     QStringLiteral(" AND IC_CONFIRMACAO = 'N'"));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        // Rethrown after the code is set, so the caller's transaction can roll back.
        throw;
    }
}
