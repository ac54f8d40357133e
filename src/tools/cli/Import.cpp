// zolt-cli import: the payroll import of the main window's "&Importar Folha"
// without its progress window. The same operation runs in the foreground;
// with findings nothing is written and the findings are the answer.
#include "files/in/unArqFolha.h"
#include "files/out/unSolicitacaoSaldo.h"
#include "movement/UnInconsistencia.h"
#include "shell/Conversions.h"
#include "shell/Lists.h"
#include "shell/LongOperation.h"
#include "tools/cli/Cli.h"
#include "tools/cli/SaveIntoFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <unistd.h>

namespace {

// Shown for --help at either level and after usage errors of the import command.
const char* const kImportUsage = "uso: zolt-cli [--home PASTA] import payroll ARQUIVO [--yes --output PASTA] [--json]\n"
                                 "\n"
                                 "Importa o arquivo da folha (ZOLT.RE): responsável, empregadores, trabalhadores,\n"
                                 "vínculos, dados de rescisão e complementos de saldo, tudo ou nada.\n"
                                 "Com inconsistências nada é gravado e elas são listadas (linha, código, texto);\n"
                                 "ficam também em findings --origin 1.\n"
                                 "  --yes            depois da importação, gera a solicitação de saldo rescisório\n"
                                 "                   dos trabalhadores importados\n"
                                 "  --output PASTA   pasta do envelope da solicitação (com --yes)\n"
                                 "  --json           resultado em JSON\n";

// The gauge only where someone watches it.
class QuietSink final : public IProgressSink {
public:
    // Every progress call is discarded.
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void Advance() override {}
    void SetStatus(const QString&) override {}
    void SetStep(int) override {}
    // Never asks to cancel, so nothing cancels the import from this sink.
    bool Cancelled() const override { return false; }
};

// Trims before testing, so a result code made only of spaces becomes null.
QJsonValue TextOrNull(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
}

int RunPayroll(const QStringList& arguments)
{
    cli::Options options(kImportUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption yes(QStringLiteral("yes"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("pasta"));
    options.Add(json);
    options.Add(yes);
    options.Add(output);
    // Positional arguments are allowed because the payroll file is one; their count is checked
    // below.
    if (const auto status = options.Parse(arguments, true))
        return *status;
    // --yes answers the balance request question; where to save it has no
    // default.
    if (options.IsSet(yes) != options.IsSet(output))
        return options.Fail(QStringLiteral("--yes e --output PASTA andam juntos"));
    // Empty when --output is absent; it is only checked when given.
    const QString folder = options.Value(output);
    // An empty --output or a folder that does not exist is a usage error, caught before the
    // database is opened.
    if (options.IsSet(output) && (folder.isEmpty() || !QDir(folder).exists()))
        return options.Fail(QStringLiteral("a pasta de --output não existe: ") + folder);
    // Exactly one file is taken, and its name must be ZOLT.RE in any letter case: dados/zolt.re
    // passes, dados/ZOLT.TXT does not; the folder part is not checked.
    const QStringList files = options.Positional();
    if (files.isEmpty())
        return options.Fail(QStringLiteral("falta o ARQUIVO da folha"));
    if (files.size() > 1)
        return options.Fail(QStringLiteral("um só ARQUIVO da folha"));
    // As the main window accepts it.
    if (QFileInfo(files.first()).fileName().toUpper() != QStringLiteral("ZOLT.RE"))
        return options.Fail(QStringLiteral("o arquivo da folha se chama ZOLT.RE: ") + files.first());
    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    // Questions asked during the import get their default button; --yes is not passed on to them.
    cli::AnsweringInteraction answers(cli::Answer::Default);
    try {
        TArqFolha payroll;
        // The absolute path is used, so a relative argument is resolved against the current
        // directory.
        payroll.fileName = QFileInfo(files.first()).absoluteFilePath();
        QuietSink quiet;
        TTextProgressSink shown(stderr);
        // Progress text is shown only when standard error is a terminal and JSON was not asked
        // for; redirected runs and JSON runs stay quiet.
        IProgressSink& progress = isatty(fileno(stderr)) && !options.IsSet(json) ? static_cast<IProgressSink&>(shown)
                                                                                 : static_cast<IProgressSink&>(quiet);
        const TOperationOutcome outcome = payroll.Execute(progress);
        // What the program does after every payroll import, imported or not.
        ClearImportFlags();
        if (!outcome.success) {
            QString text;
            // The findings are read back from the register under the payroll origin; text receives
            // the lines shown on standard error.
            const QJsonArray findings = cli::FileFindings(origin::kPayroll, text);
            if (options.IsSet(json)) {
                cli::PrintJson(QJsonObject{{QStringLiteral("imported"), false},
                                           {QStringLiteral("result"), TextOrNull(outcome.resultCode)},
                                           {QStringLiteral("findings"), findings}});
            } else {
                // In text mode the count and the lines go to standard error, leaving standard
                // output empty.
                std::fprintf(stderr, "zolt-cli: folha não importada (%d inconsistências)\n%s",
                             static_cast<int>(findings.size()), text.toUtf8().constData());
            }
            // A code the catalogue lacks stopped the checks: shown as the
            // progress window shows it.
            if (outcome.resultCode == QLatin1String("0396"))
                cli::PrintMessage(QStringLiteral("99") + outcome.resultCode);
            // A failed import always ends with status 1, after its findings are shown.
            return cli::kFailed;
        }
        // The balance request of the imported workers, as the answer Yes to
        // "990075" makes it.
        std::optional<bool> requested;
        // requested stays empty without --yes, so the JSON then has no balance_request key; false
        // marks a request that was not generated.
        QJsonObject request;
        QString requestText;
        if (options.IsSet(yes)) {
            // Lives only for this block, around the request.
            cli::SaveIntoFolder save(folder);
            TSolicitacaoSaldoRecisorio balances;
            // The request covers the records the import just read, taken from payroll.Records().
            requested = balances.Request(payroll.Records());
            if (*requested) {
                request = QJsonObject{{QStringLiteral("envelope"), balances.SavedFile()},
                                      {QStringLiteral("file_identifier"), balances.FileIdentifier()},
                                      {QStringLiteral("employers"), balances.EmployerCount()},
                                      {QStringLiteral("workers"), balances.WorkerCount()}};
                requestText = QStringLiteral("Solicitação de saldo: ") + balances.SavedFile() + QLatin1Char('\n');
            } else {
                request = QJsonObject{{QStringLiteral("envelope"), QJsonValue(QJsonValue::Null)},
                                      {QStringLiteral("result"), balances.LastResult()}};
                std::fprintf(stderr, "zolt-cli: folha importada; solicitação de saldo não gerada (%s)\n",
                             balances.LastResult().toUtf8().constData());
                // A non-empty result is also shown as the catalogue message 'SS' followed by that
                // code.
                if (!balances.LastResult().isEmpty())
                    cli::PrintMessage(QStringLiteral("SS") + balances.LastResult());
            }
        }
        // The counts are printed whether or not the balance request was generated.
        const TArqFolha::TCounts& n = payroll.Counts();
        if (options.IsSet(json)) {
            QJsonObject result{{QStringLiteral("imported"), true},
                               {QStringLiteral("employers_inserted"), n.employersInserted},
                               {QStringLiteral("employers_updated"), n.employersUpdated},
                               {QStringLiteral("bonds_inserted"), n.bondsInserted},
                               {QStringLiteral("bonds_updated"), n.bondsUpdated},
                               {QStringLiteral("complements"), n.complements}};
            if (requested)
                result.insert(QStringLiteral("balance_request"), request);
            cli::PrintJson(result);
        } else {
            cli::Print(QStringLiteral("Folha importada.\nEmpregadores: %1 novos, %2 alterados\n"
                                      "Vínculos: %3 novos, %4 alterados\nComplementos de saldo: %5\n")
                           .arg(n.employersInserted)
                           .arg(n.employersUpdated)
                           .arg(n.bondsInserted)
                           .arg(n.bondsUpdated)
                           .arg(n.complements) +
                       requestText);
        }
        // The payroll stays imported, but a balance request that was not generated still gives
        // status 1, after the counts are printed.
        if (requested && !*requested)
            return cli::kFailed;
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
    return cli::kDone;
}

} // namespace

int RunImport(const QStringList& arguments)
{
    // No arguments at all is a usage error with status 2.
    if (arguments.isEmpty())
        return cli::Usage(QStringLiteral("falta o subcomando"), kImportUsage);
    const QString sub = arguments.first();
    // Help given before the subcommand is answered here; help given after it is answered by
    // Options::Parse inside RunPayroll.
    if (sub == QStringLiteral("--help") || sub == QStringLiteral("-h")) {
        std::fputs(kImportUsage, stdout);
        return cli::kDone;
    }
    // payroll is the only subcommand; the arguments after it go to RunPayroll.
    if (sub == QStringLiteral("payroll"))
        return RunPayroll(arguments.mid(1));
    return cli::Usage(QStringLiteral("subcomando desconhecido: ") + sub, kImportUsage);
}
