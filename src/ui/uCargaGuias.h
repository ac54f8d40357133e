#pragma once

class QWidget;

// "Carga > Guias Processadas na MOLVI": the bank's processed-guide file chosen
// in the open dialog, loaded in the progress window (the tree's processed
// bonds change their icons), and on failure the offer of the findings list.
// True when the guides were stored.
bool LoadProcessedGuides(QWidget* parent);
