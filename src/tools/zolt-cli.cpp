// Command-line companion of the program for accountants who script their
// work. It runs on the same program folder as the program (--home DIR, else
// $ZOLT_HOME, else the program folder) and through the same business
// objects. Each command lives in tools/cli.
#include "db/unFBUtils.h"
#include "shell/ProgramFolder.h"
#include "shell/Startup.h"
#include "shell/TerminationSignals.h"
#include "shell/Utf8Locale.h"
#include "tools/cli/Cli.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

const char* const kUsage =
    "uso: zolt-cli [--home PASTA] COMANDO [OPÇÕES]\n"
    "\n"
    "Executa as operações do ZOLT Eletrônica sem janelas, na pasta do programa\n"
    "(--home PASTA, senão $ZOLT_HOME, senão a pasta do programa).\n"
    "\n"
    "Comandos:\n"
    "  simulate --payment-date DD/MM/AAAA [--employer TIPO:INSCRICAO] [--pis PIS] [--json]\n"
    "      calcula as quatro parcelas de cada vínculo com dados de rescisão, sem gravar nada\n"
    "  import payroll ARQUIVO [--json]\n"
    "      importa o arquivo da folha (ZOLT.RE); com inconsistências nada é gravado\n"
    "  findings [--origin N] [--json]\n"
    "      inconsistências registradas pela última execução de cada processo\n"
    "  files [--json]\n"
    "      arquivos gerados para o banco, com protocolo e empregadores\n"
    "  receipt attach ARQUIVO --file-id ID [--yes | --no]\n"
    "      anexa o recibo de protocolo do banco ao arquivo gerado\n"
    "  movement open --payment-date DD/MM/AAAA | movement (mark | unmark) (--all | --employer E | --bond V)\n"
    "  movement simulate [--json] | movement withdraw (--employer E | --bond V)\n"
    "      o movimento de recolhimento: abertura, participação, simulação e retirada\n"
    "  report guide --pdf ARQUIVO --file-id ID [--employer TIPO:INSCRICAO]\n"
    "  report statement --pdf ARQUIVO --typed-line LINHA [--pis PIS]\n"
    "      grava em PDF as guias de recolhimento de um arquivo ou os demonstrativos de uma guia\n"
    "  report homologation --pdf ARQUIVO [--file-number N]\n"
    "      grava em PDF o relatório de ocorrência de chave de identificação de um arquivo carregado\n"
    "  load guides ARQUIVO | load resend-notice ARQUIVO | load balances ARQUIVO | load keys ARQUIVO [--json]\n"
    "      carrega as respostas do banco: guias processadas, reenvio rejeitado, saldo rescisório,\n"
    "      ocorrência de chave de identificação\n"
    "  load indexes ARQUIVO | load institutions [ARQUIVO] [--json]\n"
    "      importa o pacote de índices do KAVO; atualiza as instituições consignatárias\n"
    "  request balances --output PASTA [--employer TIPO:INSCRICAO]\n"
    "      gera a solicitação de saldo rescisório e o seu envelope\n"
    "  backup ARQUIVO [--json] | restore ARQUIVO [--old] [--yes | --no] [--json]\n"
    "      grava o backup da base de dados ou restaura um backup (--old: formato da versão 1.3.3)\n"
    "\n"
    "Opções gerais:\n"
    "  --home PASTA   pasta do programa (antes ou depois do comando)\n"
    "  --help         esta ajuda; COMANDO --help mostra a ajuda do comando\n"
    "  --version      versão do programa\n"
    "\n"
    "Situação de saída: 0 concluído; 1 operação recusada ou com falha; 2 uso incorreto;\n"
    "3 a base de dados não pôde ser aberta.\n";

struct Command {
    const char* name;
    int (*run)(const QStringList& arguments);
};

const Command kCommands[] = {
    {"simulate", RunSimulate}, {"import", RunImport},     {"findings", RunFindings}, {"files", RunFiles},
    {"receipt", RunReceipt},   {"movement", RunMovement}, {"report", RunReport},     {"load", RunLoad},
    {"request", RunRequest},   {"backup", RunBackup},     {"restore", RunRestore},
};

int Run(const QStringList& args)
{
    // --home may stand before or after the command.
    QStringList rest;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--home") || a.startsWith(QStringLiteral("--home="))) {
            QString home;
            if (a == QStringLiteral("--home")) {
                if (i + 1 >= args.size())
                    return cli::Usage(QStringLiteral("--home sem pasta"), kUsage);
                home = args[++i];
            } else {
                home = a.mid(7);
            }
            if (home.isEmpty())
                return cli::Usage(QStringLiteral("--home sem pasta"), kUsage);
            qputenv("ZOLT_HOME", home.toUtf8());
            ResetProgramFolder();
        } else {
            rest << a;
        }
    }
    if (rest.isEmpty())
        return cli::Usage(QStringLiteral("falta o comando"), kUsage);
    const QString command = rest.takeFirst();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") || command == QStringLiteral("help")) {
        std::fputs(kUsage, stdout);
        return cli::kDone;
    }
    if (command == QStringLiteral("--version")) {
        std::printf("zolt-cli %s\n", ZOLT_VERSION);
        return cli::kDone;
    }
    for (const Command& c : kCommands)
        if (command == QLatin1String(c.name))
            return c.run(rest);
    return cli::Usage(QStringLiteral("comando desconhecido: ") + command, kUsage);
}

// Whether the command line asks for a command that draws pages (report),
// read before the application exists: the first argument that is not
// --home and its folder.
bool DrawsPages(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QLatin1StringView a(argv[i]);
        if (a == QLatin1StringView("--home")) {
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1StringView("--home=")))
            continue;
        return a == QLatin1StringView("report");
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    UseUtf8Locale();
    ExitOnTerminationSignals(); // before any thread starts
    // The reports draw their pages with fonts, which takes a GUI application,
    // off screen when no platform is chosen so that it runs without a
    // display. The other commands stay a plain console program: no platform
    // to load, and nothing of it on standard error.
    std::unique_ptr<QCoreApplication> app;
    if (DrawsPages(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    startup::SetProcessFormats();
    const int rc = Run(QCoreApplication::arguments());
    ShutdownEmbeddedEngine();
    return rc;
}
