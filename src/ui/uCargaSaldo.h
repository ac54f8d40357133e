#pragma once

class QWidget;

// "Carga > Valor para Fins Rescisórios": the bank's termination balance file
// chosen in the open dialog, loaded in the progress window, then "CT0076"
// when everything was loaded, or the load's result ("CT0253" when it was
// loaded in part, "CT" and the code as an error otherwise). The accounts of
// bonds in a movement go first to the confirmation window; Yes to "CT0076"
// opens the balance consultation. True when accounts were stored.
bool LoadBalances(QWidget* parent);
// "Exibir > Saldo Rescisório": the consultation of the loaded accounts, or
// "SR0178" when no employer has any.
void ShowBalanceConsultation(QWidget* parent);
