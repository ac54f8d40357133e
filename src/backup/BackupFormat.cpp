/*
 * Converts table rows to and from the one-line text form of a backup. TableColumns reads a table's
 * columns and their kinds from the system tables, and InsertLine writes one row as an INSERT line
 * with dates as MM/dd/yyyy and texts through ArchiveText. ParseInsertLine reads such a line back,
 * through the Scanner, into column names and typed values; ParseOldHeader and ParseOldLine read
 * the older comma-separated form, mapping renamed columns through kRenames. InsertStatement then
 * checks each value against the current columns with ValueLiteral and builds the statement,
 * refusing unknown, repeated or ill-typed columns.
 */
#include "backup/BackupFormat.h"

#include "db/TDataSet.h"
#include "db/unTDBUtils.h"
#include "shell/SqlLiterals.h"
#include "shell/TDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace backup {
namespace {

// Column names of the older release and their current names, by table.
struct TRename {
    const char* table;
    const char* oldName;
    const char* newName;
};
// Looked up by CurrentColumnName with the table name compared exactly and the old column name
// compared without regard to case.
constexpr TRename kRenames[] = {
    {"QDVTBG04_VINCULO_EMPREGATICIO", "DT_INCO_AVISO_PRVO", "DT_INICIO_AVISO_PRVO"},
    {"QDVTBG06_INFORMACAO_RESCISAO", "VR_REMUNERACAO_ANTERIOR_RESCISAO", "VR_REMUNERACAO_ANTERIOR_RSCSO"},
    {"QDVTBG06_INFORMACAO_RESCISAO", "VR_MULTA_CNTRO_ANTERIOR_RESCISAO", "VR_MULTA_CNTRO_ANTERIOR_RSCSO"},
    {"QDVTBG09_GUIA_INDIVIDUAL", "VR_REMUNERACAO_ANTERIOR_RESCISAO", "VR_REMUNERACAO_ANTERIOR_RSCSO"},
    {"QDVTBG09_GUIA_INDIVIDUAL", "VR_MULTA_CNTRO_ANTERIOR_RESCISAO", "VR_MULTA_CNTRO_ANTERIOR_RSCSO"},
    {"QDVTBG18_INCONSISTENCIA_ARQUIVO", "CO_TIPO_INSCRICAO_RSPNL_INCONSISTENCIA", "NU_TIPO_INSCRICAO_RSPNL_INCNA"},
    {"QDVTBG18_INCONSISTENCIA_ARQUIVO", "CO_INSCRICAO_RSPNL_INCONSISTENCIA", "NU_INSCRICAO_RSPNL_INCNA"},
    {"QDVTBG18_INCONSISTENCIA_ARQUIVO", "NO_RAZAO_SOCIAL_RSPNL_INCONSISTENCIA", "NO_RAZAO_SOCIAL_RSPNL_INCNA"},
    {"QDVTBG18_INCONSISTENCIA_ARQUIVO", "CO_TIPO_INSCRICAO_EMPRESA_INCONSISTENCIA", "NU_TIPO_INSCRICAO_EMPRESA"},
    {"QDVTBG18_INCONSISTENCIA_ARQUIVO", "CO_INSCRICAO_INCONSISTENCIA", "NU_INSCRICAO_EMPRESA"},
    {"QDVTBT16_INDICE_GUIA_RESCISORIA", "DT_RECOLHIMENTO_INDICE_RESCISORIA", "DT_RCLTO_INDICE_RESCISORIA"},
    {"QDVTBT17_INDICE_SIMPLIFICADO", "IN_SIMPLIFICADO_1_OPCAO_ATE_0971", "IN_SMPLO_1_OPCAO_ATE_0971"},
    {"QDVTBT17_INDICE_SIMPLIFICADO", "IN_SIMPLIFICADO_2_OPCAO_ATE_0971", "IN_SMPLO_2_OPCAO_ATE_0971"},
    {"QDVTBT17_INDICE_SIMPLIFICADO", "IN_SIMPLIFICADO_1_OPCAO_MAIOR_0971", "IN_SMPLO_1_OPCAO_MAIOR_0971"},
    {"QDVTBT17_INDICE_SIMPLIFICADO", "IN_SIMPLIFICADO_2_OPCAO_MAIOR_0971", "IN_SMPLO_2_OPCAO_MAIOR_0971"},
};

const QRegularExpression& IntegerPattern()
{
    // Up to 19 digits with an optional sign; toLongLong still refuses what passes here but falls
    // outside qint64, such as 9999999999999999999.
    static const QRegularExpression re(QStringLiteral("^[-+]?\\d{1,19}$"));
    return re;
}
const QRegularExpression& DecimalPattern()
{
    // Digits with an optional fraction, a fraction alone as ".5", or "5." with an empty one; no
    // exponent is taken.
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d{1,30}(\\.\\d{0,30})?|\\.\\d{1,30})$"));
    return re;
}
const QRegularExpression& FloatPattern()
{
    // As the decimal form with an exponent of up to three digits, as in "1.5e-3"; both line
    // readers test each unquoted value against it.
    static const QRegularExpression re(
        QStringLiteral("^[-+]?(\\d{1,30}(\\.\\d{0,30})?|\\.\\d{1,30})([eE][-+]?\\d{1,3})?$"));
    return re;
}
// ASCII letters, digits, underscore and dollar, the last for system names such as RDB$FIELD_NAME.
bool IsIdentifierChar(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The archive's form of a text: quoted, quotes doubled, line breaks as
// ASCII_CHAR so that the row stays on one line.
QString ArchiveText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        if (c == QLatin1Char('\'')) {
            out += QStringLiteral("''");
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Each CR or LF closes the quote, joins ASCII_CHAR with its code and opens a new
            // quote: a, LF, b gives 'a' || ASCII_CHAR(10) || 'b', which TextExpression reads back
            // as the same three characters.
            out += QStringLiteral("' || ASCII_CHAR(%1) || '").arg(c.unicode());
        } else {
            out += c;
        }
    }
    out += QLatin1Char('\'');
    return out;
}

// Reads a line of the current form, one token at a time.
class Scanner {
public:
    // The scanner keeps a reference to the text, which must outlive it; i_ is the read position,
    // and each reader skips white space before it looks.
    explicit Scanner(const QString& text) : s_(text) {}
    void SkipBlanks()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return i_ >= s_.size();
    }
    bool Symbol(QChar c)
    {
        SkipBlanks();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // The two bars must be adjacent; "| |" is not a concatenation.
    bool Concatenation()
    {
        SkipBlanks();
        if (i_ + 1 < s_.size() && s_[i_] == QLatin1Char('|') && s_[i_ + 1] == QLatin1Char('|')) {
            i_ += 2;
            return true;
        }
        return false;
    }
    // When the next character cannot be part of a name, the result is empty and only the blanks
    // are taken.
    QString Identifier()
    {
        SkipBlanks();
        const qsizetype start = i_;
        while (i_ < s_.size() && IsIdentifierChar(s_[i_]))
            ++i_;
        return s_.mid(start, i_ - start);
    }
    // Looks at the next identifier without taking it.
    QString PeekIdentifier()
    {
        const qsizetype keep = i_;
        QString id = Identifier();
        i_ = keep;
        return id;
    }
    // The whole next identifier must match without regard to case, so "INSERTX" does not match
    // INSERT; on a mismatch the position goes back, blanks included.
    bool Keyword(const char* word)
    {
        const qsizetype keep = i_;
        if (Identifier().compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
        i_ = keep;
        return false;
    }
    // A quoted text; false when the quote does not close.
    bool Quoted(QString& out)
    {
        SkipBlanks();
        if (i_ >= s_.size() || s_[i_] != QLatin1Char('\''))
            return false;
        ++i_;
        while (i_ < s_.size()) {
            const QChar c = s_[i_++];
            if (c == QLatin1Char('\'')) {
                // A doubled quote inside the text gives one quote: 'it''s' reads as it's.
                // Characters are appended to out, so the parts of a joined text add up.
                if (i_ < s_.size() && s_[i_] == QLatin1Char('\'')) {
                    out += c;
                    ++i_;
                    continue;
                }
                return true;
            }
            out += c;
        }
        return false;
    }
    bool PeekQuote()
    {
        SkipBlanks();
        return i_ < s_.size() && s_[i_] == QLatin1Char('\'');
    }
    // Any run of digits, points, signs and e or E is taken without checking its order; the callers
    // check the form with the patterns, so "1-2" is taken whole and then refused.
    QString NumberText()
    {
        SkipBlanks();
        const qsizetype start = i_;
        while (i_ < s_.size() &&
               (s_[i_].isDigit() || s_[i_] == QLatin1Char('.') || s_[i_] == QLatin1Char('-') ||
                s_[i_] == QLatin1Char('+') || s_[i_] == QLatin1Char('e') || s_[i_] == QLatin1Char('E')))
            ++i_;
        return s_.mid(start, i_ - start);
    }

private:
    const QString& s_;
    qsizetype i_ = 0;
};

// A text value: quoted parts and ASCII_CHAR(n) joined with "||".
bool TextExpression(Scanner& in, QString& out, QString& error)
{
    // Parts are read as long as "||" follows one; each must be a quoted text or ASCII_CHAR(n), and
    // anything else ends the value with an error.
    for (;;) {
        if (in.PeekQuote()) {
            if (!in.Quoted(out)) {
                error = QStringLiteral("texto sem aspas de fechamento");
                return false;
            }
        } else if (in.Keyword("ASCII_CHAR")) {
            if (!in.Symbol(QLatin1Char('('))) {
                error = QStringLiteral("ASCII_CHAR sem parênteses");
                return false;
            }
            bool ok = false;
            const int code = in.NumberText().toInt(&ok);
            // Only codes 1 to 127 are accepted, so this form cannot put a NUL or a non-ASCII
            // character into a text.
            if (!ok || code < 1 || code > 127 || !in.Symbol(QLatin1Char(')'))) {
                error = QStringLiteral("ASCII_CHAR inválido");
                return false;
            }
            out += QChar(code);
        } else {
            error = QStringLiteral("valor inválido");
            return false;
        }
        if (!in.Concatenation())
            return true;
    }
}

// Month/day/year, as InsertLine writes dates, or year-month-day; QDate refuses impossible days
// such as 2/30/2024, and years below 1 are refused too.
std::optional<QDate> ParseDatePart(const QString& text)
{
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QDate d;
    if (const auto m = us.match(text); m.hasMatch())
        d = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    else if (const auto m2 = iso.match(text); m2.hasMatch())
        d = QDate(m2.captured(1).toInt(), m2.captured(2).toInt(), m2.captured(3).toInt());
    if (!d.isValid() || d.year() < 1)
        return std::nullopt;
    return d;
}

std::optional<QTime> ParseTimePart(const QString& text)
{
    // h:mm, h:mm:ss or h:mm:ss with up to four fraction digits, cut or padded to milliseconds:
    // ".5" gives 500 and ".1234" gives 123.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,4}))?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int ms = 0;
    if (!m.captured(4).isEmpty())
        ms = m.captured(4).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt(),
                  ms);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// 'yyyy-mm-dd hh:mm:ss.zzz' through the date literal writer.
QString TimestampLiteral(const QDate& date, const QTime& time)
{
    // The date and time are joined as UTC, which has no daylight-saving gap that could make a wall
    // time invalid.
    return SqlDate(TDateTime::FromDateTime(QDateTime(date, time, Qt::UTC)), false, true);
}

// The empty result marks a failure for ValueLiteral's callers; no valid literal is empty, since
// even an empty text gives ''.
QString Fail(QString& error, const QString& column, const QString& problem)
{
    error = column + QStringLiteral(": ") + problem;
    return QString();
}

// One value written for its column; empty with the reason when it does not
// fit the column's type.
QString ValueLiteral(const TColumn& column, const TValue& value, bool dayNumbers, QString& error)
{
    // NULL is written for a null value whatever the column's kind.
    if (value.kind == TValue::Kind::Null)
        return QStringLiteral("NULL");
    const QString& v = value.text;
    const bool number = value.kind == TValue::Kind::Number;
    switch (column.kind) {
    case ColumnKind::Integer: {
        bool ok = false;
        // The value must be a number token, match the pattern and fit qint64; it is written back
        // through QString::number, so "+007" becomes 7.
        const qint64 n = v.toLongLong(&ok);
        if (!number || !IntegerPattern().match(v).hasMatch() || !ok)
            return Fail(error, column.name, QStringLiteral("número inteiro inválido"));
        return QString::number(n);
    }
    case ColumnKind::Decimal: {
        if (!number || !DecimalPattern().match(v).hasMatch())
            return Fail(error, column.name, QStringLiteral("número inválido"));
        // The engine would round the digits past the column's scale away:
        // an amount is stored to the cent as written, or refused.
        const qsizetype point = v.indexOf(QLatin1Char('.'));
        // Trailing zeros of the fraction do not count: for a column with two decimals, "12.340"
        // passes and is returned as written, while "12.345" is refused.
        if (point >= 0) {
            qsizetype last = v.size();
            while (last > point + 1 && v[last - 1] == QLatin1Char('0'))
                --last;
            if (last - point - 1 > column.decimals)
                return Fail(error, column.name, QStringLiteral("casas decimais demais"));
        }
        return v;
    }
    case ColumnKind::Float: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Overflowing or infinite values are refused, such as "1e999"; 17 significant digits are
        // enough to give back the same double.
        if (!number || !FloatPattern().match(v).hasMatch() || !ok || !std::isfinite(d))
            return Fail(error, column.name, QStringLiteral("número inválido"));
        return QString::number(d, 'g', 17);
    }
    // A number token is also taken, written as quoted text, so 123 becomes '123'; only TRUE and
    // FALSE are refused.
    case ColumnKind::Text:
        if (value.kind == TValue::Kind::Boolean)
            return Fail(error, column.name, QStringLiteral("texto inválido"));
        return SqlExactText(v);
    case ColumnKind::Boolean:
        if (value.kind != TValue::Kind::Boolean)
            return Fail(error, column.name, QStringLiteral("valor lógico inválido"));
        return v == QLatin1String("TRUE") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ColumnKind::Date:
    case ColumnKind::Timestamp: {
        const bool stamp = column.kind == ColumnKind::Timestamp;
        // Unquoted day numbers in a date or timestamp column are accepted only when dayNumbers is
        // set, and are converted by DayNumberLiteral.
        if (number) {
            if (!dayNumbers)
                return Fail(error, column.name, QStringLiteral("data sem aspas"));
            std::optional<QString> literal = DayNumberLiteral(v);
            if (!literal)
                return Fail(error, column.name, QStringLiteral("número de dia inválido"));
            // A date column keeps the day of a day number with a fraction.
            if (!stamp && literal->size() > 12)
                literal = literal->left(11) + QLatin1Char('\'');
            // For a date column, a literal longer than twelve characters carries a time, and was
            // cut above to its first eleven characters plus a closing quote, which leaves the
            // quoted date alone.
            return *literal;
        }
        if (value.kind != TValue::Kind::Text)
            return Fail(error, column.name, QStringLiteral("data inválida"));
        const QString t = v.trimmed();
        // The first blank parts the date from the time, as in '12/25/2023 10:30:00'; without one,
        // the time is midnight.
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        const auto date = ParseDatePart(blank < 0 ? t : t.left(blank));
        if (!date)
            return Fail(error, column.name, QStringLiteral("data inválida"));
        QTime time(0, 0);
        if (blank >= 0) {
            const auto parsed = ParseTimePart(t.mid(blank + 1).trimmed());
            if (!parsed)
                return Fail(error, column.name, QStringLiteral("hora inválida"));
            time = *parsed;
        }
        if (!stamp) {
            // A date column takes a time only when it is midnight: '12/25/2023 00:00' passes and
            // '12/25/2023 10:30' is refused.
            if (time != QTime(0, 0))
                return Fail(error, column.name, QStringLiteral("data com hora"));
            return SqlDate(TDateTime::FromDate(*date));
        }
        return TimestampLiteral(*date, time);
    }
    case ColumnKind::Time: {
        // A time column takes only quoted text, written back with milliseconds.
        const auto time = value.kind == TValue::Kind::Text ? ParseTimePart(v.trimmed()) : std::nullopt;
        if (!time)
            return Fail(error, column.name, QStringLiteral("hora inválida"));
        return QLatin1Char('\'') + time->toString(QStringLiteral("hh:mm:ss.zzz")) + QLatin1Char('\'');
    }
    }
    // Reached only when column.kind holds a value that no case names.
    return Fail(error, column.name, QStringLiteral("tipo desconhecido"));
}

} // namespace

// The columns are listed in field position order; computed columns and array columns, the fourth
// and fifth selected fields, are skipped, and so are the types the switch does not name.
TColumns TableColumns(TDBUtils& db, const QString& table)
{
    // RDB$FIELD_TYPE: 7 SMALLINT, 8 INTEGER, 16 BIGINT (exact numerics with a
    // scale below zero), 10 FLOAT, 27 DOUBLE, 12 DATE, 13 TIME, 35 TIMESTAMP,
    // 14 CHAR, 37 VARCHAR, 23 BOOLEAN, 261 BLOB.
    auto rows = db.Select(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                                         "COALESCE(F.RDB$FIELD_SCALE, 0), "
                                         "CASE WHEN F.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END, "
                                         "COALESCE(F.RDB$DIMENSIONS, 0) "
                                         "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                         "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                         "WHERE RF.RDB$RELATION_NAME = ") +
                          SqlText(table) + QStringLiteral(" ORDER BY RF.RDB$FIELD_POSITION"));
    TColumns columns;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (rows->Fields(3).AsInteger() != 0 || rows->Fields(4).AsInteger() != 0)
            continue;
        TColumn c;
        c.name = rows->Fields(0).AsString();
        const int type = rows->Fields(1).AsInteger();
        const int scale = rows->Fields(2).AsInteger();
        switch (type) {
        case 7:
        case 8:
        case 16:
            // An exact numeric with a scale below zero is a decimal with that many places: a scale
            // of -2 gives decimals 2, and an integer gets 0.
            c.kind = scale < 0 ? ColumnKind::Decimal : ColumnKind::Integer;
            c.decimals = -scale;
            break;
        case 10:
        case 27:
            c.kind = ColumnKind::Float;
            break;
        case 12:
            c.kind = ColumnKind::Date;
            break;
        case 13:
            c.kind = ColumnKind::Time;
            break;
        case 35:
            c.kind = ColumnKind::Timestamp;
            break;
        case 23:
            c.kind = ColumnKind::Boolean;
            break;
        case 14:
        case 37:
            c.kind = ColumnKind::Text;
            break;
        default:
            continue; // large objects and types no table of the program uses
        }
        columns.push_back(c);
    }
    return columns;
}

// Quotes are doubled but line breaks stay as they are, unlike ArchiveText, so the result may span
// lines.
QString SqlExactText(const QString& text)
{
    QString v = text;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Field i of the current row is written for columns[i], so the data set must be selected with the
// columns in the order TableColumns returns them.
QString InsertLine(const QString& table, const TColumns& columns, const TDataSet& rows)
{
    QStringList names;
    QStringList values;
    names.reserve(static_cast<qsizetype>(columns.size()));
    values.reserve(static_cast<qsizetype>(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TColumn& c = columns[i];
        names << c.name;
        const TField f = rows.Fields(static_cast<int>(i));
        if (f.IsNull()) {
            values << QStringLiteral("NULL");
            continue;
        }
        switch (c.kind) {
        case ColumnKind::Integer:
        case ColumnKind::Decimal:
            // A decimal comma in the field's text becomes a point, so a value shown as 12,34 is
            // written as 12.34.
            values << f.AsString().replace(QLatin1Char(','), QLatin1Char('.'));
            break;
        case ColumnKind::Float:
            values << QString::number(f.AsFloat(), 'g', 17);
            break;
        case ColumnKind::Text:
            values << ArchiveText(f.AsString());
            break;
        case ColumnKind::Boolean:
            // Any nonzero value is written as TRUE.
            values << (f.AsInteger() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            break;
        case ColumnKind::Date:
            // Dates are written month first, the form ParseDatePart reads back.
            values << QLatin1Char('\'') + f.AsDateTime().Format(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
            break;
        case ColumnKind::Time: {
            const QTime t = f.AsDateTime().ToDateTime().time();
            values << QLatin1Char('\'') +
                          t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss")) +
                          QLatin1Char('\'');
            break;
        }
        case ColumnKind::Timestamp: {
            const TDateTime dt = f.AsDateTime();
            // Milliseconds are written only when they are not zero, so most stamps keep the
            // shorter form; both forms are read back by ParseTimePart.
            const bool ms = dt.ToDateTime().time().msec() != 0;
            values << QLatin1Char('\'') +
                          dt.Format(ms ? QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz")
                                       : QStringLiteral("MM/dd/yyyy hh:mm:ss")) +
                          QLatin1Char('\'');
            break;
        }
        }
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QStringLiteral(");");
}

// The table name must match without regard to case; the number of columns and values is not
// compared here but in InsertStatement.
std::optional<TRow> ParseInsertLine(const QString& line, const QString& table, QString& error)
{
    Scanner in(line);
    if (!in.Keyword("INSERT") || !in.Keyword("INTO")) {
        error = QStringLiteral("a linha não é um INSERT");
        return std::nullopt;
    }
    const QString name = in.Identifier();
    if (name.compare(table, Qt::CaseInsensitive) != 0) {
        error = QStringLiteral("a linha é de outra tabela: ") + name.left(60);
        return std::nullopt;
    }
    TRow row;
    if (!in.Symbol(QLatin1Char('('))) {
        error = QStringLiteral("faltam as colunas");
        return std::nullopt;
    }
    do {
        const QString column = in.Identifier();
        if (column.isEmpty()) {
            error = QStringLiteral("nome de coluna inválido");
            return std::nullopt;
        }
        // Names are upper-cased so that they match the column names that TableColumns reads.
        row.columns << column.toUpper();
    } while (in.Symbol(QLatin1Char(',')));
    if (!in.Symbol(QLatin1Char(')')) || !in.Keyword("VALUES") || !in.Symbol(QLatin1Char('('))) {
        error = QStringLiteral("faltam os valores");
        return std::nullopt;
    }
    do {
        TValue v;
        // Peeking lets NULL, TRUE and FALSE be recognised in any case without taking anything
        // else; a quote or ASCII_CHAR starts a text, and any other token is read as a number.
        const QString word = in.PeekIdentifier().toUpper();
        if (word == QLatin1String("NULL")) {
            in.Identifier();
        } else if (word == QLatin1String("TRUE") || word == QLatin1String("FALSE")) {
            in.Identifier();
            v.kind = TValue::Kind::Boolean;
            v.text = word;
        } else if (in.PeekQuote() || word == QLatin1String("ASCII_CHAR")) {
            v.kind = TValue::Kind::Text;
            if (!TextExpression(in, v.text, error))
                return std::nullopt;
        } else {
            // An empty or malformed run, such as one left by an unknown word, fails the float
            // pattern and is refused.
            v.kind = TValue::Kind::Number;
            v.text = in.NumberText();
            if (!FloatPattern().match(v.text).hasMatch()) {
                error = QStringLiteral("valor inválido");
                return std::nullopt;
            }
        }
        row.values.push_back(std::move(v));
    } while (in.Symbol(QLatin1Char(',')));
    if (!in.Symbol(QLatin1Char(')'))) {
        error = QStringLiteral("lista de valores sem parêntese de fechamento");
        return std::nullopt;
    }
    // One semicolon may end the line; anything else after the closing parenthesis is refused.
    in.Symbol(QLatin1Char(';'));
    if (!in.AtEnd()) {
        error = QStringLiteral("texto após o comando");
        return std::nullopt;
    }
    return row;
}

// Names that are not in kRenames come back upper-cased, so "nu_pis" gives NU_PIS.
QString CurrentColumnName(const QString& table, const QString& oldName)
{
    for (const TRename& r : kRenames)
        if (table == QLatin1String(r.table) && oldName.compare(QLatin1String(r.oldName), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(r.newName);
    return oldName.toUpper();
}

// The header is a line of the old form whose fields are column names, quoted or not; each is
// trimmed and mapped to its current name.
std::optional<QStringList> ParseOldHeader(const QString& line, const QString& table, QString& error)
{
    const auto fields = ParseOldLine(line, error);
    if (!fields)
        return std::nullopt;
    QStringList names;
    for (const TValue& f : *fields) {
        QString name = f.text.trimmed();
        bool valid = !name.isEmpty();
        // An empty name, or a name with any character outside the identifier set, refuses the
        // whole header.
        for (const QChar c : name)
            valid = valid && IsIdentifierChar(c);
        if (!valid) {
            error = QStringLiteral("nome de coluna inválido no cabeçalho");
            return std::nullopt;
        }
        names << CurrentColumnName(table, name);
    }
    return names;
}

// Fields are parted by commas; a quoted field is text with doubled quotes, an unquoted one must
// match the float pattern, and an empty one gives a null value. "'a',,3" gives the text a, a null
// and the number 3; a trailing comma adds a final null, and an empty line gives one null.
std::optional<std::vector<TValue>> ParseOldLine(const QString& line, QString& error)
{
    std::vector<TValue> values;
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        TValue v;
        while (i < n && line[i] == QLatin1Char(' '))
            ++i;
        // Only spaces are skipped before a field, not other white space.
        if (i < n && line[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i++];
                if (c == QLatin1Char('\'')) {
                    if (i < n && line[i] == QLatin1Char('\'')) {
                        v.text += c;
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                v.text += c;
            }
            if (!closed) {
                error = QStringLiteral("texto sem aspas de fechamento");
                return std::nullopt;
            }
            v.kind = TValue::Kind::Text;
            while (i < n && line[i] == QLatin1Char(' '))
                ++i;
            // After the closing quote only spaces may come before the next comma or the end of the
            // line.
            if (i < n && line[i] != QLatin1Char(',')) {
                error = QStringLiteral("texto seguido de outro valor");
                return std::nullopt;
            }
        } else {
            // An unquoted field runs to the next comma, so no number can hold a comma.
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            const QString raw = line.mid(i, (comma < 0 ? n : comma) - i).trimmed();
            i = comma < 0 ? n : comma;
            if (!raw.isEmpty()) {
                if (!FloatPattern().match(raw).hasMatch()) {
                    error = QStringLiteral("valor inválido: ") + raw.left(40);
                    return std::nullopt;
                }
                v.kind = TValue::Kind::Number;
                v.text = raw;
            }
        }
        values.push_back(std::move(v));
        if (i >= n)
            break;
        ++i; // the comma
    }
    return values;
}

// Whole days are counted from 1900-01-01, so "0" gives 1900-01-01 and "366" gives 1901-01-02; a
// fraction is a part of the day, with ".5" giving 12:00:00.
std::optional<QString> DayNumberLiteral(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,7})(\\.\\d+)?$"));
    const QString t = text.trimmed();
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date = QDate(1900, 1, 1).addDays(m.captured(1).toLongLong());
    if (!date.isValid() || date.year() > 9999)
        return std::nullopt;
    // A text of five characters or fewer gives the date alone even with a fraction, as in "123.5";
    // so does any number without one.
    if (t.size() <= 5 || m.captured(2).isEmpty())
        return SqlDate(TDateTime::FromDate(date));
    const double fraction = (QStringLiteral("0") + m.captured(2)).toDouble();
    // Rounded to the nearest second; a fraction that rounds to a whole day, such as .9999999,
    // stays at 23:59:59 instead of moving to the next day.
    int seconds = static_cast<int>(std::llround(fraction * 86400.0));
    if (seconds >= 86400)
        seconds = 86399;
    return SqlDate(TDateTime::FromDateTime(QDateTime(date, QTime(0, 0).addSecs(seconds), Qt::UTC)), false);
}

// Columns and values must be equal in number; each column must exist in columns under the exact
// name and appear once. The first bad value sets error and gives an empty result, and the
// statement has no closing semicolon.
QString InsertStatement(const QString& table, const TColumns& columns, const TRow& row, bool dayNumbers, QString& error)
{
    if (row.columns.size() != static_cast<qsizetype>(row.values.size())) {
        error = QStringLiteral("%1 colunas e %2 valores").arg(row.columns.size()).arg(row.values.size());
        return QString();
    }
    QSet<QString> seen;
    QStringList values;
    for (qsizetype i = 0; i < row.columns.size(); ++i) {
        const QString& name = row.columns[i];
        const TColumn* column = nullptr;
        // Each value's column is found by exact name, so the names must already be in their
        // current upper-case form.
        for (const TColumn& c : columns)
            if (c.name == name)
                column = &c;
        if (!column) {
            error = QStringLiteral("coluna desconhecida: ") + name.left(60);
            return QString();
        }
        if (seen.contains(name)) {
            error = QStringLiteral("coluna repetida: ") + name;
            return QString();
        }
        seen.insert(name);
        // ValueLiteral sets error itself, so an empty literal is passed on as the failure.
        const QString literal = ValueLiteral(*column, row.values[static_cast<std::size_t>(i)], dayNumbers, error);
        if (literal.isEmpty())
            return QString();
        values << literal;
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + row.columns.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace backup
