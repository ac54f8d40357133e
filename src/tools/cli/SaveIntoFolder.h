#pragma once

// The save dialog answered from the command line: `--output DIR` chooses the
// folder, the file takes the name the program proposes. Messages, questions
// and open dialogs go on to the interaction installed before, which is
// installed again when this object goes.
#include "shell/UserInteraction.h"

#include <QDir>
#include <QString>
#include <utility>

namespace cli {

class SaveIntoFolder final : public IUserInteraction {
public:
    explicit SaveIntoFolder(QString folder) : folder_(std::move(folder)), previous_(Interaction())
    {
        SetInteraction(this);
    }
    ~SaveIntoFolder() override { SetInteraction(&previous_); }
    SaveIntoFolder(const SaveIntoFolder&) = delete;
    SaveIntoFolder& operator=(const SaveIntoFolder&) = delete;

    int MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton) override
    {
        return previous_.MessageDialog(text, kind, buttonSet, defaultButton);
    }
    void SystemMessageBox(const QString& text, const QString& caption, DialogKind icon) override
    {
        previous_.SystemMessageBox(text, caption, icon);
    }
    QString SaveFileName(const QString&, const QString&, const QString& proposedName, const QString&) override
    {
        return QDir(folder_).absoluteFilePath(proposedName);
    }
    QString OpenFileName(const QString& caption, const QString& folder, const QString& proposedName,
                         const QString& filter) override
    {
        return previous_.OpenFileName(caption, folder, proposedName, filter);
    }

private:
    QString folder_;
    IUserInteraction& previous_;
};

} // namespace cli
