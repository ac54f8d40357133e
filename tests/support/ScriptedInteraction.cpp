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
    if (answers_.empty())
        return ResultOfButton(defaultButton);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedInteraction::SystemMessageBox(const QString& text, const QString& caption, DialogKind icon)
{
    shown_.append({text, caption, icon, buttons::kOk, buttons::kBitOk});
}
