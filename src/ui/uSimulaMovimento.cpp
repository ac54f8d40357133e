/*
 * Shows a movement simulation's outcome in two dialogs. TfrmSimulaMovimento lists the employers
 * with payment date and amount to collect, and on its second tab the workers of one employer. That
 * tab is filled by ShowWorkers, reached by activating an employer row, by switching to the tab, or
 * through ShowDetails. switching_ marks tab changes made by code so that TabChanged ignores them.
 * ShowDetails opens TfrmDetalhesRecolEmp on the chosen worker through detailsRunner_. That window
 * keeps caption-and-label pairs per group in values_, and Show fills them from the current worker.
 */
#include "ui/uSimulaMovimento.h"

#include "ui/EmployerHeader.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/Messages.h"
#include "ui/widgets/DataGrid.h"

#include "register/unVinculo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The CNPJ is padded to 14 digits before masking, which restores the leading zeros the integer
// drops: 123 becomes "00000000000123". Other types are not padded.
QString InscriptionText(int type, qint64 inscription)
{
    // Only a CNPJ has a mask of its own; other inscriptions show as stored.
    if (type == 1)
        return FormatCnpj(PadLeftZeros(QString::number(inscription), 14));
    return QString::number(inscription);
}

QString DateCell(TDateTime date)
{
    // An unset date gives an empty cell rather than a formatted placeholder.
    return date.IsSet() ? FormatDate(date) : QString();
}

QString CountAndTotal(const QString& what, std::size_t count, double total)
{
    // For example, ("Empresas: ", 3, 1500.5) gives "Empresas: 3    Valor Total: " followed by
    // FormatAmount(1500.5).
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
    // inscription_ and name_ are handed to EmployerHeader before any use. FillEmployers and
    // ShowWorkers write to them afterwards.
    QHBoxLayout* head = EmployerHeader(workerPage, inscription_, name_);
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
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(details_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    // Activating an employer row fills the worker tab for that row and switches to it.
    connect(employerGrid_, &DataGrid::RowActivated, this, &TfrmSimulaMovimento::ShowWorkers);
    connect(tabs_, &QTabWidget::currentChanged, this, &TfrmSimulaMovimento::TabChanged);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(details_, &QPushButton::clicked, this, &TfrmSimulaMovimento::ShowDetails);
    // The activated row index is not needed, because ShowDetails reads the worker grid's current
    // row itself.
    connect(workerGrid_, &DataGrid::RowActivated, this, [this](int) { ShowDetails(); });
    // By default the details window runs modally. SetDetailsRunner can replace this, and an empty
    // runner leaves the window filled but never shown.
    detailsRunner_ = [](TfrmDetalhesRecolEmp& window) { window.exec(); };
    // employers_ is still empty here, so the total label reads a count of 0 until SetOutcome is
    // called.
    FillEmployers();
}

// The outcome's employers are copied. shownEmployer_ goes back to -1 because ShowWorkers skips
// rebuilding when asked for the row it already shows, and after a new outcome the same index may
// be a different employer.
void TfrmSimulaMovimento::SetOutcome(const TSimulationOutcome& outcome)
{
    employers_ = outcome.employers;
    shownEmployer_ = -1;
    FillEmployers();
}

double TfrmSimulaMovimento::Total() const
{
    // The sum of the employers' totals, or 0 when there are none.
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
    // The first row is made current so that the tab switch and "&Detalhes" have an employer to
    // work on.
    if (employerGrid_->RowCount() > 0)
        employerGrid_->SetCurrentRow(0);
    total_->setText(CountAndTotal(QStringLiteral("Empresas: "), employers_.size(), Total()));
    // The worker tab is emptied because its employer may no longer be in the list.
    workerGrid_->Clear();
    inscription_->clear();
    name_->clear();
    workerTotal_->clear();
    // switching_ brackets the index change so that TabChanged does not treat it as a user switch.
    switching_ = true;
    tabs_->setCurrentIndex(0);
    switching_ = false;
}

void TfrmSimulaMovimento::ShowDetails()
{
    // The details are of a worker: from the employer tab, of its first one.
    if (tabs_->currentIndex() != 1)
        ShowWorkers(employerGrid_->CurrentRow());
    // shownEmployer_ is still -1 when no employer's workers have been shown since the last
    // outcome, and then nothing opens.
    if (shownEmployer_ < 0)
        return;
    // The window is a local object, so it lives only for this call. A missing current worker row
    // (-1) is clamped to 0. Open refuses an employer without workers, and then the runner is not
    // called.
    TfrmDetalhesRecolEmp window(this);
    if (!window.Open(employers_[static_cast<std::size_t>(shownEmployer_)], std::max(workerGrid_->CurrentRow(), 0)))
        return;
    if (detailsRunner_)
        detailsRunner_(window);
}

void TfrmSimulaMovimento::TabChanged(int index)
{
    // Only a switch to the worker tab not made by code fills it from the current employer row.
    if (index == 1 && !switching_)
        ShowWorkers(employerGrid_->CurrentRow());
}

void TfrmSimulaMovimento::ShowWorkers(int employerRow)
{
    // With no valid employer row the dialog stays on, or returns to, the employer tab.
    if (employerRow < 0 || employerRow >= static_cast<int>(employers_.size())) {
        switching_ = true;
        tabs_->setCurrentIndex(0);
        switching_ = false;
        return;
    }
    // The grid is rebuilt only for a different employer. Returning to the same one keeps its
    // current worker: pick employer 2 and worker 5, go back, and worker 5 is still current.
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
        // The worker count and the sum of the workers' totals for this employer.
        workerTotal_->setText(CountAndTotal(QStringLiteral("Trabalhadores: "), e.workers.size(), sum));
    }
    // Without the flag, this index change would reach TabChanged and call ShowWorkers again.
    switching_ = true;
    tabs_->setCurrentIndex(1);
    switching_ = false;
}

// ------------------------------------------------------------------ details

namespace {

// "##,###,##0.00"
QString DetailAmount(double value)
{
    // Amounts in the detail window use the same FormatAmount as the grids.
    return FormatAmount(value);
}

const char* const kPartGroups[4] = {"Mês Anterior à Rescisão", "Mês de Rescisão", " Aviso Prévio Indenizado ",
                                     "Multa Rescisória"};

} // namespace

TfrmDetalhesRecolEmp::TfrmDetalhesRecolEmp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetalhesRecolEmp"));
    setWindowTitle(QStringLiteral("Detalhes do Recolhimento por Empregado"));
    // values_ slot 0 holds group -1 (header and totals), and slots 1 to 4 hold parts 0 to 3.
    values_.resize(5);
    // Places a caption label at grid column column*2 and its value label at column*2+1. The value
    // label is named lblValor<group+1>_<row*2+column>, so group 2, row 3, column 0 gives
    // "lblValor3_6".
    auto addValue = [this](QGridLayout* grid, int group, const QString& caption, int row, int column,
                           int span = 1) {
        auto* label = new QLabel(caption, this);
        auto* value = new QLabel(this);
        value->setObjectName(QStringLiteral("lblValor") + QString::number(group + 1) + QLatin1Char('_') +
                             QString::number(row * 2 + column));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Header and total values stay left-aligned, while part amounts are right-aligned.
        if (group >= 0)
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The minimum width fits the sample amount text, so the labels do not resize as values
        // change.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("99.999.999,99")));
        grid->addWidget(label, row, column * 2);
        grid->addWidget(value, row, column * 2 + 1, 1, span);
        // Lookups in Show and ValueOf match the caption text exactly, including leading spaces, so
        // captions within one group must differ.
        values_[static_cast<std::size_t>(group + 1)].emplace_back(caption, value);
    };

    auto* headBox = new QGroupBox(this);
    auto* head = new QGridLayout(headBox);
    // The employer's inscription and name take the whole first line.
    addValue(head, -1, QStringLiteral("Empresa:"), 0, 0, 3);
    addValue(head, -1, QStringLiteral("Data Prevista Pagto:"), 1, 0);
    addValue(head, -1, QStringLiteral("Categoria:"), 1, 1);
    addValue(head, -1, QStringLiteral("PIS/PASEP:"), 2, 0);
    addValue(head, -1, QStringLiteral("Nome:"), 2, 1);
    addValue(head, -1, QStringLiteral("Movimentação:"), 3, 0);
    addValue(head, -1, QStringLiteral("Tipo de Aviso Prévio:"), 3, 1);
    // Columns 1 and 3 hold the header values and take the extra width.
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);

    auto* parts = new QGridLayout;
    // The four boxes form a 2x2 grid at row part/2 and column part%2, so part 3 sits at row 1,
    // column 1.
    for (int part = 0; part < 4; ++part) {
        auto* box = new QGroupBox(QString::fromUtf8(kPartGroups[part]), this);
        box->setObjectName(QStringLiteral("grpParte") + QString::number(part + 1));
        auto* grid = new QGridLayout(box);
        // Parts 0 to 2 use "Remuneração:" and the unaccented "Deposito:". Part 3 uses "Depósito:"
        // and "Saldo Rescisório:". Show must use the same spellings.
        const QStringList captions =
            part < 3 ? QStringList{QStringLiteral("Remuneração:"), QStringLiteral("Deposito:"), QStringLiteral("Jam:"),
                                   QStringLiteral("Contrib. Social:"), QStringLiteral("Multa:"),
                                   QStringLiteral("Multa Contrib. Social:"), QStringLiteral("Data Devida:")}
                     : QStringList{QStringLiteral("Depósito:"), QStringLiteral("Saldo Rescisório:"),
                                   QStringLiteral("Jam:"), QStringLiteral("Contrib. Social:"),
                                   QStringLiteral("Multa:"), QStringLiteral("Multa Contrib. Social:"),
                                   QStringLiteral("Data Devida:")};
        for (int i = 0; i < captions.size(); ++i)
            addValue(grid, part, captions[i], i, 0);
        parts->addWidget(box, part / 2, part % 2);
    }

    auto* totals = new QGridLayout;
    addValue(totals, -1, QStringLiteral(" Total do Trabalhador"), 0, 0);
    addValue(totals, -1, QStringLiteral(" Total a Recolher"), 0, 1);

    prior_ = new QPushButton(QStringLiteral("&Anterior"), this);
    prior_->setObjectName(QStringLiteral("btnAnterior"));
    next_ = new QPushButton(QStringLiteral("&Próximo"), this);
    next_->setObjectName(QStringLiteral("btnProximo"));
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(prior_);
    buttons->addWidget(next_);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headBox);
    layout->addLayout(parts);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    connect(prior_, &QPushButton::clicked, this, &TfrmDetalhesRecolEmp::Prior);
    connect(next_, &QPushButton::clicked, this, &TfrmDetalhesRecolEmp::Next);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfrmDetalhesRecolEmp::Open(const TSimulatedEmployer& employer, int worker)
{
    // An index outside the employer's workers, including an employer with none, leaves the window
    // unchanged and returns false.
    if (worker < 0 || worker >= static_cast<int>(employer.workers.size()))
        return false;
    // The employer is held by value, so Prior, Next and Show do not depend on the caller's vector
    // afterwards.
    employer_ = employer;
    current_ = worker;
    Show();
    return true;
}

void TfrmDetalhesRecolEmp::Prior()
{
    // Stops at the first worker and does not wrap around.
    if (current_ > 0) {
        --current_;
        Show();
    }
}

void TfrmDetalhesRecolEmp::Next()
{
    // Stops at the last worker and does not wrap around.
    if (current_ + 1 < static_cast<int>(employer_.workers.size())) {
        ++current_;
        Show();
    }
}

QString TfrmDetalhesRecolEmp::ValueOf(int group, const QString& caption) const
{
    // Groups -1 to 3 map to values_ slots 0 to 4. Anything else yields an empty string.
    if (group < -1 || group > 3)
        return QString();
    for (const auto& [name, label] : values_[static_cast<std::size_t>(group + 1)])
        if (name == caption)
            return label->text();
    return QString();
}

void TfrmDetalhesRecolEmp::Show()
{
    // Relies on current_ being a valid index, which Open establishes and Prior and Next keep.
    const TSimulatedWorker& w = employer_.workers[static_cast<std::size_t>(current_)];
    // Sets every label of the group whose caption matches. An unknown caption changes nothing.
    auto set = [this](int group, const QString& caption, const QString& text) {
        for (auto& [name, label] : values_[static_cast<std::size_t>(group + 1)])
            if (name == caption)
                label->setText(text);
    };
    // The notice type is the bond's, not the simulation's.
    TVinculo bond;
    bond.SetLoadRelated(false);
    // When the bond does not load, the notice type below stays empty.
    const bool loaded = bond.LoadByKey(w.key.employerType, w.key.employerInscription, w.key.pis, w.key.category,
                                       w.key.admission);
    set(-1, QStringLiteral("Empresa:"),
        InscriptionText(employer_.inscriptionType, employer_.inscription) + QStringLiteral(" - ") + employer_.name);
    set(-1, QStringLiteral("Data Prevista Pagto:"), DateCell(employer_.paymentDate));
    set(-1, QStringLiteral("PIS/PASEP:"), FormatPis(QString::number(w.key.pis)));
    set(-1, QStringLiteral("Nome:"), w.name.toUpper());
    set(-1, QStringLiteral("Movimentação:"), DateCell(w.movementDate) + QStringLiteral(" - ") + w.movementCode);
    set(-1, QStringLiteral("Tipo de Aviso Prévio:"),
        loaded && bond.noticeIndicator > 0 ? QString::number(bond.noticeIndicator) : QString());
    set(-1, QStringLiteral("Categoria:"), PadLeftZeros(QString::number(w.key.category), 2));

    // Parts 0 to 2 show these remunerations. Part 3 shows w.fineBase instead.
    const double bases[3] = {w.previousRemuneration, w.terminationRemuneration, w.noticeAmount};
    double workerTotal = 0;
    for (int part = 0; part < 4; ++part) {
        const TPartRecord& p = w.parts[static_cast<std::size_t>(part)];
        if (part < 3) {
            set(part, QStringLiteral("Remuneração:"), DetailAmount(bases[part]));
            set(part, QStringLiteral("Deposito:"), DetailAmount(p.deposit));
        } else {
            set(part, QStringLiteral("Depósito:"), DetailAmount(p.deposit));
            set(part, QStringLiteral("Saldo Rescisório:"), DetailAmount(w.fineBase));
        }
        set(part, QStringLiteral("Jam:"), DetailAmount(p.jam));
        set(part, QStringLiteral("Contrib. Social:"), DetailAmount(p.contribution));
        set(part, QStringLiteral("Multa:"), DetailAmount(p.penalty));
        set(part, QStringLiteral("Multa Contrib. Social:"), DetailAmount(p.contributionPenalty));
        set(part, QStringLiteral("Data Devida:"), DateCell(p.due));
        // The worker total adds only deposit and JAM across the four parts. Deposits 100, 200, 50,
        // 400 and JAM 1, 2, 0, 3 give 756. Contributions and penalties are left out, and the total
        // to collect comes from w.total.
        workerTotal += p.deposit + p.jam;
    }
    set(-1, QStringLiteral(" Total do Trabalhador"), DetailAmount(workerTotal));
    set(-1, QStringLiteral(" Total a Recolher"), DetailAmount(w.total));
    // Both buttons are enabled whenever there are two or more workers, whatever the position.
    // Prior and Next stop at the ends themselves.
    const bool several = employer_.workers.size() >= 2;
    prior_->setEnabled(several);
    next_->setEnabled(several);
}
