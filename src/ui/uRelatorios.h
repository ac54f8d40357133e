#pragma once

#include "register/BondKey.h"
#include "reports/ReportModel.h"

#include <QString>
#include <functional>

class QWidget;
class TQReportPreview;

// The list reports the menu "&Relatórios" and the windows open in the report
// preview: the findings of a load or of the closing, the balance file's
// occurrences, and the balance reports of the balance consultation.

// How the preview is opened (modally, by default); the tests put their own.
// An empty runner restores the default.
using TReportPreviewRunner = std::function<void(TQReportPreview&)>;
void SetReportPreviewRunner(TReportPreviewRunner runner);

// Opens the preview on a report's pages, titled so.
void ShowReportPreview(QWidget* parent, TReportModel model, const QString& previewTitle);

// "&Relatórios > &Inconsistência > ...": the findings report of an origin (1
// payroll, 2 balance file, 3 closing, 4 identification-key file, 5 processed
// guides) in the preview; "RE0086" when the origin has no finding, "RE0144"
// when the findings cannot be read.
void OpenFindingsReport(QWidget* parent, int origin);
// The same without a message when there is nothing: whether the report
// opened (after an import or a closing that left findings).
bool PreviewFindingsReport(QWidget* parent, int origin);

// "&Relatórios > &Ocorrência Arquivo Saldo Rescisório": every bond's
// balance occurrences; "RE0086" when there is none.
void OpenBalanceOccurrenceReport(QWidget* parent);
// The worker frame's "&Ocorrência Saldo": the occurrences of one bond. False
// when the bond has none (the frame then shows its "0419"); a database error
// shows "RE0144" and answers true, so that no second message follows.
bool OpenBondOccurrenceReport(QWidget* parent, const TBondKey& bond);
