#include "tools/cli/Cli.h"

int RunLoadGuides(const QStringList&)
{
    return cli::Usage(QStringLiteral("ainda não disponível"), "");
}

int RunLoadResendNotice(const QStringList&)
{
    return cli::Usage(QStringLiteral("ainda não disponível"), "");
}

