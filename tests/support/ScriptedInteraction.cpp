/*
 * Test double for the program's user interaction: the constructor installs it through
 * SetInteraction and the destructor clears it. Every message dialog, system box and file dialog is
 * appended to a record list. Answers come first-in first-out from one queue per dialog kind, and a
 * dialog that finds its queue empty gets its default button or an empty path.
 */
#include "support/ScriptedInteraction.h"

ScriptedInteraction::ScriptedInteraction()
{
    SetInteraction(this);
}

ScriptedInteraction::~ScriptedInteraction()
{
    SetInteraction(nullptr);
}

int ScriptedInteraction::MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton)
{
    shown_.append({text, QString(), kind, buttonSet, defaultButton});
    // With nothing scripted, the result mapped from the default button is returned, so an
    // unscripted question passes without blocking the test.
    if (answers_.empty())
        return ResultOfButton(defaultButton);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedInteraction::SystemMessageBox(const QString& text, const QString& caption, DialogKind icon)
{
    // System boxes only record; they are stored with an OK-only button set and OK as default, so
    // they look like one-button dialogs in Messages().
    shown_.append({text, caption, icon, buttons::kOk, buttons::kBitOk});
}

namespace {
QString NextAnswer(std::deque<QString>& answers)
{
    if (answers.empty())
        return QString();
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
}
}  // namespace

QString ScriptedInteraction::SaveFileName(const QString& caption, const QString& folder, const QString& proposedName,
                                          const QString& filter)
{
    saves_.append({caption, folder, proposedName, filter});
    return NextAnswer(saveAnswers_);
}

QString ScriptedInteraction::OpenFileName(const QString& caption, const QString& folder, const QString& proposedName,
                                          const QString& filter)
{
    opens_.append({caption, folder, proposedName, filter});
    return NextAnswer(openAnswers_);
}
