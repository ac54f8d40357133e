// The delivered database: its tables and columns, generators and the rules
// the program relies on without writing them itself.
#include "db/unFBUtils.h"
#include "support/TestHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks the database file delivered with the program, opened fresh through TestHome. It compares
// the user tables and columns against the list kept in the source tree. It also checks the on-disk
// settings and character set, the first value of two generators, and the version row. Further
// checks cover a join on a column the database must fill by itself and the exactness of amounts
// and index factors. Column gathers one named column from every row as trimmed text, and most
// checks compare through it.
class DeliveredDatabase : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }
    QStringList Column(const QString& sql, const QString& name)
    {
        QStringList out;
        auto rows = db_->Select(sql);
        for (rows->First(); !rows->Eof(); rows->Next())
            out << rows->FieldByName(name).AsString().trimmed();
        return out;
    }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(DeliveredDatabase, HasExactlyTheListedTablesAndColumns)
{
    QFile list(QStringLiteral(ZOLT_SOURCE_DIR "/src/db/schema/COLUMNS.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the trailing newline and blank lines; each entry reads
    // TABLE.COLUMN, matching the query's concatenation.
    QStringList expected = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& e : expected)
        e = e.trimmed();
    expected.sort();
    // A RDB$SYSTEM_FLAG of 0 or null marks user tables, so the engine's own tables stay out. Both
    // lists are sorted so row order does not matter.
    QStringList actual = Column(QStringLiteral("SELECT TRIM(F.RDB$RELATION_NAME) || '.' || TRIM(F.RDB$FIELD_NAME) AS C "
                                               "FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS R "
                                               "ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME "
                                               "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"),
                                QStringLiteral("C"));
    actual.sort();
    EXPECT_EQ(actual, expected);
}

TEST_F(DeliveredDatabase, WritesThroughToDiskInDialect3)
{
    // A power cut must not lose a committed save: forced writes stay on.
    EXPECT_EQ(Column(QStringLiteral("SELECT MON$FORCED_WRITES || '/' || MON$SQL_DIALECT AS F FROM MON$DATABASE"),
                     QStringLiteral("F")),
              QStringList{QStringLiteral("1/3")});
}

TEST_F(DeliveredDatabase, StoresTextAsWindows1252)
{
    EXPECT_EQ(Column(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME AS CS FROM RDB$DATABASE"), QStringLiteral("CS")),
              QStringList{QStringLiteral("WIN1252")});
}

TEST_F(DeliveredDatabase, GeneratorsCountFromOne)
{
    // GEN_ID with step 1 advances the generator and returns the new value, so a fresh file must
    // give 1 for each.
    for (const QString& g : {QStringLiteral("GEN_QDVTBG18_ARQUIVO_ID"), QStringLiteral("S_QDVTBG19_RESPONSAVEL_HMLGO")})
        EXPECT_EQ(Column(QStringLiteral("SELECT GEN_ID(%1, 1) AS N FROM RDB$DATABASE").arg(g), QStringLiteral("N")),
                  QStringList{QStringLiteral("1")})
            << g.toStdString();
}

TEST_F(DeliveredDatabase, HasAVersionRow)
{
    auto rows = db_->Select(QStringLiteral(
        "SELECT CO_VERSAO_SISTEMA, DT_VERSAO_SISTEMA FROM QDVTBT22_PARAMETRO_SISTEMA ORDER BY DT_VERSAO_SISTEMA DESC"));
    // Rows are ordered newest first, so the row read below is the latest version.
    ASSERT_GE(rows->RecordCount(), 1);
    rows->First();
    // Backups compare against this release and the termination file carries it.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("CO_VERSAO_SISTEMA")).AsString().trimmed(), QStringLiteral("3.3.15"));
    EXPECT_TRUE(rows->FieldByName(QStringLiteral("DT_VERSAO_SISTEMA")).AsDateTime().IsSet());
}

// The program never writes NU_ENVIO_EMPRESA yet joins the sent workers to
// their employer entry on it: the database must fill both sides alike.
TEST_F(DeliveredDatabase, SentEmployerAndWorkerRowsJoinWithoutTheEntryNumber)
{
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                                "NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL) VALUES ('1', 1, 12345678000195, 'EMPRESA')"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                                "NU_INSCRICAO_ENVIO, NU_PIS_ENVIO, NO_EMPREGADO) VALUES ('1', 1, 12345678000195, "
                                "12345678901, 'TRABALHADOR')"));
    // Neither insert wrote NU_ENVIO_EMPRESA, yet the join requires it to match; a single row back
    // shows the database filled both sides alike.
    auto rows = db_->Select(QStringLiteral(
        "SELECT E.NO_EMPREGADO FROM QDVTBG15_ENVIO_EMPRESA P JOIN QDVTBG16_ENVIO_EMPREGADO E "
        "ON E.NU_IDENTIFICADOR_ARQUIVO = P.NU_IDENTIFICADOR_ARQUIVO AND E.NU_TIPO_INSCRICAO_ENVIO = "
        "P.NU_TIPO_INSCRICAO_ENVIO AND E.NU_INSCRICAO_ENVIO = P.NU_INSCRICAO_ENVIO AND E.NU_ENVIO_EMPRESA = "
        "P.NU_ENVIO_EMPRESA"));
    EXPECT_EQ(rows->RecordCount(), 1);
}

TEST_F(DeliveredDatabase, AmountsAndIndexFactorsAreExact)
{
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO) VALUES (1, 1)"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                "NU_CATEGORIA, DT_ADMISSAO_VINCULO) VALUES (1, 1, 12345678901, 1, '2020-01-02')"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_SALDO_RESCISORIO) VALUES (1, 1, 12345678901, 1, "
                                "'2020-01-02', 9999999999.99)"));
    auto rows = db_->Select(QStringLiteral("SELECT VR_SALDO_RESCISORIO FROM QDVTBG06_INFORMACAO_RESCISAO"));
    rows->First();
    // An amount with ten integer digits and two decimals comes back with no rounding.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("VR_SALDO_RESCISORIO")).AsString(), QStringLiteral("9999999999,99"));
    // The table is cleared first so the inserted index row is the only one read back.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT16_INDICE_GUIA_RESCISORIA"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBT16_INDICE_GUIA_RESCISORIA (DT_EDITAL_GUIA, DT_VENCIMENTO, "
                                "DT_RCLTO_INDICE_RESCISORIA, VR_INDICE) VALUES ('2026-12-01', '2026-11-07', "
                                "'2026-12-10', 1.123456789)"));
    auto index = db_->Select(QStringLiteral("SELECT VR_INDICE FROM QDVTBT16_INDICE_GUIA_RESCISORIA"));
    index->First();
    // All nine decimals of the factor survive the round trip exactly.
    EXPECT_EQ(index->FieldByName(QStringLiteral("VR_INDICE")).AsFloat(), 1.123456789);
}

}  // namespace
