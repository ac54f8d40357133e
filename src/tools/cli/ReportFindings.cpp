#include "tools/cli/Cli.h"

int RunReportFindings(const QStringList& arguments)
{
    Q_UNUSED(arguments);
    return cli::Usage(QStringLiteral("comando ainda não disponível"), "");
}
