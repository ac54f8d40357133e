// zolt-cli load: the bank's answers, each loaded as the main window's "Carga"
// menu loads it, without its progress window.
#include "tools/cli/Cli.h"

#include <cstdio>

namespace {

// Printed both as the answer to --help on standard output and after a usage error, so the same
// text covers both cases.
const char* const kLoadUsage = "uso: zolt-cli [--home PASTA] load SUBCOMANDO ARQUIVO [OPÇÕES]\n"
                               "\n"
                               "Subcomandos:\n"
                               "  guides ARQUIVO          arquivo de guias processadas devolvido pelo banco\n"
                               "  resend-notice ARQUIVO   aviso de reenvio rejeitado\n"
                               "  balances ARQUIVO        arquivo de saldo rescisório\n"
                               "  keys ARQUIVO            arquivo de ocorrência de chave de identificação\n"
                               "  indexes ARQUIVO         pacote de índices do KAVO\n"
                               "  institutions [ARQUIVO]  instituições consignatárias (sem ARQUIVO, baixadas)\n"
                               "Com inconsistências a saída é 1 e elas são listadas (linha, código, texto).\n";

// One entry of the dispatch table: the word typed after "load" and the handler that receives the
// arguments that follow it.
struct Subcommand {
    const char* name;
    int (*run)(const QStringList& arguments);
};

// RunLoad searches this table in order with an exact, case-sensitive comparison. Each name appears
// once, so reordering the entries does not change which handler runs.
const Subcommand kSubcommands[] = {
    {"guides", RunLoadGuides},     {"resend-notice", RunLoadResendNotice},
    {"balances", RunLoadBalances}, {"keys", RunLoadKeys},
    {"indexes", RunLoadIndexes},   {"institutions", RunLoadInstitutions},
};

} // namespace

int RunLoad(const QStringList& arguments)
{
    // With no subcommand the usage text is reported as an error status rather than as help.
    if (arguments.isEmpty())
        return cli::Usage(QStringLiteral("falta o subcomando"), kLoadUsage);
    const QString sub = arguments.first();
    if (sub == QStringLiteral("--help") || sub == QStringLiteral("-h")) {
        std::fputs(kLoadUsage, stdout);
        return cli::kDone;
    }
    // The subcommand word is dropped before the handler runs, so "load guides a.txt" hands
    // RunLoadGuides just ["a.txt"].
    for (const Subcommand& s : kSubcommands)
        if (sub == QLatin1String(s.name))
            return s.run(arguments.mid(1));
    return cli::Usage(QStringLiteral("subcomando desconhecido: ") + sub, kLoadUsage);
}
