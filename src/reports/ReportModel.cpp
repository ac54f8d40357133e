/*
 * Builds the texts that a list report model holds: the column titles, the count of printed rows,
 * the page counter and product line of the header, and long cell texts cut into lines.
 * AddWrappedRow passes each cell through WrappedLines and stacks the resulting lines as
 * consecutive rows. It flags every line after the first in the group's continuation vector, so the
 * paginator keeps those lines together on one page.
 */
#include "reports/ReportModel.h"

#include <algorithm>

QStringList TReportModel::ColumnTitles() const
{
    if (columns.empty())
        return {QStringLiteral("Empresa")};
    QStringList titles;
    for (const TReportColumn& c : columns)
        titles << c.title;
    return titles;
}

int TReportModel::RowCount() const
{
    int count = 0;
    // The count is of printed lines, so a row wrapped over three lines counts as three.
    for (const TReportGroup& g : groups)
        count += static_cast<int>(g.rows.size());
    return count;
}

QString PageCounterText(int page, int total)
{
    return QString::number(page).rightJustified(3, QLatin1Char('0')) + QLatin1Char('/') +
           QString::number(total).rightJustified(3, QLatin1Char('0'));
}

QString ProductLine(const QString& version)
{
    return QStringLiteral("ZOLT ELETRÔNICA ") + version;
}

QStringList WrappedLines(const QString& text, int width)
{
    QString rest = text.trimmed();
    QStringList lines;
    // A blank text comes back as one empty line, so every cell has at least one line.
    if (width <= 0 || rest.size() <= width) {
        lines << rest;
        return lines;
    }
    while (rest.size() > width) {
        // Cut at the last blank that leaves the line something; a word longer
        // than the line is cut where the line ends.
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), width);
        if (cut <= 0)
            cut = width;
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    if (!rest.isEmpty())
        lines << rest;
    return lines;
}

void AddWrappedRow(TReportGroup& group, const QStringList& cells, const std::vector<int>& widths)
{
    std::vector<QStringList> columns;
    // The height starts at 1, so a row with no cells still adds one empty row.
    qsizetype height = 1;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const int width = c < static_cast<qsizetype>(widths.size()) ? widths[static_cast<std::size_t>(c)] : 0;
        columns.push_back(WrappedLines(cells.at(c), width));
        height = std::max(height, columns.back().size());
    }
    group.continuation.resize(group.rows.size(), false);
    for (qsizetype line = 0; line < height; ++line) {
        QStringList row;
        for (const QStringList& column : columns)
            row << column.value(line);
        group.rows.push_back(row);
        group.continuation.push_back(line > 0);
    }
}
