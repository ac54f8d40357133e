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

    // A save dialog asked.
    struct SaveAsked {
        QString caption;
        QString folder;
        QString proposedName;
        QString filter;
    };

    void Answer(int result) { answers_.push_back(result); }
    // The path the next save dialog answers (empty: the user cancelled);
    // an unscripted save dialog is cancelled.
    void AnswerSave(const QString& path) { saveAnswers_.push_back(path); }
    // The same for the open dialogs.
    void AnswerOpen(const QString& path) { openAnswers_.push_back(path); }
    const QList<SaveAsked>& OpenDialogs() const { return opens_; }
    const QList<Shown>& Messages() const { return shown_; }
    const QList<SaveAsked>& SaveDialogs() const { return saves_; }
    void Reset()
    {
        shown_.clear();
        answers_.clear();
        saves_.clear();
        saveAnswers_.clear();
        opens_.clear();
        openAnswers_.clear();
    }

    int MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton) override;
    void SystemMessageBox(const QString& text, const QString& caption, DialogKind icon) override;
    QString SaveFileName(const QString& caption, const QString& folder, const QString& proposedName,
                         const QString& filter) override;
    QString OpenFileName(const QString& caption, const QString& folder, const QString& proposedName,
                         const QString& filter) override;

private:
    QList<Shown> shown_;
    std::deque<int> answers_;
    QList<SaveAsked> saves_;
    std::deque<QString> saveAnswers_;
    QList<SaveAsked> opens_;
    std::deque<QString> openAnswers_;
};
