/*
 * Shows a GridModel read-only through a sorting proxy. Every row number that enters or leaves the
 * class is a source-model row, mapped through proxy_ in each direction, so sorting by a column
 * title never changes what a row number names. GridSortProxy orders rows by the model's kSortRole
 * values. Enter and double-click both emit RowActivated with the source row.
 */
#include "ui/widgets/DataGrid.h"

#include "shell/Lists.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>

namespace {

// Numbers and dates by value, texts in the drop-down lists' order; equal
// values keep the order the rows came in.
class GridSortProxy final : public QSortFilterProxyModel {
public:
    explicit GridSortProxy(QObject* parent) : QSortFilterProxyModel(parent) { setSortRole(GridModel::kSortRole); }

protected:
    // Two doubles compare by value. Any other pair, including a number against a text, compares as
    // text through TListOrder. Ties fall back to the source row: if rows 3 and 7 both hold 10.0,
    // row 3 stays above row 7 in either direction.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const QVariant a = left.data(GridModel::kSortRole);
        const QVariant b = right.data(GridModel::kSortRole);
        int order = 0;
        if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
            order = a.toDouble() < b.toDouble() ? -1 : (b.toDouble() < a.toDouble() ? 1 : 0);
        else
            order = listOrder_.Compare(a.toString(), b.toString());
        if (order != 0)
            return order < 0;
        return left.row() < right.row();
    }

private:
    TListOrder listOrder_;
};

} // namespace

// The model and proxy are children of the view, so Qt deletes them along with it.
DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)), proxy_(new GridSortProxy(this))
{
    proxy_->setSourceModel(model_);
    setModel(proxy_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Tab moves on to the next control of the form, not to the next cell.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSortIndicatorClearable(true);
    // No column sorted until the user asks: the rows show in their order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit RowActivated(proxy_->mapToSource(index).row());
    });
}

void DataGrid::SetColumns(const QList<GridColumn>& columns)
{
    model_->SetColumns(columns);
    FitColumns();
}

void DataGrid::Clear()
{
    model_->Clear();
}

int DataGrid::AppendRow(const QStringList& texts)
{
    return model_->AppendRow(texts);
}

void DataGrid::Fill(TDataSet& rows)
{
    model_->Fill(rows);
    FitColumns();
    // This is the first row shown, which is not source row 0 when a column is sorted.
    if (RowCount() > 0)
        setCurrentIndex(proxy_->index(0, 0));
}

void DataGrid::FitColumns()
{
    const QList<GridColumn>& columns = model_->Columns();
    for (int c = 0; c < columns.size(); ++c) {
        // A width above 0 is fixed. Otherwise the column is sized to the contents present at this
        // call, and AppendRow does not fit the columns again.
        if (columns[c].width > 0)
            setColumnWidth(c, columns[c].width);
        else
            resizeColumnToContents(c);
    }
}

void DataGrid::SetMultiSelection(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int DataGrid::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

void DataGrid::SetCurrentRow(int row)
{
    // A row out of range maps to an invalid index, which clears the current row and skips the
    // scroll.
    const QModelIndex shown = proxy_->mapFromSource(model_->index(row, 0));
    setCurrentIndex(shown);
    if (shown.isValid())
        scrollTo(shown);
}

QList<int> DataGrid::SelectedRows() const
{
    QList<QModelIndex> shown = selectionModel()->selectedRows();
    // Sorting by shown position before mapping makes the result follow the display order, not the
    // source order.
    std::sort(shown.begin(), shown.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<int> rows;
    for (const QModelIndex& index : shown)
        rows.append(proxy_->mapToSource(index).row());
    return rows;
}

int DataGrid::RowAt(int shownPosition) const
{
    const QModelIndex index = proxy_->index(shownPosition, 0);
    return index.isValid() ? proxy_->mapToSource(index).row() : -1;
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // Taken here, so that a dialog's default button does not also fire.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit RowActivated(CurrentRow());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
