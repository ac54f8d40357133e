#pragma once

#include <QPageLayout>
#include <QString>

class QPainter;

// A document laid out in pages: what the preview window shows, the printer
// prints and the PDF export writes. The three are one drawing, so a page
// looks the same wherever it goes.
//
// Coordinates are points (1/72 inch) from the top-left corner of the paper;
// the painter a page receives is already scaled that way.
class TReportDocument {
public:
    virtual ~TReportDocument();

    // The paper and orientation the pages are laid out on.
    virtual QPageLayout Layout() const = 0;

    // Lays out every page and answers the page count. Page headers print the
    // total ("001/012"), so the layout runs twice: once to count, once to
    // number. Calling it again starts over from the first page.
    virtual int Prepare() = 0;

    // The page count of the last Prepare (0 before the first).
    virtual int PageCount() const = 0;

    // Draws one page (0-based) on a painter already set on a page of
    // Layout(), in points.
    virtual void PaintPage(QPainter& painter, int pageIndex) const = 0;

    // What the document is called in window titles and file names.
    virtual QString Title() const = 0;
};

// Writes every page of a prepared document to a PDF at 300 dpi. The file is
// written under a temporary name and renamed only once complete, so a failed
// export never leaves a half-written PDF under the chosen name (nor replaces
// an earlier good one). The document must have been prepared: one with no
// pages writes nothing and answers false, as does a file that cannot be
// written.
bool ExportPdf(const TReportDocument& document, const QString& path);
