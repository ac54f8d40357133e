// zolt-cli report: the printed collection guides and workers' statements, as PDF.
#include "calc/unGuia.h"
#include "movement/unHomologacao.h"
#include "reports/RelGuia.h"
#include "reports/RelGuiaTrabalhador.h"
#include "reports/RelOcorrenciaChave.h"
#include "reports/paint/BandedReport.h"
#include "reports/paint/GuideDocument.h"
#include "reports/paint/StatementDocument.h"
#include "shell/Conversions.h"
#include "tools/cli/Cli.h"
#include "tools/cli/ReportOutput.h"

#include <cstdio>

namespace {

// The usage lists the register, inconsistencies, occurrences, balances and files reports too.
// RunReport sends those to their own runners before this parser is built, so only guide, statement
// and homologation are parsed against these options.
const char* const kReportUsage =
    "uso: zolt-cli [--home PASTA] report guide --pdf ARQUIVO --file-id ID [--employer TIPO:INSCRICAO]\n"
    "     zolt-cli [--home PASTA] report statement --pdf ARQUIVO --typed-line LINHA [--pis PIS]\n"
    "     zolt-cli [--home PASTA] report homologation --pdf ARQUIVO [--file-number N]\n"
    "     zolt-cli [--home PASTA] report register --pdf ARQUIVO [--list employers|workers|changes] ...\n"
    "     zolt-cli [--home PASTA] report inconsistencies --pdf ARQUIVO --origin N\n"
    "     zolt-cli [--home PASTA] report occurrences --pdf ARQUIVO [--bond VINCULO]\n"
    "     zolt-cli [--home PASTA] report balances --pdf ARQUIVO [--employer TIPO:INSCRICAO] [--pis PIS]\n"
    "     zolt-cli [--home PASTA] report files --pdf ARQUIVO --type 3|6|7|9 [--protocol P] [--file-id ID]\n"
    "\n"
    "Grava em PDF as guias de recolhimento rescisório dos empregadores de um arquivo\n"
    "gerado (guide), o demonstrativo de cada trabalhador de uma guia (statement), as\n"
    "ocorrências de um arquivo chave identificação (homologation), as relações do\n"
    "cadastro (register), as inconsistências de uma carga ou do fechamento\n"
    "(inconsistencies), as ocorrências do arquivo saldo rescisório (occurrences), os\n"
    "saldos (balances) e os arquivos gerados para envio (files); cada um destes\n"
    "mostra as suas opções com --help.\n"
    "  --pdf ARQUIVO            arquivo PDF a gravar\n"
    "  --file-id ID             identificador do arquivo gerado (30 dígitos)\n"
    "  --employer TIPO:INSCR.   só as guias do empregador (tipo 1 CNPJ, 2 CEI)\n"
    "  --typed-line LINHA       linha digitável da guia (48 dígitos) ou o código de barras (44)\n"
    "  --pis PIS                só o demonstrativo do trabalhador\n"
    "  --file-number N          homologation: o arquivo de ocorrência carregado com esse número\n"
    "                           (sem ele, o último carregado)\n";

// A message of the guide consultation, whose prefix the guides' messages carry.
int GuideMessage(const QString& code)
{
    // The guide consultation's code gets the "GR" prefix. The function always returns kFailed, so
    // callers can return its result directly.
    cli::PrintMessage(QStringLiteral("GR") + code);
    return cli::kFailed;
}

// Lists the file's guides, optionally for one employer. It then selects every listed guide by its
// typed line, loads them and writes the guide document.
int Guides(const QString& pdf, const QString& fileId, const std::optional<std::pair<int, qint64>>& employer)
{
    TRelGuia report;
    const std::vector<TGuiaListada> list = report.GuidesOfFile(fileId, employer);
    // The message code is checked before emptiness, so a consultation error is reported as its own
    // message rather than as "nenhuma guia".
    if (!report.MessageCode().isEmpty())
        return GuideMessage(report.MessageCode());
    if (list.empty()) {
        std::fprintf(stderr, "zolt-cli: nenhuma guia do arquivo %s\n", fileId.toUtf8().constData());
        return cli::kFailed;
    }
    QStringList selection;
    for (const TGuiaListada& l : list)
        selection << l.typedLine;
    // A failed load is reported through the report's message code, which goes through GuideMessage
    // even if it is empty.
    if (!report.Load(selection, list))
        return GuideMessage(report.MessageCode());
    TGuideDocument document(report.Guides(), report.Version());
    document.Prepare();
    return cli::WriteReportPdf(document, pdf, QStringLiteral("guia(s) gravado(s)"));
}

// Loads the workers' statements of the guide with the given typed line. A failed load reports the
// message code when there is one, and otherwise that no guide has that line.
int Statements(const QString& pdf, const QString& typedLine, std::optional<qint64> pis)
{
    TRelGuiaTrabalhador report;
    if (!report.Load(typedLine)) {
        if (!report.MessageCode().isEmpty())
            return GuideMessage(report.MessageCode());
        std::fprintf(stderr, "zolt-cli: nenhuma guia com a linha digitável %s\n", typedLine.toUtf8().constData());
        return cli::kFailed;
    }
    // The PIS filter runs before the emptiness check, so a PIS that is not on the guide ends with
    // "nenhum trabalhador na guia".
    if (pis)
        report.KeepPis(*pis);
    if (report.Statements().empty()) {
        std::fprintf(stderr, "zolt-cli: nenhum trabalhador na guia %s\n", typedLine.toUtf8().constData());
        return cli::kFailed;
    }
    TStatementDocument document(report.Statements(), report.Version());
    document.Prepare();
    return cli::WriteReportPdf(document, pdf, QStringLiteral("demonstrativo(s) gravado(s)"));
}

// The occurrence report of one loaded identification-key file.
int Homologation(const QString& pdf, const QString& fileNumber)
{
    // Without a number, it walks every loaded identification-key file to the end and keeps the
    // identifier of the last one in iteration order. If LoadAll succeeds with no rows, the number
    // stays empty and is passed to Build as is.
    QString number = fileNumber;
    if (number.isEmpty()) {
        TResponsavelHmlgo files;
        if (!files.LoadAll()) {
            // When the load gives no message code, a fixed "RE" code is printed instead, so the
            // user always gets a message.
            cli::PrintMessage(QStringLiteral("RE") +
                              (files.MessageCode().isEmpty() ? QStringLiteral("0087") : files.MessageCode()));
            return cli::kFailed;
        }
        for (files.First(); !files.Eof(); files.Next())
            number = files.identifier;
    }
    TRelOcorrenciaChave report;
    // Only the file number is filled in. The other four fields of the selection are left empty.
    std::optional<TReportModel> model = report.Build({number, {}, {}, {}, {}});
    if (!model) {
        cli::PrintMessage(QStringLiteral("RE") +
                          (report.MessageCode().isEmpty() ? QStringLiteral("0087") : report.MessageCode()));
        return cli::kFailed;
    }
    TBandedReport document(std::move(*model));
    document.Prepare();
    return cli::WriteReportPdf(document, pdf, QStringLiteral("página(s) gravado(s)"));
}

} // namespace

// Only the first raw argument is looked at before parsing. The findings, register and files
// reports are therefore routed only when their name comes first in arguments.
int RunReport(const QStringList& arguments)
{
    // The register, findings and file reports parse their own selection.
    const QString first = arguments.isEmpty() ? QString() : arguments.first();
    if (first == QStringLiteral("inconsistencies") || first == QStringLiteral("occurrences") ||
        first == QStringLiteral("balances"))
        return RunReportFindings(arguments);
    if (first == QStringLiteral("register"))
        return RunReportRegister(arguments);
    if (first == QStringLiteral("files"))
        return RunReportFiles(arguments);
    cli::Options options(kReportUsage);
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("arquivo"));
    const QCommandLineOption fileId(QStringLiteral("file-id"), QString(), QStringLiteral("id"));
    const QCommandLineOption employer(QStringLiteral("employer"), QString(), QStringLiteral("tipo:inscricao"));
    const QCommandLineOption typedLine(QStringLiteral("typed-line"), QString(), QStringLiteral("linha"));
    const QCommandLineOption pis(QStringLiteral("pis"), QString(), QStringLiteral("pis"));
    const QCommandLineOption fileNumber(QStringLiteral("file-number"), QString(), QStringLiteral("n"));
    // All six options go on one parser shared by guide, statement and homologation. The checks
    // below reject any option that belongs to a different report.
    for (const QCommandLineOption& o : {pdf, fileId, employer, typedLine, pis, fileNumber})
        options.Add(o);
    if (const auto status = options.Parse(arguments, true))
        return *status;
    const QStringList positional = options.Positional();
    if (positional.isEmpty())
        return options.Fail(QStringLiteral("falta o relatório"));
    // Exactly one positional, the report kind, is allowed.
    if (positional.size() > 1)
        return options.Fail(QStringLiteral("argumento inesperado: ") + positional.at(1));
    const QString kind = positional.first();
    if (kind != QStringLiteral("guide") && kind != QStringLiteral("statement") &&
        kind != QStringLiteral("homologation"))
        return options.Fail(QStringLiteral("relatório desconhecido: ") + kind);
    // Every kind needs --pdf, and a value of only spaces counts as missing.
    if (options.Value(pdf).trimmed().isEmpty())
        return options.Fail(QStringLiteral("falta --pdf"));
    if (kind == QStringLiteral("homologation")) {
        // Homologation accepts only --pdf and --file-number.
        if (options.IsSet(fileId) || options.IsSet(employer) || options.IsSet(typedLine) || options.IsSet(pis))
            return options.Fail(QStringLiteral("homologation aceita só --pdf e --file-number"));
        const QString number = options.Value(fileNumber).trimmed();
        // A given --file-number must be non-empty after trimming and equal to its own DigitsOnly
        // form. Without the option, number stays empty and Homologation picks the last loaded
        // file.
        if (options.IsSet(fileNumber) && (number.isEmpty() || DigitsOnly(number) != number))
            return options.Fail(QStringLiteral("--file-number inválido: ") + options.Value(fileNumber));
        // The database is opened only after the arguments are valid, and it stays open while the
        // report is built.
        cli::ProgramDatabase database;
        if (const int status = database.Open())
            return status;
        try {
            return Homologation(options.Value(pdf), number);
        } catch (const std::exception& e) {
            return cli::Failed(e);
        }
    }
    // From here on the kind is guide or statement, and neither takes --file-number.
    if (options.IsSet(fileNumber))
        return options.Fail(QStringLiteral("--file-number é do relatório homologation"));

    std::optional<std::pair<int, qint64>> onlyEmployer;
    std::optional<qint64> onlyPis;
    if (kind == QStringLiteral("guide")) {
        if (options.IsSet(typedLine) || options.IsSet(pis))
            return options.Fail(QStringLiteral("--typed-line e --pis são do relatório statement"));
        if (options.Value(fileId).trimmed().isEmpty())
            return options.Fail(QStringLiteral("falta --file-id"));
        if (options.IsSet(employer)) {
            // ParseEmployerOption returns an empty optional for text it cannot parse, and that
            // ends in a usage failure.
            onlyEmployer = cli::ParseEmployerOption(options.Value(employer));
            if (!onlyEmployer)
                return options.Fail(QStringLiteral("--employer inválido: ") + options.Value(employer));
        }
    } else {
        if (options.IsSet(fileId) || options.IsSet(employer))
            return options.Fail(QStringLiteral("--file-id e --employer são do relatório guide"));
        // Whatever KeyOf returns must be 48 characters long, and DigitsOnly must keep all 48. When
        // --typed-line is absent the same check fails and is reported as missing instead of
        // invalid.
        const QString key = TGuiaEmpresa::KeyOf(options.Value(typedLine));
        if (DigitsOnly(key).size() != 48 || key.size() != 48)
            return options.Fail(options.IsSet(typedLine)
                                    ? QStringLiteral("--typed-line inválida: ") + options.Value(typedLine)
                                    : QStringLiteral("falta --typed-line"));
        if (options.IsSet(pis)) {
            const QString digits = options.Value(pis).trimmed();
            // A PIS must be 1 to 11 digits with a positive value. For example, "00000000000"
            // passes the length and digit checks but ToInt64 gives 0, so it is refused.
            if (digits.isEmpty() || digits.size() > 11 || DigitsOnly(digits) != digits || ToInt64(digits) <= 0)
                return options.Fail(QStringLiteral("--pis inválido: ") + options.Value(pis));
            onlyPis = ToInt64(digits);
        }
    }

    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    try {
        if (kind == QStringLiteral("guide"))
            return Guides(options.Value(pdf), options.Value(fileId).trimmed(), onlyEmployer);
        // KeyOf is applied to the raw option again, so Statements gets the same 48-character key
        // that was checked above.
        return Statements(options.Value(pdf), TGuiaEmpresa::KeyOf(options.Value(typedLine)), onlyPis);
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
}
