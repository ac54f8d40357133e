#pragma once

#include "files/in/RegRegistro.h"

#include <QDialog>
#include <vector>

class DataGrid;
class QLabel;
class QPushButton;
class QTabWidget;

// "Solicitação de Arquivo de Saldo Rescisório": the employers and, for each,
// the workers whose balances the bank is asked for. An employer whose
// workers were never looked at is asked for with all of its bonds that have
// termination data. Messages behind "SS".
class TfrmSolicitacaoIS : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSolicitacaoIS(QWidget* parent = nullptr);

    // The employers with bonds in "Disponíveis", by name; false when there
    // is none (the form is then not shown).
    bool Prepare();

    // The four moves of each pair of grids.
    void SelectEmployers(bool all);
    void DeselectEmployers(bool all);
    void SelectWorkers(bool all);
    void DeselectWorkers(bool all);
    // Opens the tab "Trabalhador" for the one employer highlighted among the
    // selected ones. False, with its message, when it cannot.
    bool OpenWorkers();
    // "&Solicitar": the request file of the selected workers. True when it
    // was written (the form then closes).
    bool Solicitar();

private:
    struct Employer {
        int type = 0;
        qint64 inscription = 0;
        QString name;
        bool opened = false;
        TArrRegRegistro available;
        TArrRegRegistro selected;
    };
    void ShowEmployers();
    void ShowWorkers();
    static void Move(std::vector<Employer>& from, std::vector<Employer>& to, const QList<int>& rows);
    static void MoveRecords(TArrRegRegistro& from, TArrRegRegistro& to, const QList<int>& rows);
    QList<int> Rows(DataGrid* grid, bool all) const;

    QTabWidget* tabs_ = nullptr;
    DataGrid* availableEmployers_ = nullptr;
    DataGrid* selectedEmployers_ = nullptr;
    DataGrid* availableWorkers_ = nullptr;
    DataGrid* selectedWorkers_ = nullptr;
    QLabel* employerLabel_ = nullptr;
    QPushButton* request_ = nullptr;
    QPushButton* close_ = nullptr;
    std::vector<Employer> available_;
    std::vector<Employer> selected_;
    int current_ = -1; // the selected employer whose workers are shown
    bool switching_ = false;
};
