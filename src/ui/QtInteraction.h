#pragma once

#include "shell/UserInteraction.h"

class QMessageBox;

// Real dialogs for the business code's questions and messages.
class QtInteraction final : public IUserInteraction {
public:
    int MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton) override;
    void SystemMessageBox(const QString& text, const QString& caption, DialogKind icon) override;
    QString OpenFileName(const QString& caption, const QString& folder, const QString& proposedName,
                         const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& folder, const QString& proposedName,
                         const QString& filter) override;
    // "Arquivo Rescisório|*.ZKF" as the file dialog takes it: "Arquivo
    // Rescisório (*.ZKF)"; several pairs become several filters.
    static QString DialogFilter(const QString& filter);

    // The dialog MessageDialog shows, built but not run (tests inspect it).
    static QMessageBox* BuildMessageDialog(const QString& text, DialogKind kind, unsigned buttonSet,
                                           int defaultButton);
    // Caption of a dialog kind ("Atenção", "Erro", "Informação", "Confirma").
    static QString KindCaption(DialogKind kind);
};
