// Splitting of the scripts that build the delivered database.
#include "db/ScriptRunner.h"
#include "shell/Exceptions.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The script hides semicolons in a line comment, in a block comment and in a quoted text that also
// holds a doubled quote and a double dash; only the three real terminators split, so exactly three
// statements come back.
TEST(ScriptRunner, SplitsOnTheTerminatorOutsideQuotesAndComments)
{
    const QString sql = QStringLiteral(
        "-- a comment; with a terminator\n"
        "CREATE TABLE A (X VARCHAR(10));\n"
        "/* block; comment */ INSERT INTO A VALUES ('x;y''--z');\n"
        "INSERT INTO A VALUES ('w')");
    // Each returned statement has lost its terminator, the comments before it and the whitespace
    // around it, and the last one is kept though it has no terminator.
    const QStringList s = script::SplitStatements(sql);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE A (X VARCHAR(10))"));
    EXPECT_EQ(s[1], QStringLiteral("INSERT INTO A VALUES ('x;y''--z')"));
    EXPECT_EQ(s[2], QStringLiteral("INSERT INTO A VALUES ('w')"));
}

TEST(ScriptRunner, SetTermChangesTheTerminatorForBlocks)
{
    const QString sql = QStringLiteral(
        "SET TERM ^ ;\n"
        "EXECUTE BLOCK AS BEGIN INSERT INTO A VALUES (1); INSERT INTO A VALUES (2); END^\n"
        "SET TERM ; ^\n"
        "DELETE FROM A;\n");
    const QStringList s = script::SplitStatements(sql);
    // The two SET TERM lines yield no statement; between them the semicolons inside the block are
    // plain text and only the caret ends it.
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(s[0].startsWith(QStringLiteral("EXECUTE BLOCK")));
    EXPECT_TRUE(s[0].endsWith(QStringLiteral("END")));
    EXPECT_EQ(s[1], QStringLiteral("DELETE FROM A"));
}

TEST(ScriptRunner, CsvFieldsFollowQuotingRules)
{
    // Fields split on semicolons outside double quotes, a doubled quote inside quotes stands for
    // one quote, and a trailing separator yields a last empty field, so four fields come back.
    EXPECT_EQ(script::SplitCsvLine(QStringLiteral("1;\"a;b\";\"say \"\"hi\"\"\";")),
              (QStringList{QStringLiteral("1"), QStringLiteral("a;b"), QStringLiteral("say \"hi\""), QString()}));
}

TEST(ScriptRunner, CsvRowsBecomeInsertsWithNullsForEmptyFields)
{
    const QStringList inserts = script::CsvInserts(
        QStringLiteral("QDVTBT09_TIPO_GRAU_INSTRUCAO"),
        QStringLiteral("# education levels\r\nNU_GRAU_INSTRUCAO;DE_GRAU_INSTRUCAO\r\n1;Analfabeto\r\n\r\n2;\r\n"
                       "3;D'Ávila\n"));
    // The hash comment line, the header line and the blank line give no insert, and CRLF and bare
    // LF endings both end a row, so three data rows give three inserts.
    ASSERT_EQ(inserts.size(), 3);
    EXPECT_EQ(inserts[0], QStringLiteral("INSERT INTO QDVTBT09_TIPO_GRAU_INSTRUCAO (NU_GRAU_INSTRUCAO, "
                                         "DE_GRAU_INSTRUCAO) VALUES ('1', 'Analfabeto')"));
    // An empty field becomes NULL, not an empty text.
    EXPECT_TRUE(inserts[1].endsWith(QStringLiteral("VALUES ('2', NULL)")));
    // A single quote inside a value is doubled in the SQL literal.
    EXPECT_TRUE(inserts[2].endsWith(QStringLiteral("VALUES ('3', 'D''Ávila')")));
}

TEST(ScriptRunner, CsvRowWithTheWrongFieldCountNamesTheLine)
{
    try {
        script::CsvInserts(QStringLiteral("T"), QStringLiteral("A;B\n1;2\n3\n"));
        // Reached only if no Exception is thrown; the third line has one field against a header of
        // two.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("linha 3"))) << e.Message().toStdString();
    }
}

}  // namespace
