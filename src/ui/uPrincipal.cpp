#include "ui/uPrincipal.h"

#include <QLabel>

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("ZOLT Eletrônica"));
    auto* label = new QLabel(QStringLiteral("ZOLT Eletrônica"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1000, 700);
}
