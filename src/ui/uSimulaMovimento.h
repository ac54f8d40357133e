#pragma once

#include "movement/Simulation.h"

#include <QDialog>
#include <functional>
#include <utility>
#include <vector>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class QGridLayout;

// "Detalhes do Recolhimento por Empregado": every amount of the four parts
// of one simulated worker's termination guide, at the simulation's payment
// date; "&Anterior" and "&Próximo" go through the employer's workers.
class TfrmDetalhesRecolEmp final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDetalhesRecolEmp(QWidget* parent = nullptr);
    // Shows that worker of the employer; false when there is no such worker.
    bool Open(const TSimulatedEmployer& employer, int worker);
    int CurrentWorker() const { return current_; }
    void Prior();
    void Next();
    // The text shown beside a caption of a group (0 to 3) or, with group -1,
    // of the header and totals; empty when there is no such caption.
    QString ValueOf(int group, const QString& caption) const;

private:
    void Show();

    TSimulatedEmployer employer_;
    int current_ = -1;
    // [group + 1][caption]: the value labels.
    std::vector<std::vector<std::pair<QString, QLabel*>>> values_;
    QPushButton* prior_;
    QPushButton* next_;
};

// "Simulação de Cálculo ZOLT": what the open movement would collect, per
// employer and, for the chosen employer, per worker. Nothing shown here is
// stored; the rows come from the movement simulation.
class TfrmSimulaMovimento final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSimulaMovimento(QWidget* parent = nullptr);

    // Fills the window before it is shown.
    void SetOutcome(const TSimulationOutcome& outcome);
    const std::vector<TSimulatedEmployer>& Employers() const { return employers_; }
    double Total() const;

    // The worker tab for the employer of that grid row (model position).
    void ShowWorkers(int employerRow);
    int ShownEmployer() const { return shownEmployer_; }
    // "&Detalhes": the detail window of the current worker of the worker tab
    // (run modally by default; tests look at it instead).
    void ShowDetails();
    void SetDetailsRunner(std::function<void(TfrmDetalhesRecolEmp&)> runner) { detailsRunner_ = std::move(runner); }

private:
    void FillEmployers();
    void TabChanged(int index);

    std::vector<TSimulatedEmployer> employers_;
    int shownEmployer_ = -1;
    bool switching_ = false;

    QTabWidget* tabs_;
    DataGrid* employerGrid_;
    DataGrid* workerGrid_;
    QLineEdit* inscription_;
    QLineEdit* name_;
    QLabel* total_;
    QLabel* workerTotal_;
    QPushButton* details_;
    std::function<void(TfrmDetalhesRecolEmp&)> detailsRunner_;
};
