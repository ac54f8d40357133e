// How "ZOLC.ini" lines switch the two settings on.
#include "shell/ZolcConfig.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct ConfigCase {
    const char* name;
    QStringList lines;
    bool logSql;
    const char* gravaArquivo;
};

class ZolcConfigCases : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ZolcConfigCases, AppliesTheLineMatchingRules)
{
    const ConfigCase& c = GetParam();
    const ZolcConfig config = ZolcConfig::FromLines(c.lines);
    EXPECT_EQ(config.logSql, c.logSql);
    EXPECT_EQ(config.gravaArquivo, QString::fromLatin1(c.gravaArquivo));
}

const ConfigCase kCases[] = {
    {"EmptyFileKeepsDefaults", {}, false, "N"},
    {"UpperS", {QStringLiteral("LOGSQL=S")}, true, "N"},
    {"LowerSIsUpperCased", {QStringLiteral("LOGSQL=s")}, true, "N"},
    {"BlankAfterValueMatchesNothing", {QStringLiteral("LOGSQL=S ")}, false, "N"},
    {"BlankBeforeValueMatchesNothing", {QStringLiteral("LOGSQL= S")}, false, "N"},
    {"KeyAnywhereInTheLine", {QStringLiteral("XLOGSQLY=S")}, true, "N"},
    {"KeyIsCaseSensitive", {QStringLiteral("logsql=S")}, false, "N"},
    {"LaterOffDoesNotSwitchOff", {QStringLiteral("LOGSQL=S"), QStringLiteral("LOGSQL=N")}, true, "N"},
    {"GravaArquivoLower", {QStringLiteral("GRAVA_ARQUIVO=s")}, false, "S"},
    {"ValueAfterTheFirstEqualsSign", {QStringLiteral("LOGSQL=S=S")}, false, "N"},
    {"LineWithoutEqualsIsItsOwnValue", {QStringLiteral("S LOGSQL")}, false, "N"},
    {"OneLineMatchesBothKeys", {QStringLiteral("LOGSQL GRAVA_ARQUIVO=S")}, true, "S"},
    {"SectionHeadersAreJustLines", {QStringLiteral("[Geral]"), QStringLiteral("GRAVA_ARQUIVO=S")}, false, "S"},
};

INSTANTIATE_TEST_SUITE_P(Lines, ZolcConfigCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ConfigCase>& param) { return param.param.name; });

}  // namespace
