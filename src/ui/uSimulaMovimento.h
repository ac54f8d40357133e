#pragma once

#include "movement/Simulation.h"

#include <QDialog>
#include <vector>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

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
};
