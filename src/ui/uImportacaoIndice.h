#pragma once

#include <functional>

class QWidget;

// "Carga > &Índices do KAVO" (TfrmImportacaoIndice over the generic import
// window): the index package chosen in the open dialog, imported while the
// window says so, then "TI0074" or "TI" and the refusal's code. `refresh` is
// the main window's own refresh, run inside the import's transaction. True
// when the tables were replaced.
bool LoadIndexPackage(QWidget* parent, const std::function<void()>& refresh = {});
