// The index package: a ZIP built here with libzip, its entries stamped with
// the times their check files name, replaces the four index tables whole;
// any package that does not pass changes nothing.
#include "IndexPackageBuilder.h"
#include "db/unFBUtils.h"
#include "files/in/unImportacaoIndice.h"
#include "shell/unGlobal.h"
#include "support/TestHome.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTime>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace {

using namespace index_package;

// SetUp connects to the database of home_ before each test. db_ is that connection, held by home_,
// and it is used by Tables to read the four index tables.
class IndexPackage : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }

    QString Write(const Package& package, const QString& name = QStringLiteral("IndicesZOLT.zip"))
    {
        // The package is written as a ZIP inside the home folder. The default name is one of the
        // two names IsPackageName accepts.
        const QString path = home_.Path(name);
        WritePackage(path, package);
        return path;
    }

    // What the four tables hold, to tell whether anything changed.
    QString Tables()
    {
        QString text;
        for (const char* sql :
             {"SELECT COUNT(*), MIN(DT_UTIL), MAX(DT_UTIL) FROM QDVTBT15_DIA_UTIL",
              "SELECT COUNT(*), MIN(DT_EDITAL_GUIA), MAX(DT_EDITAL_GUIA) FROM QDVTBT16_INDICE_GUIA_RESCISORIA",
              "SELECT COUNT(*), MIN(DT_EDITAL_SIMPLIFICADO), MAX(DT_EDITAL_SIMPLIFICADO) FROM "
              "QDVTBT17_INDICE_SIMPLIFICADO",
              "SELECT COUNT(*), MIN(DT_EDITAL_PRORATA), MAX(DT_EDITAL_PRORATA) FROM QDVTBT18_INDICE_PRORATA"}) {
            auto rows = db_->Select(QLatin1String(sql));
            // Each table adds one line with its row count and the smallest and largest date.
            // Comparing the whole text before and after an import shows whether any table changed.
            text += rows->Fields(0).AsString() + QLatin1Char(' ') + rows->Fields(1).AsString() + QLatin1Char(' ') +
                    rows->Fields(2).AsString() + QLatin1Char('\n');
        }
        return text;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST(IndexCheckNumber, FollowsTheStampOfTheDataFile)
{
    // kStamp gives 48604, and a stamp one minute later gives 48605. The number follows the minute
    // of the stamp, not just the day.
    EXPECT_EQ(indexpackage::CheckNumber(kStamp), 48604);
    // 31/07/2029 23:59: d = 3,1,0,7,2,9 and t = 5,9,2,3.
    EXPECT_EQ(indexpackage::CheckNumber(QDateTime(QDate(2029, 7, 31), QTime(23, 59))),
              3 * 0 * 7 + 1 * 8 * 59049 + 3 + 4 * 729 * 32);
    // One minute later the number changes: 10:31 gives t = 3,1,1,0.
    EXPECT_EQ(indexpackage::CheckNumber(QDateTime(QDate(2023, 12, 25), QTime(10, 31))), 48605);
}

TEST(IndexPackageName, IsOneOfTheTwoPublishedNames)
{
    // Only the file name counts, not the folder. "indiceszolt.zip" differs from "IndicesZOLT.zip"
    // only in case, and it is refused.
    EXPECT_TRUE(indexpackage::IsPackageName(QStringLiteral("/x/IndicesZOLT.zip")));
    EXPECT_TRUE(indexpackage::IsPackageName(QStringLiteral("/x/ind_zolt.zip")));
    EXPECT_FALSE(indexpackage::IsPackageName(QStringLiteral("/x/indiceszolt.zip")));
    EXPECT_FALSE(indexpackage::IsPackageName(QStringLiteral("/x/Indices.zip")));
}

TEST(IndexDataLine, OnlyAnInsertOfLiteralsIntoItsOwnTable)
{
    const QString t = QStringLiteral("QDVTBT15_DIA_UTIL");
    const struct {
        const char* line;
        bool accepted;
    } cases[] = {
        {"INSERT INTO QDVTBT15_DIA_UTIL (DT_UTIL) VALUES ('2027-03-01');", true},
        {"  insert  into qdvtbt15_dia_util values ( '2027-03-01' ) ", true},
        {"INSERT INTO QDVTBT15_DIA_UTIL VALUES (TIMESTAMP '2027-03-01 00:00', NULL, -1.5, 'it''s')", true},
        {"DROP TABLE QDVTBT15_DIA_UTIL", false},
        {"INSERT INTO QDVTBG02_EMPRESA (NU_INSCRICAO) VALUES (1)", false},
        {"INSERT INTO QDVTBT15_DIA_UTIL VALUES ('2027-03-01'); DELETE FROM QDVTBG02_EMPRESA", false},
        {"INSERT INTO QDVTBT15_DIA_UTIL SELECT DT_UTIL FROM QDVTBT15_DIA_UTIL", false},
        {"INSERT INTO QDVTBT15_DIA_UTIL VALUES ((SELECT MAX(DT_UTIL) FROM QDVTBT15_DIA_UTIL))", false},
        {"INSERT INTO QDVTBT15_DIA_UTIL VALUES ('2027-03-01') RETURNING DT_UTIL", false},
        {"INSERT INTO QDVTBT15_DIA_UTIL VALUES ('2027-03-01", false},
        {"INSERT INTO QDVTBT15_DIA_UTIL_X VALUES ('2027-03-01')", false},
        {"UPDATE QDVTBT15_DIA_UTIL SET DT_UTIL = NULL", false},
        {"INSERT INTO QDVTBT15_DIA_UTIL VALUES (1 + 1)", false},
    };
    // Case, extra spaces, a missing column list, a trailing semicolon, and the literals TIMESTAMP,
    // NULL, negative numbers and doubled quotes are accepted. A second statement, a SELECT or
    // subquery, RETURNING, an unclosed quote, an expression, or a table whose name only begins
    // with the given one is refused.
    for (const auto& c : cases)
        EXPECT_EQ(indexpackage::IsInsertInto(QLatin1String(c.line), t), c.accepted) << c.line;
}

TEST_F(IndexPackage, ReplacesTheFourTablesAndReloadsTheProRataEdital)
{
    ASSERT_NE(Tables(), QString());
    TImportacaoIndice import;
    int refreshed = 0;
    import.SetRefresh([&] { ++refreshed;
});
ASSERT_TRUE(import.Import(Write(SoundPackage()))) << import.Reason().toStdString();
EXPECT_EQ(import.ResultCode(), QString());
// The seven rows are the 3 + 1 + 2 + 1 shown by Tables afterwards. An empty result code means
// success.
EXPECT_EQ(import.RowsInserted(), 7);
EXPECT_EQ(refreshed, 1);
EXPECT_EQ(Tables(), QStringLiteral("3 01/03/2027 03/03/2027\n1 01/03/2027 01/03/2027\n"
                                   "2 01/03/2027 01/03/2027\n1 01/03/2027 01/03/2027\n"));
EXPECT_EQ(global::ProRataEditalDate(), TDateTime::FromYmd(2027, 3, 1));
} // namespace

TEST_F(IndexPackage, IsImportedUnderTheOtherNameAndFromAFolderOfThePackage)
{
    Package p;
    // Every entry is lower-cased and put under a folder, and the package is named in upper case.
    // Entries are still found, whatever their case or folder.
    for (auto& [name, entry] : SoundPackage())
        p[QStringLiteral("indices/") + name.toLower()] = entry;
    TImportacaoIndice import;
    EXPECT_TRUE(import.Import(Write(p, QStringLiteral("IND_ZOLT.ZIP")))) << import.Reason().toStdString();
}

struct BadPackage {
    const char* name;
    // spoil takes a sound package and breaks exactly one thing in it, so each refusal has a single
    // cause.
    std::function<void(Package&)> spoil;
};

// This lets gtest show each parameter by its name when a case fails.
void PrintTo(const BadPackage& c, std::ostream* os)
{
    *os << c.name;
}

class IndexPackageRefused : public IndexPackage, public ::testing::WithParamInterface<BadPackage> {};

TEST_P(IndexPackageRefused, Is0192AndChangesNothing)
{
    // The edital date is loaded from the tables first. That way, the date compared afterwards is
    // the one the tables held before the import.
    global::LoadProRataEditalDate();
    const QString before = Tables();
    const TDateTime edital = global::ProRataEditalDate();
    Package p = SoundPackage();
    GetParam().spoil(p);
    TImportacaoIndice import;
    EXPECT_FALSE(import.Import(Write(p)));
    EXPECT_EQ(import.ResultCode(), QStringLiteral("0192"));
    EXPECT_FALSE(import.Reason().isEmpty());
    EXPECT_EQ(Tables(), before);
    EXPECT_EQ(global::ProRataEditalDate(), edital);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, IndexPackageRefused,
    ::testing::Values(
        BadPackage{"seven entries", [](Package& p) { p.erase(QStringLiteral("PRORATA.001")); }},
        BadPackage{"nine entries", [](Package& p) { p[QStringLiteral("LEIAME")] = {"x"}; }},
        BadPackage{"an unknown entry name",
                   [](Package& p) {
                       // The entry is renamed but its content is kept, so the package still has
                       // eight entries and only the name is wrong.
                       p[QStringLiteral("PRORATA.002")] = p[QStringLiteral("PRORATA.001")];
                       p.erase(QStringLiteral("PRORATA.001"));
                   }},
        BadPackage{"a data file named twice",
                   [](Package& p) {
                       // A second DIAUTIL is added under a folder and PRORATA.001 is removed to
                       // keep eight entries, so only the repeated name is wrong.
                       p[QStringLiteral("x/DIAUTIL")] = p[QStringLiteral("DIAUTIL")];
                       p.erase(QStringLiteral("PRORATA.001"));
                   }},
        BadPackage{"a data file touched after packaging",
                   [](Package& p) { p[QStringLiteral("SIMPLIFICADO")].stamp = kStamp.addSecs(60); }},
        BadPackage{"a check file that is not a number",
                   [](Package& p) { p[QStringLiteral("PRORATA.001")] = {"4860A"}; }},
        BadPackage{"an empty check file", [](Package& p) { p[QStringLiteral("DIAUTIL.001")] = {""}; }},
        BadPackage{"an encrypted entry", [](Package& p) { p[QStringLiteral("GUIARESCISORIA")].encrypted = true; }},
        BadPackage{"a DROP TABLE line",
                   [](Package& p) { p[QStringLiteral("PRORATA")].content += "DROP TABLE QDVTBG02_EMPRESA\r\n"; }},
        BadPackage{"an insert into another table",
                   [](Package& p) {
                       p[QStringLiteral("DIAUTIL")].content +=
                           "INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA) VALUES "
                           "('2030-01-01', '2030-01-10')\r\n";
                   }},
        BadPackage{"a line the engine refuses (a row twice)", [](Package& p) {
                       // This line passes IsInsertInto, but it inserts the same 2027-03-01
                       // pro-rata row that the sound package already holds, so the database
                       // refuses it. The lines inserted before it must not remain.
                       p[QStringLiteral("PRORATA")].content +=
                           "INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                           "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2027-03-01', '2027-03-10', 1, "
                           "1, 1)\r\n";
                   }}));

TEST_F(IndexPackage, ACorruptOrTruncatedZipIsRefused)
{
    const QString before = Tables();
    const QString path = Write(SoundPackage());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // Half a valid ZIP, a local-header signature followed by text, and an empty file are each
    // written over the same path. Each must be refused with 0192.
    for (const QByteArray& bytes : {whole.left(whole.size() / 2), QByteArray("PK\x03\x04 not a zip"), QByteArray()}) {
        home_.WriteFile(QStringLiteral("IndicesZOLT.zip"), bytes);
        TImportacaoIndice import;
        EXPECT_FALSE(import.Import(path));
        EXPECT_EQ(import.ResultCode(), QStringLiteral("0192"));
    }
    TImportacaoIndice missing;
    // A path in a folder that does not exist is refused with the same code. After all the
    // failures, the tables are what they were before.
    EXPECT_FALSE(missing.Import(home_.Path(QStringLiteral("NADA/IndicesZOLT.zip"))));
    EXPECT_EQ(missing.ResultCode(), QStringLiteral("0192"));
    EXPECT_EQ(Tables(), before);
}

TEST_F(IndexPackage, CliLoadsIndexesAndRefusesWithTI0192)
{
    // The connection is closed so that the separate CLI process is the one that uses the database
    // while it runs.
    home_.Disconnect();
    const auto run = [&](const QString& file) {
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI),
                {QStringLiteral("--home"), home_.Path(), QStringLiteral("load"), QStringLiteral("indexes"), file});
        p.waitForFinished(600000);
        // The exit code and standard error are returned. A refused package must name TI0192 on
        // standard error.
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    Package bad = SoundPackage();
    bad[QStringLiteral("PRORATA")].content += "DROP TABLE QDVTBG02_EMPRESA\r\n";
    const auto [refused, message] = run(Write(bad));
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(message.contains(QStringLiteral("TI0192"))) << message.toStdString();
    EXPECT_EQ(run(Write(SoundPackage())).first, 0);
    // "outro.zip" is not one of the package names and was never written, and the CLI answers it
    // with exit code 2.
    EXPECT_EQ(run(home_.Path(QStringLiteral("outro.zip"))).first, 2);
    db_ = &home_.Connect();
    // After reconnecting, the day table holds the three days of the sound package, which shows the
    // second run replaced it.
    EXPECT_TRUE(Tables().startsWith(QStringLiteral("3 01/03/2027 03/03/2027\n")));
}

} // namespace
