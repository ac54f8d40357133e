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

namespace {

TEST(SqlLiterals, WriteValuesIntoStatementText)
{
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
        {SqlDate(TDateTime::Null()), QStringLiteral("NULL")},
        {SqlDate(TDateTime(-800000.0)), QStringLiteral("NULL")},
        {SqlDate(TDateTime::FromYmd(2026, 3, 15)), QStringLiteral("'2026-03-15'")},
        {SqlDate(TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 15), QTime(10, 45, 7, 120))), false, false),
         QStringLiteral("'2026-03-15 10:45:07'")},
        {SqlDate(TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 15), QTime(10, 45, 7, 120))), false, true),
         QStringLiteral("'2026-03-15 10:45:07.120'")},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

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
    for (const auto& c : cases)
        EXPECT_EQ(Truncate(c.value, c.decimals), c.expected) << c.value;
}

TEST(Conversions, NumbersFromFormAndFileTexts)
{
    EXPECT_EQ(ParseNumber(QStringLiteral("1.234,56")), 1234.56);
    EXPECT_EQ(ParseNumber(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(ToInt(QStringLiteral("12a")), 0);
    EXPECT_EQ(ToInt64(QStringLiteral("12345678000195")), 12345678000195LL);

    EXPECT_EQ(ParseFixedAmount(QStringLiteral("000000012300050")), 123000.5);
    EXPECT_FALSE(ConversionError().Failed());
    EXPECT_EQ(ParseFixedAmount(QStringLiteral("0000000123000X0")), 0.0);
    EXPECT_EQ(ConversionError().code, QStringLiteral("0011"));

    EXPECT_EQ(ValidatedInt(QStringLiteral("0042")), 42);
    EXPECT_FALSE(ConversionError().Failed());
    EXPECT_EQ(ValidatedInt(QStringLiteral("4 2")), 0);
    EXPECT_EQ(ConversionError().code, QStringLiteral("0011"));
    EXPECT_EQ(ConversionError().text, QStringLiteral("4 2"));
    EXPECT_EQ(ValidatedNumber(QStringLiteral("15")), 15.0);
    EXPECT_FALSE(ConversionError().Failed()) << "each validating conversion clears the slot first";
}

TEST(Conversions, TextShaping)
{
    const std::pair<QString, QString> cases[] = {
        {FormatAmount(1234.56), QStringLiteral("1.234,56")},
        {FormatAmount(1234567.8), QStringLiteral("1.234.567,80")},
        {FormatAmount(-0.5), QStringLiteral("-0,50")},
        {FormatAmount(0.0), QStringLiteral("0,00")},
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
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(DateTexts, ParseAndShow)
{
    EXPECT_TRUE(ParseDate(QStringLiteral("00/00/0000")).IsNull());
    EXPECT_TRUE(ParseDate(QString()).IsNull());
    EXPECT_TRUE(ParseDate(QStringLiteral("31/02/2024")).IsInvalid());
    EXPECT_TRUE(ParseDate(QStringLiteral("31/02/1999")).IsInvalid());
    EXPECT_TRUE(ParseDate(QStringLiteral("1/3/2026")).IsInvalid()) << "fewer than 8 digits";
    EXPECT_EQ(ParseDate(QStringLiteral("15/03/2026")), TDateTime::FromYmd(2026, 3, 15));
    EXPECT_EQ(ParseDate(QStringLiteral("15032026")), TDateTime::FromYmd(2026, 3, 15));
    EXPECT_EQ(ParseDate(QStringLiteral("20260315"), 1), TDateTime::FromYmd(2026, 3, 15));
    EXPECT_TRUE(ParseDate(QStringLiteral("00000000"), 1).IsNull());
    EXPECT_EQ(NormalizeDateText(QStringLiteral("20260315"), 1), QStringLiteral("15/03/2026"));

    EXPECT_EQ(DateToText(TDateTime::Invalid()), QString());
    EXPECT_EQ(DateToText(TDateTime::Null()), QStringLiteral("00/00/0000"));
    EXPECT_EQ(DateToText(TDateTime::FromYmd(2026, 3, 5)), QStringLiteral("05/03/2026"));
    EXPECT_EQ(DateValidity(TDateTime::FromYmd(1900, 1, 1)), 2);
    EXPECT_EQ(DateValidity(TDateTime::FromYmd(1899, 5, 1)), 2);
    EXPECT_EQ(DateValidity(TDateTime::Invalid()), 1);
    EXPECT_EQ(DateValidity(TDateTime::FromYmd(1900, 1, 2)), 0);
    EXPECT_EQ(DateTextOrZeros(QStringLiteral("ddMMyyyy"), TDateTime::Null(), false), QStringLiteral("00000000"));
    EXPECT_EQ(DateTextOrZeros(QStringLiteral("ddMMyyyy"), TDateTime::Null(), true), QString());
    EXPECT_EQ(MonthsBetween(TDateTime::FromYmd(2026, 2, 1), TDateTime::FromYmd(2025, 11, 30)), 3);
}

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
        EXPECT_EQ(ConversionError().code, QString::fromLatin1(c.code)) << c.text;
    }
}

}  // namespace
