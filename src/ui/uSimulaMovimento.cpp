#include "ui/uSimulaMovimento.h"

#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/Messages.h"
#include "ui/widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString InscriptionText(int type, qint64 inscription)
{
    // Only a CNPJ has a mask of its own; other inscriptions show as stored.
    if (type == 1)
        return FormatCnpj(PadLeftZeros(QString::number(inscription), 14));
    return QString::number(inscription);
}

QString DateCell(TDateTime date)
{
    return date.IsSet() ? FormatDate(date) : QString();
}

QString CountAndTotal(const QString& what, std::size_t count, double total)
{
    return what + QString::number(count) + QStringLiteral("    Valor Total: ") + FormatAmount(total);
}

} // namespace

TfrmSimulaMovimento::TfrmSimulaMovimento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSimulaMovimento"));
    setWindowTitle(QStringLiteral("Simulação de Cálculo ZOLT"));
    resize(760, 460);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcSimulacao"));

    auto* employerPage = new QWidget(tabs_);
    employerPage->setObjectName(QStringLiteral("tabEmpresa"));
    employerGrid_ = new DataGrid(employerPage);
    employerGrid_->setObjectName(QStringLiteral("grdEmpresas"));
    employerGrid_->SetColumns({
        {QStringLiteral("Inscrição"), GridColumn::Kind::Text, {}, 140, {}},
        {QStringLiteral("Razão Social"), GridColumn::Kind::Text, {}, 320, {}},
        {QStringLiteral("Data Prevista Pgto"), GridColumn::Kind::Date, {}, 120, {}},
        {QStringLiteral("Valor a Recolher"), GridColumn::Kind::Amount, {}, 120, {}},
    });
    total_ = new QLabel(employerPage);
    total_->setObjectName(QStringLiteral("lblTotalEmpresas"));
    auto* employerLayout = new QVBoxLayout(employerPage);
    employerLayout->addWidget(employerGrid_);
    employerLayout->addWidget(total_);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tabs_->addTab(employerPage, QStringLiteral("Empresa"));

    auto* workerPage = new QWidget(tabs_);
    workerPage->setObjectName(QStringLiteral("tabTrabalhador"));
    inscription_ = new QLineEdit(workerPage);
    inscription_->setObjectName(QStringLiteral("edtInscricao"));
    inscription_->setReadOnly(true);
    inscription_->setMinimumWidth(inscription_->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-000")));
    inscription_->setMaximumWidth(inscription_->minimumWidth());
    name_ = new QLineEdit(workerPage);
    name_->setObjectName(QStringLiteral("edtRazaoSocial"));
    name_->setReadOnly(true);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Inscrição"), workerPage));
    head->addWidget(inscription_);
    head->addWidget(new QLabel(QStringLiteral("Razão Social"), workerPage));
    head->addWidget(name_, 1);
    workerGrid_ = new DataGrid(workerPage);
    workerGrid_->setObjectName(QStringLiteral("grdTrabalhadores"));
    workerGrid_->SetColumns({
        {QStringLiteral("PIS/PASEP"), GridColumn::Kind::Text, {}, 120, {}},
        {QStringLiteral("Nome"), GridColumn::Kind::Text, {}, 320, {}},
        {QStringLiteral("Admissão"), GridColumn::Kind::Date, {}, 90, {}},
        {QStringLiteral("Valor"), GridColumn::Kind::Amount, {}, 120, {}},
    });
    workerTotal_ = new QLabel(workerPage);
    workerTotal_->setObjectName(QStringLiteral("lblTotalTrabalhadores"));
    auto* workerLayout = new QVBoxLayout(workerPage);
    workerLayout->addLayout(head);
    workerLayout->addWidget(workerGrid_);
    workerLayout->addWidget(workerTotal_);
    workerTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tabs_->addTab(workerPage, QStringLiteral("Trabalhador"));

    details_ = new QPushButton(QStringLiteral("&Detalhes"), this);
    details_->setObjectName(QStringLiteral("btnDetalhes"));
    // The per-part detail of a worker is not available in this window yet.
    details_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(details_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    connect(employerGrid_, &DataGrid::RowActivated, this, &TfrmSimulaMovimento::ShowWorkers);
    connect(tabs_, &QTabWidget::currentChanged, this, &TfrmSimulaMovimento::TabChanged);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    FillEmployers();
}

void TfrmSimulaMovimento::SetOutcome(const TSimulationOutcome& outcome)
{
    employers_ = outcome.employers;
    shownEmployer_ = -1;
    FillEmployers();
}

double TfrmSimulaMovimento::Total() const
{
    double sum = 0;
    for (const TSimulatedEmployer& e : employers_)
        sum += e.total;
    return sum;
}

void TfrmSimulaMovimento::FillEmployers()
{
    employerGrid_->Clear();
    for (const TSimulatedEmployer& e : employers_)
        employerGrid_->AppendRow({InscriptionText(e.inscriptionType, e.inscription), e.name.toUpper(),
                                  DateCell(e.paymentDate), FormatAmount(e.total)});
    if (employerGrid_->RowCount() > 0)
        employerGrid_->SetCurrentRow(0);
    total_->setText(CountAndTotal(QStringLiteral("Empresas: "), employers_.size(), Total()));
    workerGrid_->Clear();
    inscription_->clear();
    name_->clear();
    workerTotal_->clear();
    switching_ = true;
    tabs_->setCurrentIndex(0);
    switching_ = false;
}

void TfrmSimulaMovimento::TabChanged(int index)
{
    if (index == 1 && !switching_)
        ShowWorkers(employerGrid_->CurrentRow());
}

void TfrmSimulaMovimento::ShowWorkers(int employerRow)
{
    if (employerRow < 0 || employerRow >= static_cast<int>(employers_.size())) {
        switching_ = true;
        tabs_->setCurrentIndex(0);
        switching_ = false;
        return;
    }
    if (employerRow != shownEmployer_) {
        shownEmployer_ = employerRow;
        const TSimulatedEmployer& e = employers_[static_cast<std::size_t>(employerRow)];
        inscription_->setText(InscriptionText(e.inscriptionType, e.inscription));
        name_->setText(e.name.toUpper());
        workerGrid_->Clear();
        double sum = 0;
        for (const TSimulatedWorker& w : e.workers) {
            workerGrid_->AppendRow({FormatPis(QString::number(w.key.pis)), w.name, DateCell(w.key.admission),
                                    FormatAmount(w.total)});
            sum += w.total;
        }
        if (workerGrid_->RowCount() > 0)
            workerGrid_->SetCurrentRow(0);
        workerTotal_->setText(CountAndTotal(QStringLiteral("Trabalhadores: "), e.workers.size(), sum));
    }
    switching_ = true;
    tabs_->setCurrentIndex(1);
    switching_ = false;
}
