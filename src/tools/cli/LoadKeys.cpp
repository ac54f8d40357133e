// zolt-cli load keys: the bank's identification-key occurrence file, loaded
// as "Carga > Ocorrência Chave Identificação" loads it into the homologation
// results.
#include "files/in/unArqChaveIdentificacao.h"
#include "movement/UnInconsistencia.h"
#include "shell/LongOperation.h"
#include "tools/cli/Cli.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

namespace {

const char* const kKeysUsage = "uso: zolt-cli [--home PASTA] load keys ARQUIVO [--json]\n"
                               "\n"
                               "Carrega o arquivo de ocorrência de chave de identificação devolvido pelo\n"
                               "banco: o resultado do responsável, de cada guia de empregador e de cada\n"
                               "trabalhador, com a chave de identificação e sua validade. Tudo ou nada.\n"
                               "Com inconsistências a saída é 1 e elas são listadas; ficam também em\n"
                               "findings --origin 4.\n"
                               "  --json   resultado em JSON\n";

} // namespace

int RunLoadKeys(const QStringList& arguments)
{
    cli::Options options(kKeysUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(json);
    QString file;
    if (const auto status = options.ParseOneFile(arguments, file, QStringLiteral("o ARQUIVO")))
        return *status;
    return cli::WithDatabase([&] {
        TArqChaveIdentificacao loader;
        loader.fileName = file;
        // Progress goes to standard output unless JSON is asked for, whether or not it is a
        // terminal.
        TTextProgressSink progress(options.IsSet(json) ? nullptr : stdout,
                                   {QStringLiteral("Validando arquivo"), QStringLiteral("Validando Informações"),
                                    QStringLiteral("Incluindo informações na base")});
        const TOperationOutcome outcome = loader.Execute(progress);
        // A failed load stores nothing, per the usage text. The findings explain why and are kept
        // under the identification origin.
        if (!outcome.success) {
            QString text;
            // Findings are read back by the identification origin, the same one the usage text
            // points to for "findings --origin 4".
            const QJsonArray findings = cli::FileFindings(origin::kIdentification, text);
            if (options.IsSet(json)) {
                cli::PrintJson(QJsonObject{{QStringLiteral("loaded"), false},
                                           {QStringLiteral("result"), outcome.resultCode},
                                           {QStringLiteral("findings"), findings}});
            } else {
                // The finding lines go to standard error after the header, leaving standard output
                // empty on failure in text mode.
                std::fprintf(stderr,
                             "zolt-cli: ocorrências de chave de identificação não carregadas "
                             "(%d inconsistências)\n%s",
                             static_cast<int>(findings.size()), text.toUtf8().constData());
            }
            // Two result codes, 0396 and 0144, add a catalogue message prefixed with "99". Other
            // failures show only the findings and exit with 1.
            if (outcome.resultCode == QLatin1String("0396") || outcome.resultCode == QLatin1String("0144"))
                cli::PrintMessage(QStringLiteral("99") + outcome.resultCode);
            return cli::kFailed;
        }
        if (options.IsSet(json)) {
            // StoredIdentifier is reported as file_number, the number the text form says the
            // occurrences were stored under.
            cli::PrintJson(QJsonObject{{QStringLiteral("loaded"), true},
                                       {QStringLiteral("file_number"), loader.StoredIdentifier()},
                                       {QStringLiteral("employers"), loader.EmployersStored()},
                                       {QStringLiteral("workers"), loader.WorkersStored()}});
        } else {
            cli::Print(QStringLiteral("Ocorrências de chave de identificação carregadas sob o número %1.\n"
                                      "Empresas: %2\nTrabalhadores: %3\n")
                           .arg(loader.StoredIdentifier(), QString::number(loader.EmployersStored()),
                                QString::number(loader.WorkersStored())));
        }
        return cli::kDone;
    });
}
