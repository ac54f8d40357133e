/*
 * Builds the accepted or rejected movements report of one loaded occurrence file by walking three
 * levels. The file located through TResponsavelHmlgo gives the title and subtitle. TEmpresaHmlgo
 * gives one group per selected employer line, and TEmpregadoHmlgo fills each group with an
 * eleven-row labelled block per selected worker. Each level must load before the next, since
 * employers and workers are read by the file's identifier and the employer line. A failure at any
 * level stops the build and leaves that loader's message code in messageCode_.
 */
#include "reports/RelOcorrenciaChave.h"

#include "movement/unHomologacao.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"

#include <algorithm>

namespace {

// An unset date prints as an empty cell rather than as a formatted placeholder.
QString DateText(TDateTime date)
{
    return date.IsSet() ? FormatDate(date) : QString();
}

// The bank's message as it prints: code and text.
QString MessageText(const QString& code, const QString& text)
{
    // Code "0012" with empty text gives "0012", both give "0012 - TEXT", and no code gives the
    // text alone.
    if (code.isEmpty())
        return text;
    return text.isEmpty() ? code : code + QStringLiteral(" - ") + text;
}

// An empty list selects every line; otherwise only the lines it contains pass.
bool Selected(const std::vector<int>& lines, int line)
{
    return lines.empty() || std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

QString TRelOcorrenciaChave::InscriptionText(int type, qint64 inscription)
{
    const QString digits = QString::number(inscription);
    if (type == 1)
        return FormatCnpj(digits);
    // QString::number drops leading zeros, so a non-CNPJ inscription is padded back: 12345 becomes
    // "000000012345".
    return digits.rightJustified(12, QLatin1Char('0'));
}

QStringList TRelOcorrenciaChave::MessageLines(const QString& text)
{
    QString t = text;
    // The colon is dropped while breaking: "ERRO X MOTIVO: Y" becomes the lines "ERRO X" and
    // "MOTIVO Y", each trimmed, with blank lines discarded.
    t.replace(QStringLiteral("MOTIVO:"), QStringLiteral("\nMOTIVO"));
    QStringList lines;
    for (const QString& line : t.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

std::optional<TReportModel> TRelOcorrenciaChave::Build(const TSelection& selection)
{
    // Cleared first so that a successful build reports no code left over from an earlier call.
    messageCode_.clear();
    TResponsavelHmlgo file;
    if (!file.LoadAll() || !file.LocateFile(selection.fileIdentifier)) {
        messageCode_ = file.MessageCode();
        return std::nullopt;
    }
    const bool accepted = file.Accepted();
    TReportModel model;
    model.frame = TReportFrame::Portrait;
    model.title = accepted ? QStringLiteral("RELATÓRIO DE MOVIMENTAÇÕES ACATADAS")
                           : QStringLiteral("RELATÓRIO DE MOVIMENTAÇÕES REJEITADAS");
    model.version = VersionText(false);
    model.subtitle << QStringLiteral("RESPONSÁVEL: ") + InscriptionText(file.inscriptionType, file.inscription) +
                          QStringLiteral(" - ") + file.name;
    model.subtitle << MessageLines(file.messageText);
    model.columns = {{QString(), 1.2, TCellAlign::Left}, {QString(), 3, TCellAlign::Left}};
    const QString messageLabel = accepted ? QStringLiteral("MENSAGEM:") : QStringLiteral("CÓDIGO/MENSAGEM DE ERRO:");

    TEmpresaHmlgo employers;
    if (!employers.Load(file.identifier, selection.employerOrder)) {
        messageCode_ = employers.MessageCode();
        // An employer load that fails without a message code still returns the model, with its
        // title and subtitle and no groups.
        return messageCode_.isEmpty() ? std::optional<TReportModel>(model) : std::nullopt;
    }
    for (employers.First(); !employers.Eof(); employers.Next()) {
        if (!Selected(selection.employerLines, employers.employerLine))
            continue;
        TReportGroup group;
        // When the file's state is anything but "0", every employer after the first starts on a
        // new page.
        group.newPage = file.state != QLatin1String("0") && !model.groups.empty();
        group.header << QStringLiteral("CNPJ/CEI: ") + InscriptionText(employers.inscriptionType, employers.inscription)
                     << QStringLiteral("CÓD ESTAB: ") + QString::number(employers.establishment)
                     << QStringLiteral("RAZAO SOCIAL EMPRESA: ") + employers.name
                     << QStringLiteral("IDENTIFICADOR ZOLT: ") + QString::number(employers.guideIdentifier)
                     << MessageText(employers.messageCode, employers.messageText);
        TEmpregadoHmlgo workers;
        if (workers.Load(file.identifier, employers.employerLine, selection.workerOrder)) {
            for (workers.First(); !workers.Eof(); workers.Next()) {
                if (!Selected(selection.workerLines, workers.workerLine))
                    continue;
                const auto row = [&group](const QString& label, const QString& value) {
                    group.rows.push_back({label, value});
                };
                row(QStringLiteral("NOME DO TRABALHADOR: "), workers.name);
                row(QStringLiteral("PIS /PASEP/NIT:"), FormatPis(QString::number(workers.pis)));
                row(QStringLiteral("CÓD. TRABALHADOR:"),
                    workers.bankWorkerNumber ? QString::number(*workers.bankWorkerNumber) : QString());
                row(QStringLiteral("DATA ADMISSÃO:"), DateText(workers.admission));
                row(QStringLiteral("CÓD. CATEGORIA:"),
                    QString::number(workers.category).rightJustified(2, QLatin1Char('0')));
                row(QStringLiteral("COD. SAQUE:"), workers.withdrawalCode);
                row(QStringLiteral("DATA/COD.MOVIM:"),
                    DateText(workers.movementDate) + QStringLiteral(" / ") + workers.movementCode);
                row(QStringLiteral("CHAVE IDENTIFICAÇÃO:"), workers.key);
                row(QStringLiteral("DATA PREV. PAGTO:"), DateText(workers.validity));
                row(messageLabel, MessageText(workers.messageCode, workers.messageText));
                // An empty row separates one worker's block from the next.
                row(QString(), QString());
            }
        } else if (!workers.MessageCode().isEmpty()) {
            messageCode_ = workers.MessageCode();
            return std::nullopt;
        }
        model.groups.push_back(std::move(group));
    }
    return model;
}
