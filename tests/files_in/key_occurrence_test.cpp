// The identification-key occurrence file: checked line by line into findings
// of origin 4, or stored whole into the homologation results under a new
// file number.
#include "KeyOccurrenceLines.h"
#include "db/unFBUtils.h"
#include "files/in/unArqChaveIdentificacao.h"
#include "movement/UnInconsistencia.h"
#include "movement/unHomologacao.h"
#include "shell/unGlobal.h"
#include "support/TestHome.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using namespace key_lines;

// One row of the origin-4 findings table. The defaulted == lets whole expected vectors be
// compared, and PrintTo makes failures readable.
struct Found {
    int message;
    QString recordType;
    int line;
    QString content;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os)
{
    *os << "{" << f.message << ", \"" << f.recordType.toStdString() << "\", " << f.line << ", \""
        << f.content.toStdString() << "\"}";
}

class KeyOccurrence : public ::testing::Test {
protected:
    void SetUp() override { db_ = &home_.Connect(); }

    // Encodes each line as Latin-1, ends it with CRLF, writes it into the home and returns the
    // full path for the loader.
    QString Write(const QStringList& lines, const QString& name = QStringLiteral("OCORRENCIA.ZK"))
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + "\r\n";
        home_.WriteFile(name, bytes);
        return home_.Path(name);
    }

    // Reads only findings with NU_ARQUIVO = 4, in NU_INCONSISTENCIA order, so the vector follows
    // the order in which they were recorded. Record type and content are trimmed before comparing.
    std::vector<Found> Findings()
    {
        std::vector<Found> found;
        auto rows = db_->Select(QStringLiteral("SELECT NU_MENSAGEM, CO_REGISTRO, NU_LINHA_ERRO, DE_CONTEUDO_CAMPO "
                                               "FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 4 ORDER BY "
                                               "NU_INCONSISTENCIA"));
        for (rows->First(); !rows->Eof(); rows->Next())
            found.push_back({rows->Fields(0).AsInteger(), rows->Fields(1).AsString().trimmed(),
                             rows->Fields(2).AsInteger(), rows->Fields(3).AsString().trimmed()});
        return found;
    }

    int Count(const char* table)
    {
        auto rows = db_->Select(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        return rows->Fields(0).AsInteger();
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(KeyOccurrence, StoresTheFileInTheThreeTables)
{
    const QString file = Write({Header(), Employer(2), Worker(3), Worker(4, QStringLiteral("17000000005")),
                                Employer(5, QStringLiteral("00000000000067890")), Worker(6)});
    TArqChaveIdentificacao loader;
    // The date passed to Load is stored as the responsible record's return date.
    ASSERT_TRUE(loader.Load(file, TDateTime::FromYmd(2026, 12, 13))) << loader.LastResult().toStdString();
    EXPECT_TRUE(Findings().empty());
    // The first file stored in an empty register gets the identifier "0".
    EXPECT_EQ(loader.StoredIdentifier(), QStringLiteral("0"));
    EXPECT_EQ(loader.EmployersStored(), 2);
    EXPECT_EQ(loader.WorkersStored(), 3);

    TResponsavelHmlgo responsible;
    ASSERT_TRUE(responsible.LoadAll());
    EXPECT_EQ(responsible.identifier, QStringLiteral("0"));
    EXPECT_EQ(responsible.inscriptionType, 1);
    EXPECT_EQ(responsible.inscription, 11222333000181LL);
    EXPECT_EQ(responsible.name, QStringLiteral("ESCRITORIO CONTABIL"));
    EXPECT_EQ(responsible.returnDate, TDateTime::FromYmd(2026, 12, 13));
    EXPECT_TRUE(responsible.Accepted());
    EXPECT_EQ(responsible.messageCode, QStringLiteral("0000"));
    EXPECT_TRUE(responsible.messageText.startsWith(QStringLiteral("ARQUIVO ACATADO MOTIVO: SEM RESSALVAS")));
    EXPECT_TRUE(responsible.messageText.endsWith(QStringLiteral("FIM")));

    TEmpresaHmlgo& employers = responsible.Employers();
    ASSERT_EQ(employers.RecordCount(), 2);
    ASSERT_TRUE(employers.LocateLine(QStringLiteral("0"), 5));
    EXPECT_EQ(employers.guideIdentifier, 67890);
    EXPECT_EQ(employers.establishment, 1);
    EXPECT_EQ(employers.inscription, 12345678000195LL);
    EXPECT_EQ(employers.name, QStringLiteral("PADARIA BOM PAO LTDA"));
    EXPECT_EQ(employers.messageText, QStringLiteral("GUIA ACATADA"));
    ASSERT_TRUE(employers.LocateLine(QStringLiteral("0"), 2));
    TEmpregadoHmlgo& workers = employers.Workers();
    ASSERT_EQ(workers.RecordCount(), 2);
    ASSERT_TRUE(workers.LocateLine(4));
    EXPECT_EQ(workers.pis, 17000000005LL);
    EXPECT_EQ(workers.guideIdentifier, 12345);
    EXPECT_EQ(workers.employerLine, 2);
    // 2000-02-29 is a real date, since 2000 is a leap year. This shows the default admission field
    // is read as a date.
    EXPECT_EQ(workers.admission, TDateTime::FromYmd(2000, 2, 29));
    EXPECT_EQ(workers.category, 1);
    ASSERT_TRUE(workers.bankWorkerNumber.has_value());
    EXPECT_EQ(*workers.bankWorkerNumber, 12345);
    EXPECT_EQ(workers.name, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(workers.movementCode, QStringLiteral("I1"));
    EXPECT_EQ(workers.movementDate, TDateTime::FromYmd(2026, 11, 30));
    EXPECT_EQ(workers.withdrawalCode, QStringLiteral("01"));
    EXPECT_EQ(workers.key, QStringLiteral("ABCDEFGHIJ1234567890XYZ"));
    EXPECT_EQ(workers.validity, TDateTime::FromYmd(2027, 1, 31));
    EXPECT_EQ(workers.databaseCode, QStringLiteral("BR"));
    EXPECT_EQ(workers.messageText, QStringLiteral("TRABALHADOR ACATADO"));

    // Loaded again: kept a second time, under another number.
    TArqChaveIdentificacao again;
    ASSERT_TRUE(again.Load(file, TDateTime::FromYmd(2026, 12, 14)));
    // A second load of the same file is stored again under a new identifier, doubling each table:
    // 2, 4 and 6 rows.
    EXPECT_NE(again.StoredIdentifier(), QStringLiteral("0"));
    EXPECT_EQ(Count("QDVTBG19_RESPONSAVEL_HMLGO"), 2);
    EXPECT_EQ(Count("QDVTBG20_EMPRESA_HMLGO"), 4);
    EXPECT_EQ(Count("QDVTBG21_EMPREGADO_HMLGO"), 6);
    TEmpregadoHmlgo byPis;
    ASSERT_TRUE(byPis.LoadByPis(QStringLiteral("17000000005")));
    EXPECT_EQ(byPis.RecordCount(), 2);

    // Deleting a file takes its employers and workers with it.
    TransactionGuard transaction(*db_);
    // Deleting file "0" inside the committed transaction leaves exactly the second copy: one file,
    // two employers, three workers.
    TResponsavelHmlgo first;
    ASSERT_TRUE(first.Delete(QStringLiteral("0")));
    transaction.Commit();
    EXPECT_EQ(Count("QDVTBG19_RESPONSAVEL_HMLGO"), 1);
    EXPECT_EQ(Count("QDVTBG20_EMPRESA_HMLGO"), 2);
    EXPECT_EQ(Count("QDVTBG21_EMPREGADO_HMLGO"), 3);
}

TEST_F(KeyOccurrence, DeletingAnEmployerLineTakesItsWorkers)
{
    TArqChaveIdentificacao loader;
    ASSERT_TRUE(loader.Load(Write({Header(), Employer(2), Worker(3), Employer(4), Worker(5), Worker(6)}),
                            TDateTime::FromYmd(2026, 12, 13)));
    TEmpresaHmlgo employers;
    ASSERT_TRUE(employers.Load(loader.StoredIdentifier()));
    TransactionGuard transaction(*db_);
    ASSERT_TRUE(employers.Delete(4));
    transaction.Commit();
    EXPECT_EQ(Count("QDVTBG20_EMPRESA_HMLGO"), 1);
    EXPECT_EQ(Count("QDVTBG21_EMPREGADO_HMLGO"), 1);
}

TEST_F(KeyOccurrence, ABankWorkerNumberBeyond32BitsIsStoredAsNull)
{
    TArqChaveIdentificacao loader;
    // 99999999999 exceeds 2147483647, the largest 32-bit signed value. The load still succeeds,
    // but NU_EMPREGADO is expected to be NULL.
    ASSERT_TRUE(loader.Load(
        Write({Header(), Employer(2),
               Worker(3, QStringLiteral("20000000005"), QStringLiteral("20000229"), QStringLiteral("99999999999"))}),
        TDateTime::FromYmd(2026, 12, 13)));
    auto rows = db_->Select(QStringLiteral("SELECT NU_EMPREGADO FROM QDVTBG21_EMPREGADO_HMLGO"));
    ASSERT_FALSE(rows->IsEmpty());
    EXPECT_TRUE(rows->Fields(0).IsNull());
}

struct BadCase {
    const char* name;
    QStringList lines;
    std::vector<Found> findings;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds GetParam() to the KeyOccurrence fixture, so each case gets its own home and connection.
class KeyOccurrenceBad : public KeyOccurrence, public ::testing::WithParamInterface<BadCase> {};

// Any finding makes the load fail, and all three homologation tables must stay empty. Nothing is
// stored from the lines before the fault.
TEST_P(KeyOccurrenceBad, RecordsFindingsAndStoresNothing)
{
    const BadCase& c = GetParam();
    TArqChaveIdentificacao loader;
    EXPECT_FALSE(loader.Load(Write(c.lines), TDateTime::FromYmd(2026, 12, 13)));
    EXPECT_EQ(Findings(), c.findings);
    EXPECT_EQ(Count("QDVTBG19_RESPONSAVEL_HMLGO"), 0);
    EXPECT_EQ(Count("QDVTBG20_EMPRESA_HMLGO"), 0);
    EXPECT_EQ(Count("QDVTBG21_EMPREGADO_HMLGO"), 0);
}

// Records must be exactly 500 characters: 499 or 501 gives 410 with empty content. The record type
// is the first two characters (00, 10, 40). Some findings carry the raw field value, and others a
// label followed by it.
INSTANTIATE_TEST_SUITE_P(
    Files, KeyOccurrenceBad,
    ::testing::Values(
        BadCase{"a line of type 20",
                {Header(), Employer(2), QStringLiteral("20").leftJustified(500)},
                {{113, "20", 3, "20"}}},
        BadCase{"a line of 499 characters", {Header(), Employer(2), Worker(3).left(499)}, {{410, "40", 3, ""}}},
        BadCase{"a line longer than 500", {Header(), Employer(2) + QStringLiteral("X")}, {{410, "10", 2, ""}}},
        BadCase{"an admission in 1899",
                {Header(), Employer(2), Worker(3, QStringLiteral("20000000005"), QStringLiteral("18991231"))},
                {{43, "40", 3, "18991231"}}},
        BadCase{"an admission that is no date",
                {Header(), Employer(2), Worker(3, QStringLiteral("20000000005"), QStringLiteral("20000230"))},
                {{212, "40", 3, "Data de Admissão: 20000230"}}},
        BadCase{"a guide identifier with a letter",
                {Header(), Employer(2, QStringLiteral("0000000000001234A")), Worker(3)},
                {{11, "10", 2, "Identificador ZOLT: 0000000000001234A"}}},
        BadCase{"a PIS that is no number",
                {Header(), Employer(2), Worker(3, QStringLiteral("2000000000X"))},
                {{11, "40", 3, "PIS/PASEP: 2000000000X"}}},
        BadCase{"an employer inscription with a wrong check digit",
                {Header(), Employer(2, QStringLiteral("00000000000012345"), QStringLiteral("12345678000199"))},
                {{21, "10", 2, "12345678000199"}}},
        BadCase{"a worker name with digits",
                {Header(), Employer(2),
                 Worker(3, QStringLiteral("20000000005"), QStringLiteral("20000229"), QStringLiteral("00000012345"),
                        QStringLiteral("MARIA 2"))},
                {{93, "40", 3, "MARIA 2"}}},
        BadCase{"a worker before any employer line", {Header(), Worker(2), Employer(3)}, {{135, "40", 2, ""}}},
        BadCase{"no header", {Employer(1), Worker(2)}, {{135, "10", 1, ""}}},
        BadCase{"a second header", {Header(), Employer(2), Header()}, {{135, "00", 3, ""}}}));

TEST_F(KeyOccurrence, AMissingOrEmptyFileIsFinding151)
{
    for (const QString& file : {home_.Path(QStringLiteral("NAO_EXISTE.ZK")), Write({}, QStringLiteral("VAZIO.ZK"))}) {
        TArqChaveIdentificacao loader;
        EXPECT_FALSE(loader.Load(file, TDateTime::FromYmd(2026, 12, 13)));
        EXPECT_EQ(Findings(), (std::vector<Found>{{151, "", 0, file.left(70).trimmed()}})) << file.toStdString();
        EXPECT_EQ(loader.LastResult(), QStringLiteral("0151"));
    }
    EXPECT_EQ(Count("QDVTBG19_RESPONSAVEL_HMLGO"), 0);
}

TEST_F(KeyOccurrence, KeepsACopyOfTheLinesWhenAskedTo)
{
    // The flag is set back to "N" right after Load and before any check, so later tests never see
    // "S".
    global::SetGravaArquivo(QStringLiteral("S"));
    TArqChaveIdentificacao loader;
    const bool loaded = loader.Load(Write({Header(), Employer(2), Worker(3)}), TDateTime::FromYmd(2026, 12, 13));
    global::SetGravaArquivo(QStringLiteral("N"));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(home_.ReadText(QStringLiteral("TESTE_OCORRENCIA_CHAVE.txt")), Header() + QStringLiteral("\r\n") +
                                                                                Employer(2) + QStringLiteral("\r\n") +
                                                                                Worker(3) + QStringLiteral("\r\n"));
}

// The command answers --json with "loaded", a worker count and, on refusal, a findings array. A
// worker line cut to 450 characters yields exactly one finding and exit 1.
TEST_F(KeyOccurrence, CliLoadsKeysAndAnswersFindings)
{
    home_.Disconnect();
    const auto run = [&](const QString& file) {
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home_.Path(), QStringLiteral("load"),
                                           QStringLiteral("keys"), file, QStringLiteral("--json")});
        // Waits up to ten minutes for the child command.
        p.waitForFinished(600000);
        return std::pair{p.exitCode(), QJsonDocument::fromJson(p.readAllStandardOutput()).object()};
    };
    const auto [ok, loaded] = run(Write({Header(), Employer(2), Worker(3)}));
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(loaded.value(QStringLiteral("loaded")).toBool());
    EXPECT_EQ(loaded.value(QStringLiteral("workers")).toInt(), 1);
    const auto [bad, refused] = run(Write({Header(), Employer(2), Worker(3).left(450)}, QStringLiteral("CURTO.ZK")));
    EXPECT_EQ(bad, 1);
    EXPECT_FALSE(refused.value(QStringLiteral("loaded")).toBool());
    EXPECT_EQ(refused.value(QStringLiteral("findings")).toArray().size(), 1);
}

} // namespace
