// The record codec of every fixed-width file: the lines are written by hand
// from the layout below, position by position.
#include "files/RecordCodec.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace record;

namespace {

// A small record of every kind, 60 characters wide, with a gap at 57-58
// that no field covers.
//  1- 2  type      constant "42"
//  3- 8  code      digits 6
//  9-18  name      text 10
// 19-26  birth     ddmmyyyy
// 27-34  paid      yyyymmdd
// 35-43  amount    cents 9
// 44-48  marker    constant "9" repeated
// 49-52  city      text 4, written as given
// 53-56  filler    constant blanks
// 59-60  state     text 2
constexpr TField kFields[] = {
    {"type", 1, 2, Kind::Constant, "42"},
    {"code", 3, 6, Kind::Digits},
    {"name", 9, 10, Kind::Text},
    {"birth", 19, 8, Kind::DateDmy},
    {"paid", 27, 8, Kind::DateYmd},
    {"amount", 35, 9, Kind::Cents},
    {"marker", 44, 5, Kind::Constant, "9"},
    {"city", 49, 4, Kind::Text, nullptr, true},
    {"filler", 53, 4, Kind::Constant, " "},
    {"state", 59, 2, Kind::Text},
};
// The field positions in kFields are 1-based, while the tests read the line with QString::mid,
// which is 0-based: the name at 9-18 is line.mid(8, 10). Positions 57-58 belong to no field, yet
// every expected line below still has two blanks there, so the full width of 60 is kept.
constexpr TLayout kLayout{"42", 60, kFields};

// A digits field wider than a 64-bit number holds.
constexpr TField kWideFields[] = {{"identifier", 1, 30, Kind::Digits}};
// Thirty digits is more than the 19 that a signed 64-bit number can hold. That lets the
// wide-digits test check that such a field reads as valid digits without giving a number.
constexpr TLayout kWide{"wide", 30, kWideFields};

TDateTime Ymd(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

// Each piece is decoded as UTF-8, so "ã" or "ç" counts as one QChar. "JOãO ç    " therefore takes
// exactly the ten positions of the name field.
QString Line(std::initializer_list<const char*> pieces)
{
    QString line;
    for (const char* p : pieces)
        line += QString::fromUtf8(p);
    return line;
}

// The other tests trust kLayout. If it has a flaw, the test prints each problem on its own line so
// the flaw is clear before any other failure.
TEST(RecordCodec, TheTestLayoutIsSound)
{
    EXPECT_TRUE(LayoutProblems(kLayout).isEmpty()) << LayoutProblems(kLayout).join(QLatin1Char('\n')).toStdString();
}

TEST(RecordCodec, LayoutProblemsAreFound)
{
    constexpr TField bad[] = {
        {"a", 1, 2, Kind::Digits},
        {"a", 3, 2, Kind::Digits},           // repeated name
        {"late", 9, 4, Kind::Text},          // past the width of 10
        {"day", 3, 6, Kind::DateDmy},        // a date of 6
        {"mark", 1, 3, Kind::Constant, "AB"}, // constant shorter than its field
        {"", 1, 1, Kind::Text},              // no name
    };
    const QStringList problems = LayoutProblems(TLayout{"bad", 10, bad});
    // The first field is sound and each of the other five has one flaw, so five problems are
    // expected. For example, "late" starts at 9 and is 4 long, so it ends at 12, which is past the
    // width of 10.
    EXPECT_EQ(problems.size(), 5) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST(RecordCodec, FormatWritesEveryKindByTheFilesRules)
{
    TValues v;
    // The name comes back with only its ASCII letters raised: "joão ç" is written as "JOãO ç". The
    // city field carries the flag that keeps its text as given, so "rio" stays lower case. The
    // state has no such flag and becomes "SP".
    v.Number(QStringLiteral("code"), 42)
        .Text(QStringLiteral("name"), QStringLiteral("joão ç"))
        .Date(QStringLiteral("birth"), Ymd(1980, 5, 1))
        .Date(QStringLiteral("paid"), Ymd(2024, 3, 15))
        .Amount(QStringLiteral("amount"), 1234.56)
        .Text(QStringLiteral("city"), QStringLiteral("rio"))
        .Text(QStringLiteral("state"), QStringLiteral("sp"));
    const TFormatted f = Format(v, kLayout);
    // Texts are filled with blanks on the right and digits with zeros on the left. The amount
    // 1234.56 becomes 123456 cents in nine places. The constant "9" is repeated across the five
    // places of the marker, and " " across the four of the filler.
    ASSERT_TRUE(f.Ok()) << f.error.toStdString();
    //                    1 3     9         19      27      35       44   49  53  57 59
    EXPECT_EQ(f.line, Line({"42", "000042", "JOãO ç    ", "01051980", "20240315", "000123456", "99999", "rio ",
                            "    ", "  ", "SP"}));
    EXPECT_EQ(f.line.size(), 60);
}

TEST(RecordCodec, FieldsWithoutValueAreWrittenEmpty)
{
    // With no values at all, digits, dates and cents are written as zeros and texts as blanks. The
    // constants are still written, so the line keeps its full width of 60.
    const TFormatted f = Format(TValues(), kLayout);
    ASSERT_TRUE(f.Ok()) << f.error.toStdString();
    EXPECT_EQ(f.line, Line({"42", "000000", "          ", "00000000", "00000000", "000000000", "99999", "    ",
                            "    ", "  ", "  "}));
}

TEST(RecordCodec, TextsAreCutToTheirField)
{
    const TFormatted f = Format(TValues().Text(QStringLiteral("name"), QStringLiteral("maria aparecida")), kLayout);
    ASSERT_TRUE(f.Ok());
    // "maria aparecida" is cut to its first ten characters and raised to "MARIA APAR". The next
    // check shows the rest did not run into the birth date at 19.
    EXPECT_EQ(f.line.mid(8, 10), QStringLiteral("MARIA APAR"));
    EXPECT_EQ(f.line.mid(18, 8), QStringLiteral("00000000"));  // the cut text did not run into the next field
}

TEST(RecordCodec, DigitTextKeepsItsValueAndNoDateIsZeros)
{
    // "0000000123" is ten characters for a six-wide field, but only leading zeros go past the
    // width, so the value 123 still fits. An empty digit text is written as zeros.
    const TFormatted f = Format(TValues()
                                    .Digits(QStringLiteral("code"), QStringLiteral("0000000123"))  // zeros beyond the width
                                    .Digits(QStringLiteral("amount"), QStringLiteral(""))
                                    .Date(QStringLiteral("birth"), TDateTime::Null())
                                    .Date(QStringLiteral("paid"), TDateTime()),  // what a NULL column reads as
                                kLayout);
    ASSERT_TRUE(f.Ok()) << f.error.toStdString();
    EXPECT_EQ(f.line.mid(2, 6), QStringLiteral("000123"));
    // The 16 places from offset 18 cover both birth and paid. A null date and a default TDateTime
    // are both written as all zeros.
    EXPECT_EQ(f.line.mid(18, 16), QStringLiteral("0000000000000000"));
    EXPECT_EQ(f.line.mid(34, 9), QStringLiteral("000000000"));
}

TEST(RecordCodec, AmountsAreWrittenToTheNearestCent)
{
    // Each amount is in reais and is written as cents. 0.125 reais is 12.5 cents and rounds away
    // from zero to 13. 2.005 is held as a double just below it, so it gives 200. 0.29 times 100 is
    // 28.999..., which rounds to 29. Cents() takes the number of cents as is.
    const struct {
        double reais;
        const char* cents;
    } cases[] = {
        {0.125, "000000013"},     // halves away from zero
        {2.005, "000000200"},     // stored as 2.00499..., so 200
        {0.29, "000000029"},      // 28.999... cents is 29, not 28
        {1234567.89, "123456789"},
        {0, "000000000"},
    };
    for (const auto& c : cases) {
        const TFormatted f = Format(TValues().Amount(QStringLiteral("amount"), c.reais), kLayout);
        ASSERT_TRUE(f.Ok()) << c.reais;
        EXPECT_EQ(f.line.mid(34, 9), QLatin1String(c.cents)) << c.reais;
    }
    const TFormatted cents = Format(TValues().Cents(QStringLiteral("amount"), 7), kLayout);
    EXPECT_EQ(cents.line.mid(34, 9), QStringLiteral("000000007"));
}

TEST(RecordCodec, ValuesThatCannotBeWrittenTrulyAreRefused)
{
    const struct {
        const char* what;
        TValues values;
    } cases[] = {
        {"number too long for its digits", TValues().Number(QStringLiteral("code"), 1234567)},
        {"digit text too long", TValues().Digits(QStringLiteral("code"), QStringLiteral("1000000"))},
        {"letters in a digits field", TValues().Digits(QStringLiteral("code"), QStringLiteral("12A"))},
        {"blank in a digits field", TValues().Digits(QStringLiteral("code"), QStringLiteral(" 12"))},
        {"negative number", TValues().Number(QStringLiteral("code"), -1)},
        {"amount too large", TValues().Amount(QStringLiteral("amount"), 10000000.00)},
        {"negative amount", TValues().Amount(QStringLiteral("amount"), -0.01)},
        {"amount not a number", TValues().Amount(QStringLiteral("amount"), std::nan(""))},
        {"amount infinite", TValues().Amount(QStringLiteral("amount"), std::numeric_limits<double>::infinity())},
        {"invalid date", TValues().Date(QStringLiteral("birth"), TDateTime::Invalid())},
        {"unknown field", TValues().Text(QStringLiteral("nome"), QStringLiteral("X"))},
        {"line break in a text", TValues().Text(QStringLiteral("name"), QStringLiteral("A\r\nB"))},
        {"tab in a text", TValues().Text(QStringLiteral("state"), QStringLiteral("\t"))},
        {"a date given to a digits field", TValues().Date(QStringLiteral("code"), Ymd(2024, 1, 1))},
        {"an amount given to a digits field", TValues().Amount(QStringLiteral("code"), 1.0)},
        {"a number given to a text", TValues().Number(QStringLiteral("name"), 1)},
        {"text given to a date", TValues().Text(QStringLiteral("birth"), QStringLiteral("01012024"))},
        {"another constant", TValues().Text(QStringLiteral("type"), QStringLiteral("43"))},
    };
    for (const auto& c : cases) {
        const TFormatted f = Format(c.values, kLayout);
        EXPECT_FALSE(f.Ok()) << c.what;
        // A refused record gives no partial line: line stays empty, so a caller cannot write half
        // a record by mistake.
        EXPECT_TRUE(f.line.isEmpty()) << c.what;
    }
    // The constant itself may be given.
    EXPECT_TRUE(Format(TValues().Text(QStringLiteral("type"), QStringLiteral("42")), kLayout).Ok());
}

TEST(RecordCodec, ParseReadsEveryKind)
{
    const QString line = Line({"42", "000042", "MARIA     ", "01051980", "20240315", "000123456", "99999", "rio ",
                               "    ", "  ", "SP"});
    // Complete() holds because the line has the full width. Raw returns the field's characters
    // untouched. Text drops the trailing blanks. For the amount, Number gives the cents (123456)
    // and Amount gives reais (1234.56).
    const TRecord r = Parse(line, kLayout);
    EXPECT_TRUE(r.Complete());
    EXPECT_TRUE(r.InvalidFields().isEmpty()) << r.InvalidFields().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(r.Number(QStringLiteral("code")), 42);
    EXPECT_EQ(r.Raw(QStringLiteral("code")), QStringLiteral("000042"));
    EXPECT_EQ(r.Raw(QStringLiteral("name")), QStringLiteral("MARIA     "));
    EXPECT_EQ(r.Text(QStringLiteral("name")), QStringLiteral("MARIA"));
    EXPECT_EQ(r.Date(QStringLiteral("birth")), Ymd(1980, 5, 1));
    EXPECT_EQ(r.Date(QStringLiteral("paid")), Ymd(2024, 3, 15));
    EXPECT_EQ(r.Number(QStringLiteral("amount")), 123456);
    EXPECT_DOUBLE_EQ(r.Amount(QStringLiteral("amount")), 1234.56);
    EXPECT_EQ(r.Text(QStringLiteral("city")), QStringLiteral("rio"));
    EXPECT_EQ(r.Text(QStringLiteral("state")), QStringLiteral("SP"));
}

TEST(RecordCodec, ParseJudgesEachFieldByItsKind)
{
    const QString good = Line({"42", "000042", "MARIA     ", "01051980", "20240315", "000123456", "99999", "rio ",
                               "    ", "  ", "SP"});
    const struct {
        const char* what;
        // Each replacement is written over the good line at that position, with the same length,
        // so the line stays 60 wide. Only the one field it touches may then be reported as
        // invalid.
        int position;  // 1-based
        const char* replacement;
        const char* invalidField;
    } cases[] = {
        {"a blank among digits", 3, " ", "code"},
        {"a letter among digits", 8, "O", "code"},
        {"a sign in an amount", 35, "-", "amount"},
        {"31 February", 19, "31022024", "birth"},
        {"month 13 in yyyymmdd", 27, "20241301", "paid"},
        {"a date with blanks", 19, "0105 980", "birth"},
        {"day zero", 19, "00051980", "birth"},
        {"another record type", 1, "43", "type"},
        {"a filler not blank", 55, "X", "filler"},
        {"an eight among the nines", 46, "8", "marker"},
    };
    for (const auto& c : cases) {
        QString line = good;
        const QString piece = QString::fromUtf8(c.replacement);
        // The 1-based position is turned into QString's 0-based index. For example, position 46
        // falls inside the marker at 44-48.
        line.replace(c.position - 1, piece.size(), piece);
        const TRecord r = Parse(line, kLayout);
        EXPECT_EQ(r.InvalidFields(), QStringList{QLatin1String(c.invalidField)}) << c.what;
    }
    // Dates that are not dates read as the invalid date, zeros as no date.
    QString line = good;
    // 31 February is not a date. It reads as the invalid date, not as the null one.
    line.replace(18, 8, QStringLiteral("31022024"));
    EXPECT_TRUE(Parse(line, kLayout).Date(QStringLiteral("birth")).IsInvalid());
    line.replace(18, 8, QStringLiteral("00000000"));
    // Eight zeros mean "no date": the date is null and the field still counts as valid.
    EXPECT_TRUE(Parse(line, kLayout).Date(QStringLiteral("birth")).IsNull());
    EXPECT_TRUE(Parse(line, kLayout).Valid(QStringLiteral("birth")));
}

TEST(RecordCodec, AShortLineReadsAsBlanksPastItsEnd)
{
    // Ends inside the name: the rest is blank, as trailing blanks are.
    const TRecord r = Parse(QStringLiteral("42000042MAR"), kLayout);
    EXPECT_FALSE(r.Complete());
    EXPECT_EQ(r.LineLength(), 11);
    EXPECT_EQ(r.Raw(QStringLiteral("name")), QStringLiteral("MAR       "));
    EXPECT_EQ(r.Raw(QStringLiteral("state")), QStringLiteral("  "));
    EXPECT_FALSE(r.Valid(QStringLiteral("amount")));
    EXPECT_EQ(r.Number(QStringLiteral("amount")), 0);
    EXPECT_TRUE(r.Date(QStringLiteral("birth")).IsInvalid());
    EXPECT_TRUE(r.Valid(QStringLiteral("filler")));  // blanks are what it holds

    const TRecord empty = Parse(QString(), kLayout);
    EXPECT_FALSE(empty.Complete());
    // An empty line gives blanks where "42" is required, so the type field is invalid.
    EXPECT_FALSE(empty.Valid(QStringLiteral("type")));
}

TEST(RecordCodec, ANumberWiderThanSixtyFourBitsIsValidDigitsWithoutAValue)
{
    const TRecord r = Parse(QStringLiteral("202403151230450001234567890123"), kWide);
    EXPECT_TRUE(r.Valid(QStringLiteral("identifier")));
    // The thirty digits are valid, but the number is left empty rather than overflowing. Number
    // then falls back to 0, and Raw keeps the full text.
    EXPECT_FALSE(r.Value(QStringLiteral("identifier")).number.has_value());
    EXPECT_EQ(r.Number(QStringLiteral("identifier")), 0);
    EXPECT_EQ(r.Raw(QStringLiteral("identifier")), QStringLiteral("202403151230450001234567890123"));
    const TFormatted f = Format(TValues().Digits(QStringLiteral("identifier"), QStringLiteral("123")), kWide);
    // Format fills the short digit text with zeros on the left across the whole width of 30.
    EXPECT_EQ(f.line, QStringLiteral("000000000000000000000000000123"));
}

TEST(RecordCodec, AskingForAFieldTheLayoutLacksIsAProgrammingError)
{
    const TRecord r = Parse(QStringLiteral("42"), kLayout);
    // Naming a field the layout lacks, or asking for a kind the field is not, throws
    // ERecordLayout. It does not return an empty value.
    EXPECT_THROW(r.Raw(QStringLiteral("nome")), ERecordLayout);
    EXPECT_THROW(r.Date(QStringLiteral("code")), ERecordLayout);  // not a date field
}

TEST(RecordCodec, WhatIsParsedFormatsBackToTheSameLine)
{
    // 29022000 is a leap day and so a valid date. 999999999 is the largest amount that nine digits
    // hold.
    const QString line = Line({"42", "907001", "ZÉ DA ÇÃO ", "29022000", "19991231", "999999999", "99999", "Belo",
                               "    ", "  ", "MG"});
    const TRecord r = Parse(line, kLayout);
    ASSERT_TRUE(r.InvalidFields().isEmpty());
    TValues v;
    // The raw name is already upper case, so raising it changes nothing. The raw city "Belo" is
    // written as given. Passing the amount back as cents avoids rounding reais, so every field
    // comes back exactly as it was read.
    v.Digits(QStringLiteral("code"), r.Raw(QStringLiteral("code")))
        .Text(QStringLiteral("name"), r.Raw(QStringLiteral("name")))
        .Date(QStringLiteral("birth"), r.Date(QStringLiteral("birth")))
        .Date(QStringLiteral("paid"), r.Date(QStringLiteral("paid")))
        .Cents(QStringLiteral("amount"), r.Number(QStringLiteral("amount")))
        .Text(QStringLiteral("city"), r.Raw(QStringLiteral("city")))
        .Text(QStringLiteral("state"), r.Text(QStringLiteral("state")));
    const TFormatted f = Format(v, kLayout);
    ASSERT_TRUE(f.Ok()) << f.error.toStdString();
    EXPECT_EQ(f.line, line);
}

TEST(RecordLines, TrailingBlanksAndBlankLastLines)
{
    // Only blanks at the end are removed: the inner blanks of "00AB  C" stay, and a line of
    // nothing but blanks becomes empty.
    EXPECT_EQ(WithoutTrailingBlanks(QStringLiteral("00AB  C   ")), QStringLiteral("00AB  C"));
    EXPECT_EQ(WithoutTrailingBlanks(QStringLiteral("    ")), QString());
    EXPECT_EQ(WithoutTrailingBlanks(QString()), QString());

    QStringList lines = {QStringLiteral("00"), QStringLiteral(""), QStringLiteral("90"), QStringLiteral("   "),
                         QString()};
    // Only lines at the end that are blank or empty are dropped. The empty line between "00" and
    // "90" stays, and a list that is all blank ends up empty.
    DropTrailingBlankLines(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("00"), QString(), QStringLiteral("90")}));
    QStringList blank = {QStringLiteral(" "), QString()};
    DropTrailingBlankLines(blank);
    EXPECT_TRUE(blank.isEmpty());
}

}  // namespace
