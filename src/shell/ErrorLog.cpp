/*
 * Records escaped exceptions in the program folder's "LogErro.log" and tells the user through one
 * fixed message. HandleApplicationException first calls AppendErrorLog, which asks the installed
 * ActiveUiContext hook for the current window and control, stamps the local time, builds the entry
 * with ErrorLogEntry and writes it; the message box follows.
 */
#include "shell/ErrorLog.h"

#include "shell/Cp1252.h"
#include "shell/Exceptions.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

namespace {
const QString kUserMessage = QStringLiteral("Ocorreu um erro ao tentar acessar o banco de dados.");
}

std::function<UiContext()>& ActiveUiContext()
{
    // Empty until the windowing layer assigns it; AppendErrorLog calls it only when set.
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
    // Lines are joined with CRLF plus a final one, so each entry begins and ends with a blank line
    // around its 68-dash rules.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void AppendErrorLog(const std::exception& error)
{
    QString entry;
    try {
        const auto& hook = ActiveUiContext();
        const UiContext context = hook ? hook() : UiContext{};
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        entry = ErrorLogEntry(error, context, stamp);
        QFile log(ProgramPath(QStringLiteral("LogErro.log")));
        // The entry is written in Windows-1252; a failed open, write or flush, like any exception
        // above, ends in standard error.
        if (log.open(QIODevice::Append) && log.write(cp1252::Encode(entry)) >= 0 && log.flush())
            return;
    } catch (...) {
        // Falls through to standard error.
    }
    // When the failure came before the entry was built, only the exception's message goes out, in
    // UTF-8.
    const QByteArray text = (entry.isEmpty() ? ExceptionMessage(error) : entry).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fputc('\n', stderr);
}

void HandleApplicationException(const std::exception& error)
{
    AppendErrorLog(error);
    // The user is told whether or not the log could be written.
    Interaction().SystemMessageBox(kUserMessage, QStringLiteral("ZOLT Eletrônica"), DialogKind::Error);
}
