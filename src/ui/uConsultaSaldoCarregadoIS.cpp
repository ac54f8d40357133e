/*
 * A two-tab dialog over balance accounts: the first tab lists the employers that hold accounts,
 * each with its summed balance, and the second lists the accounts of the employer highlighted on
 * the first tab. Fill loads employers_ and the employer grid. Switching to the second tab calls
 * OpenWorkers, which loads accounts_ for the highlighted employer and records that row in shown_,
 * so returning to the same employer skips the reload. Excluir, Imprimir and Localizar each branch
 * on the current tab. employers_ and accounts_ are indexed like the grid model rows, so every
 * deletion removes the same index from the vector and the model. switching_ mutes the tab handler
 * while the code moves tabs itself.
 */
#include "ui/uConsultaSaldoCarregadoIS.h"

#include "calc/unContaSaldo.h"
#include "db/unTDBUtils.h"
#include "register/RegisterTree.h"
#include "register/unAlteracaoCadastral.h"
#include "register/unEmpresa.h"
#include "register/unTrabalhador.h"
#include "reports/RelSaldo.h"
#include "shell/Conversions.h"
#include "shell/Messages.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"
#include "ui/uLocalizaPadrao.h"
#include "ui/uRelatorios.h"
#include "ui/widgets/DataGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// Builds one grid column description. The kind is plain text unless given.
GridColumn Column(const QString& title, int width, GridColumn::Kind kind = GridColumn::Kind::Text)
{
    GridColumn c;
    c.title = title;
    c.kind = kind;
    c.width = width;
    return c;
}

// Type 1 is padded to 14 digits and passed through FormatCnpj. Any other type is padded to 12
// digits and shown as bare digits. Example: type 2 with 4567 gives "000000004567".
QString InscriptionText(int type, qint64 inscription)
{
    const QString digits = PadLeftZeros(QString::number(inscription), type == 1 ? 14 : 12);
    return type == 1 ? FormatCnpj(digits) : digits;
}

// ",##0.00;0;": a zero balance shows as "0".
QString BalanceText(double value)
{
    // Only an exact zero shows as "0". Every other value, including tiny ones, goes through
    // FormatAmount.
    return value == 0 ? QStringLiteral("0") : FormatAmount(value);
}

// Shows the confirmation "SR"+code with Yes/No buttons and returns the pressed result, which
// callers compare with results::kYes.
int Ask(const char* code)
{
    return ShowMessageCode(QStringLiteral("SR") + QString::fromLatin1(code), DialogKind::Confirmation, 0, QString(),
                           buttons::kBitNo, buttons::kYesNo);
}

// Shows the message "SR"+code, informational unless another kind is passed.
void Tell(const char* code, DialogKind kind = DialogKind::Information)
{
    ShowMessageCode(QStringLiteral("SR") + QString::fromLatin1(code), kind);
}

// The change nodes of an employer in the tree (or of one bond when given).
void RemoveChangeNodes(int type, qint64 inscription, const TBondKey* bond)
{
    // Node ids are collected first and removed afterwards, so RemoveNode never changes Entries()
    // while the loop is still walking it. A null bond matches every change node of the employer.
    std::vector<TNodeId> gone;
    for (const TRecArvore& e : Arvore().Entries())
        if (e.kind == QLatin1String("C") && e.inscriptionType == type && e.inscription == inscription &&
            (bond == nullptr || (e.pis == bond->pis && e.category == bond->category && e.admission == bond->admission)))
            gone.push_back(e.node);
    for (const TNodeId node : gone)
        Arvore().RemoveNode(node);
}

// Returns the kind "F" tree entry matching all five parts of the bond key, or null. The pointer
// refers into the tree's own entry list.
const TRecArvore* BondEntry(const TBondKey& k)
{
    for (const TRecArvore& e : Arvore().Entries())
        if (e.kind == QLatin1String("F") && e.inscriptionType == k.employerType &&
            e.inscription == k.employerInscription && e.pis == k.pis && e.category == k.category &&
            e.admission == k.admission)
            return &e;
    return nullptr;
}

// Same as Tell but takes a QString, so codes returned by MessageCode() can be passed straight
// through.
void TellCode(const QString& code, DialogKind kind = DialogKind::Information)
{
    ShowMessageCode(QStringLiteral("SR") + code, kind);
}

struct EmployerChoice {
    int type = 0;
    qint64 inscription = 0;
};

// "Seleção de Conta Saldo": the employers holding accounts of one PIS, of
// which the user picks one by a double-click or "&Selecionar".
std::optional<EmployerChoice> PickEmployerOfPis(QWidget* parent, qint64 pis)
{
    // choices grows in step with the grid rows, so model row i and choices[i] describe the same
    // employer.
    std::vector<EmployerChoice> choices;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmSelecaoContaSaldo"));
    dialog.setWindowTitle(QStringLiteral("Seleção de Conta Saldo"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new DataGrid(&dialog);
    grid->setObjectName(QStringLiteral("grdEmpresas"));
    grid->SetColumns({Column(QStringLiteral("Inscrição"), 140), Column(QStringLiteral("Razão Social"), 320),
                      Column(QStringLiteral("Saldo Empresa"), 130, GridColumn::Kind::Amount)});
    TEmpresa list;
    if (list.ListEmployersWithBalance(0, false, QString(), pis, 0)) {
        TDataSet* rows = list.GetDataSet();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            list.LoadFromRecord();
            choices.push_back({list.inscriptionType, list.InscriptionNumber()});
            grid->AppendRow({InscriptionText(list.inscriptionType, list.InscriptionNumber()), list.name.trimmed(),
                             BalanceText(rows->FieldByName(QStringLiteral("SALDO_EMPRESA")).AsFloat())});
        }
    }
    // With no employer for the PIS, no dialog is shown and the caller gets nullopt, as if the user
    // had cancelled.
    if (choices.empty())
        return std::nullopt;
    // Highlights the model row behind the first visible row, so Selecionar works without a click.
    grid->SetCurrentRow(grid->RowAt(0));
    layout->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* select = new QPushButton(QStringLiteral("&Selecionar"), &dialog);
    select->setObjectName(QStringLiteral("btnSelecionar"));
    auto* close = new QPushButton(QStringLiteral("&Fechar"), &dialog);
    close->setObjectName(QStringLiteral("btnFechar"));
    buttons->addWidget(select);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QObject::connect(select, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Activating a row accepts the dialog just as Selecionar does, taking the current row.
    QObject::connect(grid, &DataGrid::RowActivated, &dialog, &QDialog::accept);
    dialog.resize(640, 300);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // A current row outside choices yields nullopt rather than an out-of-range read.
    const int row = grid->CurrentRow();
    if (row < 0 || row >= static_cast<int>(choices.size()))
        return std::nullopt;
    return choices[static_cast<size_t>(row)];
}

} // namespace

// Builds the employer tab, the worker tab with its employer caption and six-column grid, and the
// button bar, then wires buttons and tab changes to the methods below.
TfrmConsultaSaldoCarregadoIS::TfrmConsultaSaldoCarregadoIS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsultaSaldoCarregadoIS"));
    setWindowTitle(QStringLiteral("Consulta Saldo Rescisório"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pgcConsulta"));
    layout->addWidget(tabs_, 1);

    employerGrid_ = new DataGrid(tabs_);
    employerGrid_->setObjectName(QStringLiteral("grdEmpresas"));
    employerGrid_->SetColumns({Column(QStringLiteral("Inscrição"), 140), Column(QStringLiteral("Razão Social"), 380),
                               Column(QStringLiteral("Saldo Empresa"), 150, GridColumn::Kind::Amount)});
    tabs_->addTab(employerGrid_, QStringLiteral("Empresa"));

    auto* workers = new QWidget(tabs_);
    workers->setObjectName(QStringLiteral("tabTrabalhador"));
    auto* workerLayout = new QVBoxLayout(workers);
    auto* box = new QGroupBox(QStringLiteral(" Dados da Empresa "), workers);
    auto* boxLayout = new QVBoxLayout(box);
    employerLabel_ = new QLabel(box);
    employerLabel_->setObjectName(QStringLiteral("lblEmpresa"));
    boxLayout->addWidget(employerLabel_);
    workerLayout->addWidget(box);
    workerGrid_ = new DataGrid(workers);
    workerGrid_->setObjectName(QStringLiteral("grdTrabalhadores"));
    workerGrid_->SetColumns({Column(QStringLiteral("PIS/PASEP"), 110), Column(QStringLiteral("Nome"), 230),
                             Column(QStringLiteral("Admissão"), 85, GridColumn::Kind::Date),
                             Column(QStringLiteral("Categoria"), 70),
                             Column(QStringLiteral("Dt. Créd. Juros"), 100, GridColumn::Kind::Date),
                             Column(QStringLiteral("Saldo Rescisório"), 130, GridColumn::Kind::Amount)});
    workerLayout->addWidget(workerGrid_, 1);
    tabs_->addTab(workers, QStringLiteral("Trabalhador"));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto button = [this, buttons](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps a focused button from becoming the dialog's default for Enter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    print_ = button(QStringLiteral("&Imprimir"), "btnImprimir");
    delete_ = button(QStringLiteral("Excl&uir"), "btnExcluir");
    locate_ = button(QStringLiteral("&Localizar"), "btnLocalizar");
    auto* close = button(QStringLiteral("&Fechar"), "btnFechar");
    layout->addLayout(buttons);
    connect(print_, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(locate_, &QPushButton::clicked, this, [this] { Localizar(); });
    connect(delete_, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Activating an employer row moves to tab 1, and the currentChanged handler then loads that
    // employer's accounts.
    connect(employerGrid_, &DataGrid::RowActivated, this, [this] { tabs_->setCurrentIndex(1); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        // Changes made by this class with switching_ set are ignored. This stops the revert to tab
        // 0 below from re-entering the handler.
        if (switching_)
            return;
        // If OpenWorkers fails because no employer row is highlighted, the tab goes straight back
        // to 0.
        if (tab == 1 && !OpenWorkers()) {
            switching_ = true;
            tabs_->setCurrentIndex(0);
            switching_ = false;
        } else if (tab == 0 && shown_ >= 0) {
            for (int row = 0; row < employerGrid_->RowCount(); ++row)
                if (row == shown_)
                    employerGrid_->SetCurrentRow(row);
        }
    });
    resize(780, 460);
}

// Rebuilds the employer list from the database and resets shown_, so the next OpenWorkers reloads
// the accounts. Returns true when at least one employer was loaded.
bool TfrmConsultaSaldoCarregadoIS::Fill()
{
    employers_.clear();
    employerGrid_->Clear();
    shown_ = -1;
    TEmpresa list;
    if (list.ListEmployersWithBalance(0, true, QString(), 0, 0)) {
        TDataSet* rows = list.GetDataSet();
        for (rows->First(); rows != nullptr && !rows->Eof(); rows->Next()) {
            list.LoadFromRecord();
            Employer e;
            e.type = list.inscriptionType;
            e.inscription = list.InscriptionNumber();
            e.name = list.name.trimmed();
            e.balance = rows->FieldByName(QStringLiteral("SALDO_EMPRESA")).AsFloat();
            employers_.push_back(e);
            employerGrid_->AppendRow({InscriptionText(e.type, e.inscription), e.name, BalanceText(e.balance)});
        }
    }
    // Highlights the first visible row, so OpenWorkers has an employer without a click.
    if (employerGrid_->RowCount() > 0)
        employerGrid_->SetCurrentRow(employerGrid_->RowAt(0));
    return !employers_.empty();
}

// Returns the highlighted employer row, or -1 when none is highlighted or the row lies outside
// employers_.
int TfrmConsultaSaldoCarregadoIS::EmployerRow() const
{
    const int row = employerGrid_->CurrentRow();
    return row >= 0 && row < static_cast<int>(employers_.size()) ? row : -1;
}

// Refreshes the caption on every call but reloads accounts only when the highlighted row differs
// from shown_. Example: open row 2, go back to tab 0, then return on row 2, and no query runs.
// Returns true even for an employer with no accounts.
bool TfrmConsultaSaldoCarregadoIS::OpenWorkers()
{
    const int row = EmployerRow();
    if (row < 0)
        return false;
    const Employer& e = employers_[static_cast<size_t>(row)];
    employerLabel_->setText(InscriptionText(e.type, e.inscription) + QStringLiteral(" - ") + e.name.toUpper());
    if (row == shown_)
        return true;
    // shown_ is set before loading, so a failed LoadEmployerAccounts still counts as loaded, with
    // an empty grid.
    shown_ = row;
    accounts_.clear();
    workerGrid_->Clear();
    TContaSaldoTrabalhador accounts;
    accounts.key.employerType = e.type;
    accounts.key.employerInscription = e.inscription;
    if (accounts.LoadEmployerAccounts()) {
        TDataSet* rows = accounts.GetDataSet();
        TTrabalhador names;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            accounts.LoadFromRecord();
            // Pushed in the same order as the grid row appended below, keeping accounts_[i]
            // aligned with model row i.
            accounts_.push_back({accounts.key, accounts.bankWorkerNumber, accounts.pisSituation, accounts.balance});
            const QString name = rows->FieldByName(QStringLiteral("NO_EMPREGADO")).AsString().trimmed();
            // PIS is padded to 11 digits and category to 2. An unset interest credit date shows as
            // an empty cell.
            workerGrid_->AppendRow({FormatPis(PadLeftZeros(QString::number(accounts.key.pis), 11)), name,
                                    accounts.key.admission.Format(QStringLiteral("dd/MM/yyyy")),
                                    PadLeftZeros(QString::number(accounts.key.category), 2),
                                    accounts.interestCreditDate.IsSet()
                                        ? accounts.interestCreditDate.Format(QStringLiteral("dd/MM/yyyy"))
                                        : QString(),
                                    BalanceText(accounts.balance)});
        }
    }
    if (workerGrid_->RowCount() > 0)
        workerGrid_->SetCurrentRow(workerGrid_->RowAt(0));
    return true;
}

// Dispatches by tab: tab 0 deletes the whole employer, any other tab deletes the highlighted
// account.
bool TfrmConsultaSaldoCarregadoIS::Excluir()
{
    return tabs_->currentIndex() == 0 ? DeleteEmployer() : DeleteAccount();
}

// After confirmation, one transaction deletes the employer's change records, then its accounts,
// then recomputes all balances. The && chain stops at the first failure, and Commit runs only when
// all three succeed. An exception counts as failure.
bool TfrmConsultaSaldoCarregadoIS::DeleteEmployer()
{
    const int row = EmployerRow();
    if (row < 0 || Ask("0036") != results::kYes)
        return false;
    // Taken by value because employers_ may be erased further down.
    const Employer e = employers_[static_cast<size_t>(row)];
    TContaSaldoTrabalhador accounts;
    accounts.key.employerType = e.type;
    accounts.key.employerInscription = e.inscription;
    bool deleted = false;
    try {
        TransactionGuard transaction(global::Db());
        TAlteracaoCadastral changes;
        changes.inscriptionType = QString::number(e.type);
        changes.inscription = QString::number(e.inscription);
        TTrabalhador balances;
        deleted =
            changes.DeleteChanges(false) && accounts.DeleteAccounts(true, false, true) && balances.UpdateAllBalances();
        if (deleted)
            transaction.Commit();
    } catch (const std::exception&) {
        deleted = false;
    }
    // Tree nodes are pruned only after a successful commit, so a failed delete leaves the tree
    // matching the database.
    if (deleted)
        RemoveChangeNodes(e.type, e.inscription, nullptr);
    // What closed bonds keep stays in the grid with its balance.
    TContaSaldoTrabalhador left;
    // Whatever accounts remain are re-summed. The row stays with the new total and shown_ is reset
    // so the worker tab reloads. Example: two remaining accounts of 100 and 50 give a balance of
    // 150.
    left.key = accounts.key;
    if (left.LoadEmployerAccounts()) {
        double balance = 0;
        TDataSet* rows = left.GetDataSet();
        for (rows->First(); !rows->Eof(); rows->Next())
            balance += rows->FieldByName(QStringLiteral("VR_SALDO_RESCISORIO")).AsFloat();
        employers_[static_cast<size_t>(row)].balance = balance;
        employerGrid_->Model().SetText(row, 2, BalanceText(balance));
        shown_ = -1;
        Tell(deleted ? "0362" : "0381");
        return deleted;
    }
    // Reached when no accounts remain. If the delete also failed, the row is left as it was and an
    // error is shown.
    if (!deleted) {
        Tell("0144", DialogKind::Error);
        return false;
    }
    // On success with nothing left, the row is removed from employers_ and the grid model at the
    // same index.
    employers_.erase(employers_.begin() + row);
    employerGrid_->Model().RemoveRow(row);
    shown_ = -1;
    Tell("0068");
    return true;
}

// Deletes the highlighted account after confirmation and a tree-state check, keeping accounts_,
// both grids and the employer balance in step.
bool TfrmConsultaSaldoCarregadoIS::DeleteAccount()
{
    const int row = workerGrid_->CurrentRow();
    if (row < 0 || row >= static_cast<int>(accounts_.size()) || Ask("0036") != results::kYes)
        return false;
    const Account a = accounts_[static_cast<size_t>(row)];
    // A bond whose tree entry has state 2 or 3 is refused before anything is written.
    if (const TRecArvore* entry = BondEntry(a.key); entry != nullptr && (entry->state == 2 || entry->state == 3)) {
        Tell("0231");
        return false;
    }
    bool deleted = false;
    try {
        TransactionGuard transaction(global::Db());
        TContaSaldoTrabalhador account;
        account.key = a.key;
        account.bankWorkerNumber = a.bankWorkerNumber;
        deleted = account.DeleteAccounts(false, true, true);
        // For pisSituation 2 the bond's change records are deleted in the same transaction. Their
        // failure undoes the whole delete, since Commit is skipped.
        if (deleted && a.pisSituation == 2) {
            TAlteracaoCadastral changes;
            changes.inscriptionType = QString::number(a.key.employerType);
            changes.inscription = QString::number(a.key.employerInscription);
            changes.pis = QString::number(a.key.pis);
            changes.category = QString::number(a.key.category);
            changes.admission = a.key.admission;
            deleted = changes.DeleteChanges(false);
        }
        TTrabalhador balance;
        // The bond balance is recomputed only when every earlier step succeeded.
        deleted = deleted && balance.UpdateBondBalance(a.key);
        if (deleted)
            transaction.Commit();
    } catch (const std::exception&) {
        deleted = false;
    }
    if (!deleted) {
        Tell("0144", DialogKind::Error);
        return false;
    }
    // The tree's change nodes for this one bond are pruned only in the pisSituation 2 case,
    // matching the database deletion above.
    if (a.pisSituation == 2)
        RemoveChangeNodes(a.key.employerType, a.key.employerInscription, &a.key);
    accounts_.erase(accounts_.begin() + row);
    workerGrid_->Model().RemoveRow(row);
    // The shown employer's balance is lowered in memory instead of being re-queried. Example: 500
    // minus a deleted 120 shows 380.
    if (shown_ >= 0) {
        Employer& e = employers_[static_cast<size_t>(shown_)];
        e.balance -= a.balance;
        employerGrid_->Model().SetText(shown_, 2, BalanceText(e.balance));
    }
    Tell("0068");
    // After the last account goes, the tab returns to 0 with the handler muted, and Fill reloads
    // the employer list.
    if (accounts_.empty()) {
        switching_ = true;
        tabs_->setCurrentIndex(0);
        switching_ = false;
        Fill();
    }
    return true;
}

// On tab 0, builds the employer balance report for the highlighted employer. On the worker tab,
// builds the report for the highlighted account. Either one opens in a preview titled like this
// dialog.
bool TfrmConsultaSaldoCarregadoIS::Imprimir()
{
    if (tabs_->currentIndex() == 0) {
        const int row = EmployerRow();
        if (row < 0)
            return false;
        const Employer& e = employers_[static_cast<size_t>(row)];
        // The order the user gave the worker grid: PIS, name, admission or
        // balance, either way; PIS for any other column.
        const QHeaderView* header = workerGrid_->horizontalHeader();
        // Only sections 0, 1, 2 and 5 map to a report order. Other sections, or no sort indicator,
        // give PIS ascending.
        TRelSaldoEmpresa::TOrder order = TRelSaldoEmpresa::TOrder::Pis;
        bool descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
        switch (header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1) {
        case 0:
            break;
        case 1:
            order = TRelSaldoEmpresa::TOrder::Name;
            break;
        case 2:
            order = TRelSaldoEmpresa::TOrder::Admission;
            break;
        case 5:
            order = TRelSaldoEmpresa::TOrder::Balance;
            break;
        default:
            descending = false;
            break;
        }
        TRelSaldoEmpresa report;
        // The report is built for a list holding just this one employer.
        std::optional<TReportModel> model = report.Build({{e.type, e.inscription}}, order, descending);
        if (!model) {
            // No message code means an informational 0086. Otherwise the report's own code is
            // shown as an error.
            TellCode(report.MessageCode().isEmpty() ? QStringLiteral("0086") : report.MessageCode(),
                     report.MessageCode().isEmpty() ? DialogKind::Information : DialogKind::Error);
            return false;
        }
        ShowReportPreview(this, std::move(*model), windowTitle());
        return true;
    }
    // Worker tab: the highlighted account must lie inside accounts_.
    const int row = workerGrid_->CurrentRow();
    if (row < 0 || row >= static_cast<int>(accounts_.size()))
        return false;
    const Account& a = accounts_[static_cast<size_t>(row)];
    TRelSaldoTrabalhador report;
    TRelSaldoTrabalhador::TSelection selection;
    selection.bond = a.key;
    selection.bankWorkerNumber = a.bankWorkerNumber;
    std::optional<TReportModel> model = report.Build(selection);
    if (!model) {
        TellCode(report.MessageCode().isEmpty() ? QStringLiteral("0086") : report.MessageCode(),
                 report.MessageCode().isEmpty() ? DialogKind::Information : DialogKind::Error);
        return false;
    }
    ShowReportPreview(this, std::move(*model), windowTitle());
    return true;
}

// Dispatches the search by tab, like Excluir.
bool TfrmConsultaSaldoCarregadoIS::Localizar()
{
    return tabs_->currentIndex() == 0 ? LocateEmployer() : LocateWorker();
}

// Linear search by type and inscription. Returns -1 when absent, which ShowPisAt rejects.
int TfrmConsultaSaldoCarregadoIS::EmployerIndex(int type, qint64 inscription) const
{
    for (size_t i = 0; i < employers_.size(); ++i)
        if (employers_[i].type == type && employers_[i].inscription == inscription)
            return static_cast<int>(i);
    return -1;
}

// setCurrentIndex(1) emits no signal when tab 1 is already current, so OpenWorkers is also called
// directly to load the newly highlighted employer. The first account with the PIS becomes current.
bool TfrmConsultaSaldoCarregadoIS::ShowPisAt(int employerIndex, qint64 pis)
{
    if (employerIndex < 0)
        return false;
    employerGrid_->SetCurrentRow(employerIndex);
    tabs_->setCurrentIndex(1);
    if (!OpenWorkers())
        return false;
    for (size_t i = 0; i < accounts_.size(); ++i)
        if (accounts_[i].key.pis == pis) {
            workerGrid_->SetCurrentRow(static_cast<int>(i));
            return true;
        }
    return false;
}

bool TfrmConsultaSaldoCarregadoIS::LocateEmployer()
{
    const TRegLocalizar criterion = AskEmployerSearchRecord(this);
    if (!criterion.found)
        return false;
    const QString value = criterion.value.trimmed();
    // The "F" criterion is handled as a PIS search across all employers, not just the list shown.
    if (criterion.kind == QLatin1String("F")) {
        const qint64 pis = ToInt64(DigitsOnly(value));
        TContaSaldoTrabalhador accounts;
        // A PIS that is zero or less, or one with no accounts, shows 0092 as information when the
        // load gave no code of its own.
        if (pis <= 0 || !accounts.LoadPisAccounts(pis)) {
            TellCode(accounts.MessageCode().isEmpty() ? QStringLiteral("0092") : accounts.MessageCode(),
                     accounts.MessageCode().isEmpty() ? DialogKind::Information : DialogKind::Error);
            return false;
        }
        // The employers of the PIS's accounts: one is shown at once, among
        // several the user picks one.
        std::vector<std::pair<int, qint64>> at;
        // Collects distinct employer pairs in the order they first appear. Exactly one pair skips
        // the picker dialog.
        TDataSet* rows = accounts.GetDataSet();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            accounts.LoadFromRecord();
            const std::pair<int, qint64> e{accounts.key.employerType, accounts.key.employerInscription};
            if (std::find(at.begin(), at.end(), e) == at.end())
                at.push_back(e);
        }
        if (at.size() > 1) {
            const std::optional<EmployerChoice> chosen = PickEmployerOfPis(this, pis);
            if (!chosen)
                return false;
            at = {{chosen->type, chosen->inscription}};
        }
        // EmployerIndex returns -1 for an employer missing from employers_, and that case also
        // ends in 0092.
        if (ShowPisAt(EmployerIndex(at.front().first, at.front().second), pis))
            return true;
        TellCode(QStringLiteral("0092"));
        return false;
    }
    // An inscription search compares the typed digits numerically, so "12.345" matches 12345.
    // Otherwise a case-insensitive name prefix is used. The first match in employers_ order wins,
    // and an empty value never matches.
    const bool byInscription = criterion.text.startsWith(QStringLiteral("INSCRICAO-"));
    const QString wanted = byInscription ? DigitsOnly(value) : value.toUpper();
    for (size_t i = 0; i < employers_.size(); ++i) {
        const Employer& e = employers_[i];
        const bool match = byInscription ? !wanted.isEmpty() && ToInt64(wanted) == e.inscription
                                         : !wanted.isEmpty() && e.name.toUpper().startsWith(wanted);
        if (match) {
            employerGrid_->SetCurrentRow(static_cast<int>(i));
            return true;
        }
    }
    TellCode(QStringLiteral("0092"));
    return false;
}

// The criterion is "KIND-value", split at the first dash. Without a dash, left(-1) and mid(0) make
// both parts the whole text. Rows are scanned in view order through RowAt, so the topmost match in
// the sorted grid wins.
bool TfrmConsultaSaldoCarregadoIS::LocateWorker()
{
    const QString criterion = AskWorkerSearch(this);
    if (criterion.isEmpty())
        return false;
    const int dash = static_cast<int>(criterion.indexOf(QLatin1Char('-')));
    const QString kind = criterion.left(dash);
    const QString value = criterion.mid(dash + 1).trimmed();
    for (int row = 0; row < workerGrid_->RowCount(); ++row) {
        const int account = workerGrid_->RowAt(row);
        if (account < 0 || account >= static_cast<int>(accounts_.size()))
            continue;
        const bool match =
            kind == QLatin1String("PIS/PASEP")
                ? ToInt64(DigitsOnly(value)) == accounts_[static_cast<size_t>(account)].key.pis
                : !value.isEmpty() && workerGrid_->Model().Text(account, 1).toUpper().startsWith(value.toUpper());
        if (match) {
            workerGrid_->SetCurrentRow(account);
            return true;
        }
    }
    TellCode(QStringLiteral("0092"));
    return false;
}
