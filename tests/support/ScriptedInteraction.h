#pragma once

#include "shell/UserInteraction.h"

#include <QList>
#include <QString>
#include <deque>

// Records every message the business code shows and answers questions from
// a script; unanswered questions get their default button.
class ScriptedInteraction final : public IUserInteraction {
public:
    struct Shown {
        QString text;
        QString caption;  // system message boxes only
        DialogKind kind;
        unsigned buttons;
        int defaultButton;
    };

    ScriptedInteraction();   // installs itself
    ~ScriptedInteraction() override;  // restores the fallback

    void Answer(int result) { answers_.push_back(result); }
    const QList<Shown>& Messages() const { return shown_; }
    void Reset() { shown_.clear(); answers_.clear(); }

    int MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton) override;
    void SystemMessageBox(const QString& text, const QString& caption, DialogKind icon) override;

private:
    QList<Shown> shown_;
    std::deque<int> answers_;
};
