/*
 * Runs the movement-opening frame. The date field shows the global payment date, and SetOpening
 * switches between view mode and opening mode. Saving hands the typed date to TMovimento. Both a
 * successful save and a cancel return to view mode, refresh the date and ask for a reload through
 * reloadRequested. ShowPaymentDate writes the date only in view mode, so every path sets the mode
 * before calling it.
 */
#include "ui/uAbreMovimento.h"

#include "movement/unMovimento.h"
#include "shell/unGlobal.h"
#include "ui/widgets/DateField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmAbreMovimento::TfrmAbreMovimento(QWidget* parent)
    : TFramePadrao(QStringLiteral("Abertura de Movimento"), QStringLiteral("FE"), parent)
{
    setObjectName(QStringLiteral("frmAbreMovimento"));
    // The frame brings its own buttons, so the standard bar stays hidden.
    SetButtonBarVisible(false);

    auto* layout = new QGridLayout(Body());
    auto* label = new QLabel(QStringLiteral("Data de Recolhimento :"), Body());
    date_ = new DateField(Body());
    date_->setObjectName(QStringLiteral("dtRecolhimento"));
    label->setBuddy(date_);
    layout->addWidget(label, 0, 0);
    layout->addWidget(date_, 0, 1);

    auto* buttons = new QHBoxLayout();
    auto button = [this, buttons](const QString& text, const char* name) {
        auto* b = new QPushButton(text, Body());
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    nova_ = button(QStringLiteral("&Nova Abertura"), "btnNovaAbertura");
    simulacao_ = button(QStringLiteral("&Simulação"), "btnSimulacao");
    salvarAbertura_ = button(QStringLiteral("&Salvar"), "btnSalvarAbertura");
    fechamento_ = button(QStringLiteral("Fec&hamento"), "btnFechamento");
    cancelarAbertura_ = button(QStringLiteral("&Cancelar"), "btnCancelarAbertura");
    buttons->addStretch(1);
    layout->addLayout(buttons, 1, 0, 1, 3);
    // Column 2 and row 2 take the spare space, which keeps the date and the buttons at the top
    // left.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 1);

    connect(nova_, &QPushButton::clicked, this, [this] { NovaAbertura(); });
    connect(salvarAbertura_, &QPushButton::clicked, this, [this] { SalvarAbertura(); });
    connect(cancelarAbertura_, &QPushButton::clicked, this, [this] { CancelarAbertura(); });
    connect(simulacao_, &QPushButton::clicked, this, &TfrmAbreMovimento::simulationRequested);
    connect(fechamento_, &QPushButton::clicked, this, &TfrmAbreMovimento::closingRequested);

    // View mode must come first: ShowPaymentDate writes the date only while "&Salvar" is hidden.
    SetOpening(false);
    ShowPaymentDate();
}

bool TfrmAbreMovimento::LoadEntry(const TRecArvore& entry)
{
    (void)entry;
    SetOpening(false);
    ShowPaymentDate();
    return true;
}

void TfrmAbreMovimento::ApplyCommands(const TTreeCommands& commands)
{
    (void)commands;
    ShowPaymentDate();
}

void TfrmAbreMovimento::NovaAbertura()
{
    SetOpening(true);
    SetBrowsing(false);
    date_->setFocus();
}

bool TfrmAbreMovimento::SalvarAbertura()
{
    // The complementary data of a worker is not offered from here.
    const TOpenOutcome outcome = TMovimento(Arvore()).SavePaymentDate(date_->text(), false);
    if (!outcome.saved) {
        // On refusal the frame stays in opening mode with the typed date, ready to be corrected.
        date_->setFocus();
        return false;
    }
    SetOpening(false);
    ShowPaymentDate();
    SetBrowsing(true);
    emit reloadRequested();
    return true;
}

void TfrmAbreMovimento::CancelarAbertura()
{
    SetOpening(false);
    ShowPaymentDate();
    SetBrowsing(true);
    emit reloadRequested();
}

void TfrmAbreMovimento::ShowPaymentDate()
{
    const bool open = global::PaymentDate().IsSet();
    // isHidden reports an explicit hide even before the frame is first shown, when isVisible would
    // be false in both modes.
    if (salvarAbertura_->isHidden()) // not while a date is being typed
        date_->SetValue(open ? global::PaymentDate() : TDateTime::Null());
    simulacao_->setEnabled(open);
    fechamento_->setEnabled(open);
}

void TfrmAbreMovimento::SetOpening(bool on)
{
    nova_->setVisible(!on);
    simulacao_->setVisible(!on);
    fechamento_->setVisible(!on);
    salvarAbertura_->setVisible(on);
    cancelarAbertura_->setVisible(on);
    date_->setEnabled(on);
}
