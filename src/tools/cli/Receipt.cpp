// zolt-cli receipt attach: the bank's protocol receipt of a transmitted file.
#include "files/out/ProtocolReceipt.h"
#include "tools/cli/Cli.h"

const char* const kReceiptUsage =
    "uso: zolt-cli [--home PASTA] receipt attach ARQUIVO --file-id IDENTIFICADOR [--yes | --no]\n"
    "\n"
    "Anexa o recibo de protocolo do banco (XML assinado) ao arquivo gerado que ele\n"
    "identifica. Um recibo de outro arquivo é recusado.\n"
    "  --file-id ID   identificador do arquivo gerado (30 dígitos)\n"
    "  --yes          substitui um protocolo diferente já anexado ao arquivo\n"
    "  --no           mantém o protocolo já anexado (o padrão)\n";

// Runs "receipt attach FILE --file-id ID". It checks every argument before opening the database,
// so a usage error never touches it. It then hands the receipt path and the trimmed identifier to
// AttachProtocolReceipt and turns the outcome into a message and an exit status.
int RunReceipt(const QStringList& arguments)
{
    cli::Options options(kReceiptUsage);
    const QCommandLineOption fileId(QStringLiteral("file-id"), QString(), QStringLiteral("id"));
    const QCommandLineOption yes(QStringLiteral("yes"));
    const QCommandLineOption no(QStringLiteral("no"));
    options.Add(fileId);
    options.Add(yes);
    options.Add(no);
    // When Parse returns a value, the run ends at once with that value as its status. Otherwise
    // Parse returns empty and the checks go on.
    if (const auto status = options.Parse(arguments, true))
        return *status;
    const QStringList positional = options.Positional();
    if (positional.isEmpty() || positional.first() != QStringLiteral("attach"))
        return options.Fail(positional.isEmpty() ? QStringLiteral("falta o subcomando attach")
                                                 : QStringLiteral("subcomando desconhecido: ") + positional.first());
    // Exactly two positionals are accepted: "attach" and the receipt path. With three or more, the
    // message names the first extra one, at index 2.
    if (positional.size() != 2)
        return options.Fail(positional.size() < 2 ? QStringLiteral("falta o arquivo do recibo")
                                                  : QStringLiteral("argumento inesperado: ") + positional.at(2));
    if (!options.IsSet(fileId) || options.Value(fileId).trimmed().isEmpty())
        return options.Fail(QStringLiteral("falta --file-id"));
    if (options.IsSet(yes) && options.IsSet(no))
        return options.Fail(QStringLiteral("--yes e --no juntos"));

    cli::ProgramDatabase database;
    // A nonzero status from Open becomes the exit status, and nothing is attached.
    if (const int status = database.Open())
        return status;
    // --yes maps to Yes, --no to No, and neither to Default. Both together were rejected above, so
    // only one of the first two branches can apply.
    cli::AnsweringInteraction answers(options.IsSet(yes)  ? cli::Answer::Yes
                                      : options.IsSet(no) ? cli::Answer::No
                                                          : cli::Answer::Default);
    try {
        const TReceiptResult r = AttachProtocolReceipt(positional.at(1), options.Value(fileId).trimmed());
        // Kept means the file already had a different protocol that stayed, and it still counts as
        // a failure. Refused prints the receipt's message code with the "FE" prefix. NoFile leaves
        // the switch and ends in the usage failure below.
        switch (r.outcome) {
        case TReceiptOutcome::Attached:
            cli::Print(QStringLiteral("Recibo anexado ao arquivo %1.\n").arg(r.identifier));
            return cli::kDone;
        case TReceiptOutcome::Kept:
            std::fprintf(stderr, "zolt-cli: o arquivo %s já tem outro protocolo, que foi mantido\n",
                         r.identifier.toUtf8().constData());
            return cli::kFailed;
        case TReceiptOutcome::Refused:
            cli::PrintMessage(QStringLiteral("FE") + r.messageCode);
            return cli::kFailed;
        case TReceiptOutcome::NoFile:
            break;
        }
        return options.Fail(QStringLiteral("falta o arquivo do recibo"));
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
}
