#include "shell/ErrorLog.h"

#include "shell/Cp1252.h"
#include "shell/Exceptions.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"

#include <QDateTime>
#include <QFile>

namespace {
const QString kUserMessage = QStringLiteral("Ocorreu um erro ao tentar acessar o banco de dados.");
}

std::function<UiContext()>& ActiveUiContext()
{
    static std::function<UiContext()> hook;
    return hook;
}

QString ErrorLogEntry(const std::exception& error, const UiContext& context, const QString& dateTimeText)
{
    const QString rule(68, QLatin1Char('-'));
    QStringList lines;
    lines << QString() << rule << QStringLiteral("Data e Hora: ") + dateTimeText
          << QStringLiteral("Erro: ") + kUserMessage << QStringLiteral("Erro Técnico: ") + ExceptionMessage(error)
          << QStringLiteral("Tipo de Erro: ") + ExceptionClassName(error);
    if (!context.form.isEmpty())
        lines << QStringLiteral("Form: ") + context.form;
    if (!context.control.isEmpty())
        lines << QStringLiteral("Controle: ") + context.control;
    lines << rule << QString();
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void HandleApplicationException(const std::exception& error)
{
    try {
        const auto& hook = ActiveUiContext();
        const UiContext context = hook ? hook() : UiContext{};
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        QFile log(ProgramPath(QStringLiteral("LogErro.log")));
        if (log.open(QIODevice::Append))
            log.write(cp1252::Encode(ErrorLogEntry(error, context, stamp)));
    } catch (...) {
        // The user is told below whether or not the log could be written.
    }
    Interaction().SystemMessageBox(kUserMessage, QStringLiteral("ZOLT Eletrônica"), DialogKind::Error);
}
