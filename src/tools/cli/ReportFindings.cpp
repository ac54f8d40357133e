// zolt-cli report inconsistencies / occurrences / balances: the findings of
// an import, load or closing, the balance file's occurrences and the loaded
// balances, as PDF.
#include "movement/UnInconsistencia.h"
#include "register/BondKey.h"
#include "reports/RelInconsistencia.h"
#include "reports/RelOcorrenciaSaldo.h"
#include "reports/RelSaldo.h"
#include "reports/paint/BandedReport.h"
#include "shell/Conversions.h"
#include "tools/cli/Cli.h"
#include "tools/cli/ReportOutput.h"

#include <QRegularExpression>

namespace {

// Usage for the three report kinds. Each kind accepts only the options marked with its name here,
// and RunReportFindings enforces this.
const char* const kFindingsUsage =
    "uso: zolt-cli [--home PASTA] report inconsistencies --pdf ARQUIVO --origin N\n"
    "     zolt-cli [--home PASTA] report occurrences --pdf ARQUIVO [--bond VINCULO]\n"
    "     zolt-cli [--home PASTA] report balances --pdf ARQUIVO [--employer TIPO:INSCRICAO] [--pis PIS]\n"
    "\n"
    "Grava em PDF o relatório de inconsistências de uma carga ou do fechamento\n"
    "(inconsistencies), o relatório de ocorrências do arquivo de saldo rescisório\n"
    "(occurrences) ou o saldo para fins rescisórios carregado (balances).\n"
    "Sem dados para o relatório: a mensagem RE0086 e a saída 1.\n"
    "  --pdf ARQUIVO            arquivo PDF a gravar\n"
    "  --origin N               inconsistencies: 1 folha de pagamento, 2 arquivo de saldo\n"
    "                           rescisório, 3 fechamento, 4 arquivo de ocorrência chave de\n"
    "                           identificação, 5 arquivo de guias processadas\n"
    "  --bond VINCULO           occurrences: só o vínculo TIPO:INSCRICAO:PIS:CATEGORIA:DD/MM/AAAA\n"
    "                           (sem ele, todos os vínculos)\n"
    "  --employer TIPO:INSCR.   balances: só o empregador (tipo 1 CNPJ, 2 CEI)\n"
    "  --pis PIS                balances: o relatório por trabalhador, das contas desse PIS\n"
    "                           (sem ele, o relatório por empresa)\n";

// "TYPE:INSCRIPTION:PIS:CATEGORY:DD/MM/YYYY", as every command names a bond.
std::optional<TBondKey> ParseBond(const QString& text)
{
    // The bond must have exactly five colon-separated parts. The date DD/MM/YYYY holds no colon,
    // so "2:123:456:1:15/03/2010" splits into type, inscription, PIS, category and date.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 5)
        return std::nullopt;
    // The first two parts are joined again so the shared employer parser checks type and
    // inscription.
    const auto employer = cli::ParseEmployerOption(parts[0] + QLatin1Char(':') + parts[1]);
    // The PIS may have 1 to 11 digits and the category 1 or 2 digits.
    static const QRegularExpression pis(QStringLiteral("^\\d{1,11}$"));
    static const QRegularExpression category(QStringLiteral("^\\d{1,2}$"));
    const auto admission = cli::ParseDateOption(parts[4]);
    if (!employer || !pis.match(parts[2]).hasMatch() || !category.match(parts[3]).hasMatch() || !admission)
        return std::nullopt;
    const TBondKey key{employer->first, employer->second, ToInt64(parts[2]), ToInt(parts[3]), *admission};
    // The patterns accept zeros, so "0" as PIS or "00" as category is rejected here instead.
    if (key.pis <= 0 || key.category <= 0)
        return std::nullopt;
    return key;
}

// Returns the trimmed PIS when it has 1 to 11 digits and is positive. "00000000000" passes the
// digit test but is rejected as zero.
std::optional<qint64> ParsePis(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 11 || DigitsOnly(digits) != digits || ToInt64(digits) <= 0)
        return std::nullopt;
    return ToInt64(digits);
}

} // namespace

// Chooses a report from the single positional word, checks that only that kind's options were
// given, and builds the report inside WithDatabase.
int RunReportFindings(const QStringList& arguments)
{
    cli::Options options(kFindingsUsage);
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("arquivo"));
    const QCommandLineOption origin(QStringLiteral("origin"), QString(), QStringLiteral("n"));
    const QCommandLineOption bond(QStringLiteral("bond"), QString(), QStringLiteral("vinculo"));
    const QCommandLineOption employer(QStringLiteral("employer"), QString(), QStringLiteral("tipo:inscricao"));
    const QCommandLineOption pis(QStringLiteral("pis"), QString(), QStringLiteral("pis"));
    for (const QCommandLineOption& o : {pdf, origin, bond, employer, pis})
        options.Add(o);
    if (const auto status = options.Parse(arguments, true))
        return *status;
    const QStringList positional = options.Positional();
    // Unlike the files report, the positional word is required here, since it names the report
    // kind.
    if (positional.isEmpty())
        return options.Fail(QStringLiteral("falta o relatório: inconsistencies, occurrences ou balances"));
    if (positional.size() > 1)
        return options.Fail(QStringLiteral("argumento inesperado: ") + positional.at(1));
    const QString kind = positional.first();
    if (kind != QStringLiteral("inconsistencies") && kind != QStringLiteral("occurrences") &&
        kind != QStringLiteral("balances"))
        return options.Fail(QStringLiteral("relatório desconhecido: ") + kind);
    const QString path = options.Value(pdf).trimmed();
    if (path.isEmpty())
        return options.Fail(QStringLiteral("falta --pdf"));

    // Each filter starts empty, and only the branch for the chosen kind fills it.
    int originNumber = 0;
    std::optional<TBondKey> onlyBond;
    std::optional<std::pair<int, qint64>> onlyEmployer;
    std::optional<qint64> onlyPis;
    if (kind == QStringLiteral("inconsistencies")) {
        // Options belonging to another kind make the command fail instead of being silently
        // ignored.
        if (options.IsSet(bond) || options.IsSet(employer) || options.IsSet(pis))
            return options.Fail(QStringLiteral("inconsistencies aceita só --pdf e --origin"));
        if (!options.IsSet(origin))
            return options.Fail(QStringLiteral("falta --origin"));
        const QString n = options.Value(origin).trimmed();
        // Exactly one digit from 1 to 5, so "05" or "6" fails.
        static const QRegularExpression one(QStringLiteral("^[1-5]$"));
        if (!one.match(n).hasMatch())
            return options.Fail(QStringLiteral("--origin inválida (1 a 5): ") + options.Value(origin));
        originNumber = n.toInt();
    } else if (kind == QStringLiteral("occurrences")) {
        if (options.IsSet(origin) || options.IsSet(employer) || options.IsSet(pis))
            return options.Fail(QStringLiteral("occurrences aceita só --pdf e --bond"));
        // Without --bond, onlyBond stays empty and Build receives no bond filter.
        if (options.IsSet(bond)) {
            onlyBond = ParseBond(options.Value(bond));
            if (!onlyBond)
                return options.Fail(QStringLiteral("--bond inválido: ") + options.Value(bond));
        }
    } else {
        if (options.IsSet(origin) || options.IsSet(bond))
            return options.Fail(QStringLiteral("balances aceita só --pdf, --employer e --pis"));
        // --employer and --pis are independent; either, both or neither may be given.
        if (options.IsSet(employer)) {
            onlyEmployer = cli::ParseEmployerOption(options.Value(employer));
            if (!onlyEmployer)
                return options.Fail(QStringLiteral("--employer inválido: ") + options.Value(employer));
        }
        if (options.IsSet(pis)) {
            onlyPis = ParsePis(options.Value(pis));
            if (!onlyPis)
                return options.Fail(QStringLiteral("--pis inválido: ") + options.Value(pis));
        }
    }

    return cli::WithDatabase([&]() -> int {
        if (kind == QStringLiteral("inconsistencies")) {
            TRelInconsistencia report;
            std::optional<TReportModel> model = report.Build(originNumber);
            return cli::WriteListReport(std::move(model), report.MessageCode(), path);
        }
        if (kind == QStringLiteral("occurrences")) {
            TRelOcorrenciaSaldo report;
            std::optional<TReportModel> model = report.Build(onlyBond);
            return cli::WriteListReport(std::move(model), report.MessageCode(), path);
        }
        // A PIS selects the per-worker report, with the employer as an optional second filter.
        // Otherwise the per-company report gets a list that is empty when --employer is absent.
        if (onlyPis) {
            TRelSaldoTrabalhador report;
            TRelSaldoTrabalhador::TSelection selection;
            selection.pis = *onlyPis;
            selection.employer = onlyEmployer;
            std::optional<TReportModel> model = report.Build(selection);
            return cli::WriteListReport(std::move(model), report.MessageCode(), path);
        }
        TRelSaldoEmpresa report;
        std::vector<std::pair<int, qint64>> employers;
        if (onlyEmployer)
            employers.push_back(*onlyEmployer);
        std::optional<TReportModel> model = report.Build(employers);
        return cli::WriteListReport(std::move(model), report.MessageCode(), path);
    });
}
