/*
 * Keeps the run's shared state in file-local variables behind plain getters and setters: the
 * database-access object, the two dates read from the database, and the GravaArquivo flag. Both
 * dates start as the null sentinel and are replaced only by the Load functions, through FirstDate.
 */
#include "shell/unGlobal.h"

#include "db/unTDBUtils.h"
#include "shell/Exceptions.h"

namespace global {
namespace {
TDBUtils* gDatabase = nullptr;
TDateTime gPaymentDate = TDateTime::Null();
TDateTime gProRataEditalDate = TDateTime::Null();
QString gGravaArquivo = QStringLiteral("N");

// Returns Null() when the query has no rows; otherwise the column's value in the first row,
// whatever the other rows hold.
TDateTime FirstDate(const QString& sql, const QString& column)
{
    const TDataSetPtr rows = Db().Select(sql);
    if (rows->IsEmpty())
        return TDateTime::Null();
    rows->First();
    return rows->FieldByName(column).AsDateTime();
}
}  // namespace

TDBUtils* Database() { return gDatabase; }

// Unlike Database(), which may return nullptr, this raises, so callers that query need no null
// check.
TDBUtils& Db()
{
    if (gDatabase == nullptr)
        throw EDatabaseError(QStringLiteral("Base de dados não conectada"));
    return *gDatabase;
}
void SetDatabase(TDBUtils* db) { gDatabase = db; }
TDateTime PaymentDate() { return gPaymentDate; }
void SetPaymentDate(TDateTime date) { gPaymentDate = date; }
TDateTime ProRataEditalDate() { return gProRataEditalDate; }
void SetProRataEditalDate(TDateTime date) { gProRataEditalDate = date; }
QString GravaArquivo() { return gGravaArquivo; }
void SetGravaArquivo(const QString& value) { gGravaArquivo = value; }

void LoadProRataEditalDate()
{
    // DISTINCT collapses repeated editals, but when the table holds several different ones only
    // the first row returned is kept.
    gProRataEditalDate = FirstDate(
        QStringLiteral("SELECT DISTINCT DT_EDITAL_PRORATA AS DATA_EDITAL FROM QDVTBT18_INDICE_PRORATA"),
        QStringLiteral("DATA_EDITAL"));
}

void LoadPaymentDate()
{
    // With no open movement row the date becomes Null(), which PaymentDate's callers read as "not
    // above zero".
    gPaymentDate = FirstDate(QStringLiteral("SELECT DT_PAGAMENTO FROM QDVTBG01_ABERTURA_RECOLHIMENTO"),
                             QStringLiteral("DT_PAGAMENTO"));
}

}  // namespace global
