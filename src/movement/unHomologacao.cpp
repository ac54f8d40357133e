/*
 * Maps the bank's answer to a termination file onto three tables: one row per loaded file, one per
 * employer guide line and one per worker line, all keyed by the file's number. Each class builds
 * its SELECT in Initialize, fills its public members from the current row in LoadFromRecord, and
 * writes them back with INSERTs built from literals. A file object hands out its employers, and an
 * employer its workers, on first request, keyed by the file number and employer line the parent
 * holds at that moment; Clear drops those caches. Insert failures give "0144" and false, while
 * Delete sets "0144" and rethrows.
 */
#include "movement/unHomologacao.h"

#include "db/unTDBUtils.h"
#include "shell/SqlLiterals.h"

#include <QStringList>
#include <limits>

namespace {

// The orders the consultation offers; anything else is no order.
QString OrderClause(const QString& orderBy, const QStringList& columns)
{
    // simplified collapses runs of blanks, so "  EMP.NO_RAZAO_SOCIAL   DESC " splits into exactly
    // two parts. The column must match a listed entry exactly, case included, so
    // "emp.no_razao_social" gives no order.
    const QStringList parts = orderBy.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2 || !columns.contains(parts.front()))
        return QString();
    // The direction is optional, but when given it must be upper-case ASC or DESC; "desc" discards
    // the whole order rather than only the direction.
    if (parts.size() == 2 && parts[1] != QLatin1String("ASC") && parts[1] != QLatin1String("DESC"))
        return QString();
    // The trailing comma lets the caller append its fixed line column as the tiebreak: the example
    // above becomes "EMP.NO_RAZAO_SOCIAL DESC, EMP.NU_LINHA_ARQUIVO_EMPRESA", and an empty result
    // leaves the line order alone.
    return parts.join(QLatin1Char(' ')) + QStringLiteral(", ");
}

} // namespace

// ================================================================== responsible

TResponsavelHmlgo::TResponsavelHmlgo()
{
    // The qualified call runs this class's Initialize, which ends in Clear, so a new object starts
    // with every attribute blank and no cached employers.
    TResponsavelHmlgo::Initialize();
}

TResponsavelHmlgo::~TResponsavelHmlgo() = default;

void TResponsavelHmlgo::Initialize()
{
    // TRIM in the select strips the name's padding in the database. The other codes are trimmed in
    // LoadFromRecord instead, while DE_MENSAGEM is kept exactly as stored.
    selectClause_ = QStringLiteral(
        "SELECT RESP.NU_IDENTIFICADOR_ARQUIVO, RESP.NU_TIPO_INSCRICAO_RESPONSA, RESP.NU_INSCRICAO_RESPONSAVEL  , "
        "RESP.TS_RETORNO_ARQUIVO, RESP.CO_MENSAGEM, RESP.DE_MENSAGEM, RESP.IC_ESTADO_HMLGO, "
        "TRIM(RESP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL ");
    fromClause_ = QStringLiteral("FROM QDVTBG19_RESPONSAVEL_HMLGO RESP ");
    TResponsavelHmlgo::Clear();
}

void TResponsavelHmlgo::Clear()
{
    identifier.clear();
    inscriptionType = 0;
    inscription = 0;
    name.clear();
    returnDate = TDateTime::Null();
    messageCode.clear();
    messageText.clear();
    state.clear();
    // Dropping the cached employers makes the next Employers() call load again for whatever
    // identifier is set then.
    employers_.reset();
}

void TResponsavelHmlgo::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    // Trimmed, so the number can be handed on as bare text to Employers(), Delete() and the
    // employer queries.
    identifier = Field(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed();
    inscriptionType = Field(QStringLiteral("NU_TIPO_INSCRICAO_RESPONSA")).AsInteger();
    inscription = Field(QStringLiteral("NU_INSCRICAO_RESPONSAVEL")).AsInt64();
    name = Field(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
    returnDate = Field(QStringLiteral("TS_RETORNO_ARQUIVO")).AsDateOrNull();
    messageCode = Field(QStringLiteral("CO_MENSAGEM")).AsString().trimmed();
    messageText = Field(QStringLiteral("DE_MENSAGEM")).AsString();
    state = Field(QStringLiteral("IC_ESTADO_HMLGO")).AsString().trimmed();
}

bool TResponsavelHmlgo::LoadAll()
{
    // The numbers are texts of whole numbers: ordered as numbers.
    return LoadRows(selectClause_ + fromClause_ +
                    QStringLiteral("ORDER BY CAST(RESP.NU_IDENTIFICADOR_ARQUIVO AS BIGINT)"));
}

bool TResponsavelHmlgo::LocateFile(const QString& fileIdentifier)
{
    // Without a loaded result set, for instance before LoadAll, there is nothing to search, so the
    // answer is false.
    if (!HasDataSet())
        return false;
    return Locate(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO"), fileIdentifier);
}

bool TResponsavelHmlgo::Insert()
{
    ClearMessageCode();
    try {
        // The generator is read through a select over this same table. While the table is empty,
        // no row comes back and the number falls back to "0"; otherwise it is the value the
        // generator gives after a step of 1.
        const TDataSetPtr seq = Db().Select(
            QStringLiteral("select GEN_ID(S_QDVTBG19_RESPONSAVEL_HMLGO, 1) AS SEQ  FROM QDVTBG19_RESPONSAVEL_HMLGO "));
        // The first file ever loaded is number 0.
        identifier =
            seq->IsEmpty() ? QStringLiteral("0") : QString::number(seq->FieldByName(QStringLiteral("SEQ")).AsInt64());
        // The number is written as text, the same form the employer and worker rows use for it.
        // Every other member goes in as it stands, so fill them all before calling.
        Db().Execute(QStringLiteral("INSERT INTO QDVTBG19_RESPONSAVEL_HMLGO (NU_IDENTIFICADOR_ARQUIVO, "
                                    "NU_TIPO_INSCRICAO_RESPONSA, NU_INSCRICAO_RESPONSAVEL, NO_RAZAO_SOCIAL, "
                                    "TS_RETORNO_ARQUIVO, IC_ESTADO_HMLGO, CO_MENSAGEM, DE_MENSAGEM) VALUES (") +
                     SqlText(identifier) + QStringLiteral(", ") + SqlInteger(inscriptionType) + QStringLiteral(", ") +
                     SqlInt64(inscription) + QStringLiteral(", ") + SqlText(name) + QStringLiteral(", ") +
                     SqlDate(returnDate) + QStringLiteral(", ") + SqlText(state) + QStringLiteral(", ") +
                     SqlText(messageCode) + QStringLiteral(", ") + SqlText(messageText) + QStringLiteral(")"));
        return true;
    } catch (const std::exception&) {
        // A failure in either statement ends up here. identifier may already hold the new number
        // even though no row was stored.
        SetMessageCode(QStringLiteral("0144"));
        return false;
    }
}

bool TResponsavelHmlgo::Delete(const QString& fileIdentifier)
{
    ClearMessageCode();
    // An empty argument falls back to this object's own number, as set by Insert or by loading a
    // row.
    const QString file = SqlText(fileIdentifier.isEmpty() ? identifier : fileIdentifier);
    try {
        // The schema has no cascade: the file's employer and worker rows go
        // with it, or they would linger unseen under a number that a later
        // load may take again.
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG21_EMPREGADO_HMLGO WHERE NU_IDENTIFICADOR_ARQUIVO = ") + file);
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG20_EMPRESA_HMLGO WHERE NU_IDENTIFICADOR_ARQUIVO = ") + file);
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG19_RESPONSAVEL_HMLGO  WHERE  NU_IDENTIFICADOR_ARQUIVO = ") +
                     file);
        return true;
    } catch (const std::exception&) {
        SetMessageCode(QStringLiteral("0144"));
        // Unlike Insert, this sets the code and then rethrows, so the caller gets both the message
        // code and the exception.
        throw;
    }
}

TEmpresaHmlgo& TResponsavelHmlgo::Employers()
{
    // Loaded only once per object: later calls return the same rows even if identifier has changed
    // since, until Clear or SetEmployers replaces them. Load's result is not checked, so a failed
    // load is cached as well.
    if (!employers_) {
        employers_ = std::make_unique<TEmpresaHmlgo>();
        employers_->Load(identifier);
    }
    return *employers_;
}

void TResponsavelHmlgo::SetEmployers(std::unique_ptr<TEmpresaHmlgo> employers)
{
    // Takes ownership of the object. Passing a null pointer empties the cache, so the next
    // Employers() call loads from the database.
    employers_ = std::move(employers);
}

// ================================================================== employer

TEmpresaHmlgo::TEmpresaHmlgo()
{
    TEmpresaHmlgo::Initialize();
}

TEmpresaHmlgo::~TEmpresaHmlgo() = default;

void TEmpresaHmlgo::Initialize()
{
    selectClause_ = QStringLiteral(
        "SELECT EMP.NU_IDENTIFICADOR_ARQUIVO, EMP.NU_LINHA_ARQUIVO_EMPRESA, EMP.NU_IDENTIFICADOR_GUIA, "
        "EMP.NU_ESTABELECIMENTO, EMP.NU_TIPO_INSCRICAO_EMPRESA, EMP.NU_INSCRICAO_EMPRESA, EMP.CO_MENSAGEM, "
        "EMP.DE_MENSAGEM, TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL ");
    fromClause_ = QStringLiteral("FROM QDVTBG20_EMPRESA_HMLGO EMP ");
    TEmpresaHmlgo::Clear();
}

void TEmpresaHmlgo::Clear()
{
    identifier.clear();
    employerLine = 0;
    guideIdentifier = 0;
    establishment = 0;
    inscriptionType = 0;
    inscription = 0;
    name.clear();
    messageCode.clear();
    messageText.clear();
    // Also forgets the cached workers, so Workers() loads them again for the employer line current
    // at that time.
    workers_.reset();
}

void TEmpresaHmlgo::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    identifier = Field(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed();
    employerLine = Field(QStringLiteral("NU_LINHA_ARQUIVO_EMPRESA")).AsInteger();
    guideIdentifier = Field(QStringLiteral("NU_IDENTIFICADOR_GUIA")).AsInt64();
    establishment = Field(QStringLiteral("NU_ESTABELECIMENTO")).AsInt64();
    inscriptionType = Field(QStringLiteral("NU_TIPO_INSCRICAO_EMPRESA")).AsInteger();
    inscription = Field(QStringLiteral("NU_INSCRICAO_EMPRESA")).AsInt64();
    name = Field(QStringLiteral("NO_RAZAO_SOCIAL")).AsString();
    messageCode = Field(QStringLiteral("CO_MENSAGEM")).AsString().trimmed();
    messageText = Field(QStringLiteral("DE_MENSAGEM")).AsString();
}

bool TEmpresaHmlgo::Load(const QString& fileIdentifier, const QString& orderBy)
{
    // Stored before the query, so Delete and Workers() use this file even when the query returns
    // no rows.
    identifier = fileIdentifier;
    const QString order = OrderClause(
        orderBy, {QStringLiteral("EMP.NU_INSCRICAO_EMPRESA"), QStringLiteral("EMP.NO_RAZAO_SOCIAL"),
                  QStringLiteral("EMP.NU_IDENTIFICADOR_ARQUIVO"), QStringLiteral("EMP.NU_IDENTIFICADOR_GUIA")});
    // The chosen order comes first and the employer line always closes the clause. With no order
    // or a rejected one, this is just ORDER BY EMP.NU_LINHA_ARQUIVO_EMPRESA.
    return LoadRows(FindStatement(QStringLiteral("WHERE EMP.NU_IDENTIFICADOR_ARQUIVO = ") + SqlText(fileIdentifier) +
                                  QStringLiteral(" ORDER BY ") + order +
                                  QStringLiteral("EMP.NU_LINHA_ARQUIVO_EMPRESA")));
}

bool TEmpresaHmlgo::LocateLine(const QString& fileIdentifier, int line)
{
    if (!HasDataSet())
        return false;
    TDataSet* rows = GetDataSet();
    // A scan from the first row, because the match needs two columns at once; the file number is
    // trimmed here as in LoadFromRecord. When nothing matches, the cursor ends past the last row
    // and the attributes keep their previous values.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (rows->FieldByName(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed() == fileIdentifier &&
            rows->FieldByName(QStringLiteral("NU_LINHA_ARQUIVO_EMPRESA")).AsInteger() == line) {
            LoadFromRecord();
            return true;
        }
    }
    return false;
}

bool TEmpresaHmlgo::Insert()
{
    ClearMessageCode();
    try {
        Db().Execute(QStringLiteral("INSERT INTO QDVTBG20_EMPRESA_HMLGO (NU_IDENTIFICADOR_ARQUIVO, "
                                    "NU_LINHA_ARQUIVO_EMPRESA, NU_IDENTIFICADOR_GUIA, NU_ESTABELECIMENTO, "
                                    "NU_TIPO_INSCRICAO_EMPRESA, NU_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL, CO_MENSAGEM, "
                                    "DE_MENSAGEM) VALUES (") +
                     SqlText(identifier) + QStringLiteral(", ") + SqlInteger(employerLine) + QStringLiteral(", ") +
                     SqlInt64(guideIdentifier) + QStringLiteral(", ") + SqlInt64(establishment) + QStringLiteral(", ") +
                     SqlInteger(inscriptionType) + QStringLiteral(", ") + SqlInt64(inscription) + QStringLiteral(", ") +
                     SqlText(name) + QStringLiteral(", ") + SqlText(messageCode) + QStringLiteral(", ") +
                     SqlText(messageText) + QStringLiteral(")"));
        return true;
    } catch (const std::exception&) {
        SetMessageCode(QStringLiteral("0144"));
        return false;
    }
}

bool TEmpresaHmlgo::Delete(int line)
{
    ClearMessageCode();
    // The rows are chosen by this object's own file number, set by Load or LoadFromRecord, and not
    // by an argument. Worker rows carry the same file number and employer line, so one WHERE
    // serves both tables.
    const QString where = QStringLiteral(" WHERE  NU_IDENTIFICADOR_ARQUIVO = ") + SqlText(identifier) +
                          QStringLiteral(" AND    NU_LINHA_ARQUIVO_EMPRESA = ") + QString::number(line);
    try {
        // Workers go first, then the employer line, following the same child-before-parent order
        // as the file's Delete.
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG21_EMPREGADO_HMLGO ") + where);
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG20_EMPRESA_HMLGO ") + where);
        return true;
    } catch (const std::exception&) {
        SetMessageCode(QStringLiteral("0144"));
        throw;
    }
}

TEmpregadoHmlgo& TEmpresaHmlgo::Workers()
{
    if (!workers_) {
        workers_ = std::make_unique<TEmpregadoHmlgo>();
        // Keyed by the file number and employer line held right now, so load or locate the
        // employer row first. This class's LoadFromRecord does not reset the cache; only Clear
        // does.
        workers_->Load(identifier, employerLine);
    }
    return *workers_;
}

// ================================================================== worker

TEmpregadoHmlgo::TEmpregadoHmlgo()
{
    TEmpregadoHmlgo::Initialize();
}

void TEmpregadoHmlgo::Initialize()
{
    selectClause_ = QStringLiteral(
        "SELECT TRAB.NU_IDENTIFICADOR_ARQUIVO, TRAB.NU_IDENTIFICADOR_GUIA, TRAB.NU_ESTABELECIMENTO, "
        "TRAB.NU_LINHA_ARQUIVO_EMPRESA, TRAB.NU_PIS, TRAB.DT_ADMISSAO, TRAB.NU_CATEGORIA, TRAB.NU_EMPREGADO, "
        "TRAB.NU_LINHA_ARQUIVO_EMPREGADO, TRAB.NO_EMPREGADO, TRAB.CO_SAQUE, TRAB.DT_VALIDADE_GUIA, "
        "TRAB.CO_HOMOLOGACAO_MOLVI, TRAB.SG_BASE_DADOS, TRAB.CO_MENSAGEM, TRAB.DE_MENSAGEM, TRAB.CO_MOVIMENTACAO, "
        "TRAB.DT_MOVIMENTACAO ");
    fromClause_ = QStringLiteral("FROM QDVTBG21_EMPREGADO_HMLGO TRAB ");
    TEmpregadoHmlgo::Clear();
}

void TEmpregadoHmlgo::Clear()
{
    identifier.clear();
    guideIdentifier = 0;
    establishment = 0;
    employerLine = 0;
    pis = 0;
    admission = TDateTime::Null();
    category = 0;
    // Reset to none here. LoadFromRecord only ever sets this member and never clears it.
    bankWorkerNumber.reset();
    workerLine = 0;
    name.clear();
    withdrawalCode.clear();
    validity = TDateTime::Null();
    key.clear();
    databaseCode.clear();
    messageCode.clear();
    messageText.clear();
    movementCode.clear();
    movementDate = TDateTime::Null();
}

void TEmpregadoHmlgo::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    identifier = Field(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString().trimmed();
    guideIdentifier = Field(QStringLiteral("NU_IDENTIFICADOR_GUIA")).AsInt64();
    establishment = Field(QStringLiteral("NU_ESTABELECIMENTO")).AsInt64();
    employerLine = Field(QStringLiteral("NU_LINHA_ARQUIVO_EMPRESA")).AsInteger();
    pis = Field(QStringLiteral("NU_PIS")).AsInt64();
    admission = Field(QStringLiteral("DT_ADMISSAO")).AsDateOrNull();
    category = Field(QStringLiteral("NU_CATEGORIA")).AsInteger();
    // Only a non-null column sets the number. A NULL leaves the member as it was, which is none
    // only if Clear ran first. The 64-bit value is narrowed to 32 bits by the cast.
    if (!Field(QStringLiteral("NU_EMPREGADO")).IsNull())
        bankWorkerNumber = static_cast<qint32>(Field(QStringLiteral("NU_EMPREGADO")).AsInt64());
    workerLine = Field(QStringLiteral("NU_LINHA_ARQUIVO_EMPREGADO")).AsInteger();
    name = Field(QStringLiteral("NO_EMPREGADO")).AsString().trimmed();
    withdrawalCode = Field(QStringLiteral("CO_SAQUE")).AsString().trimmed();
    validity = Field(QStringLiteral("DT_VALIDADE_GUIA")).AsDateOrNull();
    key = Field(QStringLiteral("CO_HOMOLOGACAO_MOLVI")).AsString().trimmed();
    databaseCode = Field(QStringLiteral("SG_BASE_DADOS")).AsString().trimmed();
    messageCode = Field(QStringLiteral("CO_MENSAGEM")).AsString().trimmed();
    messageText = Field(QStringLiteral("DE_MENSAGEM")).AsString();
    movementCode = Field(QStringLiteral("CO_MOVIMENTACAO")).AsString().trimmed();
    movementDate = Field(QStringLiteral("DT_MOVIMENTACAO")).AsDateOrNull();
}

bool TEmpregadoHmlgo::Load(const QString& fileIdentifier, int line, const QString& orderBy)
{
    identifier = fileIdentifier;
    // Both keys are stored, because a worker row belongs to its employer only through the file
    // number and the employer line together.
    employerLine = line;
    const QString order =
        OrderClause(orderBy, {QStringLiteral("TRAB.NU_PIS"), QStringLiteral("TRAB.NO_EMPREGADO"),
                              QStringLiteral("TRAB.DT_ADMISSAO"), QStringLiteral("TRAB.NU_CATEGORIA")});
    return LoadRows(FindStatement(QStringLiteral("WHERE TRAB.NU_IDENTIFICADOR_ARQUIVO = ") + SqlText(fileIdentifier) +
                                  QStringLiteral(" AND TRAB.NU_LINHA_ARQUIVO_EMPRESA = ") + QString::number(line) +
                                  QStringLiteral(" ORDER BY ") + order +
                                  QStringLiteral("TRAB.NU_LINHA_ARQUIVO_EMPREGADO")));
}

bool TEmpregadoHmlgo::LocateLine(int line)
{
    if (!HasDataSet())
        return false;
    // Searches the loaded rows by the worker's line alone. That line is unique only within the
    // employer line Load selected, and the answer is false before any load.
    return Locate(QStringLiteral("NU_LINHA_ARQUIVO_EMPREGADO"), QString::number(line));
}

bool TEmpregadoHmlgo::LoadByPis(const QString& pisDigits)
{
    // Matches across every file, with the PIS as the only condition. The file number is ordered
    // here as text, so file "10" comes before "9", whereas LoadAll orders it as a number.
    return LoadRows(FindStatement(QStringLiteral("WHERE TRAB.NU_PIS = ") + SqlDigits(pisDigits) +
                                  QStringLiteral(" ORDER BY TRAB.NU_IDENTIFICADOR_ARQUIVO, "
                                                 "TRAB.NU_LINHA_ARQUIVO_EMPRESA, TRAB.NU_LINHA_ARQUIVO_EMPREGADO")));
}

bool TEmpregadoHmlgo::Insert()
{
    ClearMessageCode();
    try {
        // The category is written with QString::number, and a worker without a bank number is
        // written as NULL. Unset dates are passed to SqlDate as they stand.
        Db().Execute(
            QStringLiteral("INSERT INTO QDVTBG21_EMPREGADO_HMLGO (NU_IDENTIFICADOR_ARQUIVO, NU_IDENTIFICADOR_GUIA, "
                           "NU_ESTABELECIMENTO, NU_LINHA_ARQUIVO_EMPRESA, NU_PIS, DT_ADMISSAO, NU_CATEGORIA, "
                           "NU_EMPREGADO, NU_LINHA_ARQUIVO_EMPREGADO, NO_EMPREGADO, CO_SAQUE, DT_VALIDADE_GUIA, "
                           "CO_HOMOLOGACAO_MOLVI, SG_BASE_DADOS, CO_MENSAGEM, DE_MENSAGEM, CO_MOVIMENTACAO, "
                           "DT_MOVIMENTACAO) VALUES (") +
            SqlText(identifier) + QStringLiteral(", ") + SqlInt64(guideIdentifier) + QStringLiteral(", ") +
            SqlInt64(establishment) + QStringLiteral(", ") + SqlInteger(employerLine) + QStringLiteral(", ") +
            SqlInt64(pis) + QStringLiteral(", ") + SqlDate(admission) + QStringLiteral(", ") +
            QString::number(category) + QStringLiteral(", ") +
            (bankWorkerNumber ? QString::number(*bankWorkerNumber) : QStringLiteral("NULL")) + QStringLiteral(", ") +
            SqlInteger(workerLine) + QStringLiteral(", ") + SqlText(name) + QStringLiteral(", ") +
            SqlText(withdrawalCode) + QStringLiteral(", ") + SqlDate(validity) + QStringLiteral(", ") + SqlText(key) +
            QStringLiteral(", ") + SqlText(databaseCode) + QStringLiteral(", ") + SqlText(messageCode) +
            QStringLiteral(", ") + SqlText(messageText) + QStringLiteral(", ") + SqlText(movementCode) +
            QStringLiteral(", ") + SqlDate(movementDate) + QStringLiteral(")"));
        return true;
    } catch (const std::exception&) {
        // Any failure in the statement gives "0144" and false here; unlike Delete, nothing is
        // rethrown.
        SetMessageCode(QStringLiteral("0144"));
        return false;
    }
}
