/*
 * A register frame showing one worker bond's balance complements, split into three tabs by kind 1
 * to 3, with per-kind deposit totals and the bond's termination balance. LoadEntry takes a tree
 * entry, loads the worker by bond and calls ShowRecord, which refills the grids and totals.
 * ApplyCommands sets the buttons from the entry's state. AddComplement and DeleteComplement write
 * inside a transaction and then rerun LoadEntry, so the screen reflects the database. Message
 * codes get a prefix chosen by the current tab.
 */
#include "ui/uDadosComplementares.h"

#include "calc/unComplementoSaldo.h"
#include "db/unTDBUtils.h"
#include "register/RegisterTree.h"
#include "register/UnRescisao.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/Messages.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"
#include "ui/RegisterFields.h"
#include "ui/uAdicionarCompetencia.h"
#include "ui/widgets/DataGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// "###,###,###,##0.00;-0.00"
QString TotalText(double value)
{
    // Zero is formatted by FormatAmount like any other value.
    return FormatAmount(value);
}

GridColumn Column(const QString& title, GridColumn::Kind kind)
{
    GridColumn c;
    c.title = title;
    c.kind = kind;
    return c;
}

} // namespace

// worker_ starts as an empty TTrabalhador, so ShowRecord and ShowTotals can dereference it before
// any LoadEntry.
TfrmDadosComplementares::TfrmDadosComplementares(QWidget* parent)
    : TFramePadrao(QStringLiteral("Complemento de Saldo do Trabalhador"), QStringLiteral("43"), parent),
      worker_(std::make_unique<TTrabalhador>())
{
    setObjectName(QStringLiteral("frmDadosComplementares"));
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(10, 8, 10, 4);
    employer_ = new QLabel(Body());
    employer_->setObjectName(QStringLiteral("lblEmpresa"));
    QFont bold = employer_->font();
    bold.setBold(true);
    employer_->setFont(bold);
    identification_ = new QLabel(Body());
    identification_->setObjectName(QStringLiteral("lblTrabalhador"));
    layout->addWidget(employer_);
    layout->addWidget(identification_);

    tabs_ = new QTabWidget(Body());
    tabs_->setObjectName(QStringLiteral("pgcComplementos"));
    const char* names[] = {"grdNaoRecolhidos", "grdRecolhidosNaoProcessados", "grdRecolhidosNaoIndividualizados"};
    const char* titles[] = {"Não Recolhidos", "Recolhidos e Não Processados", "Recolhidos e Não Individualizados"};
    // Grid i sits on tab i and holds complements of kind i+1. Prefix, ActiveGrid and the kind
    // written by AddComplement all rely on this.
    for (int i = 0; i < 3; ++i) {
        auto* grid = new DataGrid(tabs_);
        grid->setObjectName(QString::fromLatin1(names[i]));
        grid->SetColumns({Column(QStringLiteral("Mês da Competência"), GridColumn::Kind::MonthYear),
                          Column(QStringLiteral("Valor da Remuneração"), GridColumn::Kind::Amount),
                          Column(QStringLiteral("Valor KAVO Trabalhador"), GridColumn::Kind::Amount)});
        grid->setFont(QFont(QStringLiteral("Courier New")));
        grids_[static_cast<size_t>(i)] = grid;
        tabs_->addTab(grid, QString::fromUtf8(titles[i]));
    }
    layout->addWidget(tabs_, 1);

    auto* totals = new QGridLayout();
    auto field = [this](const char* name) {
        auto* f = new QLineEdit(Body());
        f->setObjectName(QString::fromLatin1(name));
        f->setReadOnly(true);
        f->setFocusPolicy(Qt::NoFocus);
        f->setAlignment(Qt::AlignRight);
        f->setMaximumWidth(170);
        return f;
    };
    const char* totalNames[] = {"edtTotalNaoRecolhidos", "edtTotalRecolhidosNaoProcessados",
                                "edtTotalRecolhidosNaoIndividualizados"};
    const char* totalCaptions[] = {
        "Total de Depósitos + JAM não Recolhidos:", "Total de Depósitos + JAM Recolhidos e não Processados:",
        "Total de Depósitos + JAM Recolhidos e não Individualizados:"};
    // totalFields_[i] shows the deposit sum of grids_[i].
    for (int i = 0; i < 3; ++i) {
        totalFields_[static_cast<size_t>(i)] = field(totalNames[i]);
        totals->addWidget(new QLabel(QString::fromUtf8(totalCaptions[i]), Body()), i, 0);
        totals->addWidget(totalFields_[static_cast<size_t>(i)], i, 1);
    }
    balance_ = field("edtSaldoAtualizado");
    totals->addWidget(new QLabel(QStringLiteral("Saldo Base para Fins Rescisórios + JAM atualizado:"), Body()), 3, 0);
    totals->addWidget(balance_, 3, 1);
    // Kept as members because ShowTotals shows them only for closed bonds.
    zolt_ = field("edtTotalZolt");
    zoltLabel_ = new QLabel(QStringLiteral("Total Depósito + JAM da ZOLT:"), Body());
    totals->addWidget(zoltLabel_, 4, 0);
    totals->addWidget(zolt_, 4, 1);
    total_ = field("edtTotalSaldo");
    totals->addWidget(new QLabel(QStringLiteral("Total do Saldo Base para Fins Rescisórios :"), Body()), 5, 0);
    totals->addWidget(total_, 5, 1);
    totals->setColumnStretch(2, 1);
    layout->addLayout(totals);
    note_ =
        new QLabel(QStringLiteral("Para o fechamento o valor do saldo base para fins rescisórios será corrigido até "
                                  "a data de recolhimento e acrescido dos depósitos + JAM da ZOLT"),
                   Body());
    note_->setObjectName(QStringLiteral("lblNota"));
    note_->setWordWrap(true);
    layout->addWidget(note_);

    add_ = AddBarButton(QStringLiteral("&Novo Complemento"), QStringLiteral("btnNovoComplemento"));
    connect(add_, &QPushButton::clicked, this, [this] { AddComplement(); });
    // The inherited Alterar button is relabelled. Its Alterar override only emits
    // simulationRequested.
    AlterarButton()->setText(QStringLiteral("&Simulação"));
    AlterarButton()->setObjectName(QStringLiteral("btnSimulacao"));
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { FollowTab(); });
}

TfrmDadosComplementares::~TfrmDadosComplementares() = default;

// Tabs 0, 1 and 2 give "43", "44" and "45". A current index of -1 clamps to the first. Example: on
// the second tab, code "0062" becomes "440062".
QString TfrmDadosComplementares::Prefix() const
{
    static const QString kPrefixes[] = {QStringLiteral("43"), QStringLiteral("44"), QStringLiteral("45")};
    return kPrefixes[std::max(0, tabs_->currentIndex())];
}

// Uses the same clamp as Prefix, so it never indexes with -1.
DataGrid* TfrmDadosComplementares::ActiveGrid() const
{
    return grids_[static_cast<size_t>(std::max(0, tabs_->currentIndex()))];
}

// Delete is enabled only while browsing and when the visible tab's grid has rows. It is
// re-evaluated on each tab change.
void TfrmDadosComplementares::FollowTab()
{
    ExcluirButton()->setEnabled(Browsing() && ActiveGrid()->RowCount() > 0);
}

// worker_ is replaced before loading, so a failed or throwing load leaves an empty worker rather
// than the previous one. ShowRecord runs either way.
bool TfrmDadosComplementares::LoadEntry(const TRecArvore& entry)
{
    entry_ = entry;
    worker_ = std::make_unique<TTrabalhador>();
    bool found = false;
    try {
        found =
            worker_->LoadByBond(entry.inscriptionType, entry.inscription, entry.category, entry.admission, entry.pis);
    } catch (const std::exception&) {
        found = false;
    }
    ShowRecord();
    return found;
}

// commands is not read. States 2 and 3 block new complements, and Simulação is enabled only in
// state 1.
void TfrmDadosComplementares::ApplyCommands(const TTreeCommands& commands)
{
    const bool closed = entry_.state == 2 || entry_.state == 3;
    (void)commands;
    addAllowed_ = !closed;
    add_->setEnabled(addAllowed_);
    AlterarButton()->setEnabled(entry_.state == 1);
    FollowTab();
}

void TfrmDadosComplementares::ShowRecord()
{
    const TRecArvore* employer = Arvore().Find(Arvore().EmployerOf(entry_.node));
    if (employer != nullptr) {
        const QString digits =
            PadLeftZeros(QString::number(employer->inscription), employer->inscriptionType == 1 ? 14 : 12);
        employer_->setText((employer->inscriptionType == 1 ? FormatCnpj(digits) : digits) + QStringLiteral(" - ") +
                           employer->text);
    } else {
        employer_->clear();
    }
    TTrabalhador& w = *worker_;
    identification_->setText(w.pis.isEmpty() ? QString()
                                             : FormatPis(PadLeftZeros(w.pis, 11)) + QStringLiteral(" - ") + w.name);
    // Totals and all three grids are reset before reloading, so no rows from the previous entry
    // remain.
    totals_ = {};
    for (DataGrid* grid : grids_)
        grid->Clear();
    TComplementoSaldo complements;
    complements.key = {entry_.inscriptionType, entry_.inscription, entry_.pis, entry_.category, entry_.admission};
    // Nothing is loaded for an incomplete key. Kinds outside 1 to 3 are skipped. Example: kind "2"
    // goes to grids_[1] and totals_[1].
    if (complements.key.Complete() && complements.LoadComplements()) {
        TDataSet* rows = complements.GetDataSet();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            complements.LoadFromRecord();
            const int kind = complements.kind.toInt();
            if (kind < 1 || kind > 3)
                continue;
            grids_[static_cast<size_t>(kind - 1)]->AppendRow({complements.month + QLatin1Char('/') + complements.year,
                                                              FormatAmount(complements.remuneration),
                                                              FormatAmount(complements.deposit)});
            // The tab totals sum the deposit column, not the remuneration.
            totals_[static_cast<size_t>(kind - 1)] += complements.deposit;
        }
    }
    for (DataGrid* grid : grids_)
        if (grid->RowCount() > 0)
            grid->SetCurrentRow(0);
    ShowTotals();
    FollowTab();
}

void TfrmDadosComplementares::ShowTotals()
{
    for (size_t i = 0; i < 3; ++i)
        totalFields_[i]->setText(TotalText(totals_[i]));
    // Without a loaded worker, the balance and total show zero and the ZOLT field is not touched.
    if (worker_->pis.isEmpty()) {
        balance_->setText(TotalText(0));
        total_->setText(TotalText(0));
        return;
    }
    const TRescisao& t = worker_->Bond().Termination();
    // A positive dissidio value replaces balance plus JAM. Example: dissidio 0, balance 1000, JAM
    // 50 gives 1050, and a complement deposit of 200 makes the total 1250.
    const double balance = t.dissidioValue > 0 ? t.dissidioValue : t.balance + t.balanceJam;
    double total = balance + t.complementDeposit;
    balance_->setText(TotalText(balance));
    const bool closed = entry_.state == 2 || entry_.state == 3;
    // Only for states 2 and 3, deposit plus JAM of all three termination parts is shown and added.
    // Example: parts 10+1, 20+2, 0+0 add 33.
    if (closed) {
        double zolt = 0;
        for (size_t part = 0; part < 3; ++part)
            zolt += t.parts[part].deposit + t.parts[part].jam;
        zolt_->setText(TotalText(zolt));
        total += zolt;
    }
    zolt_->setVisible(closed);
    zoltLabel_->setVisible(closed);
    note_->setVisible(!closed);
    total_->setText(TotalText(total));
}

void TfrmDadosComplementares::Alterar()
{
    emit simulationRequested();
}

void TfrmDadosComplementares::Excluir()
{
    DeleteComplement();
}

// Requires a payment date and CheckComplementAllowed, then takes the competence from the dialog.
// An empty competence counts as a cancel. The complement's kind is the current tab plus one.
bool TfrmDadosComplementares::AddComplement()
{
    const QString prefix = Prefix();
    if (!global::PaymentDate().IsSet()) {
        ShowMessageCode(prefix + QStringLiteral("0062"), DialogKind::Information);
        return false;
    }
    TComplementoSaldo complement;
    complement.key = worker_->Bond().Key();
    if (!complement.CheckComplementAllowed()) {
        ShowFrameError(prefix, complement.MessageCode());
        return false;
    }
    const QString kind = QString::number(tabs_->currentIndex() + 1);
    TfrmAdicionarCompetencia dialog(complement.key, kind, prefix, this);
    if (dialog.exec() != QDialog::Accepted || dialog.Competence().isEmpty())
        return false;
    complement.kind = kind;
    complement.remuneration = dialog.Remuneration();
    complement.year = dialog.Year();
    complement.month = dialog.Month();
    bool added = false;
    try {
        TransactionGuard transaction(global::Db());
        // The complement and the bond total are written in one transaction, and Commit runs only
        // if both succeed.
        added = complement.AddComplement() && complement.UpdateBondTotal();
        if (added)
            transaction.Commit();
    } catch (const std::exception&) {
        added = false;
    }
    if (!added) {
        // Code 0372 is shown with two values: month followed by year, and the pro-rata notice
        // date.
        if (complement.MessageCode() == QStringLiteral("0372"))
            ShowMessageCodeEx(prefix + QStringLiteral("0372"), DialogKind::Error, 0, QString(), 0,
                              {dialog.Month() + dialog.Year(), DateToText(global::ProRataEditalDate())}, buttons::kOk);
        else
            ShowFrameError(prefix, QStringLiteral("0144"));
        return false;
    }
    // The stored months and the bond's totals as the register now holds them.
    const int tab = tabs_->currentIndex();
    LoadEntry(entry_);
    tabs_->setCurrentIndex(tab);
    // The success message comes after the reload here, but before it in DeleteComplement.
    ShowMessageCode(prefix + QStringLiteral("0078"), DialogKind::Information);
    return true;
}

// The competence is parsed back from column 0, which ShowRecord writes as month, '/', year.
// Example: "03/2010" gives month "03" and year "2010".
bool TfrmDadosComplementares::DeleteComplement()
{
    const QString prefix = Prefix();
    DataGrid* grid = ActiveGrid();
    const int row = grid->CurrentRow();
    if (grid->RowCount() == 0 || row < 0) {
        ShowMessageCode(prefix + QStringLiteral("0290"), DialogKind::Information);
        return false;
    }
    if (ShowMessageCode(prefix + QStringLiteral("0036"), DialogKind::Confirmation, 0, QString(), buttons::kBitNo,
                        buttons::kYesNo) != results::kYes)
        return false;
    const QString competence = grid->Model().Text(row, 0);
    TComplementoSaldo complement;
    complement.key = worker_->Bond().Key();
    complement.kind = QString::number(tabs_->currentIndex() + 1);
    complement.month = competence.section(QLatin1Char('/'), 0, 0);
    complement.year = competence.section(QLatin1Char('/'), 1, 1);
    bool removed = false;
    try {
        TransactionGuard transaction(global::Db());
        removed = complement.RemoveComplements(false, true);
        if (removed)
            transaction.Commit();
    } catch (const std::exception&) {
        removed = false;
    }
    if (!removed) {
        ShowFrameError(prefix, QStringLiteral("0144"));
        return false;
    }
    ShowMessageCode(prefix + QStringLiteral("0068"), DialogKind::Information);
    // The current tab is saved and set again around the reload.
    const int tab = tabs_->currentIndex();
    LoadEntry(entry_);
    tabs_->setCurrentIndex(tab);
    return true;
}
