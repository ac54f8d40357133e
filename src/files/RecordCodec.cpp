/*
 * Reads and writes fixed-width record lines against layout tables. Parse cuts each field out of a
 * line by position, judges it by its Kind and wraps the values in a TRecord, which finds names
 * through a per-thread hash built once per layout. Format sorts the TValues items onto fields by
 * name, turns each into text through Encode, or EmptyText when a field has no value, and splices
 * that text into a blank line of the layout's width. Both directions share one date reader and
 * writer, so a date Format writes reads back the same. LayoutProblems checks the tables themselves
 * and is not called by either path.
 */
#include "files/RecordCodec.h"

#include <QHash>

#include "shell/ConversionError.h"
#include "shell/Conversions.h"

#include <QDate>
#include <QSet>
#include <cmath>

namespace record {

namespace {

bool IsDigit(QChar c)
{
    // Only ASCII 0 to 9; QChar::isDigit would also accept the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool AllDigitChars(const QString& text)
{
    // Empty text counts as not digits, which is why Encode tests for "" itself before calling
    // this.
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

bool IsDate(const TField& f)
{
    return f.kind == Kind::DateDmy || f.kind == Kind::DateYmd;
}

// "00000000" is no date; anything else must be a calendar date in the
// field's order.
TDateTime ReadDate(const QString& raw, Kind kind)
{
    // A wrong length or any non-digit, blanks included, gives Invalid, never Null.
    if (raw.size() != 8 || !AllDigitChars(raw))
        return TDateTime::Invalid();
    if (raw == QLatin1String("00000000"))
        return TDateTime::Null();
    const bool dmy = kind == Kind::DateDmy;
    // The field's order picks the slices: "01020003" as DateDmy is day 1, month 2, year 3, while
    // as DateYmd it is year 102, month 0, day 3 and fails the calendar check.
    const int day = (dmy ? raw.left(2) : raw.mid(6, 2)).toInt();
    const int month = (dmy ? raw.mid(2, 2) : raw.mid(4, 2)).toInt();
    const int year = (dmy ? raw.mid(4, 4) : raw.left(4)).toInt();
    if (!QDate::isValid(year, month, day) || year < 1)
        return TDateTime::Invalid();
    return TDateTime::FromYmd(year, month, day);
}

QString WriteDate(TDateTime date, Kind kind)
{
    if (!date.IsSet())
        return QStringLiteral("00000000");
    const QDate d = date.Date();
    const QString day = QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
    const QString month = QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
    // The year is zero-padded to four digits, so year 5 writes "0005"; Encode refuses years past
    // 9999, which keeps the text at eight characters.
    const QString year = QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
    return kind == Kind::DateDmy ? day + month + year : year + month + day;
}

// a to z only: "ç" and the accented letters are written as they are.
QString UpperAsciiLetters(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return out;
}

bool HasControl(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() <= 0x9F))
            return true;
    return false;
}

QString FieldLabel(const TField& f)
{
    // A field "NOME" at first 10, length 30 reads "NOME (10-39)", so errors point at the positions
    // in the file.
    return QLatin1String(f.name) + QStringLiteral(" (") + QString::number(f.first) + QLatin1Char('-') +
           QString::number(f.Last()) + QLatin1Char(')');
}

// The digits of a number for a field of `length`: leading zeros beyond the
// width change nothing and are dropped; any other excess is an error.
std::optional<QString> FitDigits(const QString& digits, int length)
{
    qsizetype start = 0;
    // Leading zeros are stripped only while the text is longer than the field: "000123" into 4
    // becomes "0123", "12345" into 4 keeps its leading 1 and is refused, and "" into 3 becomes
    // "000".
    while (digits.size() - start > length && digits[start] == QLatin1Char('0'))
        ++start;
    const QString significant = digits.mid(start);
    if (significant.size() > length)
        return std::nullopt;
    return significant.rightJustified(length, QLatin1Char('0'));
}

const char* TypeName(TValues::Type type)
{
    switch (type) {
    case TValues::Type::Text:
        return "texto";
    case TValues::Type::Digits:
        return "dígitos";
    case TValues::Type::Number:
        return "número";
    case TValues::Type::Date:
        return "data";
    case TValues::Type::Amount:
        return "valor";
    }
    return "";
}

// The characters of one field for one value; an error text when the value
// cannot be written there.
std::optional<QString> Encode(const TField& f, const TValues::TItem& v, QString& error)
{
    // fail writes the message through the caller's error reference and returns an empty optional,
    // so each refusal is a single return.
    const auto fail = [&](const QString& why) {
        error = FieldLabel(f) + QStringLiteral(": ") + why;
        return std::optional<QString>();
    };
    const auto unsuitable = [&]() {
        return fail(QStringLiteral("valor do tipo ") + QLatin1String(TypeName(v.type)) +
                    QStringLiteral(" não cabe neste campo"));
    };
    switch (f.kind) {
    case Kind::Text: {
        if (v.type != TValues::Type::Text)
            return unsuitable();
        // A line break inside a field would split the record in two.
        if (HasControl(v.text))
            return fail(QStringLiteral("texto com caractere de controle"));
        // Upper-cased before the cut; "abc" in a field of 5 becomes "ABC  ", and anything past the
        // length is dropped rather than refused.
        const QString text = f.keepCase ? v.text : UpperAsciiLetters(v.text);
        return text.left(f.length).leftJustified(f.length, QLatin1Char(' '));
    }
    case Kind::Digits:
    case Kind::Cents: {
        QString digits;
        // Text and Digits items are treated alike here; "" passes and FitDigits turns it into
        // zeros.
        if (v.type == TValues::Type::Text || v.type == TValues::Type::Digits) {
            if (!v.text.isEmpty() && !AllDigitChars(v.text))
                return fail(QStringLiteral("\"") + v.text + QStringLiteral("\" não é um número"));
            digits = v.text;
        } else if (v.type == TValues::Type::Number) {
            if (v.number < 0)
                return fail(QStringLiteral("número negativo"));
            digits = QString::number(v.number);
        } else if (v.type == TValues::Type::Amount && f.kind == Kind::Cents) {
            qint64 cents = 0;
            try {
                // AmountCents raises EConvertError for an amount it cannot convert; its message
                // becomes this field's error instead of escaping Format.
                cents = AmountCents(v.amount);
            } catch (const EConvertError& e) {
                return fail(e.Message());
            }
            if (cents < 0)
                return fail(QStringLiteral("valor negativo"));
            digits = QString::number(cents);
        } else {
            return unsuitable();
        }
        const std::optional<QString> fitted = FitDigits(digits, f.length);
        if (!fitted)
            return fail(QStringLiteral("\"") + digits + QStringLiteral("\" maior que o campo"));
        return fitted;
    }
    case Kind::DateDmy:
    case Kind::DateYmd:
        if (v.type != TValues::Type::Date)
            return unsuitable();
        // Text that was no date must not pass for "no date".
        if (v.date.IsInvalid() || (!v.date.IsNull() && !std::isfinite(v.date.Value())))
            return fail(QStringLiteral("data inválida"));
        if (v.date.IsSet() && v.date.Date().year() > 9999)
            return fail(QStringLiteral("data inválida"));
        return WriteDate(v.date, f.kind);
    case Kind::Constant: {
        const QString constant = ConstantText(f);
        // The value must equal the constant's full written text; leaving it out is simpler, since
        // EmptyText writes the constant anyway.
        if (v.type != TValues::Type::Text || v.text != constant)
            return fail(QStringLiteral("campo constante"));
        return constant;
    }
    }
    // Reached only for a Kind value outside the enumerators handled above.
    return unsuitable();
}

QString EmptyText(const TField& f)
{
    switch (f.kind) {
    case Kind::Text:
        return QString(f.length, QLatin1Char(' '));
    case Kind::Digits:
    case Kind::Cents:
        return QString(f.length, QLatin1Char('0'));
    case Kind::DateDmy:
    case Kind::DateYmd:
        return QStringLiteral("00000000");
    case Kind::Constant:
        return ConstantText(f);
    }
    return QString(f.length, QLatin1Char(' '));
}

} // namespace

// ------------------------------------------------------------------ layouts

const TField* TLayout::Find(const QString& fieldName) const
{
    for (const TField& f : fields)
        if (fieldName == QLatin1String(f.name))
            return &f;
    return nullptr;
}

QString ConstantText(const TField& f)
{
    // A null constant reads as empty text; one character fills the field, so "9" in a field of 6
    // gives "999999".
    const QString c = QString::fromUtf8(f.constant ? f.constant : "");
    if (c.size() == 1)
        return QString(f.length, c[0]);
    return c;
}

QStringList LayoutProblems(const TLayout& layout)
{
    QStringList problems;
    QSet<QString> names;
    for (const TField& f : layout.fields) {
        const QString name = QString::fromUtf8(f.name ? f.name : "");
        // An unnamed field is reported by its position and never as repeated, since the repeat
        // test is skipped for it.
        if (name.isEmpty())
            problems << QStringLiteral("campo sem nome em ") + QString::number(f.first);
        else if (names.contains(name))
            problems << QStringLiteral("campo repetido: ") + name;
        names.insert(name);
        // A field at 95 with length 10 in a width of 100 ends at 104 and is reported.
        if (f.first < 1 || f.length < 1 || f.Last() > layout.width)
            problems << QStringLiteral("campo fora do registro: ") + name;
        if (IsDate(f) && f.length != 8)
            problems << QStringLiteral("data sem 8 posições: ") + name;
        if (f.kind == Kind::Constant && ConstantText(f).size() != f.length)
            problems << QStringLiteral("constante que não cabe: ") + name;
        if (f.kind != Kind::Constant && f.constant)
            problems << QStringLiteral("constante em campo variável: ") + name;
    }
    return problems;
}

// ------------------------------------------------------------------ reading

namespace {

// Where each field of a layout sits among a record's values, by name: a
// file's checks ask for every field of every line. Built once per layout and
// thread.
const QHash<QString, int>* PositionsOf(const TLayout* layout)
{
    if (!layout)
        return nullptr;
    // Per thread, so the cache needs no locking; the key is the layout's address.
    thread_local QHash<const TLayout*, QHash<QString, int>> positions;
    QHash<QString, int>& byName = positions[layout];
    // A layout without fields keeps an empty entry, so this loop runs again on every call and adds
    // nothing.
    if (byName.isEmpty())
        for (int i = 0; i < static_cast<int>(layout->fields.size()); ++i)
            byName.insert(QString::fromLatin1(layout->fields[static_cast<std::size_t>(i)].name), i);
    return &byName;
}

} // namespace

TRecord::TRecord(const TLayout* layout, std::vector<TFieldValue> values, int lineLength)
    : layout_(layout), values_(std::move(values)), lineLength_(lineLength)
{
    // The hash is used only when the values follow the layout's fields one for one and in order,
    // as Parse builds them; otherwise Value falls back to a linear search.
    if (!layout_ || values_.size() != layout_->fields.size())
        return;
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i].field != &layout_->fields[i])
            return;
    positions_ = PositionsOf(layout_);
}

bool TRecord::Complete() const
{
    if (!layout_)
        return false;
    // Uses the furthest field end, not the last entry of the table: with fields ending at 40 and
    // 100, a line of 98 characters is not complete, though its missing positions read as blanks.
    int last = 0;
    for (const TField& f : layout_->fields)
        last = std::max(last, f.Last());
    return lineLength_ >= last;
}

const TFieldValue& TRecord::Value(const QString& name) const
{
    if (positions_) {
        const auto found = positions_->constFind(name);
        if (found != positions_->constEnd())
            return values_[static_cast<std::size_t>(*found)];
    }
    for (const TFieldValue& v : values_)
        if (name == QLatin1String(v.field->name))
            return v;
    // A default TRecord has no layout and names an empty one in the message.
    throw ERecordLayout(QStringLiteral("Campo inexistente no registro ") + QLatin1String(layout_ ? layout_->name : "") +
                        QStringLiteral(": ") + name);
}

QString TRecord::Text(const QString& name) const
{
    return WithoutTrailingBlanks(Value(name).raw);
}

qint64 TRecord::Number(const QString& name) const
{
    // Invalid digits and numbers past 64 bits both read as 0, the same as a field of zeros.
    return Value(name).number.value_or(0);
}

double TRecord::Amount(const QString& name) const
{
    // "000012345" reads 12345 and gives 123.45.
    return static_cast<double>(Number(name)) / 100.0;
}

TDateTime TRecord::Date(const QString& name) const
{
    const TFieldValue& v = Value(name);
    // Asking a non-date field for a date raises, so a layout mistake is not mistaken for bad data
    // in the file.
    if (!IsDate(*v.field))
        throw ERecordLayout(QStringLiteral("Campo sem data: ") + name);
    return v.date;
}

QStringList TRecord::InvalidFields() const
{
    QStringList names;
    for (const TFieldValue& v : values_)
        if (!v.valid)
            names << QLatin1String(v.field->name);
    return names;
}

TRecord Parse(const QString& line, const TLayout& layout)
{
    std::vector<TFieldValue> values;
    values.reserve(layout.fields.size());
    for (const TField& f : layout.fields) {
        TFieldValue v;
        v.field = &f;
        // mid past the end returns fewer characters and the padding restores the length: in a
        // 50-character line, a field at 45 with length 10 gets 6 characters and 4 blanks.
        v.raw = line.mid(f.first - 1, f.length).leftJustified(f.length, QLatin1Char(' '));
        switch (f.kind) {
        case Kind::Text:
            v.valid = true;
            break;
        case Kind::Digits:
        case Kind::Cents: {
            // A field of blanks is not all digits, so an empty number field reads as invalid.
            v.valid = AllDigitChars(v.raw);
            bool fits = false;
            // toLongLong reports overflow through fits: twenty nines exceed the largest qint64, so
            // the field stays valid but number stays empty.
            const qint64 n = v.valid ? v.raw.toLongLong(&fits) : 0;
            if (fits)
                v.number = n;
            break;
        }
        case Kind::DateDmy:
        case Kind::DateYmd:
            v.date = ReadDate(v.raw, f.kind);
            v.valid = !v.date.IsInvalid();
            break;
        case Kind::Constant:
            // Compared with the padded text, so a line that ends before a blank filler still
            // matches it.
            v.valid = v.raw == ConstantText(f);
            break;
        }
        values.push_back(std::move(v));
    }
    // The line's full length, trailing blanks included, is what Complete judges.
    return TRecord(&layout, std::move(values), static_cast<int>(line.size()));
}

// ------------------------------------------------------------------ writing

TValues& TValues::Put(TItem item)
{
    items_.push_back(std::move(item));
    return *this;
}

TValues& TValues::Text(const QString& name, const QString& text)
{
    return Put({name, Type::Text, text});
}

TValues& TValues::Digits(const QString& name, const QString& digits)
{
    return Put({name, Type::Digits, digits});
}

TValues& TValues::Number(const QString& name, qint64 number)
{
    TItem item{name, Type::Number, QString()};
    item.number = number;
    return Put(std::move(item));
}

TValues& TValues::Date(const QString& name, TDateTime date)
{
    TItem item{name, Type::Date, QString()};
    item.date = date;
    return Put(std::move(item));
}

TValues& TValues::Amount(const QString& name, double reais)
{
    TItem item{name, Type::Amount, QString()};
    item.amount = reais;
    return Put(std::move(item));
}

TValues& TValues::Cents(const QString& name, qint64 cents)
{
    // Cents travel as a Number item, so Encode accepts them for Digits fields as well as Cents
    // fields.
    return Number(name, cents);
}

TFormatted Format(const TValues& values, const TLayout& layout)
{
    TFormatted out;
    // Every value must land in a field: a misspelt name would otherwise
    // leave its field blank without a word.
    std::vector<const TValues::TItem*> byField(layout.fields.size(), nullptr);
    for (const TValues::TItem& item : values.Items()) {
        const TField* f = layout.Find(item.name);
        if (!f) {
            out.error = QStringLiteral("campo inexistente no registro ") + QLatin1String(layout.name) +
                        QStringLiteral(": ") + item.name;
            return out;
        }
        // Find returns a pointer into layout.fields, so the difference is the field's index.
        byField[static_cast<std::size_t>(f - layout.fields.data())] = &item;
    }
    // Positions that no field covers stay blank.
    QString line(layout.width, QLatin1Char(' '));
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const TField& f = layout.fields[i];
        QString text;
        if (byField[i]) {
            const std::optional<QString> encoded = Encode(f, *byField[i], out.error);
            if (!encoded)
                return out;
            text = *encoded;
        } else {
            text = EmptyText(f);
        }
        // LayoutProblems does not run here, so a field outside the width or text of the wrong
        // length is caught at write time: a date field of length 6 receives eight characters and
        // is refused.
        if (f.first < 1 || f.Last() > layout.width || text.size() != f.length) {
            out.error = FieldLabel(f) + QStringLiteral(": fora do registro ") + QLatin1String(layout.name);
            return out;
        }
        // Fields are written in table order, so where two overlap the later one wins.
        line.replace(f.first - 1, f.length, text);
    }
    out.line = line;
    return out;
}

// ------------------------------------------------------------------ lines

QString WithoutTrailingBlanks(const QString& line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == QLatin1Char(' '))
        --end;
    return line.left(end);
}

void DropTrailingBlankLines(QStringList& lines)
{
    // Only spaces count as blank; a line with a tab is kept.
    while (!lines.isEmpty() && WithoutTrailingBlanks(lines.last()).isEmpty())
        lines.removeLast();
}

TDateTime DateOfText(const QString& ddmmyyyy)
{
    // A static one-field layout, so the record's pointers and the thread-local cache key stay
    // valid; longer text is cut to its first 8 characters, and shorter text is padded with blanks
    // and reads as Invalid.
    static constexpr TField kDateField[] = {{"date", 1, 8, Kind::DateDmy}};
    static constexpr TLayout kDateText{"date", 8, kDateField};
    return Parse(ddmmyyyy, kDateText).Date(QStringLiteral("date"));
}

} // namespace record
