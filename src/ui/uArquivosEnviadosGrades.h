/*
 * Helpers shared by the sent-files grids and searches: a builder of read-only,
 * single-row-selection tables, builders of cell and date texts, three-way comparisons and the
 * protocol key that the protocol search compares.
 */
#pragma once

// What the sent-files window's grids and searches share: the grids as they
// are built, the texts of their cells and how they compare.
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/TDateTime.h"

#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QTableWidget>

namespace arquivos_enviados {

// Prefix of the window's message codes, as in kPrefix + "0092".
inline const QString kPrefix = QStringLiteral("AE");

inline QTableWidget* NewGrid(const QStringList& titles, const char* name, QWidget* parent)
{
    auto* grid = new QTableWidget(0, static_cast<int>(titles.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(titles);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    // Each row is one text line plus 6 pixels high. The sort indicator is shown but set on column
    // -1, so no column starts marked.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(false);
    return grid;
}

inline QTableWidgetItem* Cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}

inline QString DateTimeText(TDateTime date, bool milliseconds = false)
{
    // An unset date gives empty text rather than a formatted default value; with milliseconds they
    // follow a comma.
    if (!date.IsSet())
        return QString();
    return date.Format(milliseconds ? QStringLiteral("dd/MM/yyyy hh:mm:ss,zzz")
                                    : QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

inline QString DateCell(TDateTime date)
{
    return date.IsSet() ? FormatDate(date) : QString();
}

// The employer grid's inscription: a CNPJ with its mask, anything else as
// stored.
inline QString EmployerInscription(int type, qint64 inscription)
{
    // The text is built from the number, so leading zeros the inscription may have had are not in
    // it; only type 1 gets the mask.
    const QString digits = QString::number(inscription);
    return type == 1 ? FormatCnpj(digits) : digits;
}

inline int Compare(TDateTime a, TDateTime b)
{
    // A three-way result from operator< alone: -1, 1, or 0 when neither value is less.
    return a < b ? -1 : (b < a ? 1 : 0);
}

template <typename T> int CompareValues(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The protocol as the searches compare it: without dots, upper case.
inline QString ProtocolKey(const QString& text)
{
    // For example " 12.345a " becomes "12345A".
    QString key = text;
    key.remove(QLatin1Char('.'));
    return key.trimmed().toUpper();
}

} // namespace arquivos_enviados
