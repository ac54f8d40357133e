/*
 * Holds a grid's rows as texts already formatted for display, one list per row sized to the column
 * count, and answers the view's roles from them. Columns are set first, which also empties the
 * rows. Rows then arrive one at a time through AppendRow, or all at once through Fill, which
 * formats each result-set field by its column's kind. No sort values are stored: on each request
 * for kSortRole, SortValue reads the shown text back by its kind. Each change is wrapped in the
 * model's reset, insert or remove calls, or followed by dataChanged, so that attached views stay
 * in step.
 */
#include "ui/widgets/GridModel.h"

#include "db/TDataSet.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"

#include <limits>

namespace {

// A column's own formatter is asked first, even for a NULL field. Otherwise a NULL shows empty,
// and only the Text kind falls through to the trimmed string.
QString FieldText(const TField& field, const GridColumn& column)
{
    if (column.format)
        return column.format(field);
    if (field.IsNull())
        return QString();
    switch (column.kind) {
    case GridColumn::Kind::Integer:
        return QString::number(field.AsInt64());
    case GridColumn::Kind::Amount:
        return FormatAmount(field.AsFloat());
    case GridColumn::Kind::Date:
        return DateToText(field.AsDateTime());
    case GridColumn::Kind::MonthYear:
        return field.AsDateTime().Format(QStringLiteral("MM/yyyy"));
    case GridColumn::Kind::Text:
        break;
    }
    return field.AsString().trimmed();
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::SetColumns(const QList<GridColumn>& columns)
{
    // The rows go with the old columns, because each row was cut or padded to the column count in
    // force when it was added.
    beginResetModel();
    columns_ = columns;
    rows_.clear();
    endResetModel();
}

void GridModel::Clear()
{
    // Already empty: no reset is signalled, so views keep their state.
    if (rows_.isEmpty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int GridModel::AppendRow(const QStringList& texts)
{
    const int row = static_cast<int>(rows_.size());
    // With three columns, {"a"} becomes {"a", "", ""} and {"a", "b", "c", "d"} becomes {"a", "b",
    // "c"}.
    QStringList cells = texts.mid(0, columns_.size());
    while (cells.size() < columns_.size())
        cells.append(QString());
    beginInsertRows(QModelIndex(), row, row);
    rows_.append(cells);
    endInsertRows();
    return row;
}

void GridModel::RemoveRow(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

void GridModel::Fill(TDataSet& rows)
{
    beginResetModel();
    rows_.clear();
    // Reading starts from First wherever the data set stood, and leaves it at Eof.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList cells;
        for (int c = 0; c < columns_.size(); ++c) {
            const GridColumn& column = columns_[c];
            // Without a field name the column reads the result-set column at its own index c, so
            // such columns must follow the query's column order.
            const TField field = column.field.isEmpty() ? rows.Fields(c) : rows.FieldByName(column.field);
            cells.append(FieldText(field, column));
        }
        rows_.append(cells);
    }
    endResetModel();
}

QString GridModel::Text(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
        return QString();
    return rows_[row][column];
}

void GridModel::SetText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
        return;
    rows_[row][column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::SortValue(int row, int column) const
{
    const QString text = rows_[row][column].trimmed();
    // Empty cells gather before every value.
    constexpr double kEmpty = -std::numeric_limits<double>::max();
    switch (columns_[column].kind) {
    case GridColumn::Kind::Text:
        return text;
    case GridColumn::Kind::Integer:
    case GridColumn::Kind::Amount:
        return text.isEmpty() ? kEmpty : ParseNumber(text);
    case GridColumn::Kind::Date:
        return text.isEmpty() ? kEmpty : ParseDate(text).Value();
    case GridColumn::Kind::MonthYear:
        // "03/2024" is read as "01/03/2024", the first day of its month, so months sort by date.
        return text.isEmpty() ? kEmpty : ParseDate(QStringLiteral("01/") + text).Value();
    }
    // Reached only for a kind value outside the enumerators.
    return text;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size())
        return {};
    const GridColumn& column = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Icon columns give no display text, so the view draws only the icon; the same text still
        // chooses the icon and orders the rows.
        return column.icon ? QVariant() : QVariant(rows_[index.row()][index.column()]);
    case Qt::DecorationRole:
        return column.icon ? QVariant(column.icon(rows_[index.row()][index.column()])) : QVariant();
    case kSortRole:
        return SortValue(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const GridColumn::Kind kind = columns_[index.column()].kind;
        const bool number = kind == GridColumn::Kind::Integer || kind == GridColumn::Kind::Amount;
        return static_cast<int>(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections past the columns get the base class's defaults.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[section].title;
    if (role == Qt::TextAlignmentRole) {
        const GridColumn::Kind kind = columns_[section].kind;
        const bool number = kind == GridColumn::Kind::Integer || kind == GridColumn::Kind::Amount;
        return static_cast<int>(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}
