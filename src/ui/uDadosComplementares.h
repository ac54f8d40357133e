#pragma once

#include "ui/uFramePadrao.h"

#include <array>
#include <memory>

class DataGrid;
class QLabel;
class QLineEdit;
class QTabWidget;
class TTrabalhador;

// The complement frame ("Complemento de Saldo do Trabalhador") of a worker
// entry on the movement tab: the bond's balance complements in three tabs by
// kind, their totals and the bond's balance, each month added or removed at
// once. Its prefix follows the tab: "43", "44" or "45".
class TfrmDadosComplementares : public TFramePadrao {
    Q_OBJECT
public:
    explicit TfrmDadosComplementares(QWidget* parent = nullptr);
    ~TfrmDadosComplementares() override;

    void ShowRecord() override;
    bool LoadEntry(const TRecArvore& entry) override;
    void ApplyCommands(const TTreeCommands& commands) override;

    // "&Simulação": the movement simulation of the main window.
    void Alterar() override;
    void Excluir() override;

    // "&Novo Complemento". True when a month was stored.
    bool AddComplement();
    // Asks and removes the highlighted month of the active tab. True when it
    // was removed.
    bool DeleteComplement();
    QString Prefix() const;

    QPushButton* NovoComplementoButton() const { return add_; }

signals:
    void simulationRequested();

private:
    void ShowTotals();
    void FollowTab();
    DataGrid* ActiveGrid() const;

    std::unique_ptr<TTrabalhador> worker_;
    TRecArvore entry_;
    QLabel* employer_ = nullptr;
    QLabel* identification_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<DataGrid*, 3> grids_{};
    std::array<double, 3> totals_{};
    std::array<QLineEdit*, 3> totalFields_{};
    QLineEdit* balance_ = nullptr;
    QLineEdit* zolt_ = nullptr;
    QLabel* zoltLabel_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* add_ = nullptr;
    bool addAllowed_ = true;
};
