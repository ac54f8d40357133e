/*
 * Builds the shell every register frame shares: a coloured title label, a body widget for the
 * frame's own controls, and a right-aligned button bar whose four register buttons swap between
 * browsing (Al&terar, Excl&uir) and editing (&Salvar, &Cancelar). SetBrowsing is the one place
 * that swaps them, and it emits browsingChanged so the main window can lock or free its own
 * controls. A file-scope integer holds the frame mode for the whole program and is read and
 * written only through FrameMode and SetFrameMode. Alterar, Salvar and Cancelar move that mode and
 * the browsing state together, and Cancelar also asks for a reload.
 */
#include "ui/uFramePadrao.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Starts as viewing. There is one value for the whole program, so a mode set by one frame or by
// the main window is what every other frame reads.
int gFrameMode = frame_mode::kViewing;
}

int FrameMode()
{
    return gFrameMode;
}

void SetFrameMode(int mode)
{
    gFrameMode = mode;
}

TFramePadrao::TFramePadrao(const QString& title, const QString& messagePrefix, QWidget* parent)
    : QFrame(parent), prefix_(messagePrefix)
{
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("lblTitulo"));
    title_->setContentsMargins(10, 6, 10, 6);
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title_->setFont(titleFont);
    title_->setAutoFillBackground(true);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::Window, QColor(0x2b, 0x4c, 0x7e));
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(titlePalette);
    layout->addWidget(title_);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("pnlCorpo"));
    layout->addWidget(body_, 1);

    buttonBar_ = new QWidget(this);
    buttonBar_->setObjectName(QStringLiteral("pnlBotoes"));
    auto* buttons = new QHBoxLayout(buttonBar_);
    buttons->setContentsMargins(10, 6, 10, 8);
    buttons->addStretch(1);
    // The stretch is added first, so each button made here lands to its right and the bar reads
    // right-aligned in creation order.
    auto makeButton = [this, buttons](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, buttonBar_);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    alterar_ = makeButton(QStringLiteral("Al&terar"), QStringLiteral("btnAlterar"));
    excluir_ = makeButton(QStringLiteral("Excl&uir"), QStringLiteral("btnExcluir"));
    salvar_ = makeButton(QStringLiteral("&Salvar"), QStringLiteral("btnSalvar"));
    cancelar_ = makeButton(QStringLiteral("&Cancelar"), QStringLiteral("btnCancelar"));
    layout->addWidget(buttonBar_);

    connect(alterar_, &QPushButton::clicked, this, [this] { Alterar(); });
    connect(excluir_, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(salvar_, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { Cancelar(); });
    // Escape cancels an edit, without taking "&Cancelar"'s own Alt+C away.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // Escape acts only while "&Cancelar" is shown and enabled, which is only while editing.
        // While browsing the shortcut does nothing.
        if (cancelar_->isVisible() && cancelar_->isEnabled())
            cancelar_->click();
    });

    // The initial look without announcing it: the main window is not
    // listening yet.
    salvar_->hide();
    salvar_->setEnabled(false);
    cancelar_->hide();
    cancelar_->setEnabled(false);
}

QString TFramePadrao::Title() const
{
    return title_->text();
}

void TFramePadrao::SetTitle(const QString& title)
{
    title_->setText(title);
}

void TFramePadrao::SetButtonBarVisible(bool visible)
{
    buttonBar_->setVisible(visible);
}

QPushButton* TFramePadrao::AddBarButton(const QString& caption, const QString& objectName)
{
    // The cast relies on the bar's layout being the QHBoxLayout made in the constructor.
    auto* layout = static_cast<QHBoxLayout*>(buttonBar_->layout());
    auto* b = new QPushButton(caption, buttonBar_);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    // The new button goes in at alterar_'s index, so it sits after the stretch and after any
    // earlier added buttons, but before the register buttons. For example, with the stretch at 0
    // and alterar_ at 1, the first added button takes index 1 and pushes alterar_ to 2.
    layout->insertWidget(layout->indexOf(alterar_), b);
    return b;
}

void TFramePadrao::ClearControls()
{
    // findChildren searches recursively, so controls nested in group boxes or tab pages inside the
    // body are reached as well.
    for (QLineEdit* edit : body_->findChildren<QLineEdit*>()) {
        // The editor inside a spin box or a typing drop-down is theirs.
        if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || qobject_cast<QComboBox*>(edit->parentWidget()))
            continue;
        edit->clear();
    }
    for (QComboBox* combo : body_->findChildren<QComboBox*>()) {
        // Index -1 leaves no selection. An editable drop-down keeps its typed text after that, so
        // it needs the extra clear.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->clearEditText();
    }
    for (QDoubleSpinBox* number : body_->findChildren<QDoubleSpinBox*>())
        number->setValue(0);
    for (QSpinBox* number : body_->findChildren<QSpinBox*>())
        number->setValue(0);
}

void TFramePadrao::EnsureListsFilled()
{
    if (listsFilled_)
        return;
    // The flag is set before FillLists runs, so a FillLists that throws or calls back in is not
    // run a second time.
    listsFilled_ = true;
    FillLists();
}

bool TFramePadrao::LoadEntry(const TRecArvore& entry)
{
    (void)entry;
    return true;
}

void TFramePadrao::ApplyCommands(const TTreeCommands& commands)
{
    (void)commands;
}

void TFramePadrao::Alterar()
{
    // In new mode the mode stays new and the controls are emptied. From any other mode it becomes
    // editing. Either way the bar switches to &Salvar/&Cancelar.
    if (FrameMode() == frame_mode::kNew)
        ClearControls();
    else
        SetFrameMode(frame_mode::kEditing);
    SetBrowsing(false);
}

void TFramePadrao::Salvar()
{
    SetFrameMode(frame_mode::kViewing);
    SetBrowsing(true);
}

void TFramePadrao::Cancelar()
{
    SetFrameMode(frame_mode::kViewing);
    SetBrowsing(true);
    // Emitted last, after browsingChanged(true), so the reload happens with the frame already back
    // in browsing.
    emit reloadRequested();
}

void TFramePadrao::SetBrowsing(bool on)
{
    // Each pair of buttons is shown and enabled, or hidden and disabled, as the exact opposite of
    // the other pair.
    browsing_ = on;
    alterar_->setVisible(on);
    alterar_->setEnabled(on);
    excluir_->setVisible(on);
    excluir_->setEnabled(on);
    salvar_->setVisible(!on);
    salvar_->setEnabled(!on);
    cancelar_->setVisible(!on);
    cancelar_->setEnabled(!on);
    emit browsingChanged(on);
}
