/*
 * Runs the "Adicionar Competência" dialog: month and year lists, a remuneration field, and Salvar.
 * Salvar checks the entry step by step, and only on success stores month, year, "MM/YYYY" and
 * value for the caller before accept. Cancelar clears everything and rejects, so Competence() is
 * empty after a cancel. Each refusal shows a message whose code is the caller's prefix plus a
 * fixed number, then puts focus on the field concerned.
 */
#include "ui/uAdicionarCompetencia.h"

#include "calc/unComplementoSaldo.h"
#include "shell/Messages.h"
#include "shell/TDateTime.h"
#include "ui/RegisterFields.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/NumberField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmAdicionarCompetencia::TfrmAdicionarCompetencia(const TBondKey& key, const QString& kind, const QString& prefix,
                                                   QWidget* parent)
    : QDialog(parent), key_(key), kind_(kind), prefix_(prefix)
{
    setObjectName(QStringLiteral("frmAdicionarCompetencia"));
    setWindowTitle(QStringLiteral("Adicionar Competência"));
    auto* grid = new QGridLayout(this);
    monthList_ = new CodeComboBox(this);
    monthList_->setObjectName(QStringLiteral("cmbMes"));
    for (int m = 1; m <= 12; ++m)
        monthList_->AddEntry(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    monthList_->ClearChoice();
    yearList_ = new CodeComboBox(this);
    yearList_->setObjectName(QStringLiteral("cmbAno"));
    // The year list runs from 1967 to the current year, read when the dialog is built.
    for (int y = 1967; y <= TDateTime::Today().Year(); ++y)
        yearList_->AddEntry(QString::number(y));
    yearList_->ClearChoice();
    value_ = new NumberField(NumberField::Kind::Amount, this);
    value_->setObjectName(QStringLiteral("edtRemuneracao"));
    value_->SetMaximum(999999999999999.0);
    // A value past a tenth of the maximum is complete: a further key leads
    // to "&Salvar".
    auto label = [this](const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("&Mês:"), monthList_), 0, 0);
    grid->addWidget(monthList_, 0, 1);
    grid->addWidget(label(QStringLiteral("&Ano:"), yearList_), 1, 0);
    grid->addWidget(yearList_, 1, 1);
    grid->addWidget(label(QStringLiteral("&Remuneração:"), value_), 2, 0);
    grid->addWidget(value_, 2, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("&Salvar"), this);
    save->setObjectName(QStringLiteral("btnSalvar"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    cancel->setAutoDefault(false);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(save, &QPushButton::clicked, this, &TfrmAdicionarCompetencia::Salvar);
    connect(cancel, &QPushButton::clicked, this, &TfrmAdicionarCompetencia::Cancelar);
    for (CodeComboBox* list : {monthList_, yearList_})
        connect(list, &QComboBox::activated, list, [list](int index) {
            // Only a choice made while the list has focus moves on; a negative index means nothing
            // was chosen.
            if (index >= 0 && list->hasFocus())
                MoveOn(list);
        });
    connect(value_, &QLineEdit::textEdited, this, [this, save] {
        // For example, typing a 15th integer digit (123456789012345, above 99999999999999.9) sends
        // focus to "&Salvar".
        if (value_->hasFocus() && value_->Value() > 99999999999999.9)
            save->setFocus();
    });
    monthList_->setFocus();
}

void TfrmAdicionarCompetencia::Salvar()
{
    // refuse returns void, so "return refuse(...)" shows the message, moves focus and ends Salvar
    // in one step.
    auto refuse = [this](const char* code, QWidget* focus) {
        ShowMessageCode(prefix_ + QString::fromLatin1(code), DialogKind::Information);
        focus->setFocus();
    };
    if (monthList_->Code().isEmpty())
        return refuse("0278", monthList_);
    if (yearList_->Code().isEmpty())
        return refuse("0279", yearList_);
    // Zero or a negative remuneration is refused.
    if (value_->Value() <= 0)
        return refuse("0274", value_);
    TComplementoSaldo complement;
    complement.key = key_;
    complement.kind = kind_;
    complement.month = monthList_->Code();
    complement.year = yearList_->Code();
    // On failure the check's own message code is shown, and focus goes back to the month.
    if (!complement.CheckComplementCompetence(true)) {
        ShowMessageCode(prefix_ + complement.MessageCode(), DialogKind::Information);
        monthList_->setFocus();
        return;
    }
    // The month/year is refused when MonthRegistered reports it for this complement; nothing is
    // stored in that case.
    if (complement.MonthRegistered())
        return refuse("0292", monthList_);
    month_ = complement.month;
    year_ = complement.year;
    // For example, month "07" and year "2020" give "07/2020".
    competence_ = month_ + QLatin1Char('/') + year_;
    remuneration_ = value_->Value();
    accept();
}

void TfrmAdicionarCompetencia::Cancelar()
{
    monthList_->ClearChoice();
    yearList_->ClearChoice();
    value_->SetValue(0);
    competence_.clear();
    reject();
}
