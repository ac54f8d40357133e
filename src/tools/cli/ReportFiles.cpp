#include "tools/cli/Cli.h"

int RunReportFiles(const QStringList& arguments)
{
    Q_UNUSED(arguments);
    return cli::Usage(QStringLiteral("comando ainda não disponível"), "");
}
