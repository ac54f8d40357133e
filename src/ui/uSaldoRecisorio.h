#pragma once

#include <QDialog>
#include <vector>

class DataGrid;
class TContaSaldoTrabalhador;

// "Saldo Base para Fins Rescisórios": the bank's accounts of one bond, from
// which the user adds the unmatched ones (another PIS of the worker) to the
// matched balance. The chosen amount is 0 until "&Selecionar" chooses one.
class TfrmSaldoRecisorio : public QDialog {
    Q_OBJECT
public:
    TfrmSaldoRecisorio(TContaSaldoTrabalhador& accounts, QWidget* parent = nullptr);

    // One row per account of the bond; false when it has none.
    bool Load();
    // The balance of the matched accounts (PIS situation 1).
    double MatchedSum() const;
    double Amount() const { return amount_; }
    // "&Selecionar": the matched balance plus the highlighted unmatched rows.
    void Selecionar();

private:
    struct Row {
        bool matched = false;
        double balance = 0;
    };
    TContaSaldoTrabalhador& accounts_;
    DataGrid* grid_ = nullptr;
    std::vector<Row> rows_;
    double amount_ = 0;
};
