/*
 * Reads and deletes the file registry for the sent-files window and its reports by building SQL
 * text and running it through the shared Db() connection. FilesWithInscription and FilesWithPis
 * join the employer or worker table to the registry and type tables, restricted to ListedTypes,
 * and hand the text to Found, which maps each row into a TArquivoEncontrado. ReportRows builds
 * WHERE conditions from a TSelecaoArquivos and an ORDER BY whose caller-given parts first pass
 * through OrderItems. Every method here clears the message code and its output first; on a
 * std::exception it empties the output again, stores "0144" and returns false.
 */
#include "files/out/unArquivosEnviados.h"

#include "db/unTDBUtils.h"
#include "shell/SqlLiterals.h"

#include <optional>

namespace {

// Message code for any caught database exception.
const QString kDatabase = QStringLiteral("0144");
// Message code set by Delete for a blank identifier or when no registry row was deleted.
const QString kNotFound = QStringLiteral("0092");

// Builds the file condition for a table alias: FileIs("LIN", id) gives
// "LIN.NU_IDENTIFICADOR_ARQUIVO = " followed by the SqlText form of id.
QString FileIs(const char* alias, const QString& fileIdentifier)
{
    return QLatin1String(alias) + QStringLiteral(".NU_IDENTIFICADOR_ARQUIVO = ") + SqlText(fileIdentifier);
}

// Turns ListedTypes into the body of an SQL IN list: {3, 6, 7, 9} becomes "3, 6, 7, 9".
QString ListedTypesText()
{
    QStringList types;
    for (const int type : TArquivosEnviados::ListedTypes())
        types << QString::number(type);
    return types.join(QStringLiteral(", "));
}

// The order items that are columns of the grids, each with its direction.
QString OrderItems(const QStringList& items, const QStringList& columns)
{
    // Items that do not fit are dropped silently rather than failing the report, so only
    // whitelisted column names and the words ASC or DESC ever reach the ORDER BY text.
    QStringList kept;
    for (const QString& item : items) {
        // Whitespace is collapsed before splitting: " emp.no_razao_social   desc " gives the two
        // parts "emp.no_razao_social" and "desc".
        const QStringList parts = item.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // An empty item, or one with three or more words such as "A B C", is skipped.
        if (parts.isEmpty() || parts.size() > 2)
            continue;
        // Uppercased before the lookup, so the columns list must be written in uppercase to match;
        // "emp.no_razao_social" matches "EMP.NO_RAZAO_SOCIAL".
        const QString column = parts.at(0).toUpper();
        if (!columns.contains(column))
            continue;
        // A bare column defaults to ascending; any other word, such as "DOWN", skips the item in
        // the next check.
        const QString direction = parts.size() == 2 ? parts.at(1).toUpper() : QStringLiteral("ASC");
        if (direction != QLatin1String("ASC") && direction != QLatin1String("DESC"))
            continue;
        kept << column + QLatin1Char(' ') + direction;
    }
    // An empty string when nothing is kept; ReportRows tests for that before appending.
    return kept.join(QStringLiteral(", "));
}

} // namespace

// Also the IN list of both file searches, through ListedTypesText.
QList<int> TArquivosEnviados::ListedTypes()
{
    return {3, 6, 7, 9};
}

// Shared by both searches: withPis must be true only when the query selects NU_PIS_ENVIO, since it
// is read by name; otherwise pis keeps its default of 0.
bool TArquivosEnviados::Found(const QString& sql, bool withPis, QList<TArquivoEncontrado>& found)
{
    ClearMessageCode();
    found.clear();
    try {
        auto rows = Db().Select(sql);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TArquivoEncontrado f;
            f.identifier = rows->FieldByName(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString();
            f.fileType = rows->FieldByName(QStringLiteral("NU_ARQUIVO")).AsInteger();
            // Description and protocol are trimmed; null dates become null TDateTime values rather
            // than failing.
            f.typeDescription = rows->FieldByName(QStringLiteral("DE_ARQUIVO")).AsString().trimmed();
            f.protocolNumber = rows->FieldByName(QStringLiteral("CO_PROTOCOLO")).AsString().trimmed();
            f.protocolDate = rows->FieldByName(QStringLiteral("DT_ENVIO_PROTOCOLO")).AsDateOrNull();
            f.generationDate = rows->FieldByName(QStringLiteral("DT_GERACAO_ARQUIVO")).AsDateOrNull();
            f.fileName = rows->FieldByName(QStringLiteral("NM_ARQUIVO")).AsString();
            f.inscriptionType = rows->FieldByName(QStringLiteral("NU_TIPO_INSCRICAO_ENVIO")).AsInteger();
            f.inscription = rows->FieldByName(QStringLiteral("NU_INSCRICAO_ENVIO")).AsInt64();
            if (withPis)
                f.pis = rows->FieldByName(QStringLiteral("NU_PIS_ENVIO")).AsInt64();
            found.append(f);
        }
    } catch (const std::exception&) {
        // Rows read before the failure are dropped, so false never comes with a partial list.
        found.clear();
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

bool TArquivosEnviados::FilesWithInscription(qint64 inscription, QList<TArquivoEncontrado>& found)
{
    // withPis is false because this query selects no PIS column; DISTINCT merges repeated employer
    // rows of one file with the same inscription.
    return Found(
        QStringLiteral("SELECT DISTINCT ARQ.NU_IDENTIFICADOR_ARQUIVO, ARQ.NU_ARQUIVO, TIP.DE_ARQUIVO, "
                       "ARQ.CO_PROTOCOLO, ARQ.DT_ENVIO_PROTOCOLO, ARQ.DT_GERACAO_ARQUIVO, ARQ.NM_ARQUIVO, "
                       "EMP.NU_TIPO_INSCRICAO_ENVIO, EMP.NU_INSCRICAO_ENVIO "
                       "FROM QDVTBG15_ENVIO_EMPRESA EMP "
                       "JOIN QDVTBG13_ARQUIVO ARQ ON ARQ.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO "
                       "LEFT JOIN QDVTBT12_TIPO_ARQUIVO TIP ON TIP.NU_ARQUIVO = ARQ.NU_ARQUIVO "
                       "WHERE EMP.NU_INSCRICAO_ENVIO = %1 AND ARQ.NU_ARQUIVO IN (%2) "
                       "ORDER BY TIP.DE_ARQUIVO, ARQ.CO_PROTOCOLO, ARQ.DT_GERACAO_ARQUIVO")
            .arg(SqlInt64(inscription), ListedTypesText()),
        false, found);
}

bool TArquivosEnviados::FilesWithPis(qint64 pis, QList<TArquivoEncontrado>& found)
{
    // withPis is true because this query also selects TRAB.NU_PIS_ENVIO.
    return Found(
        QStringLiteral("SELECT DISTINCT ARQ.NU_IDENTIFICADOR_ARQUIVO, ARQ.NU_ARQUIVO, TIP.DE_ARQUIVO, "
                       "ARQ.CO_PROTOCOLO, ARQ.DT_ENVIO_PROTOCOLO, ARQ.DT_GERACAO_ARQUIVO, ARQ.NM_ARQUIVO, "
                       "TRAB.NU_TIPO_INSCRICAO_ENVIO, TRAB.NU_INSCRICAO_ENVIO, TRAB.NU_PIS_ENVIO "
                       "FROM QDVTBG16_ENVIO_EMPREGADO TRAB "
                       "JOIN QDVTBG13_ARQUIVO ARQ ON ARQ.NU_IDENTIFICADOR_ARQUIVO = TRAB.NU_IDENTIFICADOR_ARQUIVO "
                       "LEFT JOIN QDVTBT12_TIPO_ARQUIVO TIP ON TIP.NU_ARQUIVO = ARQ.NU_ARQUIVO "
                       "WHERE TRAB.NU_PIS_ENVIO = %1 AND ARQ.NU_ARQUIVO IN (%2) "
                       "ORDER BY TIP.DE_ARQUIVO, ARQ.CO_PROTOCOLO, ARQ.DT_GERACAO_ARQUIVO")
            .arg(SqlInt64(pis), ListedTypesText()),
        true, found);
}

// Sorted by NU_LINHA, so list positions follow the stored line numbers; a file with no stored
// lines gives an empty list and true.
bool TArquivosEnviados::StoredLines(const QString& fileIdentifier, QStringList& lines)
{
    ClearMessageCode();
    lines.clear();
    try {
        auto rows = Db().Select(QStringLiteral("SELECT DE_LINHA_ARQUIVO FROM QDVTBG14_OCORRENCIA_GUIA LIN WHERE ") +
                                FileIs("LIN", fileIdentifier) + QStringLiteral(" ORDER BY NU_LINHA"));
        for (rows->First(); !rows->Eof(); rows->Next())
            lines << rows->FieldByName(QStringLiteral("DE_LINHA_ARQUIVO")).AsString();
    } catch (const std::exception&) {
        lines.clear();
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// A blank or whitespace-only identifier is refused with "0092" before any database access.
bool TArquivosEnviados::Delete(const QString& fileIdentifier)
{
    ClearMessageCode();
    if (fileIdentifier.trimmed().isEmpty()) {
        messageCode_ = kNotFound;
        return false;
    }
    try {
        // Inside the caller's transaction when there is one; otherwise in one
        // of its own, so that a file is never left half deleted.
        std::optional<TransactionGuard> own;
        if (!Db().InTransaction())
            own.emplace(Db());
        // The identifier is quoted once and reused in every statement below.
        const QString file = SqlText(fileIdentifier);
        // The registry row first: without it nothing else is touched.
        if (Db().Execute(QStringLiteral("DELETE FROM QDVTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = ") + file) <=
            0) {
            // Returning here leaves the guard made above uncommitted, which is how "nothing
            // deleted" is kept when the registry row is missing.
            messageCode_ = kNotFound;
            return false;
        }
        // The guides' workers' lines are found through their guides.
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS IN (SELECT CO_BARRAS FROM "
                                    "QDVTBG08_GUIA_TOTALIZADORA WHERE NU_IDENTIFICADOR_ARQUIVO = %1)")
                         .arg(file));
        // The guide table goes only after the individual-guide delete above, which reaches its
        // rows through QDVTBG08's CO_BARRAS; reversing the order would leave those rows
        // unreachable. The row counts of these deletes are not checked, so a file with no guides,
        // lines, employers or workers still deletes.
        for (const char* table : {"QDVTBG08_GUIA_TOTALIZADORA", "QDVTBG14_OCORRENCIA_GUIA", "QDVTBG16_ENVIO_EMPREGADO",
                                  "QDVTBG15_ENVIO_EMPRESA"})
            Db().Execute(
                QStringLiteral("DELETE FROM %1 WHERE NU_IDENTIFICADOR_ARQUIVO = %2").arg(QLatin1String(table), file));
        // Only a guard created here is committed; inside a caller's transaction the commit is left
        // to the caller.
        if (own)
            own->Commit();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// The file type is always a condition; the identifier, protocol and inscriptions narrow the rows
// only when given.
bool TArquivosEnviados::ReportRows(const TSelecaoArquivos& selection, std::vector<TLinhaArquivoEnviado>& rows)
{
    ClearMessageCode();
    rows.clear();
    QStringList where{QStringLiteral("ARQ.NU_ARQUIVO = ") + QString::number(selection.fileType)};
    if (!selection.fileIdentifier.trimmed().isEmpty())
        where << FileIs("ARQ", selection.fileIdentifier.trimmed());
    // Dots and case are stripped on both sides: a given "12.345.ab" becomes "12345AB" and matches
    // a stored "123.45ab", since UPPER(REPLACE(...)) turns that into "12345AB" too.
    QString protocol = selection.protocol;
    protocol.remove(QLatin1Char('.'));
    protocol = protocol.trimmed().toUpper();
    if (!protocol.isEmpty())
        where << QStringLiteral("UPPER(REPLACE(ARQ.CO_PROTOCOLO, '.', '')) = ") + SqlText(protocol);
    // An empty inscriptions vector adds no condition rather than an empty IN list, so all
    // employers of the matched files are listed.
    if (!selection.inscriptions.empty()) {
        QStringList list;
        for (const qint64 inscription : selection.inscriptions)
            list << QString::number(inscription);
        where << QStringLiteral("EMP.NU_INSCRICAO_ENVIO IN (") + list.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // The file-level order comes first and is fixed, so caller orders only sort employers and
    // workers within a file. NULLS LAST puts files not yet sent at the end, and the identifier
    // keeps two files with equal protocol and dates from mixing.
    QStringList order{QStringLiteral("ARQ.DT_ENVIO_PROTOCOLO NULLS LAST"), QStringLiteral("ARQ.CO_PROTOCOLO"),
                      QStringLiteral("ARQ.DT_GERACAO_ARQUIVO"), QStringLiteral("ARQ.NU_IDENTIFICADOR_ARQUIVO")};
    const QString employers =
        OrderItems(selection.employerOrder,
                   {QStringLiteral("EMP.NU_TIPO_INSCRICAO_ENVIO"), QStringLiteral("EMP.NU_INSCRICAO_ENVIO"),
                    QStringLiteral("EMP.NO_RAZAO_SOCIAL"), QStringLiteral("EMP.VR_TOTAL_RECOLHIDO"),
                    QStringLiteral("EMP.CO_BARRAS_ENVIO_EMPRESA")});
    if (!employers.isEmpty())
        order << employers;
    // An employer's workers stay together whatever the employers' order.
    order << QStringLiteral("EMP.NU_TIPO_INSCRICAO_ENVIO") << QStringLiteral("EMP.NU_INSCRICAO_ENVIO")
          << QStringLiteral("EMP.CO_BARRAS_ENVIO_EMPRESA");
    const QString workers = OrderItems(
        selection.workerOrder, {QStringLiteral("TRAB.NU_PIS_ENVIO"), QStringLiteral("TRAB.NO_EMPREGADO"),
                                QStringLiteral("TRAB.DT_ADMISSAO_ENVIO"), QStringLiteral("TRAB.VR_TOTAL_RECOLHIDO")});
    if (!workers.isEmpty())
        order << workers;
    // Tie-breakers after any caller worker order: PIS, then admission, then category, so one
    // worker's rows stay adjacent.
    order << QStringLiteral("TRAB.NU_PIS_ENVIO") << QStringLiteral("TRAB.DT_ADMISSAO_ENVIO")
          << QStringLiteral("TRAB.NU_CATEGORIA_ENVIO");
    // The LEFT JOIN keeps an employer without workers as one row with null worker columns; the
    // four join keys, including NU_ENVIO_EMPRESA, tie each worker to its own employer row. The
    // worker total is aliased VR_TOTAL_EMPREGADO, so reading VR_TOTAL_RECOLHIDO by name gives the
    // employer's total.
    const QString sql =
        QStringLiteral("SELECT ARQ.NU_IDENTIFICADOR_ARQUIVO, ARQ.CO_PROTOCOLO, ARQ.DT_ENVIO_PROTOCOLO, "
                       "ARQ.DT_GERACAO_ARQUIVO, EMP.NU_TIPO_INSCRICAO_ENVIO, EMP.NU_INSCRICAO_ENVIO, "
                       "EMP.NO_RAZAO_SOCIAL, EMP.VR_TOTAL_RECOLHIDO, EMP.CO_BARRAS_ENVIO_EMPRESA, "
                       "EMP.DT_RECOLHIMENTO_ENVIO_EMPRESA, TRAB.NU_PIS_ENVIO, TRAB.NO_EMPREGADO, "
                       "TRAB.DT_ADMISSAO_ENVIO, TRAB.NU_CATEGORIA_ENVIO, TRAB.CO_MOVIMENTACAO, TRAB.DT_MOVIMENTACAO, "
                       "TRAB.VR_TOTAL_RECOLHIDO AS VR_TOTAL_EMPREGADO "
                       "FROM QDVTBG13_ARQUIVO ARQ "
                       "JOIN QDVTBG15_ENVIO_EMPRESA EMP ON EMP.NU_IDENTIFICADOR_ARQUIVO = ARQ.NU_IDENTIFICADOR_ARQUIVO "
                       "LEFT JOIN QDVTBG16_ENVIO_EMPREGADO TRAB ON "
                       "TRAB.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO "
                       "AND TRAB.NU_TIPO_INSCRICAO_ENVIO = EMP.NU_TIPO_INSCRICAO_ENVIO "
                       "AND TRAB.NU_INSCRICAO_ENVIO = EMP.NU_INSCRICAO_ENVIO "
                       "AND TRAB.NU_ENVIO_EMPRESA = EMP.NU_ENVIO_EMPRESA WHERE ") +
        where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    try {
        auto set = Db().Select(sql);
        for (set->First(); !set->Eof(); set->Next()) {
            TLinhaArquivoEnviado r;
            r.identifier = set->FieldByName(QStringLiteral("NU_IDENTIFICADOR_ARQUIVO")).AsString();
            r.protocolNumber = set->FieldByName(QStringLiteral("CO_PROTOCOLO")).AsString().trimmed();
            r.protocolDate = set->FieldByName(QStringLiteral("DT_ENVIO_PROTOCOLO")).AsDateOrNull();
            r.generationDate = set->FieldByName(QStringLiteral("DT_GERACAO_ARQUIVO")).AsDateOrNull();
            r.inscriptionType = set->FieldByName(QStringLiteral("NU_TIPO_INSCRICAO_ENVIO")).AsInteger();
            r.inscription = set->FieldByName(QStringLiteral("NU_INSCRICAO_ENVIO")).AsInt64();
            r.companyName = set->FieldByName(QStringLiteral("NO_RAZAO_SOCIAL")).AsString().trimmed();
            r.employerTotal = set->FieldByName(QStringLiteral("VR_TOTAL_RECOLHIDO")).AsFloat();
            r.typedLine = set->FieldByName(QStringLiteral("CO_BARRAS_ENVIO_EMPRESA")).AsString().trimmed();
            r.paymentDate = set->FieldByName(QStringLiteral("DT_RECOLHIMENTO_ENVIO_EMPRESA")).AsDateOrNull();
            // A null PIS marks a row with no worker from the left join; the worker fields then
            // keep their defaults.
            r.hasWorker = !set->FieldByName(QStringLiteral("NU_PIS_ENVIO")).IsNull();
            if (r.hasWorker) {
                r.pis = set->FieldByName(QStringLiteral("NU_PIS_ENVIO")).AsInt64();
                r.workerName = set->FieldByName(QStringLiteral("NO_EMPREGADO")).AsString().trimmed();
                r.admission = set->FieldByName(QStringLiteral("DT_ADMISSAO_ENVIO")).AsDateOrNull();
                r.category = set->FieldByName(QStringLiteral("NU_CATEGORIA_ENVIO")).AsInteger();
                r.movementCode = set->FieldByName(QStringLiteral("CO_MOVIMENTACAO")).AsString().trimmed();
                r.movementDate = set->FieldByName(QStringLiteral("DT_MOVIMENTACAO")).AsDateOrNull();
                r.workerTotal = set->FieldByName(QStringLiteral("VR_TOTAL_EMPREGADO")).AsFloat();
            }
            rows.push_back(r);
        }
    } catch (const std::exception&) {
        // Rows read before the failure are dropped, as in Found.
        rows.clear();
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}
