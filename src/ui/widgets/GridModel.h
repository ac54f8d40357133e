#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <functional>

class TDataSet;
class TField;

// One column of a grid: its title, what kind of value its texts are (which
// decides how it sorts and aligns), and where a result set's row gives it.
struct GridColumn {
    enum class Kind {
        Text,      // sorts in the drop-down lists' order (Portuguese, case aside)
        Integer,   // by value, right-aligned
        Amount,    // "1.234,56" by value, right-aligned
        Date,      // "dd/mm/yyyy" by date; empty before every date
        MonthYear, // "MM/yyyy" by month
    };
    QString title;
    Kind kind = Kind::Text;
    // The result-set column it is filled from; empty: the column in the same
    // position.
    QString field;
    // Pixels; 0 fits the column to its title and texts.
    int width = 0;
    // The text shown for a result-set value, when the kind's own is not the
    // one wanted (an inscription as a CNPJ, a PIS with its dots).
    std::function<QString(const TField&)> format;
    // A column drawn as an icon: the cell's text (a state, a code) names the
    // icon and orders the rows, and is not shown.
    std::function<QIcon(const QString&)> icon = nullptr;
};

// Rows of texts as the grid shows them. Each text also gives the value it
// sorts by, read from it by its column's kind, so that "9,00" comes before
// "10,00" and "31/12/2023" before "01/01/2024".
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role holding the value a cell sorts by: a double for the number
    // and date kinds, the text for the text kind.
    static constexpr int kSortRole = Qt::UserRole + 1;

    explicit GridModel(QObject* parent = nullptr);

    void SetColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& Columns() const { return columns_; }

    void Clear();
    // Returns the row's index; missing texts are empty, extra ones ignored.
    int AppendRow(const QStringList& texts);
    void RemoveRow(int row);
    // Every row of the result set from its first, each column read from its
    // field and written in its kind's way; a NULL value shows empty.
    void Fill(TDataSet& rows);

    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant SortValue(int row, int column) const;

    QList<GridColumn> columns_;
    QList<QStringList> rows_;
};
