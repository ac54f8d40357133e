/*
 * Lists, one row per bond, the pending accounts a balance load could not store directly, lets the
 * user tick bonds, and on Salvar replaces the stored accounts of the ticked bonds inside one
 * database transaction. Fill must run first: it fixes the row order in bonds_, which Salvar uses
 * to map a ticked row back to its key. The following_ flag silences FollowTicks while rows are
 * filled or ticked in bulk, so the "Selecionar Todas" box is recomputed once. The flags the caller
 * reads after closing are set only by Salvar, once past its checks, and by Cancelar.
 */
#include "ui/uConfAtualSaldoRescisorio.h"

#include "calc/unComplementoSaldo.h"
#include "calc/unContaSaldo.h"
#include "db/unTDBUtils.h"
#include "register/RegisterTree.h"
#include "register/UnRescisao.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/Messages.h"
#include "shell/UserInteraction.h"
#include "shell/unGlobal.h"
#include "ui/ZoltIcons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column positions in the grid; kColumns is the column count used to size the table.
enum Column { kTick = 0, kState, kInscription, kPis, kName, kAdmission, kCategory, kColumns };

// Two keys name the same bond only when all five fields match; Fill uses this to group pending
// accounts into rows, and Salvar uses it to pick a row's accounts back out of pending_.
bool SameBond(const TBondKey& a, const TBondKey& b)
{
    return a.employerType == b.employerType && a.employerInscription == b.employerInscription && a.pis == b.pis &&
           a.category == b.category && a.admission == b.admission;
}

// Linear search of the register tree for the worker entry (kind "F") of the bond. A null result
// makes Fill fall back to a pending account's movement state and makes Salvar skip the tree
// update.
const TRecArvore* TreeEntry(const TBondKey& key)
{
    for (const TRecArvore& e : Arvore().Entries())
        if (e.kind == QLatin1String("F") && e.inscriptionType == key.employerType &&
            e.inscription == key.employerInscription && e.pis == key.pis && e.category == key.category &&
            e.admission == key.admission)
            return &e;
    return nullptr;
}

} // namespace

TfrmConfAtualSaldoRescisorio::TfrmConfAtualSaldoRescisorio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfAtualSaldoRescisorio"));
    setWindowTitle(QStringLiteral("Confirmação de Atualização de Saldo Rescisório"));
    auto* layout = new QVBoxLayout(this);
    auto* attention = new QLabel(QStringLiteral("Atenção:"), this);
    QFont bold = attention->font();
    bold.setBold(true);
    attention->setFont(bold);
    layout->addWidget(attention);
    layout->addWidget(new QLabel(
        QStringLiteral("Os trabalhadores relacionados abaixo encontram-se com movimento Fechado ou Participando."),
        this));
    layout->addWidget(
        new QLabel(QStringLiteral("Selecione o(s) trabalhador(es) para atualizar o saldo rescisório."), this));
    grid_ = new QTableWidget(0, kColumns, this);
    grid_->setObjectName(QStringLiteral("grdTrabalhadores"));
    grid_->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Inscrição"), QStringLiteral("PIS/PASEP"),
                                      QStringLiteral("Nome"), QStringLiteral("Admissão"), QStringLiteral("Categoria")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(kTick, 28);
    grid_->setColumnWidth(kState, 28);
    grid_->setColumnWidth(kInscription, 140);
    grid_->setColumnWidth(kPis, 110);
    grid_->setColumnWidth(kName, 240);
    grid_->setColumnWidth(kAdmission, 85);
    layout->addWidget(grid_, 1);
    auto* bottom = new QHBoxLayout();
    all_ = new QCheckBox(QStringLiteral("&Selecionar Todas"), this);
    all_->setObjectName(QStringLiteral("chkSelecionarTodas"));
    bottom->addWidget(all_);
    bottom->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("&Salvar"), this);
    save->setObjectName(QStringLiteral("btnSalvar"));
    save->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    cancel->setAutoDefault(false);
    bottom->addWidget(save);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    // Wired to clicked, not toggled: the setChecked call in FollowTicks does not emit clicked, so
    // recomputing the box never ticks or unticks every row.
    connect(all_, &QCheckBox::clicked, this, [this](bool on) { SelectAll(on); });
    // itemChanged fires for any item change, including each setItem in Fill and each setCheckState
    // in SelectAll; FollowTicks ignores those while following_ is set.
    connect(grid_, &QTableWidget::itemChanged, this, [this] { FollowTicks(); });
    connect(save, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancelar(); });
    resize(760, 420);
}

bool TfrmConfAtualSaldoRescisorio::Fill(const std::vector<TContaSaldoPendente>& pending)
{
    // Several pending accounts may share one bond; bonds_ keeps one key per bond, compared with
    // SameBond in a quadratic scan.
    pending_ = pending;
    bonds_.clear();
    for (const TContaSaldoPendente& p : pending_) {
        bool known = false;
        for (const TBondKey& k : bonds_)
            known = known || SameBond(k, p.key);
        if (!known)
            bonds_.push_back(p.key);
    }
    // Sorting by the key fields in order groups the rows by employer type and inscription, then
    // PIS. Row i of the grid always shows bonds_[i].
    std::sort(bonds_.begin(), bonds_.end(), [](const TBondKey& a, const TBondKey& b) {
        return std::tuple(a.employerType, a.employerInscription, a.pis, a.category, a.admission.Value()) <
               std::tuple(b.employerType, b.employerInscription, b.pis, b.category, b.admission.Value());
    });
    following_ = true;
    grid_->setRowCount(static_cast<int>(bonds_.size()));
    TTrabalhador names;
    for (size_t i = 0; i < bonds_.size(); ++i) {
        const TBondKey& k = bonds_[i];
        const int row = static_cast<int>(i);
        auto* tick = new QTableWidgetItem();
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        grid_->setItem(row, kTick, tick);
        const TRecArvore* entry = TreeEntry(k);
        // With a tree entry, the icon shows the entry's state. Without one, it takes the
        // movementState of the last pending account of this bond; there is always at least one,
        // since the bond came from pending_.
        int state = entry ? entry->state : 0;
        for (const TContaSaldoPendente& p : pending_)
            if (!entry && SameBond(p.key, k))
                state = p.movementState;
        auto* icon = new QTableWidgetItem(TreeIcon(TArvore::WorkerIcon(state)), QString());
        grid_->setItem(row, kState, icon);
        // Type 1 inscriptions are padded to 14 digits and shown with the CNPJ mask; other types
        // are padded to 12 digits unmasked, e.g. 1234 of type 2 shows as 000000001234.
        const QString digits = PadLeftZeros(QString::number(k.employerInscription), k.employerType == 1 ? 14 : 12);
        grid_->setItem(row, kInscription, new QTableWidgetItem(k.employerType == 1 ? FormatCnpj(digits) : digits));
        grid_->setItem(row, kPis, new QTableWidgetItem(FormatPis(PadLeftZeros(QString::number(k.pis), 11))));
        QString name;
        // One TTrabalhador is reused for every row; the name stays empty when no worker loads for
        // the PIS.
        if (names.LoadByPis(k.pis))
            name = names.name;
        grid_->setItem(row, kName, new QTableWidgetItem(name.toUpper()));
        grid_->setItem(row, kAdmission, new QTableWidgetItem(k.admission.Format(QStringLiteral("dd/MM/yyyy"))));
        grid_->setItem(row, kCategory, new QTableWidgetItem(PadLeftZeros(QString::number(k.category), 2)));
    }
    following_ = false;
    // Selecting row 0 gives the grid a current row, which the Space shortcut in keyPressEvent
    // needs.
    if (!bonds_.empty())
        grid_->selectRow(0);
    // Every row starts unticked, so the box starts clear to match.
    all_->setChecked(false);
    return !bonds_.empty();
}

void TfrmConfAtualSaldoRescisorio::SetTicked(int row, bool ticked)
{
    if (QTableWidgetItem* item = grid_->item(row, kTick))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool TfrmConfAtualSaldoRescisorio::Ticked(int row) const
{
    const QTableWidgetItem* item = grid_->item(row, kTick);
    return item != nullptr && item->checkState() == Qt::Checked;
}

void TfrmConfAtualSaldoRescisorio::SelectAll(bool on)
{
    following_ = true;
    for (int row = 0; row < grid_->rowCount(); ++row)
        SetTicked(row, on);
    following_ = false;
    FollowTicks();
}

void TfrmConfAtualSaldoRescisorio::FollowTicks()
{
    if (following_)
        return;
    // An empty grid never checks the box; with 3 rows and 2 ticked it ends unchecked.
    bool every = grid_->rowCount() > 0;
    for (int row = 0; row < grid_->rowCount(); ++row)
        every = every && Ticked(row);
    all_->setChecked(every);
}

void TfrmConfAtualSaldoRescisorio::keyPressEvent(QKeyEvent* event)
{
    // Space toggles the current row's tick. setCheckState raises itemChanged, so FollowTicks then
    // updates the box.
    if (event->key() == Qt::Key_Space && grid_->hasFocus() && grid_->currentRow() >= 0) {
        SetTicked(grid_->currentRow(), !Ticked(grid_->currentRow()));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmConfAtualSaldoRescisorio::Salvar()
{
    std::vector<TBondKey> ticked;
    // Indexing bonds_ by row relies on Fill having built the rows in bonds_ order.
    for (int row = 0; row < grid_->rowCount(); ++row)
        if (Ticked(row))
            ticked.push_back(bonds_[static_cast<size_t>(row)]);
    // Both this check and a No on the confirmation leave the dialog open with nothing changed.
    if (ticked.empty()) {
        ShowMessageCode(QStringLiteral("CT0230"), DialogKind::Error);
        return false;
    }
    if (Interaction().MessageDialog(QStringLiteral("Confirmar dados?"), DialogKind::Confirmation, buttons::kYesNo,
                                    buttons::kBitYes) != results::kYes)
        return false;
    struct TreeChange {
        TBondKey key;
        int situation;
    };
    std::vector<TreeChange> changes;
    bool stored = true;
    try {
        // The deletions and the stores share one transaction. Any exception, including the ones
        // thrown below on a failed step, skips Commit.
        TransactionGuard transaction(global::Db());
        // Every ticked bond's accounts are deleted before any account is stored, so the loaded
        // accounts replace the stored ones instead of adding to them.
        for (const TBondKey& k : ticked) {
            TContaSaldoTrabalhador old;
            old.key = k;
            if (!old.DeleteAccounts(false, false, false))
                throw std::runtime_error("accounts not deleted");
        }
        for (const TBondKey& k : ticked) {
            for (const TContaSaldoPendente& p : pending_) {
                if (!SameBond(p.key, k))
                    continue;
                TContaSaldoTrabalhador account;
                p.CopyTo(account);
                TVinculo bond;
                bond.SetLoadRelated(false);
                const QString movementCode = bond.MovementCodeOf(k).trimmed().toUpper();
                const double dissidio = bond.DissidioValueOf(k);
                // For bonds whose pending movement state is 2 or 3, the termination calculation is
                // cleared before the account is stored.
                if (p.movementState == 2 || p.movementState == 3) {
                    TRescisao termination;
                    if (!termination.ClearCalculation(std::nullopt, k))
                        throw std::runtime_error("calculation not cleared");
                }
                // The flag passed to Store is true unless the movement code is I3 or the bond has
                // a positive dissidio value.
                if (!account.Store(movementCode != QStringLiteral("I3") && !(dissidio > 0)))
                    throw std::runtime_error("account not stored");
                TComplementoSaldo complements;
                complements.UpdateTotals(std::nullopt, k);
                complements.RecomputeAll(std::make_pair(k.employerType, k.employerInscription), k.pis);
                // One change is recorded per stored account. When a bond has several accounts, the
                // tree keeps the situation of the last one.
                changes.push_back({k, p.accountSituation});
                // allAccepted_ becomes false once any stored account's clean field is not exactly
                // "True", and nothing sets it back.
                if (p.clean != QLatin1String("True"))
                    allAccepted_ = false;
            }
        }
        transaction.Commit();
    } catch (const std::exception&) {
        stored = false;
    }
    // Set whatever the outcome, so the caller knows the save ran.
    processed_ = true;
    if (!stored) {
        // The in-memory tree was not touched, so the failure is reported through TreeRebuildNeeded
        // instead of through the return value alone.
        rebuildTree_ = true;
        accept();
        return false;
    }
    // The tree is updated only after Commit, so it never shows a situation that was not committed.
    for (const TreeChange& change : changes) {
        if (const TRecArvore* entry = TreeEntry(change.key)) {
            const TNodeId node = entry->node;
            Arvore().SetEntryAccountSituation(node, change.situation);
            Arvore().RecomputeEmployerStatus(Arvore().EmployerOf(node));
        }
    }
    accept();
    return true;
}

void TfrmConfAtualSaldoRescisorio::Cancelar()
{
    // Closing with Esc or the title bar also reaches reject, but without setting these flags.
    processed_ = true;
    cancelled_ = true;
    reject();
}
