#pragma once

#include "register/BondKey.h"

#include <QDialog>
#include <vector>

class DataGrid;
class QLabel;
class QPushButton;
class QTabWidget;

// "Consulta Saldo Rescisório": the bank's accounts loaded into the register,
// by employer (with the employer's balance) and by worker, and their
// deletion. Messages behind "SR".
class TfrmConsultaSaldoCarregadoIS : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaSaldoCarregadoIS(QWidget* parent = nullptr);

    // The employers with accounts; false when there is none.
    bool Fill();
    // The tab "Trabalhador" for the highlighted employer. False when the
    // employer grid is empty.
    bool OpenWorkers();
    // "Excl&uir" on the tab shown. True when something was deleted.
    bool Excluir();
    // "&Imprimir": on the employer tab the highlighted employer's balance
    // report in the order the worker grid is sorted; on the worker tab the
    // highlighted account's. True when the preview opened.
    bool Imprimir();
    // "&Localizar": on the employer tab an employer by inscription or name,
    // or a worker's PIS (its employer and account shown on the worker tab);
    // on the worker tab a PIS or a name among the accounts shown. True when
    // found.
    bool Localizar();

private:
    struct Employer {
        int type = 0;
        qint64 inscription = 0;
        QString name;
        double balance = 0;
    };
    struct Account {
        TBondKey key;
        qint64 bankWorkerNumber = 0;
        int pisSituation = 0;
        double balance = 0;
    };
    bool DeleteEmployer();
    bool DeleteAccount();
    bool LocateEmployer();
    bool LocateWorker();
    bool ShowPisAt(int employerIndex, qint64 pis);
    int EmployerIndex(int type, qint64 inscription) const;
    void ShowEmployerRow(int row);
    int EmployerRow() const;

    QTabWidget* tabs_ = nullptr;
    DataGrid* employerGrid_ = nullptr;
    DataGrid* workerGrid_ = nullptr;
    QLabel* employerLabel_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* locate_ = nullptr;
    std::vector<Employer> employers_;
    std::vector<Account> accounts_;
    int shown_ = -1; // the employer whose accounts the worker tab holds
    bool switching_ = false;
};
