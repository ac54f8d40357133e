// The reference content delivered with the database: every code list fills
// its drop-down, the calendar and the contribution rates follow the rules the
// calculation relies on.
#include "db/unFBUtils.h"
#include "shell/Dates.h"
#include "shell/Lists.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

class ReferenceContent : public ::testing::Test {
protected:
    // One connection serves the whole suite, since every test here only reads the delivered data.
    static void SetUpTestSuite()
    {
        home_ = new TestHome;
        home_->Connect();
    }
    static void TearDownTestSuite()
    {
        delete home_;
        home_ = nullptr;
    }
    // Returns the first column of the first row as text. Each caller passes an aggregate or a
    // FIRST 1 query.
    static QString One(const QString& sql)
    {
        auto rows = home_->Db().Select(sql);
        rows->First();
        return rows->Fields(0).AsString();
    }
    static TestHome* home_;
};
TestHome* ReferenceContent::home_ = nullptr;

TEST_F(ReferenceContent, EveryCodeListFillsItsDropDownInOrder)
{
    // LPAD pads numeric codes so that text order follows number order: category 2 becomes "02" and
    // sorts before "10". SIMPLES pads with spaces, which sort before digits, to the same effect.
    const struct {
        const char* list;
        const char* sql;
        int atLeast;
    } lists[] = {
        {"FPAS", "SELECT NU_INSS FROM QDVTBT01_FPAS ORDER BY NU_INSS", 20},
        {"SIMPLES", "SELECT LPAD(NU_SIMPLES, 5, ' ') || ' - ' || DE_SIMPLES, NU_SIMPLES FROM QDVTBT02_TIPO_OPCAO_SIMPLES "
                    "ORDER BY NU_SIMPLES", 5},
        {"CNAE", "SELECT LPAD(NU_IBGE, 7, '0') FROM QDVTBT03_ATIVIDADE_CNAE_NIVEL_5 ORDER BY NU_IBGE", 1300},
        {"categories", "SELECT LPAD(NU_CATEGORIA, 2, '0') || ' - ' || DE_CATEGORIA, NU_CATEGORIA FROM "
                       "QDVTBT04_CATEGORIA_EMPREGADO ORDER BY NU_CATEGORIA", 6},
        {"CBO", "SELECT CO_CBO FROM QDVTBT05_OCUPACAO_NIVEL_4 ORDER BY CO_CBO", 2600},
        {"withdrawal", "SELECT CO_SAQUE || '- ' || DE_SAQUE FROM QDVTBT06_MOTIVO_SAQUE ORDER BY CO_SAQUE", 4},
        {"movement", "SELECT CO_MOVIMENTACAO || ' - ' || DE_MOVIMENTACAO FROM QDVTBT07_TIPO_MOVIMENTACAO WHERE "
                     "CO_MOVIMENTACAO <> 'I6' ORDER BY CO_MOVIMENTACAO", 5},
        {"states", "SELECT SG_UF FROM QDVTBT08_UNIDADE_FEDERACAO ORDER BY SG_UF", 27},
        {"education", "SELECT LPAD(NU_GRAU_INSTRUCAO, 2, '0') || ' - ' || DE_GRAU_INSTRUCAO, NU_GRAU_INSTRUCAO FROM "
                      "QDVTBT09_TIPO_GRAU_INSTRUCAO ORDER BY NU_GRAU_INSTRUCAO", 13},
        {"institutions", "SELECT CO_INSTITUICAO_CNSGTRA || ' - ' || DE_INSTITUICAO_CNSGTRA FROM "
                         "QDVTBT24_INSTITUICAO_CNSGTRA ORDER BY CO_INSTITUICAO_CNSGTRA", 50},
    };
    for (const auto& l : lists) {
        TStringListTarget target;
        FillList(target, QString::fromLatin1(l.sql));
        // atLeast is only a lower bound. The drop-down must keep the query's order, checked
        // against a case-insensitive sort of its own texts.
        EXPECT_GE(target.ItemCount(), l.atLeast) << l.list;
        QStringList sorted = target.Texts();
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(target.Texts(), sorted) << l.list;
    }
}

TEST_F(ReferenceContent, MovementListHidesI6ButTheTableHoldsIt)
{
    TStringListTarget target;
    // The list's own condition leaves I6 out while I5 stays. The COUNT below shows I6 is still one
    // row in the table.
    FillList(target, QStringLiteral("SELECT CO_MOVIMENTACAO FROM QDVTBT07_TIPO_MOVIMENTACAO WHERE CO_MOVIMENTACAO <> 'I6'"));
    EXPECT_FALSE(target.Texts().contains(QStringLiteral("I6")));
    EXPECT_TRUE(target.Texts().contains(QStringLiteral("I5")));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBT07_TIPO_MOVIMENTACAO WHERE CO_MOVIMENTACAO = 'I6'")),
              QStringLiteral("1"));
}

TEST_F(ReferenceContent, EducationLevelsRunFrom01To13)
{
    // "1-13-13" reads as lowest 1, highest 13 and 13 rows.
    EXPECT_EQ(One(QStringLiteral("SELECT MIN(NU_GRAU_INSTRUCAO) || '-' || MAX(NU_GRAU_INSTRUCAO) || '-' || COUNT(*) "
                                 "FROM QDVTBT09_TIPO_GRAU_INSTRUCAO")),
              QStringLiteral("1-13-13"));
}

TEST_F(ReferenceContent, FileTypesThatTheRegistryLooksUp)
{
    // The ordered subquery feeds LIST, and the result must be 3,6,7 with no other file type.
    EXPECT_EQ(One(QStringLiteral("SELECT LIST(NU_ARQUIVO, ',') FROM (SELECT NU_ARQUIVO FROM QDVTBT12_TIPO_ARQUIVO "
                                 "ORDER BY NU_ARQUIVO)")),
              QStringLiteral("3,6,7"));
}

TEST_F(ReferenceContent, CalendarHasWeekdaysWithoutHolidaysFrom1990To2035)
{
    const struct {
        int y, m, d;
        bool business;
    } days[] = {
        {2026, 12, 24, true},  {2026, 12, 25, false},  // Christmas
        {2026, 12, 26, false},                          // Saturday
        {2026, 2, 16, false},  {2026, 2, 17, false},   // carnival: bank holiday
        {2026, 2, 18, true},   {2026, 4, 3, false},    // Good Friday
        {1990, 1, 1, false},   {1990, 1, 2, true},     {2035, 12, 31, true},
    };
    // IsBusinessDay must refuse Christmas, a Saturday, both carnival days, Good Friday and New
    // Year's Day. It must accept ordinary weekdays, including the last day of 2035.
    for (const auto& d : days)
        EXPECT_EQ(IsBusinessDay(TDateTime::FromYmd(d.y, d.m, d.d)), d.business) << d.y << "-" << d.m << "-" << d.d;
    EXPECT_EQ(One(QStringLiteral("SELECT EXTRACT(YEAR FROM MIN(DT_UTIL)) || '-' || EXTRACT(YEAR FROM MAX(DT_UTIL)) "
                                 "FROM QDVTBT15_DIA_UTIL")),
              QStringLiteral("1990-2035"));
    // Firebird's WEEKDAY runs from 0 for Sunday to 6 for Saturday, so a count of 0 means no
    // weekend day is listed as a business day.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBT15_DIA_UTIL WHERE EXTRACT(WEEKDAY FROM DT_UTIL) IN (0, 6)")),
              QStringLiteral("0"));
}

TEST_F(ReferenceContent, ContributionRatesByCategoryAndCompetence)
{
    // The newest row of the category that has started by the competence.
    const auto rate = [](int category, int year, int month) {
        // Competences are compared as year × 100 + month, so February 2003 becomes 200302. The
        // newest row at or before that number is taken.
        return One(QStringLiteral("SELECT FIRST 1 PC_ALIQUOTA FROM QDVTBT14_ALIQUOTA_CALCULO_DPSTO WHERE NU_CATEGORIA = %1 "
                                  "AND AA_COMPETENCIA_ALIQUOTA * 100 + MM_COMPETENCIA_ALIQUOTA <= %2 ORDER BY "
                                  "AA_COMPETENCIA_ALIQUOTA DESC, MM_COMPETENCIA_ALIQUOTA DESC")
                       .arg(category)
                       .arg(year * 100 + month));
    };
    EXPECT_EQ(rate(7, 2026, 1), QStringLiteral("2"));
    // Category 4 changes from 2 to 8 between competences 200301 and 200302.
    EXPECT_EQ(rate(4, 2003, 1), QStringLiteral("2"));
    EXPECT_EQ(rate(4, 2003, 2), QStringLiteral("8"));
    EXPECT_EQ(rate(1, 2026, 1), QStringLiteral("8"));
    EXPECT_EQ(rate(6, 2026, 1), QStringLiteral("8"));
    // Takes the newest category 1 row with no competence limit; it must hold a minimum of 1621.
    EXPECT_EQ(One(QStringLiteral("SELECT FIRST 1 VR_REMUNERACAO_MINIMA FROM QDVTBT14_ALIQUOTA_CALCULO_DPSTO WHERE "
                                 "NU_CATEGORIA = 1 ORDER BY AA_COMPETENCIA_ALIQUOTA DESC, MM_COMPETENCIA_ALIQUOTA DESC")),
              QStringLiteral("1621"));
}

TEST_F(ReferenceContent, SampleIndexesGiveAProRataEditalAndPaymentDates)
{
    // The editais that price the payment dates around the release.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(DISTINCT DT_EDITAL_PRORATA) FROM QDVTBT18_INDICE_PRORATA")),
              QStringLiteral("4"));
    // A count that starts with '0' can only be 0, so these two checks require each table to have
    // rows.
    EXPECT_FALSE(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBT16_INDICE_GUIA_RESCISORIA")).startsWith(QLatin1Char('0')));
    EXPECT_FALSE(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBT17_INDICE_SIMPLIFICADO")).startsWith(QLatin1Char('0')));
}

}  // namespace
