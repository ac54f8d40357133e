#include "tools/cli/Cli.h"

int RunRequestBalances(const QStringList&)
{
    return cli::Usage(QStringLiteral("ainda não disponível"), "");
}

