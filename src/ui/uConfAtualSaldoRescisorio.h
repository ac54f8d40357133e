#pragma once

#include "files/in/unArqCargaSaldo.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QTableWidget;

// "Confirmação de Atualização de Saldo Rescisório": after a balance load,
// the bonds already participating in a movement, closed or processed whose
// accounts the bank sent; the ones the user ticks get them stored, with
// their termination balance, in one transaction.
class TfrmConfAtualSaldoRescisorio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfAtualSaldoRescisorio(QWidget* parent = nullptr);

    // One row per bond of the load's pending accounts; false when there is
    // none.
    bool Fill(const std::vector<TContaSaldoPendente>& pending);

    void SetTicked(int row, bool ticked);
    bool Ticked(int row) const;
    void SelectAll(bool on);
    // "&Salvar": stores the accounts of the ticked bonds. True when stored.
    bool Salvar();
    void Cancelar();

    // Read by the balance load once the window is closed.
    bool Processed() const { return processed_; }
    bool CancelledByUser() const { return cancelled_; }
    bool AllAccepted() const { return allAccepted_; }
    // A failed save: the tree must be built again from the register.
    bool TreeRebuildNeeded() const { return rebuildTree_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FollowTicks();

    QTableWidget* grid_ = nullptr;
    QCheckBox* all_ = nullptr;
    std::vector<TContaSaldoPendente> pending_;
    std::vector<TBondKey> bonds_; // one per row
    bool processed_ = false;
    bool cancelled_ = false;
    bool allAccepted_ = true;
    bool rebuildTree_ = false;
    bool following_ = false;
};
