#pragma once

#include "shell/TDateTime.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One value of a fetched row. Exact numerics keep their scaled integer so that
// amounts read back to the cent; the reads convert on demand.
struct TFieldValue {
    enum class Kind { Null, Text, Integer, Float, Date, DateTime, Time, Boolean };
    Kind kind = Kind::Null;
    QString text;
    qint64 integer = 0;  // Integer (scaled by 10^-scale), Boolean
    int scale = 0;       // decimal places of an exact numeric
    double number = 0;   // Float, and the day count of Date/DateTime/Time
};

// Read access to one column of the current row. A NULL column reads as empty
// text, 0 or the zero date.
class TField {
public:
    TField(const QString& name, const TFieldValue* value) : name_(name), value_(value) {}
    const QString& FieldName() const { return name_; }
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    // The date, or the null date (no date set) when the column is NULL.
    TDateTime AsDateOrNull() const { return IsNull() ? TDateTime::Null() : AsDateTime(); }

private:
    QString name_;
    const TFieldValue* value_;  // null when the result set has no row
};

// The in-memory result of a select: every row fetched before the select
// returned, read through a cursor. Never writes back to the database.
class TDataSet {
public:
    TDataSet() = default;
    TDataSet(QStringList fieldNames, std::vector<std::vector<TFieldValue>> rows);

    int RecordCount() const { return static_cast<int>(rows_->size()); }
    bool IsEmpty() const { return rows_->empty(); }
    void First()
    {
        current_ = 0;
        eof_ = rows_->empty();
    }
    // Past the last row the cursor stays on it with Eof() true, so the
    // fields still read the last row.
    void Next();
    bool Eof() const { return eof_; }
    int RecNo() const { return static_cast<int>(current_); }

    const QStringList& FieldNames() const { return fieldNames_; }
    int FieldCount() const { return static_cast<int>(fieldNames_.size()); }
    // Exact, case-sensitive match of a column name.
    bool HasField(const QString& name) const { return fieldNames_.contains(name); }
    // Column by name; the lookup ignores letter case. Raises EDatabaseError for
    // a column the select did not return.
    TField FieldByName(const QString& name) const;
    TField Fields(int index) const;

    // Drops every row (the set stays usable and empty).
    void Clear();
    // The same columns with only the rows given, in that order.
    TDataSet Subset(const std::vector<int>& rows) const;

private:
    using Rows = std::vector<std::vector<TFieldValue>>;
    int IndexOf(const QString& name) const;
    QStringList fieldNames_;
    // Never changed once read: copies of a set (the reference rows answered
    // again from memory) share them.
    std::shared_ptr<const Rows> rows_ = std::make_shared<const Rows>();
    std::size_t current_ = 0;
    bool eof_ = true;
};

using TDataSetPtr = std::unique_ptr<TDataSet>;
