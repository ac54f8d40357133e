// zolt-cli findings: what the last run of each checking process rejected.
#include "movement/UnInconsistencia.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "tools/cli/Cli.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

// Origins are the numbers 1 to 5 listed here; RunFindings refuses any other value.
const char* const kFindingsUsage =
    "uso: zolt-cli [--home PASTA] findings [--origin N] [--json]\n"
    "\n"
    "Lista as inconsistências registradas pela última execução de cada processo.\n"
    "  --origin N   só as de uma origem: 1 importação da folha, 2 carga de saldo,\n"
    "               3 movimento e fechamento, 4 chave de identificação, 5 guias processadas\n"
    "  --json       resultado em JSON\n";

namespace {

// Unlike the lambda in FileFindings, this does not trim: only exactly empty text becomes null.
QJsonValue TextOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Expects eight characters DDMMYYYY: 31122020 gives 31/12/2020. Any other length gives null; the
// characters themselves are not checked.
QJsonValue AdmissionDate(const QString& ddmmyyyy)
{
    if (ddmmyyyy.size() != 8)
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(ddmmyyyy.left(2) + QLatin1Char('/') + ddmmyyyy.mid(2, 2) + QLatin1Char('/') + ddmmyyyy.mid(4));
}

// The full finding: origin comes from fileNumber, message is padded to four digits (75 gives
// 0075), line is null when not positive, and content is trimmed.
QJsonObject Json(const TInconsistencia& f)
{
    return QJsonObject{
        {QStringLiteral("number"), f.number},
        {QStringLiteral("origin"), f.fileNumber},
        {QStringLiteral("message"), PadLeftZeros(QString::number(f.message), 4)},
        {QStringLiteral("text"), f.Description()},
        {QStringLiteral("record_type"), TextOrNull(f.recordType)},
        {QStringLiteral("line"), f.line > 0 ? QJsonValue(f.line) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("content"), TextOrNull(f.fieldContent.trimmed())},
        {QStringLiteral("responsible_type"), TextOrNull(f.responsibleType)},
        {QStringLiteral("responsible"), TextOrNull(f.responsibleInscription)},
        {QStringLiteral("responsible_name"), TextOrNull(f.responsibleName)},
        {QStringLiteral("employer_type"), TextOrNull(f.employerType)},
        {QStringLiteral("employer"), TextOrNull(f.employerInscription)},
        {QStringLiteral("company_name"), TextOrNull(f.employerName)},
        {QStringLiteral("pis"), TextOrNull(f.pis)},
        {QStringLiteral("admission"), AdmissionDate(f.admission)},
        {QStringLiteral("category"), TextOrNull(f.category)},
        {QStringLiteral("worker_name"), TextOrNull(f.workerName)},
    };
}

// A header line with origin, optional record type and line, and the description, then indented
// employer, worker and content lines only when each has something to show.
QString Line(const TInconsistencia& f)
{
    QString out;
    QTextStream s(&out);
    s << "origem " << f.fileNumber;
    if (!f.recordType.isEmpty())
        s << "  registro " << f.recordType;
    if (f.line > 0)
        s << "  linha " << f.line;
    s << "  " << f.Description() << '\n';
    if (!f.employerInscription.isEmpty() || !f.employerName.isEmpty())
        s << "    empregador " << f.employerType << ':' << f.employerInscription << ' ' << f.employerName << '\n';
    if (!f.pis.isEmpty() || !f.workerName.isEmpty())
        s << "    PIS " << f.pis << ' ' << f.workerName << '\n';
    if (!f.fieldContent.trimmed().isEmpty())
        s << "    conteúdo: " << f.fieldContent.trimmed() << '\n';
    return out;
}

} // namespace

// Reads the same register as the findings command but keeps only the columns a file import needs,
// and always writes line as a number, zero included.
QJsonArray cli::FileFindings(int origin, QString& text)
{
    QJsonArray rows;
    TInconsistencia findings;
    // A failed Read gives an empty array and leaves text untouched; its message code is not looked
    // at.
    if (!findings.Read(origin))
        return rows;
    // Tests and returns the trimmed text, so content made only of spaces becomes null.
    const auto textOrNull = [](const QString& t) {
        return t.trimmed().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t.trimmed());
    };
    for (; !findings.Eof(); findings.Next()) {
        rows.append(QJsonObject{
            {QStringLiteral("line"), findings.line},
            {QStringLiteral("message"), PadLeftZeros(QString::number(findings.message), 4)},
            {QStringLiteral("text"), findings.Description()},
            {QStringLiteral("record_type"), textOrNull(findings.recordType)},
            {QStringLiteral("content"), textOrNull(findings.fieldContent)},
            {QStringLiteral("employer"), textOrNull(findings.employerInscription)},
            {QStringLiteral("pis"), textOrNull(findings.pis)},
        });
        // Each finding gives one line such as 'linha 4  <description>  [content]', the bracketed
        // part only when the trimmed content is not empty.
        text +=
            QStringLiteral("linha ") + QString::number(findings.line) + QStringLiteral("  ") + findings.Description();
        if (!findings.fieldContent.trimmed().isEmpty())
            text += QStringLiteral("  [") + findings.fieldContent.trimmed() + QLatin1Char(']');
        text += QLatin1Char('\n');
    }
    return rows;
}

int RunFindings(const QStringList& arguments)
{
    cli::Options options(kFindingsUsage);
    const QCommandLineOption origin(QStringLiteral("origin"), QString(), QStringLiteral("origem"));
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(origin);
    options.Add(json);
    if (const auto status = options.Parse(arguments))
        return *status;
    // Without --origin, 0 is what Read receives.
    int wanted = 0;
    if (options.IsSet(origin)) {
        bool ok = false;
        wanted = options.Value(origin).toInt(&ok);
        // Non-numbers and values outside 1 to 5, such as --origin 6 or --origin x, end with status
        // 2 before the database is opened.
        if (!ok || wanted < 1 || wanted > 5)
            return options.Fail(QStringLiteral("origem inválida (de 1 a 5): ") + options.Value(origin));
    }
    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    try {
        TInconsistencia findings;
        QJsonArray rows;
        QString text;
        // A failed Read without a message code counts as no findings; with a code, the message is
        // printed and the status is 1.
        if (findings.Read(wanted)) {
            for (; !findings.Eof(); findings.Next()) {
                rows.append(Json(findings));
                text += Line(findings);
            }
        } else if (!findings.MessageCode().isEmpty()) {
            cli::PrintMessage(findings.MessageCode());
            return cli::kFailed;
        }
        // An empty result still prints {"findings":[]} in JSON; text mode prints a fixed sentence
        // instead.
        if (options.IsSet(json))
            cli::PrintJson(QJsonObject{{QStringLiteral("findings"), rows}});
        else
            cli::Print(rows.isEmpty() ? QStringLiteral("Nenhuma inconsistência registrada.\n") : text);
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
    return cli::kDone;
}
