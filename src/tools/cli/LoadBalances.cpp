#include "tools/cli/Cli.h"

int RunLoadBalances(const QStringList&)
{
    return cli::Usage(QStringLiteral("ainda não disponível"), "");
}

