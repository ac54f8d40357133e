// zolt-cli load guides / load resend-notice: the processed-guide file the
// bank returns, loaded as "Carga > Guias Processadas na MOLVI" loads it, and
// the bank's notice of a refused resend read on its own.
#include "files/RecordCodec.h"
#include "files/in/unArqReenvioRejeitado.h"
#include "files/in/unArqRetornoGuia.h"
#include "movement/UnInconsistencia.h"
#include "register/RegisterTree.h"
#include "shell/LongOperation.h"
#include "tools/cli/Cli.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

namespace {

const char* const kGuidesUsage = "uso: zolt-cli [--home PASTA] load guides ARQUIVO [--json]\n"
                                 "\n"
                                 "Carrega o arquivo de guias processadas devolvido pelo banco: as guias dos\n"
                                 "empregadores com os dados do pagamento, as guias dos trabalhadores, e os\n"
                                 "vínculos fechados do arquivo passam a processados. Tudo ou nada.\n"
                                 "Um aviso de reenvio rejeitado é lido como tal e nada é gravado.\n"
                                 "Com inconsistências a saída é 1 e elas são listadas; ficam também em\n"
                                 "findings --origin 5.\n"
                                 "  --json   resultado em JSON\n";

const char* const kNoticeUsage = "uso: zolt-cli [--home PASTA] load resend-notice ARQUIVO [--json]\n"
                                 "\n"
                                 "Lê o aviso de reenvio rejeitado do banco e registra o motivo de cada guia\n"
                                 "recusada (findings --origin 5). Saída 0 quando o aviso foi lido; 1 quando\n"
                                 "ele não confere com o leiaute.\n"
                                 "  --json   resultado em JSON\n";

// Shared by both commands here: a header on standard error with the title and count, followed by
// the finding lines already formatted by cli::FileFindings.
void PrintFindings(const QString& title, const QString& text, qsizetype count)
{
    // qsizetype is narrowed to int to match the %d conversion.
    std::fprintf(stderr, "zolt-cli: %s (%d inconsistências)\n%s", title.toUtf8().constData(), static_cast<int>(count),
                 text.toUtf8().constData());
}

} // namespace

int RunLoadGuides(const QStringList& arguments)
{
    cli::Options options(kGuidesUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(json);
    QString file;
    if (const auto status = options.ParseOneFile(arguments, file, QStringLiteral("o ARQUIVO")))
        return *status;
    return cli::WithDatabase([&] {
        // The closed bonds are found in the register tree, as in the program;
        // an empty register has none, and the guides are stored all the same.
        Arvore().Build();
        // The importer records its findings under the processed-guides origin and is handed the
        // tree built just above. Build must therefore run first.
        TArqRetornoGuia importer(origin::kProcessedGuides, &Arvore());
        importer.fileName = file;
        // In text form the load reports its steps and gauge, as the progress
        // window shows them.
        TTextProgressSink progress(options.IsSet(json) ? nullptr : stdout,
                                   {QStringLiteral("Validando arquivo"), QStringLiteral("Validando Informações"),
                                    QStringLiteral("Incluindo informações na base")});
        const TOperationOutcome outcome = importer.Execute(progress);
        if (!outcome.success) {
            QString text;
            // Findings are read back from storage by the same origin the importer was given, with
            // text filled for the plain-text report.
            const QJsonArray findings = cli::FileFindings(origin::kProcessedGuides, text);
            if (options.IsSet(json)) {
                cli::PrintJson(QJsonObject{{QStringLiteral("loaded"), false},
                                           {QStringLiteral("resend_notice"), importer.WasResendNotice()},
                                           {QStringLiteral("result"), outcome.resultCode},
                                           {QStringLiteral("findings"), findings}});
            } else {
                // A resend notice given to this command also ends up here. It is reported under
                // its own title, and resend_notice tells the two cases apart in JSON.
                PrintFindings(importer.WasResendNotice() ? QStringLiteral("aviso de reenvio rejeitado, nada gravado")
                                                         : QStringLiteral("guias processadas não carregadas"),
                              text, findings.size());
            }
            // Only result code 0396 adds a catalogue message, prefixed with "99". Other failures
            // show just the findings and exit with 1.
            if (outcome.resultCode == QLatin1String("0396"))
                cli::PrintMessage(QStringLiteral("99") + outcome.resultCode);
            return cli::kFailed;
        }
        // A file identifier that this database did not generate is a warning on standard error,
        // not a failure: the guides were stored and the exit status stays 0.
        if (!importer.FileRegistered())
            std::fprintf(stderr,
                         "zolt-cli: aviso: o arquivo %s não foi gerado por esta base; as guias foram "
                         "gravadas, nenhum arquivo gerado foi marcado como processado\n",
                         importer.FileIdentifier().toUtf8().constData());
        if (options.IsSet(json)) {
            // The counts come from the importer after a successful Execute.
            cli::PrintJson(QJsonObject{{QStringLiteral("loaded"), true},
                                       {QStringLiteral("file_identifier"), importer.FileIdentifier()},
                                       {QStringLiteral("registered"), importer.FileRegistered()},
                                       {QStringLiteral("employer_guides"), importer.EmployerGuidesStored()},
                                       {QStringLiteral("worker_guides"), importer.WorkerGuidesStored()},
                                       {QStringLiteral("bonds_processed"), importer.BondsProcessed()}});
        } else {
            cli::Print(QStringLiteral("Guias processadas carregadas do arquivo %1.\nGuias de empregador: %2\n"
                                      "Guias de trabalhador: %3\nVínculos processados: %4\n")
                           .arg(importer.FileIdentifier(), QString::number(importer.EmployerGuidesStored()),
                                QString::number(importer.WorkerGuidesStored()),
                                QString::number(importer.BondsProcessed())));
        }
        return cli::kDone;
    });
}

int RunLoadResendNotice(const QStringList& arguments)
{
    cli::Options options(kNoticeUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(json);
    QString file;
    if (const auto status = options.ParseOneFile(arguments, file, QStringLiteral("o ARQUIVO")))
        return *status;
    return cli::WithDatabase([&] {
        // The notice is read directly, without Execute or a progress gauge, and keeps its findings
        // under the processed-guides origin.
        TArqReeenvioRejeitado notice(origin::kProcessedGuides);
        notice.fileName = file;
        bool read = false;
        // When the file cannot be opened, earlier findings are cleared and one finding with
        // message number 151 naming the file is recorded. The listing below then reports the open
        // failure like any other finding, and read stays false, so the exit status is 1.
        if (!notice.OpenForReading()) {
            notice.ClearFindings();
            notice.RecordFinding(file, QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                 QString(), QString(), QString(), QString(), 151, 0);
        } else {
            // Trailing blank lines are removed before Run, so Run never sees them.
            record::DropTrailingBlankLines(notice.lines);
            read = notice.Run();
            // Close is reached only on the path where OpenForReading succeeded.
            notice.Close();
        }
        QString text;
        // Read on both paths, so a failed open and a layout failure are listed the same way.
        const QJsonArray findings = cli::FileFindings(origin::kProcessedGuides, text);
        if (options.IsSet(json)) {
            cli::PrintJson(QJsonObject{{QStringLiteral("read"), read},
                                       {QStringLiteral("file_identifier"), notice.FileIdentifier()},
                                       {QStringLiteral("refused_guides"), notice.RefusedGuides()},
                                       {QStringLiteral("result"), notice.LastResult()},
                                       {QStringLiteral("findings"), findings}});
        } else if (read) {
            // After a successful read the finding lines follow the summary on standard output.
            // After a failed read they go to standard error through PrintFindings.
            cli::Print(QStringLiteral("Aviso de reenvio rejeitado da solicitação %1: %2 guias recusadas.\n%3")
                           .arg(notice.FileIdentifier(), QString::number(notice.RefusedGuides()), text));
        } else {
            PrintFindings(QStringLiteral("aviso de reenvio rejeitado inválido"), text, findings.size());
        }
        // Checked on both paths and in both output modes, after the report.
        if (notice.LastResult() == QLatin1String("0396"))
            cli::PrintMessage(QStringLiteral("99") + notice.LastResult());
        return read ? cli::kDone : cli::kFailed;
    });
}
