// The system's date value and its sentinels.
#include "shell/Cp1252.h"
#include "shell/TDateTime.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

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
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(cp1252::Encode(cp1252::Decode(all)), all);
    EXPECT_EQ(cp1252::Encode(QStringLiteral("ÇÃ€")), QByteArray("\xC7\xC3\x80"));
    EXPECT_EQ(cp1252::Encode(QStringLiteral("aΩ")), QByteArray("a?"));
    EXPECT_FALSE(cp1252::Representable(QStringLiteral("→")));
}

}  // namespace
