// zolt-cli report register: the register's conference lists as PDF: the
// employers, the workers of chosen employers in a chosen order, or the
// registration changes the bank's balance file caused.
#include "register/unEmpresa.h"
#include "reports/RelCadastro.h"
#include "reports/paint/BandedReport.h"
#include "tools/cli/Cli.h"
#include "tools/cli/ReportOutput.h"

#include <cstdio>

namespace {

// Usage text. --employer and --order apply only to the workers list, and RunReportRegister rejects
// them for the others.
const char* const kRegisterUsage =
    "uso: zolt-cli [--home PASTA] report register --pdf ARQUIVO [--list employers|workers|changes]\n"
    "                                  [--employer TIPO:INSCRICAO ...] [--order COLUNA[,COLUNA...]]\n"
    "\n"
    "Grava em PDF uma relação do cadastro: as empresas (employers, o padrão), os\n"
    "trabalhadores das empresas escolhidas (workers) ou as alterações cadastrais\n"
    "informadas pela MOLVI (changes). Sem dados para o relatório: RE0086 e nada gravado.\n"
    "  --pdf ARQUIVO            arquivo PDF a gravar\n"
    "  --list LISTA             employers, workers ou changes\n"
    "  --employer TIPO:INSCR.   workers: só os trabalhadores do empregador (tipo 1 CNPJ,\n"
    "                           2 CEI); pode ser repetido; sem ele, todos os empregadores\n"
    "  --order COLUNAS          workers: a ordem dos trabalhadores em cada empresa, colunas\n"
    "                           separadas por vírgula ou --order repetido: name (nome),\n"
    "                           pis, admission (admissão), category (categoria), option\n"
    "                           (data de opção), movement (data de movimentação);\n"
    "                           sem ele, pelo nome\n";

// The list chosen with --list; Employers is used when the option is absent.
enum class List { Employers, Workers, Changes };

// Builds the model for the chosen list and takes the message code from the report that built it. A
// missing model prints that code; otherwise the report is drawn and written to pdf.
int Print(List list, const QString& pdf, const TRelTrabalhadores::TSelection& selection)
{
    std::optional<TReportModel> model;
    QString code;
    if (list == List::Employers) {
        TRelEmpresas report;
        model = report.Build();
        code = report.MessageCode();
    } else if (list == List::Workers) {
        // A mistyped employer would otherwise vanish silently among the others.
        for (const TChaveEmpresa& key : selection.employers) {
            TEmpresa employer;
            // A failed lookup exits with the employer's own message code.
            if (!employer.FindEmployer(key.first, key.second))
                return cli::NothingToPrint(employer.MessageCode());
            // A record that is found but has a different type or number from the key counts as not
            // registered, and the command exits with kFailed.
            if (employer.inscriptionType != key.first || employer.InscriptionNumber() != key.second) {
                std::fprintf(stderr, "zolt-cli: empregador não cadastrado: %d:%lld\n", key.first,
                             static_cast<long long>(key.second));
                return cli::kFailed;
            }
        }
        TRelTrabalhadores report;
        model = report.Build(selection);
        code = report.MessageCode();
    } else {
        TRelAlteracaoCadastral report;
        model = report.Build();
        code = report.MessageCode();
    }
    // When no list has data, or the builder fails, the result is "RE" plus the code, with RE0086
    // when the code is empty.
    if (!model)
        return cli::NothingToPrint(code);
    TBandedReport document(std::move(*model));
    document.Prepare();
    return cli::WriteReportPdf(document, pdf);
}

} // namespace

// Parses and checks every option, gathers the employers and sort columns into the selection, then
// opens the database and prints the chosen list.
int RunReportRegister(const QStringList& arguments)
{
    cli::Options options(kRegisterUsage);
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("arquivo"));
    const QCommandLineOption listOption(QStringLiteral("list"), QString(), QStringLiteral("lista"));
    const QCommandLineOption employer(QStringLiteral("employer"), QString(), QStringLiteral("tipo:inscricao"));
    const QCommandLineOption order(QStringLiteral("order"), QString(), QStringLiteral("colunas"));
    for (const QCommandLineOption& o : {pdf, listOption, employer, order})
        options.Add(o);
    if (const auto status = options.Parse(arguments, true))
        return *status;
    const QStringList positional = options.Positional();
    if (positional.size() > 1)
        return options.Fail(QStringLiteral("argumento inesperado: ") + positional.at(1));
    if (options.Value(pdf).trimmed().isEmpty())
        return options.Fail(QStringLiteral("falta --pdf"));

    List list = List::Employers;
    // The name is trimmed. An explicit "employers" keeps the default; any other unknown word
    // fails.
    const QString listName = options.Value(listOption).trimmed();
    if (options.IsSet(listOption)) {
        if (listName == QStringLiteral("workers"))
            list = List::Workers;
        else if (listName == QStringLiteral("changes"))
            list = List::Changes;
        else if (listName != QStringLiteral("employers"))
            return options.Fail(QStringLiteral("--list inválido: ") + options.Value(listOption));
    }
    // Checked after the list is chosen, so these options are refused for employers and changes.
    if (list != List::Workers && (options.IsSet(employer) || options.IsSet(order)))
        return options.Fail(QStringLiteral("--employer e --order são da lista workers"));

    TRelTrabalhadores::TSelection selection;
    // --employer may be repeated, and each value is trimmed and parsed. The first invalid one
    // stops the command.
    for (const QString& text : options.Values(employer)) {
        const auto key = cli::ParseEmployerOption(text.trimmed());
        if (!key)
            return options.Fail(QStringLiteral("--employer inválido: ") + text);
        selection.employers.push_back(*key);
    }
    // Columns may come comma-separated, repeated, or both. "--order name,pis" and "--order name
    // --order pis" give the same order. One unknown word fails the whole option.
    for (const QString& text : options.Values(order)) {
        for (const QString& word : text.split(QLatin1Char(','))) {
            const auto column = TRelTrabalhadores::OrderOfWord(word.trimmed());
            if (!column)
                return options.Fail(QStringLiteral("--order inválido: ") + text);
            selection.order.push_back(*column);
        }
    }

    // Open returns a nonzero status when the database cannot be opened, and that status becomes
    // the exit code.
    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    // Any std::exception thrown while building or writing is turned into the command's failure
    // status by cli::Failed.
    try {
        return Print(list, options.Value(pdf), selection);
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
}
