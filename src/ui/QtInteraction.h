#pragma once

#include "shell/UserInteraction.h"

class QMessageBox;

// Real dialogs for the business code's questions and messages.
class QtInteraction final : public IUserInteraction {
public:
    int MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton) override;
    void SystemMessageBox(const QString& text, const QString& caption, DialogKind icon) override;

    // The dialog MessageDialog shows, built but not run (tests inspect it).
    static QMessageBox* BuildMessageDialog(const QString& text, DialogKind kind, unsigned buttonSet,
                                           int defaultButton);
    // Caption of a dialog kind ("Atenção", "Erro", "Informação", "Confirma").
    static QString KindCaption(DialogKind kind);
};
