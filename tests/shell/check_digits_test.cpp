// Check digits of the employer's inscription, the modulus-11 digit, the guide
// barcode and its typed line, with the worked examples of the bank's rules.
#include "shell/Barcode.h"
#include "shell/CheckDigits.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Each case checks a number as a CNPJ or a CEI. A CNPJ has at most 14 digits, and leading zeros
// are allowed: 123456000149 reads as 00.123.456/0001-49. A CEI has at most 12 digits, and zero and
// negatives fail for both. By the labelled CEI sums, the check digit is 10 minus the units of tens
// plus units, with 10 giving 0. Sum 99 gives 9 + 9 = 18 and digit 2, sum 4 gives digit 6, and sum
// 173 gives 7 + 3 = 10 and digit 0.
TEST(InscriptionCheckDigits, CnpjAndCeiNumbers)
{
    const struct {
        const char* what;
        bool cei; // false: CNPJ
        qint64 number;
        bool valid;
    } cases[] = {
        {"12.345.678/0001-95", false, 12345678000195LL, true},
        {"last digit changed", false, 12345678000194LL, false},
        {"first check digit changed", false, 12345678000185LL, false},
        {"leading zeros", false, 123456000149LL, true},
        {"00.000.000/0000-00", false, 0, false},
        {"negative", false, -12345678000195LL, false},
        {"fifteen digits", false, 123456780001950LL, false},
        {"largest 64-bit number", false, std::numeric_limits<qint64>::max(), false},
        {"CEI weighted sum 7: check digit 3", true, 100000000003LL, true},
        {"CEI sum 7 with another digit", true, 100000000004LL, false},
        {"CEI weighted sum 99: check digit 2", true, 990000000002LL, true},
        {"CEI sum 99 with another digit", true, 990000000009LL, false},
        {"CEI one-digit sum 4 with leading zeros", true, 16LL, true},
        {"CEI sum 55: tens and units add to 10, digit 0", true, 550000000000LL, true},
        {"CEI sum 100: the hundreds do not count", true, 991000000000LL, true},
        {"CEI sum 173", true, 123456789010LL, true},
        {"CEI zero", true, 0, false},
        {"CEI negative", true, -100000000003LL, false},
        {"CEI thirteen digits", true, 1000000000030LL, false},
        {"a CNPJ is not a CEI", true, 12345678000195LL, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cei ? ValidCei(c.number) : ValidCnpj(c.number), c.valid) << c.what;
}

// Weights 2 to 9 apply from the rightmost digit and then repeat. The check digit is 11 minus the
// sum's remainder by 11, with 10 and 11 becoming 0. "11" gives 1x3 + 1x2 = 5 and 11 - 5 = 6;
// "10000000" weighs its 1 by 9, giving 11 - 9 = 2. An empty string sums to 0 and gives "0", and
// any non-digit gives an empty result.
TEST(Modulus11, WeightsCycleFromTheRight)
{
    const struct {
        const char* digits;
        const char* check;
    } cases[] = {
        {"6", "0"}, // 12: remainder 1 gives 0
        {"0", "0"}, // remainder 0 gives 0
        {"", "0"},
        {"5", "1"},                                           // 10: remainder 10 gives 1
        {"11", "6"},                                          // 1x3 + 1x2 = 5
        {"10000000", "2"},                                    // the eighth digit from the right weighs 9
        {"100000000", "9"},                                   // the ninth weighs 2 again
        {"1000000000", "8"},                                  // the tenth 3
        {"8580000012345602392026032007463870823456782", "3"}, // the guide barcode below
        {"12a", ""},                                          // not digits: no check digit
        {"1 2", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mod11(QString::fromLatin1(c.digits)), QString::fromLatin1(c.check)) << c.digits;
}

// The valid CNPJ from the first table, used as the inscription of the barcodes below.
const qint64 kCnpj = 12345678000195LL;

// The clock starts at 10:45:07 and MakeBarcode waits on it once, so the moment used is 10:45:08:
// 38708 seconds into day 74 (31 + 28 + 15). The amount 1234.56 becomes 123456 cents padded to 11
// digits.
TEST(GuideBarcode, HoldsAmountDateAndAFreeFieldOfTheMoment)
{
    TestBarcodeClock clock(QDateTime(QDate(2026, 3, 15), QTime(10, 45, 7)));
    const QString barcode = MakeBarcode(kCnpj, TDateTime::FromYmd(2026, 3, 20), 1234.56, clock);

    EXPECT_EQ(barcode, QStringLiteral("85830000012345602392026032007463870823456782"));
    EXPECT_EQ(barcode.size(), 44);
    EXPECT_EQ(barcode.mid(0, 3), QStringLiteral("858"));
    EXPECT_EQ(barcode.mid(4, 11), QStringLiteral("00000123456")) << "positions 5-15: the amount in cents";
    EXPECT_EQ(barcode.mid(15, 4), QStringLiteral("0239"));
    EXPECT_EQ(barcode.mid(19, 8), QStringLiteral("20260320"));
    // Free field: day 74 of 2026, seconds of 10:45:08 (after the wait), digits
    // 2 to 8 of the CNPJ, "2".
    EXPECT_EQ(barcode.mid(27), QStringLiteral("074") + QStringLiteral("6") + QStringLiteral("38708") +
                                   QStringLiteral("2345678") + QStringLiteral("2"));
    // Position 3 holds the Mod11 digit of the other 43 digits taken in order.
    EXPECT_EQ(QString(barcode.at(3)), Mod11(barcode.left(3) + barcode.mid(4)));
    EXPECT_EQ(clock.waits, 1);
}

// Each call waits once more, so the second barcode uses 10:45:09. Its seconds field, mid(31, 5),
// reads 38709, and that one changed digit turns the check digit from 3 to 1.
TEST(GuideBarcode, TwoInARowDifferInTheFreeField)
{
    TestBarcodeClock clock(QDateTime(QDate(2026, 3, 15), QTime(10, 45, 7)));
    const QString first = MakeBarcode(kCnpj, TDateTime::FromYmd(2026, 3, 20), 1234.56, clock);
    const QString second = MakeBarcode(kCnpj, TDateTime::FromYmd(2026, 3, 20), 1234.56, clock);

    EXPECT_EQ(second, QStringLiteral("85810000012345602392026032007463870923456782"));
    EXPECT_EQ(first.mid(4, 23), second.mid(4, 23)) << "amount, constant and date";
    EXPECT_NE(first.mid(27), second.mid(27));
    EXPECT_EQ(second.mid(31, 5).toInt(), first.mid(31, 5).toInt() + 1) << "one second later";
    EXPECT_EQ(clock.waits, 2);
}

// Each moment is taken just before the one-second wait. 23:59:59 on 31 December 2025 becomes day
// 001 of 2026 with 00000 seconds. 23:59:58 on 31 December 2024 becomes 23:59:59 on day 366 of a
// leap year, 86399 seconds. The inscription 990000000002, padded to 14 digits, gives 0990000 as
// digits 2 to 8.
TEST(GuideBarcode, FreeFieldAtTheEdgesOfTheYearAndTheDay)
{
    const struct {
        QDateTime beforeWait;
        qint64 inscription;
        double amount;
        const char* amountDigits;
        const char* freeField;
    } cases[] = {
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), kCnpj, 0.0, "00000000000",
         "001600000"
         "2345678"
         "2"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)), kCnpj, 0.01, "00000000001",
         "366486399"
         "2345678"
         "2"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)), 990000000002LL, 999999999.99, "99999999999",
         "001600001"
         "0990000"
         "2"},
        // Amounts go to the nearest cent.
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)), 0, 10.005001, "00000001001",
         "001600001"
         "0000000"
         "2"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0)), 0, 10.004, "00000001000",
         "001600001"
         "0000000"
         "2"},
    };
    for (const auto& c : cases) {
        TestBarcodeClock clock(c.beforeWait);
        const QString barcode = MakeBarcode(c.inscription, TDateTime::FromYmd(2026, 1, 5), c.amount, clock);
        ASSERT_EQ(barcode.size(), 44) << c.freeField;
        // 10.005001 rounds up to 1001 cents and 10.004 down to 1000, while 999999999.99 fills all
        // 11 digits.
        EXPECT_EQ(barcode.mid(4, 11), QString::fromLatin1(c.amountDigits));
        EXPECT_EQ(barcode.mid(27), QString::fromLatin1(c.freeField));
        EXPECT_EQ(QString(barcode.at(3)), Mod11(barcode.left(3) + barcode.mid(4)));
    }
}

// Every invalid input gives an empty string and leaves waits at 0, so the checks come before the
// clock is used. 1000000000.0 is 100000000000 cents, twelve digits, one more than the amount field
// holds.
TEST(GuideBarcode, ValuesThatCannotMakeABarcodeGiveNoneAndDoNotWait)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        qint64 inscription;
        TDateTime date;
        double amount;
    } cases[] = {
        {"negative inscription", -1, TDateTime::FromYmd(2026, 3, 20), 10.0},
        {"inscription of 15 digits", 100000000000000LL, TDateTime::FromYmd(2026, 3, 20), 10.0},
        {"no payment date", kCnpj, TDateTime::Null(), 10.0},
        {"invalid payment date", kCnpj, TDateTime::Invalid(), 10.0},
        {"negative amount", kCnpj, TDateTime::FromYmd(2026, 3, 20), -0.01},
        {"amount of 12 digits in cents", kCnpj, TDateTime::FromYmd(2026, 3, 20), 1000000000.0},
        {"not a number", kCnpj, TDateTime::FromYmd(2026, 3, 20), nan},
    };
    for (const auto& c : cases) {
        TestBarcodeClock clock(QDateTime(QDate(2026, 3, 15), QTime(10, 45, 7)));
        EXPECT_EQ(MakeBarcode(c.inscription, c.date, c.amount, clock), QString()) << c.what;
        EXPECT_EQ(clock.waits, 0) << c.what;
    }
}

// The barcode of the first barcode test and its typed line: four blocks of 11 barcode digits, each
// followed by its own check digit, 48 characters in all.
const QString kBarcode = QStringLiteral("85830000012345602392026032007463870823456782");
const QString kTypedLine = QStringLiteral("858300000122345602392020603200746386708234567821");

TEST(TypedLine, BlocksOfElevenEachWithItsDigitAndBack)
{
    QString line;
    ASSERT_TRUE(TypedLine(kBarcode, line));
    EXPECT_EQ(line, kTypedLine);
    EXPECT_TRUE(ValidTypedLine(line));
    EXPECT_EQ(BarcodeOfTypedLine(line), kBarcode);

    QString digits;
    ASSERT_TRUE(TypedLineDigits(kBarcode, digits));
    // TypedLineDigits returns just the four block digits, 2, 0, 6 and 1, which sit at positions
    // 11, 23, 35 and 47 of the line.
    EXPECT_EQ(digits, QStringLiteral("2061"));
    EXPECT_EQ(digits, QString(line.at(11)) + line.at(23) + line.at(35) + line.at(47));

    // Round trip over barcodes made at many moments.
    TestBarcodeClock clock(QDateTime(QDate(2026, 1, 1), QTime(8, 0, 0)));
    // The clock advances with each call, so fifty barcodes with different inscriptions, amounts
    // and moments must each survive the trip to a typed line and back.
    for (int i = 0; i < 50; ++i) {
        const QString barcode = MakeBarcode(kCnpj + i, TDateTime::FromYmd(2026, 2, 10), i * 37.11, clock);
        QString typed;
        ASSERT_TRUE(TypedLine(barcode, typed));
        EXPECT_TRUE(ValidTypedLine(typed)) << typed.toStdString();
        EXPECT_EQ(BarcodeOfTypedLine(typed), barcode);
    }
}

TEST(TypedLine, BarcodesThatAreNotFortyFourDigitsLeaveTheResultUnchanged)
{
    // A letter, 43 or 45 characters, a dot or an empty string make both functions return false and
    // leave their output argument as it was.
    const QString bad[] = {
        QStringLiteral("8583000001234560239202603200746387082345678A"),
        QStringLiteral("8583000001234560239202603200746387082345678"),
        kBarcode + QLatin1Char('1'),
        QStringLiteral("85830000012.45602392026032007463870823456782"),
        QString(),
    };
    for (const QString& barcode : bad) {
        QString line = QStringLiteral("untouched");
        EXPECT_FALSE(TypedLine(barcode, line)) << barcode.toStdString();
        EXPECT_EQ(line, QStringLiteral("untouched"));
        QString digits = QStringLiteral("untouched");
        EXPECT_FALSE(TypedLineDigits(barcode, digits));
        EXPECT_EQ(digits, QStringLiteral("untouched"));
    }
}

// Spaces, dots, dashes and tabs are ignored. The 48 digits that remain must carry a correct check
// digit in each block. Changing the last digit, the first block's digit from 2 to 3, or the
// leading 8 to 9 each breaks one block, and 47 or 49 digits fail as well.
TEST(TypedLine, ValidityWithAnySeparators)
{
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {kTypedLine, true},
        {QStringLiteral("85830000012 23456023920 20603200746 38670823456 7821"), true},
        {QStringLiteral("858.30000012-2 3456.0239202-0 6032.0074638-6 7082.3456782-1"), true},
        {QStringLiteral(" 85830000012.2  34560239202.0\t60320074638.6 70823456782.1 "), true},
        {QStringLiteral("858300000122345602392020603200746386708234567820"), false}, // last digit
        {QStringLiteral("858300000123345602392020603200746386708234567821"), false}, // first block's digit
        {QStringLiteral("958300000122345602392020603200746386708234567821"), false}, // a block digit
        {kTypedLine.left(47), false},
        {kTypedLine + QLatin1Char('0'), false},
        {QString(), false},
        {QStringLiteral("não é uma linha digitável"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidTypedLine(c.text), c.valid) << c.text.toStdString();
}

// From a short line, BarcodeOfTypedLine drops the block digits it reaches and keeps the rest: 30
// characters give characters 0-10, 12-22 and 24-29, 28 barcode digits. An empty line gives an
// empty barcode.
TEST(TypedLine, BarcodeOfShortTextTakesWhatThereIs)
{
    EXPECT_EQ(BarcodeOfTypedLine(kTypedLine.left(30)),
              kTypedLine.left(11) + kTypedLine.mid(12, 11) + kTypedLine.mid(24, 6));
    EXPECT_EQ(BarcodeOfTypedLine(QString()), QString());
}

} // namespace
