// zolt-cli load balances: the bank's termination balance file loaded as the
// main window's "&Valor para Fins Rescisórios" loads it, without its progress
// window. The accounts of bonds in a movement are not stored but listed, as
// the confirmation window would show them.
#include "files/in/unArqCargaSaldo.h"
#include "movement/UnInconsistencia.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/LongOperation.h"
#include "tools/cli/Cli.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <unistd.h>

namespace {

const char* const kLoadBalancesUsage =
    "uso: zolt-cli [--home PASTA] load balances ARQUIVO [--json]\n"
    "\n"
    "Carrega o arquivo de saldo rescisório devolvido pelo banco (.ZKF): as contas de cada\n"
    "vínculo substituem as anteriores e o saldo rescisório é atualizado; um nome diferente\n"
    "do cadastro fica como alteração cadastral pendente. As linhas com inconsistências não\n"
    "são gravadas e são listadas (linha, código, texto); ficam também em findings --origin 2.\n"
    "As contas de vínculos em movimento (participando, fechados ou processados) não são\n"
    "gravadas: ficam listadas aguardando confirmação.\n"
    "Saída 0 quando tudo foi carregado; 1 com inconsistências ou ocorrências.\n"
    "  --json   resultado em JSON\n";

// Writes the bond as TYPE:INSCRIPTION:PIS:CATEGORY:DATE. The inscription is zero-padded to 14
// digits for type 1 and to 12 for any other type, and the PIS to 11 digits. For example, type 1,
// inscription 123 and PIS 45 give "1:00000000000123:00000000045:" followed by the category and the
// admission through DateToText.
QString BondText(const TBondKey& key)
{
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(key.employerType)
        .arg(QString::number(key.employerInscription).rightJustified(key.employerType == 1 ? 14 : 12, QLatin1Char('0')))
        .arg(QString::number(key.pis).rightJustified(11, QLatin1Char('0')))
        .arg(key.category)
        .arg(DateToText(key.admission));
}

// The accounts that wait for the user's confirmation.
QJsonArray Pending(const TArqCargaSaldo& load, QString& text)
{
    QJsonArray rows;
    // The JSON rows and the text listing are built together in one pass, so both show the same
    // accounts in the same order. The text is appended to the caller's string, not replacing it.
    for (const TContaSaldoPendente& p : load.Pending()) {
        // Only the exact text "True" counts as clean. Any other value, including "true" or an
        // empty string, is reported as not clean ("não batida").
        const bool clean = p.clean == QLatin1String("True");
        rows.append(QJsonObject{
            {QStringLiteral("bond"), BondText(p.key)},
            {QStringLiteral("movement_state"), p.movementState},
            {QStringLiteral("bank_worker"), QString::number(p.bankWorkerNumber)},
            {QStringLiteral("pis_situation"), p.pisSituation},
            {QStringLiteral("account_situation"), p.accountSituation},
            {QStringLiteral("balance"), cli::JsonAmount(p.balance)},
            {QStringLiteral("clean"), clean},
        });
        // The text line carries fewer fields than the JSON row: the account situation appears only
        // in JSON.
        text += QStringLiteral("  %1  saldo %2  conta %3  situação do PIS %4  movimento %5  %6\n")
                    .arg(BondText(p.key), FormatAmount(p.balance), QString::number(p.bankWorkerNumber))
                    .arg(p.pisSituation)
                    .arg(p.movementState)
                    .arg(clean ? QStringLiteral("batida") : QStringLiteral("não batida"));
    }
    return rows;
}

} // namespace

int RunLoadBalances(const QStringList& arguments)
{
    cli::Options options(kLoadBalancesUsage);
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(json);
    QString file;
    if (const auto status = options.ParseOneFile(arguments, file, QStringLiteral("o ARQUIVO de saldo")))
        return *status;
    return cli::WithDatabase([&] {
        TArqCargaSaldo load;
        load.fileName = file;
        // The gauge is drawn only when standard error is a terminal and JSON was not asked for.
        // Piped runs and JSON output therefore carry no progress lines.
        TTextProgressSink progress(isatty(fileno(stderr)) && !options.IsSet(json) ? stderr : nullptr,
                                   {QStringLiteral("Acessando Perlunda"), QStringLiteral("Validando Informações"),
                                    QStringLiteral("Incluindo informações na base")});
        // Execute runs the whole load. The result code, stored-account count, recorded changes and
        // pending accounts read below all come from this one call.
        const TOperationOutcome outcome = load.Execute(progress);
        QString pendingText;
        // Pending accounts are gathered whether or not the load succeeded, so a failed load still
        // lists them.
        const QJsonArray pending = Pending(load, pendingText);
        QString findingsText;
        // Stored findings for the balance-file origin are read back only after a failed load. A
        // successful one reports an empty list.
        const QJsonArray findings =
            outcome.success ? QJsonArray() : cli::FileFindings(origin::kBalanceFile, findingsText);
        if (options.IsSet(json)) {
            cli::PrintJson(QJsonObject{
                {QStringLiteral("loaded"), outcome.success},
                {QStringLiteral("result"),
                 outcome.resultCode.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(outcome.resultCode)},
                {QStringLiteral("accounts"), load.AccountsStored()},
                {QStringLiteral("changes"), load.ChangesRecorded()},
                {QStringLiteral("findings"), findings},
                {QStringLiteral("pending"), pending},
            });
        } else {
            QString out;
            if (outcome.success)
                out = QStringLiteral("Arquivo de saldo rescisório carregado.\n");
            // The stored-account count is printed even after a failure, where it shows how far the
            // load got.
            out += QStringLiteral("Contas gravadas: %1\n").arg(load.AccountsStored());
            if (load.ChangesRecorded())
                out += QStringLiteral("Alterações cadastrais pendentes registradas.\n");
            if (!pending.isEmpty())
                out += QStringLiteral("Aguardando confirmação (%1):\n").arg(pending.size()) + pendingText;
            cli::Print(out);
            // Findings go to standard error so that standard output keeps only the summary and the
            // pending list.
            if (!outcome.success && !findings.isEmpty())
                std::fprintf(stderr, "zolt-cli: %d inconsistências\n%s", static_cast<int>(findings.size()),
                             findingsText.toUtf8().constData());
        }
        // Only a failed load gives status 1. The catalogue message, prefixed with "CT", is printed
        // in JSON mode as well as in text mode.
        if (!outcome.success) {
            // As the progress window shows the end of a load that was not clean.
            if (!outcome.resultCode.isEmpty())
                cli::PrintMessage(QStringLiteral("CT") + outcome.resultCode);
            return cli::kFailed;
        }
        return cli::kDone;
    });
}
