#pragma once

#include "shell/Exceptions.h"
#include "shell/TDateTime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

// The one codec of the fixed-width files: the termination file, the requests,
// the payroll file and every file of the bank. A record layout is a table of
// fields; Parse reads a line with it and Format writes one, with the rules of
// these files written here once:
//  - positions are 1-based;
//  - numbers are right-aligned and zero-filled; a number too long for its
//    field is an error, never cut;
//  - texts are left-aligned, blank-padded and cut to the field; written
//    texts have a to z upper-cased and every other character unchanged;
//  - dates are "ddmmyyyy" (or "yyyymmdd" where a format says so), "00000000"
//    when there is no date;
//  - amounts are whole cents, to the nearest cent (AmountCents);
//  - a constant field always holds its text.
// Each format keeps its layout tables at the top of its own file, beside the
// record tables they implement.
namespace record {

enum class Kind {
    Digits,   // a number: digits only, right-aligned, zero-filled
    Text,     // left-aligned, blank-padded and cut
    DateDmy,  // "ddmmyyyy"
    DateYmd,  // "yyyymmdd"
    Cents,    // an amount in cents: digits only, right-aligned, zero-filled
    Constant, // always the field's constant
};

struct TField {
    const char* name;
    int first; // 1-based position of the first character
    int length;
    Kind kind;
    // Constant fields: the text; one character alone fills the whole field
    // ("9" for a run of nines, " " for a blank filler).
    const char* constant = nullptr;
    // Text written as given: without it a to z are upper-cased.
    bool keepCase = false;

    int Last() const { return first + length - 1; }
};

struct TLayout {
    const char* name; // the record type, or what the record is
    int width;        // the length of a formatted line
    std::span<const TField> fields;

    const TField* Find(const QString& fieldName) const;
};

// A layout that names a field it does not have, or a value that does not
// suit its field's kind: a programming error, raised.
class ERecordLayout : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ERecordLayout"); }
};

// What is wrong with a layout table (empty when nothing): fields outside
// 1..width, empty or repeated names, constants that do not fit. The layouts
// are checked by tests, not at run time.
QStringList LayoutProblems(const TLayout& layout);

// The text of a constant field as it is written.
QString ConstantText(const TField& field);

// ------------------------------------------------------------------ reading

// One field as read from a line.
struct TFieldValue {
    const TField* field = nullptr;
    QString raw; // the field's characters; positions past the line's end read as blanks
    // Digits and cents: digits only; dates: "00000000" or a calendar date;
    // constants: the constant; texts: always.
    bool valid = false;
    std::optional<qint64> number;       // digits and cents that are valid and fit in 64 bits
    TDateTime date = TDateTime::Null(); // dates: Null for zeros, Invalid when not a date
};

// A line read with a layout. Positions past the end of the line read as
// blanks, as the trailing-blank rule of the files makes them; whether the
// line reached the layout's last field is Complete().
class TRecord {
public:
    TRecord() = default;
    TRecord(const TLayout* layout, std::vector<TFieldValue> values, int lineLength);

    const TLayout* Layout() const { return layout_; }
    int LineLength() const { return lineLength_; }
    bool Complete() const;

    // Every accessor raises ERecordLayout for a name the layout lacks.
    const TFieldValue& Value(const QString& name) const;
    QString Raw(const QString& name) const { return Value(name).raw; }
    // The raw text without its trailing blanks.
    QString Text(const QString& name) const;
    bool Valid(const QString& name) const { return Value(name).valid; }
    // Digits and cents: the number, 0 when the field is not valid or does not fit.
    qint64 Number(const QString& name) const;
    // Cents fields (and digits with implied decimals): the number / 100.
    double Amount(const QString& name) const;
    // Date fields: Null for "00000000" and Invalid for anything but a date.
    TDateTime Date(const QString& name) const;
    // The names of the fields that are not valid, in layout order.
    QStringList InvalidFields() const;

private:
    const TLayout* layout_ = nullptr;
    std::vector<TFieldValue> values_;
    int lineLength_ = 0;
    // The values' positions by field name, when they follow the layout's
    // fields one for one.
    const QHash<QString, int>* positions_ = nullptr;
};

TRecord Parse(const QString& line, const TLayout& layout);
// A date text of a file ("ddmmyyyy") as a date field reads it: the null date
// for zeros or blanks, the invalid date for what is no date.
TDateTime DateOfText(const QString& ddmmyyyy);

// ------------------------------------------------------------------ writing

// The values of a line to write, by field name. A field without a value is
// written empty: blanks, zeros, "00000000", or its constant.
class TValues {
public:
    TValues& Text(const QString& name, const QString& text);
    // Digit text (leading zeros kept, "" for zero) for digits and cents fields.
    TValues& Digits(const QString& name, const QString& digits);
    TValues& Number(const QString& name, qint64 number);
    TValues& Date(const QString& name, TDateTime date);
    // Reais, written in cents to the nearest cent.
    TValues& Amount(const QString& name, double reais);
    TValues& Cents(const QString& name, qint64 cents);

    enum class Type { Text, Digits, Number, Date, Amount };
    struct TItem {
        QString name;
        Type type;
        QString text;
        qint64 number = 0;
        double amount = 0;
        TDateTime date = TDateTime::Null();
    };
    const std::vector<TItem>& Items() const { return items_; }

private:
    TValues& Put(TItem item);
    std::vector<TItem> items_;
};

// A formatted line, or why there is none.
struct TFormatted {
    QString line;
    QString error; // empty when the line was made
    bool Ok() const { return error.isEmpty(); }
};

// The line of exactly layout.width characters. Refused (error set, no line)
// when a value is not for a field of the layout, does not suit its kind, is
// negative, is too long for a digits field, is an invalid date, or holds a
// line break or another control character that would break the file's lines.
TFormatted Format(const TValues& values, const TLayout& layout);

// ------------------------------------------------------------------ lines

// The line without its trailing blanks: the length the formats judge.
QString WithoutTrailingBlanks(const QString& line);
// Drops the lines at the end of a file that hold nothing but blanks: a file
// saved with an extra line end after its trailer is still the same file.
// Blank lines before the last record are left for the checks to report.
void DropTrailingBlankLines(QStringList& lines);

} // namespace record
