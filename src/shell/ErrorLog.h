#pragma once

#include <QString>
#include <exception>
#include <functional>

// Where the user was when an error escaped: the active window's and focused
// control's names (empty when there is none). The windowing layer installs it.
struct UiContext {
    QString form;
    QString control;
};
std::function<UiContext()>& ActiveUiContext();

// The application-wide error handler: appends the error to "LogErro.log" in
// the program folder and shows the fixed message in a system message box.
// Writing the log may fail; the message is shown all the same. Never raises.
void HandleApplicationException(const std::exception& error);
// Appends the error's entry to "LogErro.log" without telling the user; when
// the log cannot be written (a folder the user cannot write), the entry goes
// to standard error instead so it is never lost. Never raises.
void AppendErrorLog(const std::exception& error);
// The log entry alone (for a given moment), as it is written to the file.
QString ErrorLogEntry(const std::exception& error, const UiContext& context, const QString& dateTimeText);
