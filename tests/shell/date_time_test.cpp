// The system's date value and its sentinels.
#include "shell/Cp1252.h"
#include "shell/TDateTime.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

TEST(DateTimeValue, CountsDaysFromTheEndOf1899)
{
    EXPECT_EQ(TDateTime::FromYmd(1899, 12, 30).Value(), 0.0);
    EXPECT_EQ(TDateTime::FromYmd(1900, 1, 1).Value(), 2.0);
    EXPECT_EQ(TDateTime::FromYmd(2026, 3, 15).Value(), 46096.0);
    EXPECT_EQ(TDateTime(46096.4479166667).Format(QStringLiteral("dd/MM/yyyy hh:mm")),
              QStringLiteral("15/03/2026 10:45"));
    EXPECT_EQ(TDateTime::FromYmd(2026, 2, 31), TDateTime::Null()) << "not a calendar date";
}

// The date is the day part, as Date() and DateOnly() take it, however close
// to midnight the time is; the time never rounds into the next day.
TEST(DateTimeValue, TheDateIsTheDayPartEvenJustBeforeMidnight)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {46000.0, "09/12/2025 00:00:00.000"},
        {46000.5, "09/12/2025 12:00:00.000"},
        {46000.99999999, "09/12/2025 23:59:59.999"},
        {46000.999999995, "09/12/2025 23:59:59.999"},
        {46000.9999999999, "09/12/2025 23:59:59.999"},
        {std::nextafter(46001.0, 0.0), "09/12/2025 23:59:59.999"},
        {46001.0, "10/12/2025 00:00:00.000"},
    };
    for (const auto& c : cases) {
        const TDateTime d(c.value);
        EXPECT_EQ(d.Format(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")), QString::fromLatin1(c.text)) << c.value;
        EXPECT_EQ(d.Format(QStringLiteral("dd/MM/yyyy")), d.Date().toString(QStringLiteral("dd/MM/yyyy"))) << c.value;
        EXPECT_EQ(d.ToDateTime().date(), d.Date()) << c.value;
        EXPECT_EQ(d.DateOnly().Date(), d.Date()) << c.value;
    }
    const QDateTime written(QDate(2026, 3, 15), QTime(10, 45, 7, 120));
    EXPECT_EQ(TDateTime::FromDateTime(written).Format(QStringLiteral("hh:mm:ss.zzz")), QStringLiteral("10:45:07.120"))
        << "whole milliseconds read back as themselves";
}

// A day whose local midnight does not exist on this machine (daylight saving
// starting at 00:00, as in Brazil until 2019) shows its times unchanged.
TEST(DateTimeValue, NoDaylightSavingGapMovesTheTime)
{
    const QByteArray previous = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    const TDateTime tenOClock(TDateTime::FromYmd(2018, 11, 4).Value() + 10.0 / 24);
    const QString shown = tenOClock.Format(QStringLiteral("dd/MM/yyyy hh:mm"));
    const QString midnight = TDateTime::FromYmd(2018, 11, 4).Format(QStringLiteral("dd/MM/yyyy hh:mm"));
    if (hadTz)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_EQ(shown, QStringLiteral("04/11/2018 10:00"));
    EXPECT_EQ(midnight, QStringLiteral("04/11/2018 00:00"));
}

TEST(DateTimeValue, SentinelsAreNotSetDates)
{
    EXPECT_TRUE(TDateTime::Null().IsNull());
    EXPECT_FALSE(TDateTime::Null().IsSet());
    EXPECT_TRUE(TDateTime::Invalid().IsInvalid());
    EXPECT_FALSE(TDateTime::Invalid().IsSet());
    EXPECT_FALSE(TDateTime().IsSet());
    EXPECT_LT(TDateTime::Null(), TDateTime::Invalid());
}

TEST(Cp1252, RoundTripsEveryDefinedByte)
{
    const QByteArray undefined("\x81\x8D\x8F\x90\x9D");
    QByteArray defined;
    for (int b = 0; b < 256; ++b)
        if (!undefined.contains(static_cast<char>(b)))
            defined.append(static_cast<char>(b));
    EXPECT_EQ(cp1252::Encode(cp1252::Decode(defined)), defined);
    // The undefined bytes are no characters: they decode to the C1 controls
    // of their value, which the database cannot hold either.
    EXPECT_EQ(cp1252::Decode(undefined), QStringLiteral("\u0081\u008D\u008F\u0090\u009D"));
    EXPECT_FALSE(cp1252::Representable(cp1252::Decode(undefined)));
    EXPECT_EQ(cp1252::Encode(cp1252::Decode(undefined)), QByteArray("?????"));
    EXPECT_EQ(cp1252::Encode(QStringLiteral("ÇÃ€")), QByteArray("\xC7\xC3\x80"));
    EXPECT_EQ(cp1252::Encode(QStringLiteral("aΩ")), QByteArray("a?"));
    EXPECT_FALSE(cp1252::Representable(QStringLiteral("→")));
}

// Encoding then decoding gives the text back exactly when the text is
// representable; otherwise the encoder writes '?' for exactly the characters
// FirstUnrepresentable reports. The C1 controls are not "€", "‚", ...
TEST(Cp1252, EncodingRoundTripsOrRefuses)
{
    int representable = 0;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;  // surrogates are halves of characters, not characters
        const QString text(QChar(static_cast<char16_t>(u)));
        const QByteArray bytes = cp1252::Encode(text);
        ASSERT_EQ(bytes.size(), 1);
        const bool roundTrips = cp1252::Decode(bytes) == text;
        EXPECT_EQ(cp1252::Representable(text), roundTrips) << std::hex << static_cast<unsigned>(u);
        EXPECT_EQ(cp1252::FirstUnrepresentable(text).has_value(), !roundTrips) << std::hex << static_cast<unsigned>(u);
        if (!roundTrips) {
            EXPECT_EQ(bytes, QByteArray("?")) << std::hex << static_cast<unsigned>(u);
        }
        representable += roundTrips ? 1 : 0;
    }
    EXPECT_EQ(representable, 251) << "the characters of the code page";
    for (const char16_t c1 : {u'\u0080', u'\u0081', u'\u0082', u'\u0085', u'\u008A', u'\u009F'}) {
        EXPECT_FALSE(cp1252::Representable(QString(QChar(c1)))) << std::hex << int(c1);
        EXPECT_EQ(cp1252::Encode(QString(QChar(c1))), QByteArray("?")) << std::hex << int(c1);
    }
    EXPECT_EQ(cp1252::Decode(cp1252::Encode(QStringLiteral("Ação – “€” Œ ÿ"))), QStringLiteral("Ação – “€” Œ ÿ"));
    EXPECT_EQ(cp1252::FirstUnrepresentable(QStringLiteral("Ação\u0080€")), std::optional<QChar>(QChar(0x80)));
}

}  // namespace
