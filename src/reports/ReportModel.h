#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What a list report prints, computed in the core and drawn by the banded
// layer: columns, rows in groups, group totals and a closing summary. Every
// value is already the text the page shows (amounts "1.234,56", dates
// "dd/mm/yyyy"), so a report is tested on its texts without drawing it.

// The two page frames every list report is built on.
enum class TReportFrame {
    Portrait,  // Letter, portrait
    Landscape, // A4, landscape
};

enum class TCellAlign { Left, Center, Right };

struct TReportColumn {
    QString title;
    double width = 1; // share of the printable width, relative to the other columns
    TCellAlign align = TCellAlign::Left;
};

// A run of rows under one heading ("EMPRESA: ..."), closed by an optional
// totals line whose cells stand under the columns.
struct TReportGroup {
    QStringList header;            // lines above the rows
    std::vector<QStringList> rows; // one text per column
    QStringList totals;            // one text per column; empty: no totals line
    bool newPage = false;          // starts on a page of its own
    bool repeatHeader = true;      // the heading again above rows carried to the next page
    // Per row: true when it goes on with the row above (a text too long for
    // one line) and is kept on that row's page. Missing entries are false.
    std::vector<bool> continuation;
};

class TReportModel {
public:
    TReportFrame frame = TReportFrame::Portrait;
    QString title;        // the report's own title in the page header
    QStringList subtitle; // lines under the title (a file kind, a period)
    QString productLine;  // "ZOLT ELETRÔNICA " and the version, on the reports that carry it
    QString version;      // the application's version text, in every page header
    std::vector<TReportColumn> columns;
    std::vector<TReportGroup> groups;
    QStringList summaryTotals; // the report's totals line, one text per column
    QStringList summary;       // closing lines after the last group
    QStringList footer;        // page footer lines

    // The column titles of the title band. A report without columns of its
    // own shows the frame's "Empresa".
    QStringList ColumnTitles() const;
    int RowCount() const;
};

// A cell text cut into lines of at most `width` characters, at a blank
// where there is one, so that a long content or message prints whole over as
// many lines as it needs instead of being cut short on the page.
QStringList WrappedLines(const QString& text, int width);
// Appends one row, continued on as many rows as its longest cell needs (kept
// together on one page): each cell is cut into lines of its column's width in
// characters (0: not cut).
void AddWrappedRow(TReportGroup& group, const QStringList& cells, const std::vector<int>& widths);

// The page counter of the page header: page and total as three digits each,
// "001/012".
QString PageCounterText(int page, int total);

// The product line of the reports that carry it.
QString ProductLine(const QString& version);
