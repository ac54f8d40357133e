#pragma once

#include "reports/ReportModel.h"

#include <QString>
#include <optional>

class TReportDocument;

namespace cli {

// A prepared report's pages into the PDF the command was given; prints how
// many were written ("3 página(s) gravada(s) em ..."). Exit 1 when the file
// cannot be written.
int WriteReportPdf(const TReportDocument& document, const QString& path,
                   const QString& counted = QStringLiteral("página(s) gravada(s)"));
// What the report menu shows when a list has nothing to print ("RE0086"), or
// "RE" and the builder's own code (a database error); exit 1.
int NothingToPrint(const QString& code);
// A list report's model drawn and written, or NothingToPrint(code) when
// there is no model.
int WriteListReport(std::optional<TReportModel> model, const QString& code, const QString& path);

} // namespace cli
