// The table-row export: one INSERT statement a line, values written in the
// backup's forms.
#include "db/unFBUtils.h"
#include "files/out/TableExport.h"
#include "support/TestHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so each test has its own home_; db_ points at the
// connection home_ holds and is valid only while home_ lives.
class TableExport : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }
    // A file that cannot be opened fails the test without stopping it and gives back empty bytes,
    // so the comparison that follows fails too.
    QByteArray Read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(TableExport, RowsAsInsertStatements)
{
    // Only some columns are filled, with a doubled quote and an accented letter; the second row is
    // there only to be left out by the filter.
    db_->Execute(QStringLiteral(
        "INSERT INTO QDVTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_GUIA, "
        "NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, SG_UF_GUIA_TOTALIZADORA, DT_RECOLHIMENTO, VR_TOTAL_RECOLHIDO) VALUES "
        "('111', 'ARQ1', 1, 12345678000195, 'D''ÁVILA', 'RJ', '2026-12-10', 12.5)"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO) "
                                "VALUES ('222', 'ARQ2')"));
    const QString path = home_.Path(QStringLiteral("guias.txt"));
    // The second argument is a WHERE condition, so only the ARQ1 row is written.
    ASSERT_TRUE(ExportTableRows(QStringLiteral("QDVTBG08_GUIA_TOTALIZADORA"),
                                QStringLiteral("NU_IDENTIFICADOR_ARQUIVO = 'ARQ1'"), path));
    // Every column comes out in table order, unset ones as NULL; the quote stays doubled, the
    // accented letter is one byte, the date comes back month and day first, and the line ends with
    // a semicolon and CRLF.
    const QByteArray expected =
        "INSERT INTO QDVTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_GUIA, "
        "NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NO_BAIRRO, NO_LOCALIDADE, NU_DDD, NU_TELEFONE, NU_CEP, "
        "SG_UF_GUIA_TOTALIZADORA, NU_FPAS_GUIA, NU_SIMPLES_GUIA, NU_CNAE_GUIA, NU_BANCO, NU_AGENCIA, "
        "DT_RECOLHIMENTO, DT_QUITACAO, DT_PROCESSAMENTO, VR_TOTAL_RECOLHIDO) VALUES ('111', 'ARQ1', 1, "
        "12345678000195, 'D''\xC1VILA', NULL, NULL, NULL, NULL, NULL, NULL, 'RJ', NULL, NULL, NULL, NULL, NULL, "
        "'12/10/2026', NULL, NULL, 12.5);\r\n";
    EXPECT_EQ(Read(path), expected);
}

TEST_F(TableExport, NoRowGivesAnEmptyFile)
{
    const QString path = home_.Path(QStringLiteral("vazio.txt"));
    // An empty condition applies no filter; with no rows the call still succeeds and creates the
    // file.
    ASSERT_TRUE(ExportTableRows(QStringLiteral("QDVTBG08_GUIA_TOTALIZADORA"), QString(), path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(Read(path), QByteArray());
}

TEST_F(TableExport, UnknownTableIsRefused)
{
    const QString path = home_.Path(QStringLiteral("nada.txt"));
    // An unknown table fails before any file is created.
    EXPECT_FALSE(ExportTableRows(QStringLiteral("NO_SUCH_TABLE"), QString(), path));
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
