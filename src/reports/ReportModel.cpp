#include "reports/ReportModel.h"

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
