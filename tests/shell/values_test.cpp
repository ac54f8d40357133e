// Value handling without a database: SQL literals, conversions, text checks
// and date texts, as tables of cases.
#include "shell/ConversionError.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"
#include "shell/unUtilitarios.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Each row pairs a writer call with the literal it must produce. Blank text and a zero from
// SqlInteger, SqlInt64 or SqlNumber all become Null, while SqlAmount writes 0.00 for zero. Quotes
// inside text are doubled. Amounts round half away from zero on the binary value, so 0.125 gives
// 0.13, -2.005 (binary -2.00499...) gives -2.00, and -0.001 gives 0.00 with no sign. The largest
// amount, 92233720368547744.0, is 9223372036854774400 cents, just below 2^63.
TEST(SqlLiterals, WriteValuesIntoStatementText)
{
    // The calls on the left run while the array is built, before any EXPECT runs, so a writer that
    // throws fails the whole test rather than a single row.
    const std::pair<QString, QString> cases[] = {
        {SqlText(QStringLiteral("D'AVILA")), QStringLiteral("'D''AVILA'")},
        {SqlText(QStringLiteral("   ")), QStringLiteral("Null")},
        {SqlText(QStringLiteral(" A ")), QStringLiteral("' A '")},
        {SqlFlag(true), QStringLiteral("'S'")},
        {SqlFlag(false), QStringLiteral("'N'")},
        {SqlInteger(0), QStringLiteral("Null")},
        {SqlInteger(-7), QStringLiteral("-7")},
        {SqlInt64(12345678000195LL), QStringLiteral("12345678000195")},
        {SqlInt64(0), QStringLiteral("Null")},
        {SqlNumber(0.0), QStringLiteral("Null")},
        {SqlNumber(1.5), QStringLiteral("1.5")},
        {SqlNumber(0.1), QStringLiteral("0.1")},
        {SqlAmount(1234.5), QStringLiteral("1234.50")},
        {SqlAmount(0.0), QStringLiteral("0.00")},
        {SqlAmount(-2.005), QStringLiteral("-2.00")},
        {SqlAmount(1234567.891), QStringLiteral("1234567.89")},
        {SqlAmount(0.125), QStringLiteral("0.13")},
        {SqlAmount(-0.001), QStringLiteral("0.00")},
        {SqlAmount(90000000000000000.0), QStringLiteral("90000000000000000.00")},
        {SqlAmount(92233720368547744.0), QStringLiteral("92233720368547744.00")},  // below 2^63 cents
        {SqlAmount(-92233720368547744.0), QStringLiteral("-92233720368547744.00")},
        {SqlDigits(QStringLiteral("0061")), QStringLiteral("61")},
        {SqlDigits(QStringLiteral("9223372036854775807")), QStringLiteral("9223372036854775807")},
        {SqlDigits(QStringLiteral("-")), QStringLiteral("Null")},
        {SqlDate(TDateTime::Null()), QStringLiteral("NULL")},
        {SqlDate(TDateTime(-800000.0)), QStringLiteral("NULL")},
        {SqlDate(TDateTime::FromYmd(2026, 3, 15)), QStringLiteral("'2026-03-15'")},
        {SqlDate(TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 15), QTime(10, 45, 7, 120))), false, false),
         QStringLiteral("'2026-03-15 10:45:07'")},
        {SqlDate(TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 15), QTime(10, 45, 7, 120))), false, true),
         QStringLiteral("'2026-03-15 10:45:07.120'")},
        // Within half a millisecond of midnight the date is still the day part.
        {SqlDate(TDateTime(46000.999999995)), QStringLiteral("'2025-12-09'")},
        {SqlDate(TDateTime(46000.999999995), false, true), QStringLiteral("'2025-12-09 23:59:59.999'")},
        {SqlDate(TDateTime(46000.99999999), false, false), QStringLiteral("'2025-12-09 23:59:59'")},
        {SqlDate(TDateTime(46000.9999999999), false, true), QStringLiteral("'2025-12-09 23:59:59.999'")},
        {SqlDate(TDateTime::FromDateTime(QDateTime(QDate(2025, 12, 9), QTime(23, 59, 59, 999))), false, true),
         QStringLiteral("'2025-12-09 23:59:59.999'")},
    };
    // EXPECT_EQ does not stop the loop, so every mismatching row is reported in one run.
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

// A value that is not a finite number, or an amount of 2^63 cents or more,
// stops the operation: no writer turns it into 0.01 or 0.00.
TEST(SqlLiterals, AmountsThatNoTextRepresentsAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Every value here is NaN, infinite, or at least 2^63 cents in size. For example, 1e17 is 1e19
    // cents, which is above 9223372036854775808. The first test's 92233720368547744.0 is the
    // in-range neighbour of 92233720368547760.0.
    const double values[] = {nan, -nan, inf, -inf, 92233720368547758.08, 92233720368547760.0, -92233720368547760.0,
                             1e17, 1e19, 1e300, std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max()};
    // std::function gives the four writers one signature so they run over the same values.
    // AmountCents returns an integer, so its lambda turns the result into text to fit.
    const std::pair<const char*, std::function<QString(double)>> writers[] = {
        {"SqlAmount", SqlAmount},
        {"FormatAmount", FormatAmount},
        {"FormatPlainAmount", FormatPlainAmount},
        {"AmountCents", [](double v) { return QString::number(AmountCents(v)); }},
    };
    for (const auto& [name, write] : writers) {
        for (const double v : values) {
            try {
                // Returning any text at all counts as a failure, and the writer's name and the
                // input are printed with it.
                const QString written = write(v);
                ADD_FAILURE() << name << "(" << v << ") wrote " << written.toStdString();
            } catch (const EConvertError& e) {
                // The caught error must also report EConvertError as its own class name.
                EXPECT_EQ(e.ClassName(), QStringLiteral("EConvertError"));
            }
        }
    }
    // The text streamed after EXPECT_THROW appears only in the failure message. Here it records
    // that an invalid date must not come out as some ordinary day.
    EXPECT_THROW(SqlDate(TDateTime::Invalid()), EConvertError) << "not stored as a day of the year 257";
    EXPECT_THROW(SqlDate(TDateTime::Invalid(), false, true), EConvertError);
    // NaN throws instead of writing NULL. The first test shows that TDateTime::Null and the serial
    // -800000.0 are the values that do write NULL.
    EXPECT_THROW(SqlDate(TDateTime(nan)), EConvertError) << "not NULL";
    EXPECT_THROW(SqlDate(TDateTime(inf)), EConvertError);
    // A date before 1900 still writes normally, so the refusals above are not a lower bound on the
    // year.
    EXPECT_EQ(SqlDate(TDateTime::FromYmd(1826, 12, 1)), QStringLiteral("'1826-12-01'")) << "an old date is a date";
    EXPECT_THROW(SqlNumber(nan), EConvertError);
    EXPECT_THROW(SqlNumber(inf), EConvertError);
    EXPECT_THROW(SqlNumber(-inf), EConvertError);
    // The first test shows that SqlDigits writes the int64 maximum 9223372036854775807. Twenty
    // nines exceed it and must throw instead of being written as 0.
    EXPECT_THROW(SqlDigits(QStringLiteral("99999999999999999999")), EConvertError) << "not written as 0";
    // 92233720368547744.0 x 100 = 9223372036854774400, which is 1408 below 2^63, so this amount
    // still converts.
    EXPECT_EQ(AmountCents(92233720368547744.0), 9223372036854774400LL);
    // -1234.565 x 100 lies at -123456.5 once taken on its exact value, and the half goes away from
    // zero to -123457.
    EXPECT_EQ(AmountCents(-1234.565), -123457) << "halves away from zero on the exact value";
    EXPECT_EQ(AmountCents(2.005), 200) << "2.005 is 2.00499999... in binary";
}

// Truncate cuts toward zero, so -1.239 gives -1.23 and not -1.24. Going by the test name and the
// 0.29 row, it reduces the value to fifteen significant digits first, so 28.999999999999996 cents
// does not lose a cent. 1234.56 x 0.02 = 24.6912 gives 24.69.
TEST(Truncation, CutsTowardsZeroAfterFifteenSignificantDigits)
{
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.29, 2, 0.29},                // 0.29 x 100 is 28.999999999999996 in binary
        {1234.56 * 0.02, 2, 24.69},     // 24.6912
        {-1.239, 2, -1.23},
        {2.675, 2, 2.67},
        {1.0000000019, 9, 1.000000001},
        {0.0, 2, 0.0},
        {99999999999.999, 2, 99999999999.99},
    };
    // Doubles are compared with exact equality, so each result must be the very double that its
    // literal denotes, not merely a close one.
    for (const auto& c : cases)
        EXPECT_EQ(Truncate(c.value, c.decimals), c.expected) << c.value;
}

TEST(Conversions, NumbersFromFormAndFileTexts)
{
    // Form texts use a dot between thousands and a comma for decimals, so "1.234,56" reads as
    // 1234.56.
    EXPECT_EQ(ParseNumber(QStringLiteral("1.234,56")), 1234.56);
    EXPECT_EQ(ParseNumber(QStringLiteral("abc")), 0.0);
    // Words and notations that the C library reads as numbers are no numbers
    // here: they parse as 0, like any other text that is not a number.
    const std::pair<const char*, double> numbers[] = {
        {"nan", 0.0},      {"NaN", 0.0},          {"-nan", 0.0},      {"inf", 0.0},    {"-inf", 0.0},
        {"INF", 0.0},      {"infinity", 0.0},     {"-Infinity", 0.0}, {"1e999", 0.0},  {"-1e999", 0.0},
        {"0x1p3", 0.0},    {"0x10", 0.0},         {"1 2", 0.0},       {"e5", 0.0},     {"1e", 0.0},
        {"", 0.0},         {",", 0.0},            {"+-1", 0.0},       {"12", 12.0},    {" -1.234,5 ", -1234.5},
        {"+3", 3.0},       {",5", 0.5},           {"5,", 5.0},        {"1,5e2", 150.0}, {"1e-3", 0.001},
    };
    // Every text must give a finite value. This catches nan, inf and overflowing exponents that
    // would otherwise slip through as non-finite doubles. The rows also show that an exponent
    // after a comma decimal works ("1,5e2" is 150) and that surrounding blanks are ignored.
    for (const auto& [text, expected] : numbers) {
        const double v = ParseNumber(QString::fromLatin1(text));
        EXPECT_TRUE(std::isfinite(v)) << text;
        EXPECT_EQ(v, expected) << text;
    }
    // ValidatedNumber returns a double, so twenty nines are accepted as 1e20 even though SqlDigits
    // refuses the same text.
    EXPECT_EQ(ValidatedNumber(QStringLiteral("99999999999999999999")), 1e20) << "digits are a number";
    // A trailing letter makes the whole text 0; ToInt does not return the leading 12.
    EXPECT_EQ(ToInt(QStringLiteral("12a")), 0);
    EXPECT_EQ(ToInt64(QStringLiteral("12345678000195")), 12345678000195LL);

    // The fixed-width field carries two implied decimals: 000000012300050 is 12300050 / 100 =
    // 123000.50. ConversionError() is a shared slot, so it is read right after the call whose
    // result it describes.
    EXPECT_EQ(ParseFixedAmount(QStringLiteral("000000012300050")), 123000.5);
    EXPECT_FALSE(ConversionError().Failed());
    // A bad character anywhere gives 0.0 and leaves code 0011 in the slot.
    EXPECT_EQ(ParseFixedAmount(QStringLiteral("0000000123000X0")), 0.0);
    EXPECT_EQ(ConversionError().code, QStringLiteral("0011"));

    EXPECT_EQ(ValidatedInt(QStringLiteral("0042")), 42);
    EXPECT_FALSE(ConversionError().Failed());
    // An inner blank fails the conversion, and the slot keeps the rejected input as its text.
    EXPECT_EQ(ValidatedInt(QStringLiteral("4 2")), 0);
    EXPECT_EQ(ConversionError().code, QStringLiteral("0011"));
    EXPECT_EQ(ConversionError().text, QStringLiteral("4 2"));
    EXPECT_EQ(ValidatedNumber(QStringLiteral("15")), 15.0);
    // The failure from the call before is gone, so a later successful call cannot be mistaken for
    // a failing one.
    EXPECT_FALSE(ConversionError().Failed()) << "each validating conversion clears the slot first";
}

TEST(Conversions, TextShaping)
{
    // FormatAmount rounds on the binary value. 999.995 is slightly above the half, so it carries
    // to 1.000,00 and gains a thousands group. FormatCnpj pads 12 digits to 14 before masking.
    // PadBlanks cuts text that is too long, but PadLeftZeros leaves it whole. ApplyMask fills the
    // missing mask positions with blanks. In the second ReplaceAll row, each "&" takes the next
    // item of the list in turn.
    const std::pair<QString, QString> cases[] = {
        {FormatAmount(1234.56), QStringLiteral("1.234,56")},
        {FormatAmount(1234567.8), QStringLiteral("1.234.567,80")},
        {FormatAmount(-0.5), QStringLiteral("-0,50")},
        {FormatAmount(0.0), QStringLiteral("0,00")},
        {FormatAmount(-0.004), QStringLiteral("0,00")},
        {FormatAmount(1.005), QStringLiteral("1,00")},  // 1.00499999... in binary
        {FormatAmount(999.995), QStringLiteral("1.000,00")},  // 999.99500000...45 in binary
        {FormatAmount(-92233720368547744.0), QStringLiteral("-92.233.720.368.547.744,00")},
        {FormatPlainAmount(1234.5), QStringLiteral("1234.50")},
        {Format12(123), QStringLiteral("000000000123")},
        {PadLeftZeros(QStringLiteral("12"), 5), QStringLiteral("00012")},
        {PadLeftZeros(QStringLiteral("123456"), 5), QStringLiteral("123456")},
        {PadBlanks(QStringLiteral("ABCDEF"), 3, false), QStringLiteral("ABC")},
        {PadBlanks(QStringLiteral("AB"), 4, true), QStringLiteral("  AB")},
        {PadBlanks(QStringLiteral("AB"), 4, false), QStringLiteral("AB  ")},
        {PadChar(QStringLiteral("7"), QLatin1Char('*'), 3, true), QStringLiteral("**7")},
        {FormatCnpj(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95")},
        {FormatCnpj(QStringLiteral("345678000195")), QStringLiteral("00.345.678/0001-95")},
        {FormatPis(QStringLiteral("12345678901")), QStringLiteral("123.45678.90-1")},
        {FormatPis(QStringLiteral("  ")), QString()},
        {ApplyMask(QStringLiteral("1234"), QStringLiteral("PIS")), QStringLiteral("123.4    .  - ")},
        {ReplaceAll(QStringLiteral("a-b-c"), QStringLiteral("+"), {QStringLiteral("-")}, 1), QStringLiteral("a+b+c")},
        {ReplaceAll(QStringLiteral("& e &"), QStringLiteral("&"), {QStringLiteral("A"), QStringLiteral("B")}, 0),
         QStringLiteral("A e B")},
        {DigitsOnly(QStringLiteral("12.345/6-7")), QStringLiteral("1234567")},
        {PositiveOrEmpty(QStringLiteral("0")), QString()},
        {PositiveOrEmpty(QStringLiteral("5")), QStringLiteral("5")},
        {IntOrText(QStringLiteral("x"), 0), QStringLiteral("x")},
        {IntOrText(QStringLiteral("x"), 9), QStringLiteral("9")},
        {JoinIntegers({1, 22, 333}), QStringLiteral("1,22,333")},
        {FirstChar(QString()), QStringLiteral(" ")},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
    // The sum uses Latin-1 codes: 'A' is 65 and 'Ç' is 199, giving 264.
    EXPECT_EQ(SumOfCodes(QStringLiteral("AÇ")), 65 + 199);
}

TEST(TextChecks, ValidationBuildingBlocks)
{
    const struct {
        bool actual;
        bool expected;
        const char* what;
    } cases[] = {
        {AllDigits(QString()), true, "empty is all digits"},
        {AllDigits(QStringLiteral("12a")), false, "letter"},
        {LettersAndBlanks(QStringLiteral("Ana Maria")), true, "letters"},
        {LettersAndBlanks(QStringLiteral("Ana1")), false, "digit"},
        {AllZeros(QStringLiteral("000"), 3), true, "zeros"},
        {AllZeros(QStringLiteral("000"), 4), false, "length"},
        {AllNines(QStringLiteral("99"), 2), true, "nines"},
        {NoRepeatedRun(QStringLiteral("aAaA")), false, "one letter repeated in mixed case"},
        {NoRepeatedRun(QStringLiteral("A")), false, "a single letter"},
        {NoRepeatedRun(QString()), true, "empty"},
        {NoRepeatedRun(QStringLiteral("BRUNNNO")), true, "three equal letters among others"},
        {ValidName(QStringLiteral("MARIA DA SILVA 2")), true, "name"},
        {ValidName(QStringLiteral(" MARIA")), false, "leading blank"},
        {ValidName(QStringLiteral("MARIA  SILVA")), false, "double blank"},
        {ValidName(QStringLiteral("JOSÉ")), false, "accent"},
        {ValidName(QStringLiteral("BRUNNNO")), true, "runs of three pass here"},
        {ValidName(QString()), false, "empty"},
        // Judged on the single-byte text, without Unicode case rules that
        // change the length or bring characters into A-Z.
        {ValidName(QStringLiteral("STRAßE")), false, "sharp s is not SS"},
        {ValidName(QStringLiteral("FIDELıS")), false, "dotless i is not I (and not Windows-1252)"},
        {ValidName(QStringLiteral("ﬁDELIS")), false, "ligature fi is not FI"},
        {ValidName(QStringLiteral("maria da silva")), true, "lower-case letters"},
        {ValidName(QStringLiteral("MARIA\u00A0")), false, "no-break space is not a blank"},
        {ValidName(QStringLiteral("MARIA\u3000")), false, "ideographic space is not trimmed away"},
        {ValidName(QStringLiteral("MARIA ")), true, "trailing blank trimmed"},
        {ValidName(QStringLiteral("\t")), false, "nothing but a control character"},
        {NoRepeatedRun(QStringLiteral("ßSS")), true, "sharp s is one letter, not SS"},
        {NoRepeatedRun(QStringLiteral("ÀàÀ")), false, "one accented letter in mixed case"},
        {NoRepeatedRun(QStringLiteral("ÿŸ")), false, "y with diaeresis in both cases"},
        {NoRepeatedRun(QStringLiteral("ıI")), true, "dotless i is not I"},
        {AreaCodeAllowed(QStringLiteral("61")), true, "area code 0061"},
        {AreaCodeAllowed(QStringLiteral("101")), true, "area code 0101"},
        {AreaCodeAllowed(QStringLiteral(" 011 ")), true, "area code 0011 trimmed"},
        {AreaCodeAllowed(QStringLiteral("10")), false, "area code 0010"},
        {AreaCodeAllowed(QStringLiteral("0")), false, "area code 0000"},
        {AreaCodeAllowed(QString()), false, "empty area code"},
        {AreaCodeAllowed(QStringLiteral("6a")), false, "area code not a number"},
        {AreaCodeAllowed(QStringLiteral("123456")), true, "six digits without zeros"},
        {AreaCodeAllowed(QStringLiteral("100023")), false, "six digits, three zeros (last four hold two)"},
        {AreaCodeAllowed(QStringLiteral("90000012")), false, "eight digits, five zeros (last four hold two)"},
        {AreaCodeAllowed(QStringLiteral("10203")), true, "five digits, two zeros"},
        {AreaCodeAllowed(QStringLiteral("100203")), false, "six digits, three zeros (last four hold two)"},
        {HasTwoWords(QStringLiteral("ANA SILVA")), true, "two words"},
        {HasTwoWords(QStringLiteral("A SILVA")), false, "short first word"},
        {HasTwoWords(QStringLiteral("ANA S")), false, "short last word"},
        {HasTwoWords(QStringLiteral("ANA")), false, "one word"},
        {ContainsAfterStart(QStringLiteral("ABC"), QStringLiteral("B")), true, "after start"},
        {ContainsAfterStart(QStringLiteral("ABC"), QStringLiteral("A")), false, "at start"},
        {AllowedKey(QLatin1Char('5')), true, "digit key"},
        {AllowedKey(QChar(8)), true, "backspace"},
        {AllowedKey(QLatin1Char('a')), false, "letter key"},
        {NoDoubleBlanks(QStringLiteral("A B")), true, "single blanks"},
        {IsBlank(QStringLiteral("  ")), true, "blank"},
        {AllSameChar(QStringLiteral("xxx")), true, "same"},
    };
    // The what text names the failing row, because the actual values alone are unlabelled
    // booleans.
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // ß, ı and µ keep their case because their upper forms would change the length or fall into
    // A-Z. ÿ, ç and œ take the single upper characters Ÿ, Ç and Œ.
    EXPECT_EQ(UpperSingleByte(QStringLiteral("straße ı µ ÿ ç œ")), QStringLiteral("STRAßE ı µ Ÿ Ç Œ"));
    EXPECT_EQ(TrimSingleByte(QStringLiteral("\t A\u00A0 \r\n")), QStringLiteral("A\u00A0"));
}

TEST(DateTexts, ParseAndShow)
{
    // Null (no date) and Invalid (impossible date) are separate outcomes: all zeros or an empty
    // text give Null, while 31 February or fewer than eight digits give Invalid.
    EXPECT_TRUE(ParseDate(QStringLiteral("00/00/0000")).IsNull());
    EXPECT_TRUE(ParseDate(QString()).IsNull());
    EXPECT_TRUE(ParseDate(QStringLiteral("31/02/2024")).IsInvalid());
    EXPECT_TRUE(ParseDate(QStringLiteral("31/02/1999")).IsInvalid());
    EXPECT_TRUE(ParseDate(QStringLiteral("1/3/2026")).IsInvalid()) << "fewer than 8 digits";
    EXPECT_EQ(ParseDate(QStringLiteral("15/03/2026")), TDateTime::FromYmd(2026, 3, 15));
    EXPECT_EQ(ParseDate(QStringLiteral("15032026")), TDateTime::FromYmd(2026, 3, 15));
    // With order 1 the digits are read year first, as yyyyMMdd.
    EXPECT_EQ(ParseDate(QStringLiteral("20260315"), 1), TDateTime::FromYmd(2026, 3, 15));
    EXPECT_TRUE(ParseDate(QStringLiteral("00000000"), 1).IsNull());
    EXPECT_EQ(NormalizeDateText(QStringLiteral("20260315"), 1), QStringLiteral("15/03/2026"));

    // The two special values show differently: Invalid shows as empty text, and Null shows as
    // zeros.
    EXPECT_EQ(DateToText(TDateTime::Invalid()), QString());
    EXPECT_EQ(DateToText(TDateTime::Null()), QStringLiteral("00/00/0000"));
    EXPECT_EQ(DateToText(TDateTime::FromYmd(2026, 3, 5)), QStringLiteral("05/03/2026"));
    // 2 marks dates up to 1900-01-01, 1 marks an invalid date, and 0 marks a usable later date.
    EXPECT_EQ(DateValidity(TDateTime::FromYmd(1900, 1, 1)), 2);
    EXPECT_EQ(DateValidity(TDateTime::FromYmd(1899, 5, 1)), 2);
    EXPECT_EQ(DateValidity(TDateTime::Invalid()), 1);
    EXPECT_EQ(DateValidity(TDateTime::FromYmd(1900, 1, 2)), 0);
    EXPECT_EQ(DateTextOrZeros(QStringLiteral("ddMMyyyy"), TDateTime::Null(), false), QStringLiteral("00000000"));
    // The last argument set to true turns the zeros for a null date into empty text.
    EXPECT_EQ(DateTextOrZeros(QStringLiteral("ddMMyyyy"), TDateTime::Null(), true), QString());
    // 0.999999995 of a day is about 0.43 ms before midnight, and the shown date stays on
    // 09/12/2025 rather than rounding to the next day.
    EXPECT_EQ(FormatDate(TDateTime(46000.999999995)), QStringLiteral("09/12/2025"));
    EXPECT_EQ(DateToText(TDateTime(46000.999999995)), QStringLiteral("09/12/2025"));
    EXPECT_EQ(DateTextOrZeros(QStringLiteral("ddMMyyyy"), TDateTime(46000.999999995), false), QStringLiteral("09122025"));
    // 3 equals (2026 x 12 + 2) - (2025 x 12 + 11), the difference of the month numbers, even
    // though only two months and two days lie between the dates.
    EXPECT_EQ(MonthsBetween(TDateTime::FromYmd(2026, 2, 1), TDateTime::FromYmd(2025, 11, 30)), 3);
}

// Invalid dates return "1", while short or non-digit text returns zeros. Only the non-digit text
// sets code 0212; "1503" leaves the code empty.
TEST(DateTexts, CheckDateTextSetsTheConversionError)
{
    const struct {
        const char* text;
        int order;
        const char* result;
        const char* code;
    } cases[] = {
        {"15/03/2026", 0, "15/03/2026", ""},
        {"15032026", 0, "15/03/2026", ""},
        {"1503", 0, "00/00/0000", ""},
        {"31/02/2026", 0, "1", "0212"},
        {"ab/cd/efgh", 0, "00/00/0000", "0212"},
        {"20260315", 1, "15/03/2026", ""},
        {"20261315", 1, "1", "0212"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckDateText(QString::fromLatin1(c.text), c.order), QString::fromLatin1(c.result)) << c.text;
        // A row with an empty code follows a failing row, which shows that each CheckDateText call
        // resets the slot before it works.
        EXPECT_EQ(ConversionError().code, QString::fromLatin1(c.code)) << c.text;
    }
}

}  // namespace
