#pragma once

#include "shell/UserInteraction.h"

#include <QString>
#include <QStringList>

// The message catalogue: a four-digit code, optionally behind a two-character
// screen prefix ("CT0076"), selects a text of QDVTBT13_MENSAGEM_SISTEMA; a
// six-character code is shown in front of its text. Each substitution value
// replaces the first "&" still in the text. Returns the dialog's result.
int ShowMessageCodeEx(const QString& code, DialogKind kind, int helpContext, const QString& fixedText,
                      int defaultButton, const QStringList& values, unsigned buttonSet);
int ShowMessageCode(const QString& code, DialogKind kind, int helpContext = 0, const QString& value = QString(),
                    int defaultButton = 0, unsigned buttonSet = buttons::kOk);
// which 0, 1, 2: prefix + "0078", "0001" or "0068" as information with OK.
void ShowStandardMessage(const QString& prefix, int which);
// The text a code shows (without showing it), and the kind it ends up with.
QString MessageText(const QString& code, DialogKind& kind, const QString& fixedText = QString(),
                    const QStringList& values = {});
