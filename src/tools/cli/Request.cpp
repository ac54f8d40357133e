// zolt-cli request: the requests the program sends to the bank, each written
// and sealed as the main window's "Gerar" menu writes it.
#include "tools/cli/Cli.h"

#include <cstdio>

namespace {

// Usage for the request command. It lists both subcommands and their options.
const char* const kRequestUsage = "uso: zolt-cli [--home PASTA] request SUBCOMANDO [OPÇÕES]\n"
                                  "\n"
                                  "Subcomandos:\n"
                                  "  balances --output PASTA [--employer TIPO:INSCRICAO]\n"
                                  "      solicitação de saldo rescisório dos vínculos do cadastro, no seu envelope\n"
                                  "  resend --output PASTA --guide TIPO:INSCRICAO:DD/MM/AAAA:LINHA_DIGITAVEL...\n"
                                  "      solicitação de reenvio de guias processadas na MOLVI, no seu envelope\n";

} // namespace

// Sends the first argument to the subcommand runner, which gets the remaining arguments. --help or
// -h prints the usage to stdout and returns kDone. A missing or unknown subcommand goes through
// cli::Usage with the reason.
int RunRequest(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return cli::Usage(QStringLiteral("falta o subcomando"), kRequestUsage);
    const QString sub = arguments.first();
    if (sub == QStringLiteral("--help") || sub == QStringLiteral("-h")) {
        std::fputs(kRequestUsage, stdout);
        return cli::kDone;
    }
    if (sub == QStringLiteral("balances"))
        return RunRequestBalances(arguments.mid(1));
    if (sub == QStringLiteral("resend"))
        return RunRequestResend(arguments.mid(1));
    return cli::Usage(QStringLiteral("subcomando desconhecido: ") + sub, kRequestUsage);
}
