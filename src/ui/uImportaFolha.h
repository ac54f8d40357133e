#pragma once

#include <QString>

class QWidget;

// The payroll import as the main window and the first-entry dialog run it:
// the file chosen in the open dialog (only an existing file named ZOLT.RE,
// whatever the letter case, is taken; another choice asks again), the import
// in the progress window, the import flags cleared whatever its end, then
// "990074" and the balance-request question, or the offer of the findings
// list. True when the file was imported.
bool ImportPayroll(QWidget* parent, const QString& dialogCaption, const QString& filter);
