// zolt-cli load institutions: the consignee institutions merged from a file,
// or downloaded from the address of "confServer.txt" as "Instituição
// Consig&natária" downloads them.
#include "files/in/unInstituicaoConsignataria.h"
#include "tools/cli/Cli.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <cstdio>

namespace {

const char* const kInstitutionsUsage = "uso: zolt-cli [--home PASTA] load institutions [ARQUIVO] [--json]\n"
                                       "\n"
                                       "Atualiza as instituições consignatárias: do ARQUIVO dado ou, sem ele,\n"
                                       "baixando-o do endereço de confServer.txt (linha 1 o endereço, linha 2 o\n"
                                       "nome do arquivo). Cada linha: código (5) e nome (70). As linhas gravadas\n"
                                       "antes de uma falha permanecem.\n"
                                       "  --json   resultado em JSON\n";

} // namespace

int RunLoadInstitutions(const QStringList& arguments)
{
    cli::Options options(kInstitutionsUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(json);
    // Positional arguments are collected and checked here rather than through ParseOneFile,
    // because the file is optional for this command.
    if (const auto status = options.Parse(arguments, true))
        return *status;
    const QStringList positional = options.Positional();
    // No positional argument means download, and one is the file to merge. A second one is an
    // error that names the first extra argument.
    if (positional.size() > 1)
        return options.Fail(QStringLiteral("argumento a mais: ") + positional[1]);
    // A relative path is resolved against the current directory here, before the database is
    // opened.
    const QString file = positional.isEmpty() ? QString() : QFileInfo(positional.front()).absoluteFilePath();
    return cli::WithDatabase([&] {
        TAtualizaInstituicao update;
        // The callback ignores the numeric progress and prints each non-empty status line on
        // standard output. With --json no callback is set, so standard output holds only the JSON.
        if (!options.IsSet(json))
            update.SetProgress([](int, const QString& status) {
                if (!status.isEmpty())
                    std::fprintf(stdout, "%s\n", status.toUtf8().constData());
            });
        // Run fetches the file from the configured address, while MergeFile reads the given one.
        // Per the usage text, rows stored before a failure remain, so a false result can still
        // leave changes behind.
        const bool done = file.isEmpty() ? update.Run() : update.MergeFile(file);
        if (options.IsSet(json)) {
            cli::PrintJson(QJsonObject{{QStringLiteral("updated"), done},
                                       {QStringLiteral("result"), update.ResultCode()},
                                       {QStringLiteral("reason"), update.Reason()},
                                       {QStringLiteral("changed"), update.Updated()},
                                       {QStringLiteral("inserted"), update.Inserted()}});
        }
        if (!done) {
            if (!options.IsSet(json))
                std::fprintf(stderr, "zolt-cli: %s\n", update.Reason().toUtf8().constData());
            // The catalogue message, prefixed with "IC", is printed in both modes.
            cli::PrintMessage(QStringLiteral("IC") + update.ResultCode());
            return cli::kFailed;
        }
        if (!options.IsSet(json))
            cli::Print(QStringLiteral("Instituições consignatárias: %1 alteradas, %2 incluídas.\n")
                           .arg(update.Updated())
                           .arg(update.Inserted()));
        return cli::kDone;
    });
}
