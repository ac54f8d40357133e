#pragma once

#include "ui/widgets/GridModel.h"

#include <QTableView>

class QSortFilterProxyModel;

// A read-only grid of rows over a GridModel. A click on a column title sorts
// by that column's values (again: the other way; a third time: back to the
// order the rows came in). The keyboard moves through the rows, Tab leaves
// the grid, and Enter or a double-click activates the current row.
//
// Rows are always named by their position in the model, the order they were
// appended or filled in, whatever order the grid shows them in: a form that
// keeps one entry per row in a list of its own finds the entry by that
// position.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    GridModel& Model() { return *model_; }
    const GridModel& Model() const { return *model_; }

    // Sets the columns (and their widths) and empties the grid.
    void SetColumns(const QList<GridColumn>& columns);
    void Clear();
    int AppendRow(const QStringList& texts);
    // Fills from the result set's rows and makes the first shown row current.
    void Fill(TDataSet& rows);
    int RowCount() const { return model_->rowCount(); }

    // Several rows may be selected (Shift, Ctrl, Ctrl+A); one by default.
    void SetMultiSelection(bool multi);

    // The current row, or -1.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // The selected rows, in the order shown.
    QList<int> SelectedRows() const;
    // The row shown at a position from the top, or -1.
    int RowAt(int shownPosition) const;

signals:
    void RowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FitColumns();

    GridModel* model_;
    QSortFilterProxyModel* proxy_;
};
