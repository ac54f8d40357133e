#include "ui/uEntrada.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEntrada::TfrmEntrada(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEntrada"));
    setWindowTitle(QStringLiteral("ZOLT Eletrônica"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Esta é a primeira vez que o sistema está sendo executado. Para continuar \n"
                                           "é necessário que os dados do responsável sejam cadastrados."),
                            this);
    text->setObjectName(QStringLiteral("lblPrimeiraVez"));
    layout->addWidget(text);
    auto* bar = new QDialogButtonBox(this);
    QPushButton* cancel = bar->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    layout->addWidget(bar);
    connect(bar, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedSize(772, 296);
}
