#include "ui/uDeclaracao.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>

TfrmDeclaracao::TfrmDeclaracao(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDeclaracao"));
    setWindowTitle(QStringLiteral("Importante"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(570, 120);

    // The sentence is longer than a check box's single line at most font
    // sizes: it wraps in a label beside the box, and a click on it ticks.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    box_ = new QCheckBox(this);
    box_->setObjectName(QStringLiteral("chkDeclaracao"));
    box_->setAccessibleName(DeclarationText());
    text_ = new QLabel(DeclarationText(), this);
    text_->setObjectName(QStringLiteral("lblDeclaracao"));
    text_->setWordWrap(true);
    QFont bold = text_->font();
    bold.setBold(true);
    text_->setFont(bold);
    text_->installEventFilter(this);
    layout->addWidget(box_, 0, Qt::AlignVCenter);
    layout->addWidget(text_, 1, Qt::AlignVCenter);

    // Ticking the box is the only way on: the dialog goes as soon as it is.
    connect(box_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            accept();
    });
}

bool TfrmDeclaracao::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        box_->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmDeclaracao::Declared() const
{
    return box_->isChecked();
}

void TfrmDeclaracao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget(); owner != nullptr && !event->spontaneous())
        move(owner->window()->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

bool TfrmDeclaracao::Declare(QWidget* owner)
{
    TfrmDeclaracao dialog(owner);
    dialog.exec();
    return dialog.Declared();
}
