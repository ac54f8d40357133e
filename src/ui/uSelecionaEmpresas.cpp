/*
 * Chooses the employers whose workers the worker list prints, and the columns that order those
 * workers. Load fills the grid with a checkable marker per row that carries the employer's key in
 * its item data. A row can be marked by its checkbox, by a double click, by the space bar or
 * through SelectAll, and every change ends in MarksChanged, which keeps "&Selecionar Todas" and
 * the counter in step. Selection reads the marked keys and the checked order items in the list's
 * current order. Load must run before the dialog is shown.
 */
#include "ui/uSelecionaEmpresas.h"

#include "shell/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The grid: marker, "Inscrição", "Razão Social"; the employer's key rides on
// the marker.
constexpr int kMarker = 0;
// The type and the inscription ride on the marker item in separate roles.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kInscriptionRole = Qt::UserRole + 1;
// This role has the same value as kTypeRole but is read only from the order list's items, never
// from the grid.
constexpr int kOrderRole = Qt::UserRole;

} // namespace

TfrmSelecionaEmpresas::TfrmSelecionaEmpresas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelecionaEmpresas"));
    setWindowTitle(QStringLiteral("Selecionar Empresas"));

    auto* hint = new QLabel(QStringLiteral("Marque as empresas cujos trabalhadores serão relacionados:"), this);
    employers_ = new QTableWidget(0, 3, this);
    employers_->setObjectName(QStringLiteral("grdEmpresas"));
    employers_->setHorizontalHeaderLabels({QString(), QStringLiteral("Inscrição"), QStringLiteral("Razão Social")});
    employers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    employers_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Marking goes by check state, not by row selection, so one selected row at a time is enough.
    employers_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of moving from cell to cell.
    employers_->setTabKeyNavigation(false);
    employers_->verticalHeader()->hide();
    employers_->setWordWrap(false);
    employers_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    employers_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    hint->setBuddy(employers_);

    all_ = new QCheckBox(QStringLiteral("&Selecionar Todas"), this);
    all_->setObjectName(QStringLiteral("chkTodas"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lblMarcadas"));
    auto* marks = new QHBoxLayout;
    marks->addWidget(all_);
    marks->addStretch();
    marks->addWidget(count_);

    auto* orderBox = new QGroupBox(QStringLiteral("Ordenar os trabalhadores por"), this);
    orderBox->setObjectName(QStringLiteral("grpOrdem"));
    order_ = new QListWidget(orderBox);
    order_->setObjectName(QStringLiteral("lstOrdem"));
    for (const TRelTrabalhadores::TOrdem o : TRelTrabalhadores::Orders()) {
        auto* item = new QListWidgetItem(TRelTrabalhadores::OrderCaption(o), order_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Only "Nome" starts checked. Each item stores its order value as an int so Selection can
        // convert it back.
        item->setCheckState(o == TRelTrabalhadores::TOrdem::Nome ? Qt::Checked : Qt::Unchecked);
        item->setData(kOrderRole, static_cast<int>(o));
    }
    order_->setCurrentRow(0);
    // The list's height is capped at one row more than it holds.
    order_->setMaximumHeight(order_->sizeHintForRow(0) * (order_->count() + 1));
    up_ = new QPushButton(QStringLiteral("Para &Cima"), orderBox);
    up_->setObjectName(QStringLiteral("btnAcima"));
    // With auto-default off, Enter inside the order box still goes to OK.
    up_->setAutoDefault(false);
    down_ = new QPushButton(QStringLiteral("Para &Baixo"), orderBox);
    down_->setObjectName(QStringLiteral("btnAbaixo"));
    down_->setAutoDefault(false);
    auto* moves = new QVBoxLayout;
    moves->addWidget(up_);
    moves->addWidget(down_);
    moves->addStretch();
    auto* orderLayout = new QGridLayout(orderBox);
    orderLayout->addWidget(
        new QLabel(QStringLiteral("Marque as colunas; a primeira marcada da lista ordena primeiro."), orderBox), 0, 0,
        1, 2);
    orderLayout->addWidget(order_, 1, 0);
    orderLayout->addLayout(moves, 1, 1);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("btnCancelar"));
    cancel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(employers_, 1);
    layout->addLayout(marks);
    layout->addWidget(orderBox);
    layout->addLayout(buttons);

    setTabOrder(employers_, all_);
    setTabOrder(all_, order_);
    setTabOrder(order_, up_);
    setTabOrder(up_, down_);
    setTabOrder(down_, ok_);
    setTabOrder(ok_, cancel_);

    // The clicked signal fires only on user clicks, so MarksChanged setting the box never runs
    // SelectAll.
    connect(all_, &QCheckBox::clicked, this, &TfrmSelecionaEmpresas::SelectAll);
    // Only the marker column's changes affect the count.
    connect(employers_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == kMarker)
            MarksChanged();
    });
    // A double click anywhere on the row marks or unmarks the employer.
    connect(employers_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // On the marker cell the checkbox already toggles itself, so a second toggle here would
        // undo it.
        if (column == kMarker)
            return;
        QTableWidgetItem* marker = employers_->item(row, kMarker);
        marker->setCheckState(marker->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    // The filter makes the space bar mark rows from any column.
    employers_->installEventFilter(this);
    connect(up_, &QPushButton::clicked, this, [this] { MoveOrder(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveOrder(1); });
    connect(ok_, &QPushButton::clicked, this, &TfrmSelecionaEmpresas::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
}

bool TfrmSelecionaEmpresas::Load()
{
    // On a database error the list comes back empty and messageCode_ holds the code.
    const std::vector<TEmpresaListada> list = EmployersWithWorkers(messageCode_);
    // Signals are blocked while the rows are built, so MarksChanged runs once at the end instead
    // of once per item.
    QSignalBlocker block(employers_);
    employers_->setRowCount(0);
    for (const TEmpresaListada& e : list) {
        const int row = employers_->rowCount();
        employers_->insertRow(row);
        auto* marker = new QTableWidgetItem;
        marker->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The only employer is the one the user wants.
        marker->setCheckState(list.size() == 1 ? Qt::Checked : Qt::Unchecked);
        marker->setData(kTypeRole, e.key.first);
        marker->setData(kInscriptionRole, e.key.second);
        employers_->setItem(row, kMarker, marker);
        employers_->setItem(row, 1, new QTableWidgetItem(e.inscription));
        employers_->setItem(row, 2, new QTableWidgetItem(e.name));
    }
    // The current cell starts on the inscription column of the first row.
    if (employers_->rowCount() > 0)
        employers_->setCurrentCell(0, 1);
    employers_->setFocus();
    MarksChanged();
    return !list.empty();
}

TRelTrabalhadores::TSelection TfrmSelecionaEmpresas::Selection() const
{
    TRelTrabalhadores::TSelection selection;
    for (int r = 0; r < employers_->rowCount(); ++r) {
        const QTableWidgetItem* marker = employers_->item(r, kMarker);
        if (marker->checkState() == Qt::Checked)
            selection.employers.emplace_back(marker->data(kTypeRole).toInt(),
                                             marker->data(kInscriptionRole).toLongLong());
    }
    // The order follows the list's current arrangement, so moving an item changes which column
    // sorts first.
    for (int i = 0; i < order_->count(); ++i) {
        const QListWidgetItem* item = order_->item(i);
        if (item->checkState() == Qt::Checked)
            selection.order.push_back(static_cast<TRelTrabalhadores::TOrdem>(item->data(kOrderRole).toInt()));
    }
    return selection;
}

void TfrmSelecionaEmpresas::SelectAll(bool all)
{
    {
        // The blocker stops a MarksChanged call for every row; one call follows the loop.
        QSignalBlocker block(employers_);
        for (int r = 0; r < employers_->rowCount(); ++r)
            employers_->item(r, kMarker)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    }
    employers_->viewport()->update();
    MarksChanged();
}

void TfrmSelecionaEmpresas::MoveOrder(int step)
{
    const int from = order_->currentRow();
    const int to = from + step;
    // With 3 items, step -1 from row 0 gives -1 and step +1 from row 2 gives 3, so neither move
    // happens.
    if (from < 0 || to < 0 || to >= order_->count())
        return;
    // The item is taken out and reinserted, and the current row follows it.
    QListWidgetItem* item = order_->takeItem(from);
    order_->insertItem(to, item);
    order_->setCurrentRow(to);
}

bool TfrmSelecionaEmpresas::eventFilter(QObject* watched, QEvent* event)
{
    // The space bar marks or unmarks the current row, whichever of its cells
    // is current.
    if (watched == employers_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        const int row = employers_->currentRow();
        if (row >= 0) {
            QTableWidgetItem* marker = employers_->item(row, kMarker);
            marker->setCheckState(marker->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        // Space is consumed even with no current row, so the table never handles it itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSelecionaEmpresas::accept()
{
    // With nothing marked, a warning appears, the focus returns to the grid and the dialog stays
    // open.
    if (MarkedCount() == 0) {
        ShowMessageCode(QStringLiteral("RE0116"), DialogKind::Warning);
        employers_->setFocus();
        return;
    }
    QDialog::accept();
}

int TfrmSelecionaEmpresas::MarkedCount() const
{
    int marked = 0;
    for (int r = 0; r < employers_->rowCount(); ++r)
        if (employers_->item(r, kMarker)->checkState() == Qt::Checked)
            ++marked;
    return marked;
}

void TfrmSelecionaEmpresas::MarksChanged()
{
    const int marked = MarkedCount();
    const int total = employers_->rowCount();
    {
        QSignalBlocker block(all_);
        // An empty grid leaves "&Selecionar Todas" unchecked, because the box is checked only when
        // there is at least one row and every row is marked.
        all_->setChecked(total > 0 && marked == total);
    }
    // The counter reads, for example, "2 de 5 empresa(s) marcada(s)".
    count_->setText(QString::number(marked) + QStringLiteral(" de ") + QString::number(total) +
                    QStringLiteral(" empresa(s) marcada(s)"));
}
