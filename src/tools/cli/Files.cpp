// zolt-cli files: the registry of the files generated for the bank.
#include "files/out/unProtocolo.h"
#include "shell/Conversions.h"
#include "tools/cli/Cli.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

// Printed for --help and after usage errors; the command takes no positional arguments.
const char* const kFilesUsage = "uso: zolt-cli [--home PASTA] files [--json]\n"
                                "\n"
                                "Lista os arquivos gerados para o banco (rescisório, solicitação de saldo e de\n"
                                "reenvio), com protocolo, validade e os empregadores de cada um.\n"
                                "  --json   resultado em JSON\n";

namespace {

// The kinds the sent-files window lists.
const QList<int> kListedTypes = {filetype::kTermination, filetype::kResendRequest, filetype::kBalanceRequest, 9};

// Empty text becomes null, so JSON readers see no value rather than "".
QJsonValue TextOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Like cli::JsonDate but with the time; unset or non-positive values give null.
QJsonValue DateTimeOrNull(TDateTime t)
{
    if (!t.IsSet() || t.Value() <= 0)
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(t.Format(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

// Type 2 inscriptions are padded with zeros to 12 digits, any other type to 14: type 1 with 123
// gives 00000000000123.
QString Inscription(int type, qint64 number)
{
    return PadLeftZeros(QString::number(number), type == 2 ? 12 : 14);
}

} // namespace

int RunFiles(const QStringList& arguments)
{
    cli::Options options(kFilesUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(json);
    // Without positional arguments allowed, `files x` is a usage error with status 2.
    if (const auto status = options.Parse(arguments))
        return *status;
    cli::ProgramDatabase database;
    // Status 3 when the database cannot be opened, before anything is listed.
    if (const int status = database.Open())
        return status;
    try {
        TProtocolo files;
        QJsonArray rows;
        QString text;
        QTextStream s(&text);
        // A List that fails with a message code reports it and ends with status 1; one that fails
        // without a code is treated as no files.
        if (files.List(kListedTypes)) {
            for (files.First(); !files.Eof(); files.Next()) {
                QList<TEnvioEmpresa> employers;
                // The employers are looked up through a separate TProtocolo rather than files,
                // whose current row drives the loop.
                TProtocolo lookup;
                // A failed lookup without a message code leaves the file listed with no employers;
                // with a code the whole command stops with status 1 and prints nothing on standard
                // output.
                if (!lookup.EmployersOfFile(files.identifier, employers) && !lookup.MessageCode().isEmpty()) {
                    cli::PrintMessage(lookup.MessageCode());
                    return cli::kFailed;
                }
                QJsonArray employerRows;
                for (const TEnvioEmpresa& e : employers)
                    employerRows.append(QJsonObject{
                        {QStringLiteral("employer_type"), e.inscriptionType},
                        {QStringLiteral("employer"), Inscription(e.inscriptionType, e.inscription)},
                        {QStringLiteral("company_name"), TextOrNull(e.companyName)},
                        {QStringLiteral("total"), cli::JsonAmount(e.total)},
                        {QStringLiteral("typed_line"), TextOrNull(e.typedLine)},
                        {QStringLiteral("payment_date"), cli::JsonDate(e.paymentDate)},
                        {QStringLiteral("processing_date"), cli::JsonDate(e.processingDate)},
                    });
                // JSON rows and text lines are built side by side for every file; only one of the
                // two is printed at the end.
                rows.append(QJsonObject{
                    {QStringLiteral("file_id"), files.identifier},
                    {QStringLiteral("type"), files.fileType},
                    {QStringLiteral("description"), TextOrNull(files.typeDescription)},
                    {QStringLiteral("file_name"), TextOrNull(files.fileName)},
                    {QStringLiteral("generated"), DateTimeOrNull(files.generationDate)},
                    {QStringLiteral("protocol"), TextOrNull(files.protocolNumber)},
                    {QStringLiteral("protocol_date"), cli::JsonDate(files.protocolDate)},
                    {QStringLiteral("valid"), TextOrNull(files.validFlag)},
                    {QStringLiteral("attended"), TextOrNull(files.attendedFlag)},
                    {QStringLiteral("employers"), employerRows},
                });
                // The text shows an empty protocol as '-', where the JSON row gives null.
                s << files.identifier << "  " << files.typeDescription << "  gerado em "
                  << files.generationDate.Format(QStringLiteral("dd/MM/yyyy hh:mm:ss")) << "  protocolo "
                  << (files.protocolNumber.isEmpty() ? QStringLiteral("-") : files.protocolNumber) << '\n';
                if (!files.fileName.isEmpty())
                    s << "    " << files.fileName << '\n';
                // Employer lines use the 'type:inscription' form, for example 2:000000001234, with
                // the total in FormatAmount's form.
                for (const TEnvioEmpresa& e : employers)
                    s << "    empregador " << e.inscriptionType << ':' << Inscription(e.inscriptionType, e.inscription)
                      << ' ' << e.companyName << "  total " << FormatAmount(e.total) << '\n';
            }
        } else if (!files.MessageCode().isEmpty()) {
            cli::PrintMessage(files.MessageCode());
            return cli::kFailed;
        }
        // With no files the JSON is {"files":[]}, while text mode prints a fixed sentence instead.
        if (options.IsSet(json))
            cli::PrintJson(QJsonObject{{QStringLiteral("files"), rows}});
        else
            cli::Print(rows.isEmpty() ? QStringLiteral("Nenhum arquivo gerado.\n") : text);
    } catch (const std::exception& e) {
        // Exceptions from the queries give status 1 with the message on standard error.
        return cli::Failed(e);
    }
    return cli::kDone;
}
