#pragma once

#include <QDialog>

class DataGrid;
class QLabel;

// The findings of one origin as a list the user reads while the printed
// inconsistency report is not there: line, record, message and whom each
// finding is about, in the order they were recorded.
class TfrmInconsistencias : public QDialog {
    Q_OBJECT
public:
    TfrmInconsistencias(int origin, const QString& title, QWidget* parent = nullptr);

    DataGrid* Grid() const { return grid_; }
    int RowCount() const;

private:
    DataGrid* grid_ = nullptr;
    QLabel* count_ = nullptr;
};
