// zolt-cli request balances: the balance request file for the bonds of the
// register, written and sealed as the balance request form sends it, with
// the save dialog answered by --output.
#include "files/out/unSolicitacaoSaldo.h"
#include "shell/Conversions.h"
#include "tools/cli/Cli.h"
#include "tools/cli/SaveIntoFolder.h"

#include <QDir>
#include <QJsonObject>
#include <cstdio>

namespace {

// Usage text. The envelope name and the --json flag described here are the ones RunRequestBalances
// handles.
const char* const kBalancesUsage =
    "uso: zolt-cli [--home PASTA] request balances --output PASTA [--employer TIPO:INSCRICAO] [--json]\n"
    "\n"
    "Gera a solicitação de saldo rescisório dos vínculos com dados de rescisão do\n"
    "cadastro (de todos os empregadores, ou do empregador dado), registra o arquivo\n"
    "e grava o envelope SolicitacaoIS.ZKF em PASTA.\n"
    "  --output PASTA              pasta do envelope\n"
    "  --employer TIPO:INSCRICAO   só os vínculos do empregador (1 = CNPJ, 2 = CEI)\n"
    "  --json                      resultado em JSON\n";

} // namespace

// Checks the output folder and the optional employer before touching the database. It then gathers
// the bonds, writes the request and reports the result as text or JSON.
int RunRequestBalances(const QStringList& arguments)
{
    cli::Options options(kBalancesUsage);
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("pasta"));
    const QCommandLineOption employerOption(QStringLiteral("employer"), QString(), QStringLiteral("empregador"));
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(output);
    options.Add(employerOption);
    options.Add(json);
    if (const auto status = options.Parse(arguments))
        return *status;
    // The folder is not trimmed; only an empty value is rejected.
    const QString folder = options.Value(output);
    if (folder.isEmpty())
        return options.Fail(QStringLiteral("falta --output PASTA"));
    // Checking the folder first means a bad path fails before any record is read.
    if (!QDir(folder).exists())
        return options.Fail(QStringLiteral("a pasta de --output não existe: ") + folder);
    std::optional<std::pair<int, qint64>> employer;
    if (options.IsSet(employerOption)) {
        employer = cli::ParseEmployerOption(options.Value(employerOption));
        if (!employer)
            return options.Fail(QStringLiteral("empregador inválido (use TIPO:INSCRICAO, tipo 1 ou 2): ") +
                                options.Value(employerOption));
    }

    return cli::WithDatabase([&] {
        const TArrRegRegistro records = BalanceRequestRecords(employer);
        // With no eligible bonds, nothing is written. The command explains on stderr, shows
        // message SS0088 and returns kFailed.
        if (records.empty()) {
            std::fprintf(stderr, "zolt-cli: nenhum vínculo com dados de rescisão para solicitar saldo%s\n",
                         employer ? " deste empregador" : "");
            cli::PrintMessage(QStringLiteral("SS0088"));
            return cli::kFailed;
        }
        // Created before Request and kept for the whole call, since, as the header says, it is
        // what answers the save step with folder.
        cli::SaveIntoFolder save(folder);
        TSolicitacaoSaldoRecisorio request;
        // On failure, --json gets requested false and the result code. The stderr line is printed
        // either way, and "SS" plus the code is shown only when the code is not empty.
        if (!request.Request(records)) {
            const QString code = request.LastResult();
            if (options.IsSet(json))
                cli::PrintJson(QJsonObject{{QStringLiteral("requested"), false}, {QStringLiteral("result"), code}});
            std::fprintf(stderr, "zolt-cli: solicitação de saldo não gerada (%s)\n", code.toUtf8().constData());
            if (!code.isEmpty())
                cli::PrintMessage(QStringLiteral("SS") + code);
            return cli::kFailed;
        }
        // On success, the envelope path, file identifier and employer and worker counts are
        // printed as JSON or as labeled lines.
        if (options.IsSet(json))
            cli::PrintJson(QJsonObject{{QStringLiteral("requested"), true},
                                       {QStringLiteral("envelope"), request.SavedFile()},
                                       {QStringLiteral("file_identifier"), request.FileIdentifier()},
                                       {QStringLiteral("employers"), request.EmployerCount()},
                                       {QStringLiteral("workers"), request.WorkerCount()}});
        else
            cli::Print(QStringLiteral("Envelope: ") + request.SavedFile() + QStringLiteral("\nIdentificador: ") +
                       request.FileIdentifier() + QStringLiteral("\nEmpregadores: ") +
                       QString::number(request.EmployerCount()) + QStringLiteral("\nTrabalhadores: ") +
                       QString::number(request.WorkerCount()) + QStringLiteral("\n"));
        return cli::kDone;
    });
}
