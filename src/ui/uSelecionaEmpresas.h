#pragma once

#include "reports/RelCadastro.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

// "Selecionar Empresas": the employers whose workers the worker list prints,
// and the columns that order the workers within each employer. The grid
// lists every employer with workers by name; the user marks one, several or
// all of them (a click or the space bar on a row, or "&Selecionar Todas").
// The order list holds the columns the workers can be ordered by: the marked
// ones order the list, the first of them first ("Para &Cima" / "Para
// &Baixo" move the current column). OK with no employer marked shows
// "RE0116" and keeps the window open.
class TfrmSelecionaEmpresas final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionaEmpresas(QWidget* parent = nullptr);

    // Lists the employers with workers; false when there is none (or on a
    // database error, with its code in MessageCode).
    bool Load();
    const QString& MessageCode() const { return messageCode_; }

    // The marked employers and the marked columns, in the list's order.
    TRelTrabalhadores::TSelection Selection() const;

    QTableWidget* EmployerGrid() const { return employers_; }
    QListWidget* OrderList() const { return order_; }

    void SelectAll(bool all);
    // Moves the current order column one place up (-1) or down (+1).
    void MoveOrder(int step);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int MarkedCount() const;
    void MarksChanged();

    QTableWidget* employers_;
    QCheckBox* all_;
    QLabel* count_;
    QListWidget* order_;
    QPushButton* up_;
    QPushButton* down_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::vector<TChaveEmpresa> keys_; // one per grid row
    QString messageCode_;
};
