// zolt-cli backup and restore: the register saved into one archive and put
// back from one, the current archive or the older comma-separated one.
#include "backup/BackupRun.h"
#include "tools/cli/Cli.h"

#include <QJsonObject>
#include <cstdio>

namespace {

// Usage text handed to cli::Options, in Portuguese like every message the tool prints.
const char* const kBackupUsage = "uso: zolt-cli [--home PASTA] backup ARQUIVO [--json]\n"
                                 "\n"
                                 "Grava no ARQUIVO (ZIP com senha) todos os dados do cadastro e do movimento.\n"
                                 "Um arquivo existente só é substituído quando o novo está completo.\n"
                                 "  --json   resultado em JSON\n";

// --old selects the older comma-separated format. --yes and --no answer the question raised when
// the backup is from another version.
const char* const kRestoreUsage = "uso: zolt-cli [--home PASTA] restore ARQUIVO [--old] [--yes | --no] [--json]\n"
                                  "\n"
                                  "Substitui todos os dados do cadastro e do movimento pelos do backup ARQUIVO.\n"
                                  "Com qualquer falha a base de dados fica como estava.\n"
                                  "  --old    backup no formato separado por vírgulas da versão 1.3.3\n"
                                  "  --yes    backup de outra versão: revalida os trabalhadores (o padrão)\n"
                                  "  --no     backup de outra versão: marca todos os vínculos como inconsistentes\n"
                                  "  --json   resultado em JSON\n";

// The detail goes to standard error only when there is one, after the message code already
// printed.
void PrintDetail(const QString& detail)
{
    if (!detail.isEmpty())
        std::fprintf(stderr, "zolt-cli: %s\n", detail.toUtf8().constData());
}

} // namespace

int RunBackup(const QStringList& arguments)
{
    cli::Options options(kBackupUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(json);
    QString file;
    // ParseOneFile fills file and returns no status when parsing succeeded. A returned status
    // means parsing ended the command, and it becomes the exit code.
    if (const auto status = options.ParseOneFile(arguments, file, QStringLiteral("o arquivo do backup")))
        return *status;
    // The work runs as a lambda handed to cli::WithDatabase. The lambda returns kDone or kFailed,
    // and the command returns WithDatabase's value.
    return cli::WithDatabase([&] {
        const backup::TRunResult r = backup::WriteBackup(file);
        if (!r.done) {
            // The printed code is the result's messageCode with "99" in front; a code "12" prints
            // as "9912".
            cli::PrintMessage(QStringLiteral("99") + r.messageCode);
            PrintDetail(r.detail);
            return cli::kFailed;
        }
        // With --json only the archive path is printed, as an object; without it a sentence names
        // the file.
        if (options.IsSet(json)) {
            QJsonObject o;
            o.insert(QStringLiteral("archive"), file);
            cli::PrintJson(o);
        } else {
            cli::Print(QStringLiteral("Backup gravado em %1\n").arg(file));
        }
        return cli::kDone;
    });
}

int RunRestore(const QStringList& arguments)
{
    cli::Options options(kRestoreUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption old(QStringLiteral("old"));
    const QCommandLineOption yes(QStringLiteral("yes"));
    const QCommandLineOption no(QStringLiteral("no"));
    options.Add(json);
    options.Add(old);
    options.Add(yes);
    options.Add(no);
    QString file;
    if (const auto status = options.ParseOneFile(arguments, file, QStringLiteral("o arquivo do backup")))
        return *status;
    // The two answers contradict each other, so the command fails before the database is touched.
    if (options.IsSet(yes) && options.IsSet(no))
        return options.Fail(QStringLiteral("--yes e --no juntos"));
    // The command confirms the restore itself; the version question is
    // answered by --yes / --no, else by its default (revalidate).
    const cli::Answer answer = options.IsSet(yes)  ? cli::Answer::Yes
                               : options.IsSet(no) ? cli::Answer::No
                                                   : cli::Answer::Default;
    // Unlike RunBackup, the answer chosen above is passed to WithDatabase along with the work.
    return cli::WithDatabase(
        [&] {
            const backup::TRunResult r = backup::RestoreBackup(file, options.IsSet(old));
            if (!r.done) {
                // Failure is reported exactly as in RunBackup: the prefixed code, then the detail
                // if any.
                cli::PrintMessage(QStringLiteral("99") + r.messageCode);
                PrintDetail(r.detail);
                return cli::kFailed;
            }
            if (options.IsSet(json)) {
                QJsonObject o;
                o.insert(QStringLiteral("archive"), file);
                // The JSON adds the archive's version, whether it matched, whether workers were
                // revalidated and whether findings were recorded. A script can thus tell a
                // cross-version restore from a plain one.
                o.insert(QStringLiteral("version"), r.archiveVersion);
                o.insert(QStringLiteral("sameVersion"), r.sameVersion);
                o.insert(QStringLiteral("revalidated"), r.revalidated);
                o.insert(QStringLiteral("findings"), r.findingsRecorded);
                cli::PrintJson(o);
            } else {
                cli::Print(QStringLiteral("Backup restaurado de %1\n").arg(file));
                // Text mode mentions findings only when some were recorded, and names the command
                // that lists them.
                if (r.findingsRecorded)
                    cli::Print(
                        QStringLiteral("A revalidação encontrou inconsistências: zolt-cli findings --origin 3\n"));
            }
            return cli::kDone;
        },
        answer);
}
