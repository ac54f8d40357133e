/*
 * Turns fetched column values into TField's text, integer, float and date reads, and moves
 * TDataSet's cursor over rows that copies of a set share. An exact numeric stays a scaled integer
 * until a read divides it by a power of ten. Text columns are trimmed and parsed when read as
 * numbers, and the float read also accepts "," as the decimal point. A set starts on row 0, with
 * Eof true only when it is empty, and every field read goes through Fields, which throws for an
 * unknown index.
 */
#include "db/TDataSet.h"

#include "shell/Exceptions.h"

#include <QLocale>
#include <cmath>

namespace {

// Multiplies by ten n times, so any n of zero or less gives 1.
qint64 Pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Decimal text of a scaled integer with "," as decimal separator, trailing
// zeros of the fraction dropped (1234.50 reads as "1234,5").
QString ScaledText(qint64 value, int scale)
{
    if (scale <= 0)
        return QString::number(value);
    const qint64 p = Pow10(scale);
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the most negative qint64, where plain
    // negation would overflow. Example: -123456 at scale 2 gives magnitude 123456, fraction "56"
    // and integer part "1234", so the result is "-1234,56".
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    // Padding keeps the fraction's leading zeros. At scale 3, 1005 has remainder 5, which pads to
    // "005" and reads "1,005"; at scale 2, 100 has fraction "00", which is chopped to empty and
    // reads "1".
    QString fraction = QString::number(magnitude % static_cast<quint64>(p)).rightJustified(scale, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = QString::number(magnitude / static_cast<quint64>(p));
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    return negative ? QLatin1Char('-') + text : text;
}

}  // namespace

bool TField::IsNull() const
{
    return value_ == nullptr || value_->kind == TFieldValue::Kind::Null;
}

QString TField::AsString() const
{
    if (IsNull())
        return {};
    switch (value_->kind) {
    case TFieldValue::Kind::Text:
        return value_->text;
    case TFieldValue::Kind::Integer:
        return ScaledText(value_->integer, value_->scale);
    case TFieldValue::Kind::Float: {
        // Up to 15 significant digits, possibly in exponent form; the "." is then swapped for the
        // program's ",".
        QString s = QString::number(value_->number, 'g', 15);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case TFieldValue::Kind::Date:
        return TDateTime(value_->number).Format(QStringLiteral("dd/MM/yyyy"));
    case TFieldValue::Kind::DateTime: {
        const TDateTime dt(value_->number);
        // A value with no time-of-day part equals its own date and prints without "hh:mm:ss".
        return dt.DateOnly() == dt ? dt.Format(QStringLiteral("dd/MM/yyyy"))
                                   : dt.Format(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case TFieldValue::Kind::Time:
        return TDateTime(value_->number).Format(QStringLiteral("hh:mm:ss"));
    case TFieldValue::Kind::Boolean:
        return value_->integer ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldValue::Kind::Null:
        break;
    }
    return {};
}

qint64 TField::AsInt64() const
{
    if (IsNull())
        return 0;
    switch (value_->kind) {
    case TFieldValue::Kind::Integer:
        // Integer division truncates toward zero: 12345 at scale 2 reads 123, and -12345 reads
        // -123.
        return value_->integer / Pow10(value_->scale);
    case TFieldValue::Kind::Boolean:
        return value_->integer;
    case TFieldValue::Kind::Float:
    case TFieldValue::Kind::Date:
    case TFieldValue::Kind::DateTime:
    case TFieldValue::Kind::Time:
        return static_cast<qint64>(value_->number);
    case TFieldValue::Kind::Text: {
        bool ok = false;
        // Text that is not a whole integer, such as "12,5", reads as 0.
        const qint64 v = value_->text.trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    case TFieldValue::Kind::Null:
        break;
    }
    return 0;
}

int TField::AsInteger() const
{
    return static_cast<int>(AsInt64());
}

double TField::AsFloat() const
{
    if (IsNull())
        return 0.0;
    switch (value_->kind) {
    case TFieldValue::Kind::Integer:
        return value_->scale > 0 ? static_cast<double>(value_->integer) / static_cast<double>(Pow10(value_->scale))
                                 : static_cast<double>(value_->integer);
    case TFieldValue::Kind::Boolean:
        return static_cast<double>(value_->integer);
    case TFieldValue::Kind::Float:
    case TFieldValue::Kind::Date:
    case TFieldValue::Kind::DateTime:
    case TFieldValue::Kind::Time:
        return value_->number;
    case TFieldValue::Kind::Text: {
        bool ok = false;
        QString t = value_->text.trimmed();
        // "12,5" becomes "12.5" and reads 12.5.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = t.toDouble(&ok);
        return ok ? v : 0.0;
    }
    case TFieldValue::Kind::Null:
        break;
    }
    return 0.0;
}

TDateTime TField::AsDateTime() const
{
    if (IsNull())
        return TDateTime();
    switch (value_->kind) {
    case TFieldValue::Kind::Date:
    case TFieldValue::Kind::DateTime:
    case TFieldValue::Kind::Time:
    // A Float is taken as a day count too; Integer, Text and Boolean give the zero date.
    case TFieldValue::Kind::Float:
        return TDateTime(value_->number);
    default:
        return TDateTime();
    }
}

// eof_ reads rows_, which the class declares earlier, so rows_ is already built at that point.
TDataSet::TDataSet(QStringList fieldNames, std::vector<std::vector<TFieldValue>> rows)
    : fieldNames_(std::move(fieldNames)), rows_(std::make_shared<const Rows>(std::move(rows))), eof_(rows_->empty())
{
}

void TDataSet::Next()
{
    // With a single row, the first Next leaves current_ at 0 and only sets eof_.
    if (current_ + 1 < rows_->size())
        ++current_;
    else
        eof_ = true;
}

int TDataSet::IndexOf(const QString& name) const
{
    // The first column that matches wins when two names differ only in letter case.
    for (int i = 0; i < fieldNames_.size(); ++i)
        if (fieldNames_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TField TDataSet::FieldByName(const QString& name) const
{
    const int index = IndexOf(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return Fields(index);
}

TField TDataSet::Fields(int index) const
{
    if (index < 0 || index >= fieldNames_.size())
        throw EDatabaseError(QStringLiteral("Índice de campo fora do intervalo: %1").arg(index));
    // In an empty set the field gets no value and reads as NULL.
    const TFieldValue* value = rows_->empty() ? nullptr : &(*rows_)[current_][static_cast<std::size_t>(index)];
    return TField(fieldNames_[index], value);
}

TDataSet TDataSet::Subset(const std::vector<int>& rows) const
{
    std::vector<std::vector<TFieldValue>> kept;
    kept.reserve(rows.size());
    for (const int row : rows)
        kept.push_back(rows_->at(static_cast<std::size_t>(row)));
    return TDataSet(fieldNames_, std::move(kept));
}

void TDataSet::Clear()
{
    // The rows are const and shared with copies, so a new empty vector replaces them and the
    // copies keep theirs.
    rows_ = std::make_shared<const Rows>();
    current_ = 0;
    eof_ = true;
}
