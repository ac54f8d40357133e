/*
 * Holds one QDVTBG13_ARQUIVO registry row in the TProtocolo fields and writes the employer, worker
 * and line rows kept for that file. Initialize sets the select and from clauses that Load and List
 * pass to LoadRows, and LoadFromRecord copies the current record into the fields; Update, Delete,
 * MarkValid and MarkProcessed then act on the identifier held in the object. Line and worker
 * inserts go through Db().Queue, the other writes through Execute. A caught std::exception stores
 * "0144" and gives false, except in SumEmployers, which rethrows after storing it.
 */
#include "files/out/unProtocolo.h"

#include "db/unTDBUtils.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"

#include <QStringList>

namespace {

const QString kDatabase = QStringLiteral("0144");
// Set by Insert when no file type number is given and the type description names no row of the
// type table.
const QString kNoFileType = QStringLiteral("0250");

// A condition without alias: Load and SumEmployers prefix it with "ARQ." or "EMP.", the other
// callers use it on an unaliased table.
QString Identifier(const QString& fileIdentifier)
{
    return QStringLiteral("NU_IDENTIFICADOR_ARQUIVO = ") + SqlText(fileIdentifier);
}

// Zero is "no amount": written as NULL like every other value not given.
QString AmountOrNull(double value)
{
    return value == 0.0 ? QStringLiteral("Null") : SqlAmount(value);
}

// The registry's dates keep their milliseconds: the sent-files window tells
// two files generated in the same second apart by them.
QString Timestamp(TDateTime date)
{
    return SqlDate(date, false, true);
}

// Columns and values of an insert that writes some columns only when given.
struct Columns {
    QStringList names;
    QStringList values;
    void Always(const char* name, const QString& value)
    {
        names << QLatin1String(name);
        values << value;
    }
    void WhenGiven(bool given, const char* name, const QString& value)
    {
        if (given)
            Always(name, value);
    }
    // Example: Always("A", "1"), WhenGiven(false, "B", "2"), Always("C", "3") then Insert("T")
    // gives "INSERT INTO T (A, C) VALUES (1, 3)".
    QString Insert(const char* table) const
    {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QLatin1String(table), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
};

}  // namespace

// Sets the query clauses and resets every field of the row; the identifier starts as "1", not
// empty.
void TProtocolo::Initialize()
{
    selectClause_ = QStringLiteral(
        "SELECT ARQ.NU_IDENTIFICADOR_ARQUIVO, ARQ.CO_PROTOCOLO, ARQ.DT_ENVIO_PROTOCOLO, ARQ.NU_ARQUIVO, "
        "ARQ.NM_ARQUIVO, ARQ.DT_GERACAO_ARQUIVO, ARQ.IC_ARQUIVO_VALIDO, ARQ.IC_ARQUIVO_ATENDIDO, TIP.DE_ARQUIVO ");
    // A row whose type is unknown still loads (and can still be deleted).
    fromClause_ = QStringLiteral(
        "FROM QDVTBG13_ARQUIVO ARQ LEFT JOIN QDVTBT12_TIPO_ARQUIVO TIP ON TIP.NU_ARQUIVO = ARQ.NU_ARQUIVO ");
    identifier = QStringLiteral("1");
    protocolNumber.clear();
    protocolDate = TDateTime::Null();
    fileType = 0;
    fileName.clear();
    typeDescription.clear();
    validFlag.clear();
    attendedFlag.clear();
    generationDate = TDateTime::Null();
    ClearMessageCode();
}

// Does nothing; resetting the fields is Initialize's job.
void TProtocolo::Clear()
{
}

// The base class reads its part first; DE_ARQUIVO comes from the left-joined type table, so it
// belongs to the select clause set in Initialize.
void TProtocolo::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    identifier = Field(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString();
    protocolNumber = Field(QStringLiteral("CO_PROTOCOLO")).AsString();
    protocolDate = Field(QStringLiteral("DT_ENVIO_PROTOCOLO")).AsDateOrNull();
    fileType = Field(QStringLiteral("NU_ARQUIVO")).AsInteger();
    fileName = Field(QStringLiteral("NM_ARQUIVO")).AsString();
    generationDate = Field(QStringLiteral("DT_GERACAO_ARQUIVO")).AsDateOrNull();
    validFlag = Field(QStringLiteral("IC_ARQUIVO_VALIDO")).AsString();
    attendedFlag = Field(QStringLiteral("IC_ARQUIVO_ATENDIDO")).AsString();
    typeDescription = Field(QStringLiteral("DE_ARQUIVO")).AsString();
}

// mayWait picks Db().Queue over an immediate Execute; only AddLine passes true. The message code
// is cleared first, so after true it is empty.
bool TProtocolo::Run(const QString& sql, bool mayWait)
{
    ClearMessageCode();
    try {
        if (mayWait)
            Db().Queue(sql);
        else
            Db().Execute(sql);
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// When fileType is 0 it is looked up by typeDescription and stored in the field, so after success
// the object holds the number; with no match it fails with "0250" before inserting. The validity
// and attended flags are not written here, only by Update.
bool TProtocolo::Insert()
{
    ClearMessageCode();
    try {
        if (fileType == 0) {
            auto rows = Db().Select(QStringLiteral("SELECT NU_ARQUIVO FROM QDVTBT12_TIPO_ARQUIVO WHERE DE_ARQUIVO = ") +
                                    SqlText(typeDescription));
            if (rows->IsEmpty()) {
                messageCode_ = kNoFileType;
                return false;
            }
            // With several rows for the same description, the first one returned is taken.
            rows->First();
            fileType = rows->FieldByName(QStringLiteral("NU_ARQUIVO")).AsInteger();
        }
        // Both dates go through Timestamp, so milliseconds are kept.
        Db().Execute(QStringLiteral("INSERT INTO QDVTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, CO_PROTOCOLO, "
                                    "DT_ENVIO_PROTOCOLO, NU_ARQUIVO, NM_ARQUIVO, DT_GERACAO_ARQUIVO) "
                                    "VALUES (%1, %2, %3, %4, %5, %6)")
                         .arg(SqlText(identifier), SqlText(protocolNumber), Timestamp(protocolDate),
                              SqlInteger(fileType), SqlText(fileName), Timestamp(generationDate)));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// Writes every column from the fields, blank ones included, keyed by the held identifier, and runs
// at once; the generation date keeps its milliseconds through Timestamp.
bool TProtocolo::Update()
{
    return Run(QStringLiteral("UPDATE QDVTBG13_ARQUIVO SET CO_PROTOCOLO = %1, DT_ENVIO_PROTOCOLO = %2, "
                              "NM_ARQUIVO = %3, NU_ARQUIVO = %4, DT_GERACAO_ARQUIVO = %5, IC_ARQUIVO_VALIDO = %6, "
                              "IC_ARQUIVO_ATENDIDO = %7 WHERE ")
                   .arg(SqlText(protocolNumber), SqlDate(protocolDate), SqlText(fileName), SqlInteger(fileType),
                        Timestamp(generationDate), SqlText(validFlag), SqlText(attendedFlag)) +
               Identifier(identifier));
}

// Removes the registry row only; the employer, worker and line rows are left to
// TArquivosEnviados::Delete. True only when a row was deleted; no matching row gives false with
// the message code still cleared.
bool TProtocolo::Delete()
{
    ClearMessageCode();
    try {
        return Db().Execute(QStringLiteral("DELETE FROM QDVTBG13_ARQUIVO WHERE ") + Identifier(identifier)) > 0;
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
}

// Selects the row by "ARQ." plus the identifier condition, through the clauses set in Initialize.
bool TProtocolo::Load(const QString& fileIdentifier)
{
    return LoadRows(selectClause_ + fromClause_ + QStringLiteral("WHERE ARQ.") + Identifier(fileIdentifier));
}

// An empty list gives false with no data set and no message code, instead of running "IN ()". Rows
// come ordered by type description.
bool TProtocolo::List(const QList<int>& fileTypes)
{
    if (fileTypes.isEmpty()) {
        SetDataSet(nullptr);
        ClearMessageCode();
        return false;
    }
    QStringList types;
    for (const int type : fileTypes)
        types << QString::number(type);
    return LoadRows(selectClause_ + fromClause_ + QStringLiteral("WHERE ARQ.NU_ARQUIVO IN (") +
                    types.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY TIP.DE_ARQUIVO"));
}

// Queued through Run; lineNumber is the NU_LINHA that CheckLines and StoredLines sort by.
bool TProtocolo::AddLine(const QString& fileIdentifier, int lineNumber, const QString& line)
{
    return Run(QStringLiteral("INSERT INTO QDVTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, "
                              "DE_LINHA_ARQUIVO) VALUES (%1, %2, %3)")
                   .arg(SqlText(fileIdentifier), QString::number(lineNumber), SqlText(line)),
               true);
}

// True only when lines are stored, the first in NU_LINHA order starts with "00" and the last with
// "90": "00...", "10...", "90..." passes. A single line is both first and last, so it cannot pass.
// No lines gives false with an empty message code, which tells it apart from a database error.
bool TProtocolo::CheckLines(const QString& fileIdentifier)
{
    ClearMessageCode();
    try {
        auto rows = Db().Select(QStringLiteral("SELECT DE_LINHA_ARQUIVO FROM QDVTBG14_OCORRENCIA_GUIA WHERE ") +
                                Identifier(fileIdentifier) + QStringLiteral(" ORDER BY NU_LINHA"));
        if (rows->IsEmpty())
            return false;
        rows->First();
        const QString first = rows->FieldByName(QStringLiteral("DE_LINHA_ARQUIVO")).AsString();
        QString last = first;
        // Walks to the end keeping only the text of the last row.
        for (rows->Next(); !rows->Eof(); rows->Next())
            last = rows->FieldByName(QStringLiteral("DE_LINHA_ARQUIVO")).AsString();
        return first.startsWith(QStringLiteral("00")) && last.startsWith(QStringLiteral("90"));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
}

// The file and inscription columns are always written; a blank name or typed line, a zero total
// and an unset payment date leave their columns out. Since a zero total is already left out,
// AmountOrNull never yields Null here.
bool TProtocolo::AddEmployer(const QString& fileIdentifier, const TEnvioEmpresa& employer)
{
    ClearMessageCode();
    try {
        Columns c;
        c.Always("NU_IDENTIFICADOR_ARQUIVO", SqlText(fileIdentifier));
        c.Always("NU_TIPO_INSCRICAO_ENVIO", SqlInteger(employer.inscriptionType));
        c.Always("NU_INSCRICAO_ENVIO", SqlInt64(employer.inscription));
        c.WhenGiven(!employer.companyName.trimmed().isEmpty(), "NO_RAZAO_SOCIAL", SqlText(employer.companyName));
        c.WhenGiven(employer.total != 0.0, "VR_TOTAL_RECOLHIDO", AmountOrNull(employer.total));
        c.WhenGiven(!employer.typedLine.trimmed().isEmpty(), "CO_BARRAS_ENVIO_EMPRESA", SqlText(employer.typedLine));
        c.WhenGiven(employer.paymentDate.IsSet(), "DT_RECOLHIMENTO_ENVIO_EMPRESA", SqlDate(employer.paymentDate));
        Db().Execute(c.Insert("QDVTBG15_ENVIO_EMPRESA"));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// Only given values overwrite, so a zero total or a blank name cannot clear a stored one. Every
// employer row of the file with that inscription type and number is changed.
bool TProtocolo::UpdateEmployer(const QString& fileIdentifier, const TEnvioEmpresa& employer)
{
    ClearMessageCode();
    try {
        QStringList sets;
        if (!employer.companyName.trimmed().isEmpty())
            sets << QStringLiteral("NO_RAZAO_SOCIAL = ") + SqlText(employer.companyName);
        if (employer.total != 0.0)
            sets << QStringLiteral("VR_TOTAL_RECOLHIDO = ") + SqlAmount(employer.total);
        if (!employer.typedLine.trimmed().isEmpty())
            sets << QStringLiteral("CO_BARRAS_ENVIO_EMPRESA = ") + SqlText(employer.typedLine);
        if (employer.paymentDate.IsSet())
            sets << QStringLiteral("DT_RECOLHIMENTO_ENVIO_EMPRESA = ") + SqlDate(employer.paymentDate);
        // Returns true without touching the database.
        if (sets.isEmpty())
            return true;  // nothing given, nothing to change
        Db().Execute(QStringLiteral("UPDATE QDVTBG15_ENVIO_EMPRESA SET %1 WHERE %2 AND NU_TIPO_INSCRICAO_ENVIO = %3 "
                                    "AND NU_INSCRICAO_ENVIO = %4")
                         .arg(sets.join(QStringLiteral(", ")), Identifier(fileIdentifier),
                              QString::number(employer.inscriptionType), QString::number(employer.inscription)));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// Also reads DT_PROCESSAMENTO, the date MarkProcessed writes; rows come by inscription type,
// number and company name.
bool TProtocolo::EmployersOfFile(const QString& fileIdentifier, QList<TEnvioEmpresa>& employers)
{
    ClearMessageCode();
    employers.clear();
    try {
        auto rows = Db().Select(
            QStringLiteral("SELECT NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO, "
                           "CO_BARRAS_ENVIO_EMPRESA, DT_RECOLHIMENTO_ENVIO_EMPRESA, DT_PROCESSAMENTO "
                           "FROM QDVTBG15_ENVIO_EMPRESA WHERE ") +
            Identifier(fileIdentifier) +
            QStringLiteral(" ORDER BY NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL"));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TEnvioEmpresa e;
            e.inscriptionType = rows->FieldByName(QStringLiteral("NU_TIPO_INSCRICAO_ENVIO")).AsInteger();
            e.inscription = rows->FieldByName(QStringLiteral("NU_INSCRICAO_ENVIO")).AsInt64();
            e.companyName = rows->FieldByName(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
            e.total = rows->FieldByName(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsFloat();
            e.typedLine = rows->FieldByName(QStringLiteral("CO_BARRAS_ENVIO_EMPRESA")).AsString();
            e.paymentDate = rows->FieldByName(QStringLiteral("DT_RECOLHIMENTO_ENVIO_EMPRESA")).AsDateOrNull();
            e.processingDate = rows->FieldByName(QStringLiteral("DT_PROCESSAMENTO")).AsDateOrNull();
            employers.append(e);
        }
    } catch (const std::exception&) {
        employers.clear();
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// Filters by file and inscription number only, not inscription type. DISTINCT merges rows equal in
// the six selected columns, so two rows of one worker differing only in category or movement come
// back once.
bool TProtocolo::WorkersOfFile(const QString& fileIdentifier, qint64 inscription, QList<TEnvioEmpregado>& workers)
{
    ClearMessageCode();
    workers.clear();
    try {
        auto rows = Db().Select(
            QStringLiteral("SELECT DISTINCT NU_PIS_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, VR_TOTAL_RECOLHIDO, "
                           "NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO FROM QDVTBG16_ENVIO_EMPREGADO WHERE %1 "
                           "AND NU_INSCRICAO_ENVIO = %2 ORDER BY NU_PIS_ENVIO, NO_EMPREGADO")
                .arg(Identifier(fileIdentifier), QString::number(inscription)));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TEnvioEmpregado w;
            w.pis = rows->FieldByName(QStringLiteral("NU_PIS_ENVIO")).AsInt64();
            w.admission = rows->FieldByName(QStringLiteral("DT_ADMISSAO_ENVIO")).AsDateOrNull();
            w.name = rows->FieldByName(QStringLiteral("NO_EMPREGADO")).AsString();
            w.total = rows->FieldByName(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsFloat();
            w.inscriptionType = rows->FieldByName(QStringLiteral("NU_TIPO_INSCRICAO_ENVIO")).AsInteger();
            w.inscription = rows->FieldByName(QStringLiteral("NU_INSCRICAO_ENVIO")).AsInt64();
            workers.append(w);
        }
    } catch (const std::exception&) {
        workers.clear();
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// PIS, category and admission are always written; name, total, movement code and movement date
// only when given. Queued like AddLine, unlike AddEmployer's immediate Execute.
bool TProtocolo::AddWorker(const QString& fileIdentifier, const TEnvioEmpregado& worker)
{
    ClearMessageCode();
    try {
        Columns c;
        c.Always("NU_IDENTIFICADOR_ARQUIVO", SqlText(fileIdentifier));
        c.Always("NU_TIPO_INSCRICAO_ENVIO", SqlInteger(worker.inscriptionType));
        c.Always("NU_INSCRICAO_ENVIO", SqlInt64(worker.inscription));
        c.Always("NU_PIS_ENVIO", SqlInt64(worker.pis));
        c.Always("NU_CATEGORIA_ENVIO", SqlInteger(worker.category));
        c.Always("DT_ADMISSAO_ENVIO", SqlDate(worker.admission));
        c.WhenGiven(!worker.name.trimmed().isEmpty(), "NO_EMPREGADO", SqlText(worker.name));
        c.WhenGiven(worker.total != 0.0, "VR_TOTAL_RECOLHIDO", AmountOrNull(worker.total));
        c.WhenGiven(!worker.movementCode.trimmed().isEmpty(), "CO_MOVIMENTACAO", SqlText(worker.movementCode));
        c.WhenGiven(worker.movementDate.IsSet(), "DT_MOVIMENTACAO", SqlDate(worker.movementDate));
        Db().Queue(c.Insert("QDVTBG16_ENVIO_EMPREGADO"));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// Sets each employer row of the file to the sum of its workers' totals, matched on inscription
// type, number and NU_ENVIO_EMPRESA; an employer with no workers gets the SUM of no rows, which
// SQL makes null. Unlike the other methods it rethrows after storing "0144", so callers must
// catch.
void TProtocolo::SumEmployers(const QString& fileIdentifier)
{
    ClearMessageCode();
    try {
        Db().Execute(QStringLiteral("UPDATE QDVTBG15_ENVIO_EMPRESA EMP SET VR_TOTAL_RECOLHIDO = "
                                    "(SELECT SUM(EMPR.VR_TOTAL_RECOLHIDO) FROM QDVTBG16_ENVIO_EMPREGADO EMPR "
                                    "WHERE EMPR.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO "
                                    "AND EMPR.NU_TIPO_INSCRICAO_ENVIO = EMP.NU_TIPO_INSCRICAO_ENVIO "
                                    "AND EMPR.NU_INSCRICAO_ENVIO = EMP.NU_INSCRICAO_ENVIO "
                                    "AND EMPR.NU_ENVIO_EMPRESA = EMP.NU_ENVIO_EMPRESA) WHERE EMP.") +
                     Identifier(fileIdentifier));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        throw;
    }
}

// Reloads the row by the held identifier first, so Update writes back the stored values and
// changes only the generation date and the validity flag ("S" or "N"). An unset date is replaced
// by ServerNow(true); a failing Load returns false with whatever code it left.
bool TProtocolo::MarkValid(bool valid, TDateTime date)
{
    // Copied before Load so the lookup uses the identifier held at the call.
    const QString wanted = identifier;
    if (!Load(wanted))
        return false;
    try {
        generationDate = date.IsSet() ? date : ServerNow(true);
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    validFlag = valid ? QStringLiteral("S") : QStringLiteral("N");
    return Update();
}

// Stamps DT_PROCESSAMENTO on every employer row of the held file and runs at once; EmployersOfFile
// reads it back.
bool TProtocolo::MarkProcessed(TDateTime date)
{
    return Run(QStringLiteral("UPDATE QDVTBG15_ENVIO_EMPRESA SET DT_PROCESSAMENTO = %1 WHERE %2")
                   .arg(SqlDate(date), Identifier(identifier)));
}
