#pragma once

#include "register/RegisterTree.h"

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

// The register frames' mode, one value for the whole program: the main
// window sets it too.
namespace frame_mode {
constexpr int kNew = 0;
constexpr int kEditing = 1;
constexpr int kViewing = 2;
}  // namespace frame_mode
int FrameMode();
void SetFrameMode(int mode);

// Base of the frames on the right side of the main window: a title bar, the
// frame's own controls in Body(), and the register button bar ("Al&terar",
// "Excl&uir" while browsing; "&Salvar", "&Cancelar" in their place while a
// record is edited). Each frame holds the two-character prefix of its message
// codes. Frames get what they need through these operations and signals,
// never the main window itself.
class TFramePadrao : public QFrame {
    Q_OBJECT
public:
    TFramePadrao(const QString& title, const QString& messagePrefix, QWidget* parent = nullptr);

    const QString& MessagePrefix() const { return prefix_; }
    QString Title() const;
    void SetTitle(const QString& title);
    // Where a frame puts its controls.
    QWidget* Body() const { return body_; }
    // A frame without the register buttons (the movement frame) hides the bar.
    void SetButtonBarVisible(bool visible);

    // The frame's record operations, in their historical slot order.
    // Fills the controls from the frame's business object.
    virtual void ShowRecord() {}
    // Copies the controls into the business object and validates it.
    virtual bool ValidateForm() { return true; }
    // Empties the text, masked and date fields, sets the number fields to 0
    // and leaves the drop-downs without a selection.
    virtual void ClearControls();

    // Filled once, the first time the main window shows the frame.
    void EnsureListsFilled();
    // Loads the record of a tree entry; false when it cannot be shown.
    virtual bool LoadEntry(const TRecArvore& entry);
    // The buttons a selection enables (the frame takes the ones that are its).
    virtual void ApplyCommands(const TTreeCommands& commands);

    // The base buttons. "Excl&uir" does nothing here: each frame deletes its
    // own record.
    virtual void Alterar();
    virtual void Excluir() {}
    virtual void Salvar();
    virtual void Cancelar();

    // Browsing: the tree and the rest of the main window usable, the frame's
    // "Al&terar"/"Excl&uir" shown. Off while a record is edited.
    void SetBrowsing(bool on);
    bool Browsing() const { return browsing_; }

signals:
    // The main window enables or disables its tree, tabs, menus and toolbar.
    void browsingChanged(bool on);
    // "&Cancelar": the main window loads the selected tree entry again.
    void reloadRequested();

protected:
    virtual void FillLists() {}
    // A frame's own button in the bar, to the left of the register buttons.
    QPushButton* AddBarButton(const QString& caption, const QString& objectName);
    QPushButton* AlterarButton() const { return alterar_; }
    QPushButton* ExcluirButton() const { return excluir_; }
    QPushButton* SalvarButton() const { return salvar_; }
    QPushButton* CancelarButton() const { return cancelar_; }

private:
    QString prefix_;
    QLabel* title_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* buttonBar_ = nullptr;
    QPushButton* alterar_ = nullptr;
    QPushButton* excluir_ = nullptr;
    QPushButton* salvar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    bool browsing_ = true;
    bool listsFilled_ = false;
};
