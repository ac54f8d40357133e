// zolt-cli load indexes: the index package the bank publishes, imported as
// "&Índices do KAVO" imports it.
#include "files/in/unImportacaoIndice.h"
#include "tools/cli/Cli.h"

#include <QJsonObject>
#include <cstdio>

namespace {

const char* const kIndexesUsage = "uso: zolt-cli [--home PASTA] load indexes ARQUIVO [--json]\n"
                                  "\n"
                                  "Importa o pacote de índices do KAVO (IndicesZOLT.zip ou IND_ZOLT.ZIP): as\n"
                                  "tabelas de dias úteis, índices de guia rescisória, simplificados e pro-rata\n"
                                  "são substituídas e os complementos de saldo recalculados. Tudo ou nada:\n"
                                  "um pacote que não confere é recusado (TI0192) e nada muda.\n"
                                  "  --json   resultado em JSON\n";

} // namespace

int RunLoadIndexes(const QStringList& arguments)
{
    cli::Options options(kIndexesUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(json);
    QString file;
    if (const auto status = options.ParseOneFile(arguments, file, QStringLiteral("o ARQUIVO")))
        return *status;
    // The package name is checked before the database is opened, so a wrongly named file fails
    // with a usage error and the database is never touched.
    if (!indexpackage::IsPackageName(file))
        return options.Fail(QStringLiteral("o pacote de índices se chama IndicesZOLT.zip ou IND_ZOLT.ZIP"));
    return cli::WithDatabase([&] {
        TImportacaoIndice import;
        // Import returns false on refusal. The result code, reason and row count are read from the
        // importer afterwards, whatever the outcome.
        const bool imported = import.Import(file);
        // JSON is printed for success and failure alike. The text branches below run only without
        // --json.
        if (options.IsSet(json)) {
            cli::PrintJson(QJsonObject{{QStringLiteral("imported"), imported},
                                       {QStringLiteral("result"), import.ResultCode()},
                                       {QStringLiteral("reason"), import.Reason()},
                                       {QStringLiteral("rows"), import.RowsInserted()}});
        }
        if (!imported) {
            if (!options.IsSet(json))
                std::fprintf(stderr, "zolt-cli: %s\n", import.Reason().toUtf8().constData());
            // The catalogue message, prefixed with "TI", is printed in both modes, after the JSON
            // when JSON is on.
            cli::PrintMessage(QStringLiteral("TI") + import.ResultCode());
            return cli::kFailed;
        }
        if (!options.IsSet(json))
            cli::Print(QStringLiteral("Índices do KAVO importados: %1 linhas.\n").arg(import.RowsInserted()));
        return cli::kDone;
    });
}
