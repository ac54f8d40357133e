#include "tools/cli/Cli.h"

int RunRequestResend(const QStringList& arguments)
{
    Q_UNUSED(arguments);
    return cli::Usage(QStringLiteral("comando ainda não disponível"), "");
}
