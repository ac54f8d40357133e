#pragma once

class QWidget;

// "Carga > Valor para Fins Rescisórios": the bank's termination balance file
// chosen in the open dialog, loaded in the progress window, then "CT0076"
// when everything was loaded, or the load's result ("CT0253" when it was
// loaded in part, "CT" and the code as an error otherwise). True when
// accounts were stored.
bool LoadBalances(QWidget* parent);
