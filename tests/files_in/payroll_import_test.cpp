// The payroll file "ZOLT.RE": its passes with their findings (origin 1) on
// files laid out here by hand, field by field, from the record tables of
// the file; and the import that writes a sound file into the register in one
// transaction, or nothing at all.
#include "PayrollLines.h"
#include "db/unFBUtils.h"
#include "files/in/unArqFolha.h"
#include "register/RegisterTree.h"
#include "shell/LongOperation.h"
#include "support/TestHome.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace payroll_lines;

// ------------------------------------------------------------------ fixture

// A finding as recorded: line and message number.
struct Found {
    // The 1-based line of the file a finding is about; the tests expect 0 for findings about the
    // whole file, such as an empty, short or unreadable one.
    int line;
    // Message number as stored in NU_MENSAGEM, compared as a plain integer.
    int message;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of findings, member by member
    // and in order.
    bool operator==(const Found&) const = default;
};

// Google Test calls this overload to print a Found in failure messages, so a mismatch shows as
// {line, message}.
void PrintTo(const Found& f, std::ostream* os)
{
    *os << "{" << f.line << ", " << f.message << "}";
}

// The tables whose row counts stand for the register. The findings table QDVTBG18 is not among
// them, so findings recorded by a refused file leave this snapshot unchanged.
const char* const kRegisterTables[] = {
    "QDVTBG01_ABERTURA_RECOLHIMENTO",
    "QDVTBG02_EMPRESA",
    "QDVTBG03_EMPREGADO",
    "QDVTBG04_VINCULO_EMPREGATICIO",
    "QDVTBG05_ALTERACAO_CADASTRAL",
    "QDVTBG06_INFORMACAO_RESCISAO",
    "QDVTBG07_COMPLEMENTO_SALDO",
    "QDVTBG10_CONTA_EMPREGADO_KAVO",
    "QDVTBG22_EMPREGADO_CNSGTRA",
    "QDVTBG30_REPOSICAO_VAGA",
};

// Each test connects through home_ and clears the tree from Arvore() before and after. The entry
// count checked after an import then holds only what that test's import built.
class PayrollImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the address of the connection returned by home_. home_ is declared before db_, and
        // every query in the tests goes through this pointer.
        db_ = &home_.Connect();
        Arvore().Clear();
    }
    void TearDown() override { Arvore().Clear(); }

    // Encodes each line as Latin-1 and ends every line, the last included, with lineEnd (CRLF
    // unless given). The result always goes to the same name, ZOLT.RE. A letter such as É stays
    // one byte, which the Windows-1252 case relies on.
    QString Write(const QStringList& lines, const char* lineEnd = "\r\n")
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + lineEnd;
        home_.WriteFile(QStringLiteral("ZOLT.RE"), bytes);
        return home_.Path(QStringLiteral("ZOLT.RE"));
    }

    // A new TArqFolha for each call, kept in file_ so that Records, Counts, LastResult and
    // FindingCount can be read after the call returns; the return value is the import's success.
    bool Import(const QString& path)
    {
        file_ = std::make_unique<TArqFolha>();
        file_->fileName = path;
        return file_->Import();
    }

    // Reads only the findings of file number 1, in NU_INCONSISTENCIA order, which is the order
    // they were recorded. The expected vectors in the fault cases depend on this order.
    std::vector<Found> Findings()
    {
        std::vector<Found> found;
        auto rows = db_->Select(QStringLiteral("SELECT NU_LINHA_ERRO, NU_MENSAGEM FROM QDVTBG18_INCONSISTENCIA_ARQUIVO "
                                               "WHERE NU_ARQUIVO = 1 ORDER BY NU_INCONSISTENCIA"));
        for (rows->First(); !rows->Eof(); rows->Next())
            found.push_back({rows->Fields(0).AsInteger(), rows->Fields(1).AsInteger()});
        return found;
    }

    // One COUNT(*) per table, in kRegisterTables order, so two snapshots compare element by
    // element.
    std::vector<int> RowCounts()
    {
        std::vector<int> counts;
        for (const char* table : kRegisterTables) {
            auto rows = db_->Select(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
            rows->First();
            counts.push_back(rows->Fields(0).AsInteger());
        }
        return counts;
    }

    // Returns only the first row, each field trimmed so that padded values compare with plain
    // strings. A query with no rows gives an empty list, which differs from any expected row.
    QStringList Row(const QString& sql)
    {
        auto rows = db_->Select(sql);
        QStringList values;
        if (rows->IsEmpty())
            return values;
        rows->First();
        for (int i = 0; i < rows->FieldCount(); ++i)
            values << rows->Fields(i).AsString().trimmed();
        return values;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    std::unique_ptr<TArqFolha> file_;
};

// ------------------------------------------------------------------ layouts

TEST_F(PayrollImport, EveryLayoutFitsItsLineAndEndsWithTheMark)
{
    // Each of the seven record types must have a layout with no reported problem and a width of
    // 360. Its "end" field must start at column 360, so the mark is the last character of a line.
    for (const char* type : {"00", "10", "40", "43", "44", "45", "90"}) {
        const record::TLayout* layout = TArqFolha::LayoutOf(QLatin1String(type));
        ASSERT_NE(layout, nullptr) << type;
        EXPECT_TRUE(record::LayoutProblems(*layout).isEmpty())
            << type << ": " << record::LayoutProblems(*layout).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(layout->width, 360) << type;
        const record::TField* end = layout->Find(QStringLiteral("end"));
        ASSERT_NE(end, nullptr) << type;
        EXPECT_EQ(end->first, 360);
    }
    // Types with no layout, such as 42, give null; this is what lets a line of an unknown type be
    // refused.
    EXPECT_EQ(TArqFolha::LayoutOf(QStringLiteral("42")), nullptr);
}

TEST_F(PayrollImport, AWorkerLineReadsItsFieldsAtTheirPositions)
{
    // The defaults build the file's first worker; only alimony as a percentage is set. A
    // percentage of 3000 with two implied decimals reads back as 30.00.
    WorkerFields w;
    w.pension = QStringLiteral("P");
    w.percentage = 3000;
    // Parse picks the layout from the line's own record type and returns an empty result when it
    // cannot read the line, hence the ASSERT before the fields are used.
    const auto r = TArqFolha::Parse(Worker(w));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Raw(QStringLiteral("pis")), kPis1);
    EXPECT_EQ(r->Date(QStringLiteral("admission")), TDateTime::FromYmd(2015, 3, 2));
    EXPECT_EQ(r->Text(QStringLiteral("name")), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(r->Date(QStringLiteral("birthDate")), TDateTime::FromYmd(1980, 5, 10));
    EXPECT_EQ(r->Text(QStringLiteral("cbo")), QStringLiteral("411005"));
    EXPECT_EQ(r->Text(QStringLiteral("movementCode")), QStringLiteral("I1"));
    EXPECT_DOUBLE_EQ(r->Amount(QStringLiteral("terminationRemuneration")), 3100.00);
    EXPECT_DOUBLE_EQ(r->Amount(QStringLiteral("noticeValue")), 3200.00);
    EXPECT_DOUBLE_EQ(r->Amount(QStringLiteral("pensionPercentage")), 30.00);
    EXPECT_DOUBLE_EQ(r->Amount(QStringLiteral("balance")), 5000.00);
    // A line built by Worker carries a valid end mark at column 360.
    EXPECT_TRUE(r->Valid(QStringLiteral("end")));
}

// ------------------------------------------------------------------ sound file

TEST_F(PayrollImport, ASoundFilePassesEveryCheck)
{
    // Snapshot taken before the import; comparing with NE only shows that something was written,
    // and the register test checks exact rows.
    const std::vector<int> before = RowCounts();
    ASSERT_TRUE(Import(Write(SoundFile()))) << file_->LastResult().toStdString();
    EXPECT_TRUE(Findings().empty());
    EXPECT_NE(RowCounts(), before);
    const TArrRegRegistro& r = file_->Records();
    // Seven records, one per line of the sound file: header, employer, first worker, its 43 and 44
    // complements, second worker, trailer.
    ASSERT_EQ(r.size(), 7u);
    // The header's record carries the responsible party's inscription and name.
    EXPECT_EQ(r[0].inscription, kResponsible);
    EXPECT_EQ(r[0].name, QStringLiteral("ESCRITORIO CONTABIL TESTE"));
    // The 43 complement's record carries the employer name of the last 10 line and the worker name
    // of the last 40 line before it.
    EXPECT_EQ(r[3].recordType, QStringLiteral("43"));
    EXPECT_EQ(r[3].name, QStringLiteral("COMERCIO DE TESTE LTDA"));
    EXPECT_EQ(r[3].workerName, QStringLiteral("MARIA DA SILVA"));
    // The birth date stays text in the line's DDMMYYYY form.
    EXPECT_EQ(r[3].birthDate, QStringLiteral("10051980"));
    EXPECT_EQ(r[5].pis, kPis2);
    EXPECT_EQ(r[5].movementCode, QStringLiteral("I1"));
}

// ------------------------------------------------------------------ faulty files

// A faulty file: the sound file changed, and the findings (line, message)
// it must give, in the order recorded. Nothing of it may reach the register.
struct FaultCase {
    // Label printed in test output by the PrintTo overload below.
    const char* what;
    // Builds the file's lines when the test runs, so each case starts again from the sound file.
    std::function<QStringList()> lines;
    // Findings in recorded order; their count must also equal FindingCount.
    std::vector<Found> expected;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.what;
}

// Copies the sound file and applies one change, so each case differs from a file known to pass in
// one place only.
QStringList Changed(const std::function<void(QStringList&)>& change)
{
    QStringList lines = SoundFile();
    change(lines);
    return lines;
}

// The sound file's line n (1-based) with its characters from `first` on
// replaced.
std::function<QStringList()> Patched(int n, int first, const QString& text)
{
    // The outer lambda copies n, first and text, so it outlives this call. Example: Patched(3,
    // 360, " ") blanks the 0-based character 359 of the third line, which is the worker's end
    // mark.
    return [=] { return Changed([&](QStringList& l) { l[n - 1].replace(first - 1, text.size(), text); }); };
}

// Joins the fixture to the case parameter; each instantiation below adds a named group of cases.
class PayrollFaults : public PayrollImport, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PayrollFaults, RecordEveryFindingAndWriteNothing)
{
    const FaultCase& c = GetParam();
    const std::vector<int> before = RowCounts();
    // Every case must be refused and leave the register's row counts as they were.
    EXPECT_FALSE(Import(Write(c.lines())));
    EXPECT_EQ(Findings(), c.expected);
    EXPECT_EQ(RowCounts(), before);
    // The count the object keeps must agree with the rows it recorded.
    EXPECT_EQ(file_->FindingCount(), static_cast<int>(c.expected.size()));
}

// Fields of the sound file's second worker: the second PIS, its name, and a balance of 0.
WorkerFields SecondWorker()
{
    WorkerFields w;
    w.pis = kPis2;
    w.name = QStringLiteral("JOSE DE SOUZA");
    w.balance = 0;
    return w;
}

INSTANTIATE_TEST_SUITE_P(
    Structure, PayrollFaults,
    ::testing::Values(
        FaultCase{"three lines",
                  [] {
                      return QStringList{Header(), Employer(), Worker()};
                  },
                  {{0, 385}}},
        FaultCase{"no lines", [] { return QStringList{}; }, {{0, 385}}},
        FaultCase{"four lines without a trailer",
                  [] {
                      // Having four lines is not enough; without a closing 90 the file gets the
                      // same whole-file finding as a three-line file.
                      return QStringList{Header(), Employer(), Worker(), Worker(SecondWorker())};
                  },
                  {{0, 385}}},
        FaultCase{"record type 50",
                  [] { return Changed([](QStringList& l) {
                           // Inserting at index 5 makes the new line the sixth, just before the
                           // second worker; it is flagged there with 113 because no layout exists
                           // for type 50.
                           l.insert(5, Line({{1, "50"}}));
                       }); },
                  {{6, 113}}},
        FaultCase{"43 directly after a 10",
                  [] {
                      // The 43 follows the second 10 with no 40 between them, so the fault is
                      // recorded at the 43's own line, the fifth.
                      return QStringList{Header(),
                                         Employer(),
                                         Worker(),
                                         Employer(kEmployerB),
                                         Complement(QStringLiteral("43"), {{"202301", 300000}}),
                                         Trailer()};
                  },
                  {{5, 135}}},
        FaultCase{"10 directly before the 90",
                  [] { return Changed([](QStringList& l) { l.insert(6, Employer(kEmployerB)); }); },
                  {{8, 135}}},
        FaultCase{
            "a record after the 90",
            [] { return QStringList{Header(), Employer(), Worker(), Trailer(), Worker(SecondWorker()), Trailer()}; },
            {{4, 135}}},
        FaultCase{"a second 00", [] { return Changed([](QStringList& l) { l.insert(6, Header()); }); }, {{7, 135}}},
        // A Unicode byte-order mark read as Windows-1252 hides the header.
        FaultCase{"a UTF-8 byte-order mark",
                  [] { return Changed([](QStringList& l) { l[0].prepend(QStringLiteral("\u00EF\u00BB\u00BF")); }); },
                  {{0, 385}}}));

INSTANTIATE_TEST_SUITE_P(
    OrderAndKeys, PayrollFaults,
    ::testing::Values(FaultCase{"the same employer twice",
                                [] { return Changed([](QStringList& l) { l.insert(5, Employer()); }); },
                                {{6, 386}}},
                      FaultCase{"employers out of order",
                                [] {
                                    // Employer B is written before A, each with its own worker;
                                    // the fourth line, the 10 of A, gets 232.
                                    WorkerFields b;
                                    b.inscription = kEmployerB;
                                    return QStringList{Header(), Employer(kEmployerB), Worker(b), Employer(), Worker(),
                                                       Trailer()};
                                },
                                {{4, 232}}},
                      FaultCase{
                          "workers out of PIS order",
                          [] {
                              // The same message, 232, covers workers whose PIS is out of order.
                              return QStringList{Header(), Employer(), Worker(SecondWorker()), Worker(), Trailer()};
                          },
                          {{4, 232}}},
                      FaultCase{"same PIS with an earlier admission",
                                [] {
                                    // With equal PIS, an earlier admission date after a later one
                                    // also gets 232, so the order of workers includes the
                                    // admission date after the PIS.
                                    WorkerFields earlier;
                                    earlier.admission = QStringLiteral("01022015");
                                    return QStringList{Header(), Employer(), Worker(), Worker(earlier), Trailer()};
                                },
                                {{4, 232}}},
                      FaultCase{"a worker repeated",
                                [] {
                                    // An identical worker line gets 359, not the order message
                                    // 232.
                                    return QStringList{Header(), Employer(), Worker(), Worker(), Trailer()};
                                },
                                {{4, 359}}},
                      FaultCase{"a worker of another employer",
                                [] {
                                    // The worker's inscription names B under A's 10 line, so the
                                    // worker line itself, the third, gets 349.
                                    WorkerFields other;
                                    other.inscription = kEmployerB;
                                    return QStringList{Header(), Employer(), Worker(other), Trailer()};
                                },
                                {{3, 349}}},
                      FaultCase{"a complement of another PIS",
                                [] {
                                    // A 43 carrying the second PIS under the first worker's 40
                                    // line gets the same mismatch message, 349, at the fourth
                                    // line.
                                    return Changed([](QStringList& l) {
                                        l[3] = Complement(QStringLiteral("43"), {{"202301", 300000}}, kPis2);
                                    });
                                },
                                {{4, 349}}}));

INSTANTIATE_TEST_SUITE_P(
    Fields, PayrollFaults,
    ::testing::Values(
        FaultCase{"remittance type 1",
                  [] {
                      // Header takes the collection date as DDMMYYYY and then the remittance type;
                      // the date here matches the one the sound file stores.
                      return Changed(
                          [](QStringList& l) { l[0] = Header(QStringLiteral("15122026"), QStringLiteral("1")); });
                  },
                  {{1, 131}}},
        FaultCase{"collection date after the window",
                  [] { return Changed([](QStringList& l) { l[0] = Header(QStringLiteral("10012027")); }); },
                  {{1, 201}}},
        FaultCase{"collection date on a Saturday in the window",
                  [] { return Changed([](QStringList& l) { l[0] = Header(QStringLiteral("09012027")); }); },
                  {{1, 397}}},
        FaultCase{"no collection date",
                  [] { return Changed([](QStringList& l) { l[0] = Header(QStringLiteral("00000000")); }); },
                  {{1, 62}}},
        FaultCase{"collection date 31/02",
                  [] { return Changed([](QStringList& l) { l[0] = Header(QStringLiteral("31022027")); }); },
                  {{1, 63}}},
        FaultCase{"header filler not blank", Patched(1, 10, QStringLiteral("X")), {{1, 9}}},
        FaultCase{"employer zeros not zeros", Patched(2, 20, QStringLiteral("1")), {{2, 13}}},
        FaultCase{"CNAE not a number", Patched(2, 206, QStringLiteral("01A1301")), {{2, 11}}},
        FaultCase{"worker line without its mark", Patched(3, 360, QStringLiteral(" ")), {{3, 211}}},
        FaultCase{"worker filler not blank", Patched(3, 330, QStringLiteral("X")), {{3, 9}}},
        FaultCase{"weekly hours not a number", Patched(3, 147, QStringLiteral("4X")), {{3, 11}}},
        FaultCase{"birth date 30/02", Patched(3, 139, QStringLiteral("30021980")), {{3, 212}}},
        // Windows-1252 is read as it is: one byte a letter, the line keeps its
        // width, and the name rule judges the letter.
        FaultCase{"an accented worker name in Windows-1252",
                  [] {
                      // The name is replaced on the sixth line only, and all other lines stay as
                      // in the sound file.
                      return Changed([](QStringList& l) {
                          WorkerFields w = SecondWorker();
                          w.name = QStringLiteral("JOS\u00C9 DE SOUZA");
                          l[5] = Worker(w);
                      });
                  },
                  {{6, 93}}},
        FaultCase{"trailer marker not nines", Patched(7, 20, QStringLiteral("8")), {{7, 10}}},
        FaultCase{"percentage alimony with a value",
                  [] {
                      return Changed([](QStringList& l) {
                          WorkerFields w = SecondWorker();
                          w.pension = QStringLiteral("P");
                          w.percentage = 3000;
                          w.pensionValue = 10000;
                          l[5] = Worker(w);
                      });
                  },
                  {{6, 334}}},
        FaultCase{"no alimony with a percentage",
                  [] {
                      return Changed([](QStringList& l) {
                          WorkerFields w = SecondWorker();
                          w.pension = QStringLiteral("N");
                          w.percentage = 3000;
                          l[5] = Worker(w);
                      });
                  },
                  {{6, 335}}}));

INSTANTIATE_TEST_SUITE_P(Identifiers, PayrollFaults,
                         ::testing::Values(FaultCase{"PIS check digit wrong",
                                                     [] {
                                                         return Changed([](QStringList& l) {
                                                             WorkerFields w = SecondWorker();
                                                             // Differs from the valid second PIS only in its last
                                                             // digit, so only the check digit fails, giving 109.
                                                             w.pis = QStringLiteral("20000000006");
                                                             l[5] = Worker(w);
                                                         });
                                                     },
                                                     {{6, 109}}},
                                           FaultCase{"admission before 1900",
                                                     [] {
                                                         return Changed([](QStringList& l) {
                                                             WorkerFields w = SecondWorker();
                                                             // An admission before 1900 gets 43.
                                                             w.admission = QStringLiteral("01011899");
                                                             l[5] = Worker(w);
                                                         });
                                                     },
                                                     {{6, 43}}},
                                           FaultCase{"category not a number",
                                                     [] {
                                                         return Changed([](QStringList& l) {
                                                             WorkerFields w = SecondWorker();
                                                             // A category with a letter gets the general
                                                             // not-a-number message, 11.
                                                             w.category = QStringLiteral("0A");
                                                             l[5] = Worker(w);
                                                         });
                                                     },
                                                     {{6, 11}}}));

INSTANTIATE_TEST_SUITE_P(
    Complements, PayrollFaults,
    ::testing::Values(
        FaultCase{"a gap before the second pair",
                  [] {
                      return Changed([](QStringList& l) {
                          // Pairs are competence (YYYYMM) and value. An empty pair followed by a
                          // filled one gets 361; no pair at all gets 360 instead.
                          l[3] = Complement(QStringLiteral("43"), {{"000000", 0}, {"202301", 300000}});
                      });
                  },
                  {{4, 361}}},
        FaultCase{"every pair empty",
                  [] { return Changed([](QStringList& l) { l[3] = Complement(QStringLiteral("43"), {}); }); },
                  {{4, 360}}},
        FaultCase{"the same competence twice in one record",
                  [] {
                      return Changed([](QStringList& l) {
                          // The same competence twice within one record gets 292; the same
                          // competence across a 43 and a 44 is accepted, as a later test shows.
                          l[3] = Complement(QStringLiteral("43"), {{"202301", 300000}, {"202301", 300000}});
                      });
                  },
                  {{4, 292}}},
        FaultCase{"a complement filler not zeros", Patched(4, 18, QStringLiteral("1")), {{4, 13}}},
        FaultCase{"a value that is no number", Patched(4, 65, QStringLiteral("X")), {{4, 11}}}));

// A file written by a program that saves Unicode: the name's two letters
// take two bytes each, the fields after it move, and the line no longer ends
// where a record ends.
TEST_F(PayrollImport, AWorkerLineInUtf8IsRefusedNotImported)
{
    // The bytes are built here rather than through Write, because Write's Latin-1 encoding would
    // keep É as one byte.
    QStringList lines = SoundFile();
    const std::vector<int> before = RowCounts();
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i].toLatin1();
        if (i == 5)
            line.replace("JOSE DE SOUZA   ", QStringLiteral("JOSÉ DE SOUZA").toUtf8() + "   ");
        bytes += line + "\r\n";
    }
    home_.WriteFile(QStringLiteral("ZOLT.RE"), bytes);
    EXPECT_FALSE(Import(home_.Path(QStringLiteral("ZOLT.RE"))));
    const std::vector<Found> found = Findings();
    // Among the sixth line's findings must be the missing-mark message 211; the loop below
    // requires that no other line is flagged.
    EXPECT_NE(std::find(found.begin(), found.end(), Found{6, 211}), found.end());
    for (const Found& f : found)
        EXPECT_EQ(f.line, 6);
    EXPECT_EQ(RowCounts(), before);
}

TEST_F(PayrollImport, ABinaryOrMissingFileIsRecordedAsUnreadable)
{
    const std::vector<int> before = RowCounts();
    // The explicit length of 14 keeps the embedded zero bytes that a C-string constructor would
    // stop at.
    home_.WriteFile(QStringLiteral("ZOLT.RE"), QByteArray("00\0\0\x01\x02 binary", 14));
    EXPECT_FALSE(Import(home_.Path(QStringLiteral("ZOLT.RE"))));
    EXPECT_EQ(Findings(), (std::vector<Found>{{0, 151}}));
    // A path that does not exist gets the same single finding. Since Findings still returns one
    // row, the second import's findings replace those of the first for file 1.
    EXPECT_FALSE(Import(home_.Path(QStringLiteral("nowhere/ZOLT.RE"))));
    EXPECT_EQ(Findings(), (std::vector<Found>{{0, 151}}));
    EXPECT_EQ(RowCounts(), before);
}

TEST_F(PayrollImport, BlankLinesAfterTheTrailerAreDropped)
{
    QStringList lines = SoundFile();
    // Appends an empty line, a line of three blanks and a line holding only "90", all ended by LF.
    // The import must still pass with the same seven records.
    lines << QString() << QStringLiteral("   ") << QStringLiteral("90");
    ASSERT_TRUE(Import(Write(lines, "\n"))) << file_->LastResult().toStdString();
    EXPECT_TRUE(Findings().empty());
    EXPECT_EQ(file_->Records().size(), 7u);
}

TEST_F(PayrollImport, TheSameCompetenceInTwoKindsIsAllowed)
{
    // The sound file's 43 and 44 records both carry 01/2023.
    ASSERT_TRUE(Import(Write(SoundFile())));
    // The 43 holds two months and the 44 one, so three complement rows, with January 2023 present
    // under both kinds.
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM QDVTBG07_COMPLEMENTO_SALDO")).value(0).toInt(), 3);
}

// ------------------------------------------------------------------ the register

TEST_F(PayrollImport, ASoundFileFillsEveryTableRowByRow)
{
    ASSERT_TRUE(Import(Write(SoundFile()))) << file_->LastResult().toStdString();
    const TArqFolha::TCounts& n = file_->Counts();
    // Only the 10 line's employer counts as inserted, although QDVTBG02 also gets a row for the
    // responsible party.
    EXPECT_EQ(n.employersInserted, 1);
    EXPECT_EQ(n.bondsInserted, 2);
    EXPECT_EQ(n.complements, 3);

    // The header's date is stored as a date, shown here as DD/MM/YYYY.
    EXPECT_EQ(Row(QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO FROM "
                                 "QDVTBG01_ABERTURA_RECOLHIMENTO")),
              (QStringList{"1", "11222333000181", "15/12/2026"}));
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO")), QStringList{"1"});
    // The responsible party's row is marked R.
    EXPECT_EQ(Row(QStringLiteral("SELECT IC_ESTADO_EMPRESA, NO_RAZAO_SOCIAL, NO_CONTATO, CO_ENDERECO_VIRTUAL_CONTATO, "
                                 "DE_LOGRADOURO, NO_BAIRRO, NU_CEP, NO_LOCALIDADE, SG_UF, NU_DDD, NU_TELEFONE FROM "
                                 "QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 11222333000181")),
              (QStringList{"R", "ESCRITORIO CONTABIL TESTE", "JOAO SILVA", "contato@escritorio.com.br",
                           "RUA DAS FLORES 100", "CENTRO", "1310100", "SAO PAULO", "SP", "11", "32345678"}));
    // The employer's row is marked E; when one inscription is both, a later test expects a single
    // row marked A.
    EXPECT_EQ(Row(QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, IC_ESTADO_EMPRESA, NO_RAZAO_SOCIAL, DE_LOGRADOURO, "
                                 "NO_BAIRRO, NU_CEP, NO_LOCALIDADE, SG_UF, NU_DDD, NU_TELEFONE, NU_IBGE, NU_SIMPLES, "
                                 "NU_INSS FROM QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 12345678000195")),
              (QStringList{"1", "E", "COMERCIO DE TESTE LTDA", "AVENIDA PAULISTA 1000", "BELA VISTA", "1310100",
                           "SAO PAULO", "SP", "11", "33334444", "111301", "1", "515"}));
    EXPECT_EQ(Row(QStringLiteral("SELECT NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, IC_SEXO, NU_GRAU_INSTRUCAO, "
                                 "DT_NASCIMENTO, NU_INSCRICAO_CPF FROM QDVTBG03_EMPREGADO WHERE NU_PIS = 17000000005")),
              (QStringList{"MARIA DA SILVA", "1234567", "12345", "2", "7", "10/05/1980", "52998224725"}));
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM QDVTBG03_EMPREGADO")), QStringList{"2"});
    // Empty strings are the fields the sound worker leaves blank, such as the notice start and
    // bank account.
    EXPECT_EQ(Row(QStringLiteral("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_CATEGORIA, DT_ADMISSAO_VINCULO, "
                                 "CO_MOVIMENTACAO, DT_MOVIMENTACAO_VINCULO, CO_CBO, CO_SAQUE, DT_OPCAO, "
                                 "IC_AVISO_PREVIO, DT_INICIO_AVISO_PRVO, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, "
                                 "NU_BANCO_CONTA, NU_CONTA_BANCARIA FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE "
                                 "NU_PIS = 17000000005")),
              (QStringList{"1", "12345678000195", "1", "02/03/2015", "I1", "05/03/2024", "411005", "01", "02/03/2015",
                           "2", "", "44", "0", "", ""}));
    // Amounts read at 3000.00, 3100.00 and 3200.00 come back as whole numbers; the balance of 5000
    // has origin E.
    EXPECT_EQ(Row(QStringLiteral("SELECT DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, "
                                 "VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, "
                                 "IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO FROM QDVTBG06_INFORMACAO_RESCISAO "
                                 "WHERE NU_PIS = 17000000005")),
              (QStringList{"", "0", "3000", "3100", "3200", "N", "0", "E", "5000"}));
    // The second worker: alimony as a percentage, no balance informed.
    EXPECT_EQ(Row(QStringLiteral("SELECT IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO, "
                                 "VR_SALDO_RESCISORIO FROM QDVTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = 20000000005")),
              (QStringList{"P", "30", "N", "0"}));
    // Complements: kind, year, month, remuneration; each with its deposit,
    // and the bond's total the sum of them.
    auto rows = db_->Select(QStringLiteral("SELECT NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, VR_REMUNERACAO, "
                                           "VR_DEPOSITO FROM QDVTBG07_COMPLEMENTO_SALDO WHERE NU_PIS = 17000000005 "
                                           "ORDER BY NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA"));
    QStringList months;
    double deposits = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // Each row becomes "kind month/year remuneration", with kind 1 for the 43 and 2 for the
        // 44.
        months << QStringLiteral("%1 %2/%3 %4")
                      .arg(rows->Fields(0).AsString().trimmed(), rows->Fields(2).AsString().trimmed(),
                           rows->Fields(1).AsString().trimmed(), rows->Fields(3).AsString().trimmed());
        // Each complement month must carry a positive deposit.
        EXPECT_GT(rows->Fields(4).AsFloat(), 0);
        deposits += rows->Fields(4).AsFloat();
    }
    EXPECT_EQ(months, (QStringList{"1 1/2023 3000", "1 2/2023 3100", "2 1/2023 3000"}));
    // The bond's total must equal the sum of its months' deposits within half a cent, allowing for
    // rounding in the floating sum.
    EXPECT_NEAR(Row(QStringLiteral("SELECT VR_DEPOSITO_CMPLO_SALDO FROM QDVTBG06_INFORMACAO_RESCISAO WHERE "
                                   "NU_PIS = 17000000005"))
                    .value(0)
                    .toDouble(),
                deposits, 0.005);
    // The tree was rebuilt: root, employer, two bonds.
    EXPECT_EQ(Arvore().EntryCount(), 4);
}

TEST_F(PayrollImport, ImportingAgainUpdatesAndReplacesTheComplements)
{
    // The second bond is then marked with movement state 2 before the file comes again.
    ASSERT_TRUE(Import(Write(SoundFile())));
    // The bank's balance of the first bond and a pending change: an import
    // replaces what the register knew of a bond that is not in a file.
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE NU_PIS = "
                                "20000000005"));
    QStringList again = SoundFile();
    // The second import renames the employer and drops the 44 line, the fifth, leaving one
    // complement line.
    again[1] = Employer(kEmployerA, QStringLiteral("COMERCIO DE TESTE NOVO LTDA"));
    again.removeAt(4); // no 44 record this time
    ASSERT_TRUE(Import(Write(again))) << file_->LastResult().toStdString();
    const TArqFolha::TCounts& n = file_->Counts();
    // Nothing is inserted: the employer and both bonds already exist and are counted as updated.
    EXPECT_EQ(n.employersInserted, 0);
    EXPECT_EQ(n.employersUpdated, 1);
    EXPECT_EQ(n.bondsInserted, 0);
    EXPECT_EQ(n.bondsUpdated, 2);
    EXPECT_EQ(Row(QStringLiteral("SELECT NO_RAZAO_SOCIAL FROM QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 12345678000195")),
              QStringList{"COMERCIO DE TESTE NOVO LTDA"});
    // Three complement rows before, two after: the bond's complements are replaced by those of the
    // new file, not added to them.
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM QDVTBG07_COMPLEMENTO_SALDO")), QStringList{"2"});
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringList{"2"});
    // A closed bond that comes again leaves the closed movement.
    EXPECT_EQ(Row(QStringLiteral("SELECT IC_ESTADO_MOVIMENTO FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = "
                                 "20000000005")),
              QStringList{"0"});
}

// Cancels once the database pass has written some lines.
class CancellingSink final : public IProgressSink {
public:
    // after is the number of Advance calls at which Cancelled starts returning true.
    explicit CancellingSink(int after) : after_(after) {}
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void Advance() override { ++advanced_; }
    void SetStatus(const QString&) override {}
    // Records the order in which steps begin, for comparison with the expected sequence.
    void SetStep(int step) override { steps_.push_back(step); }
    bool Cancelled() const override { return advanced_ >= after_; }
    std::vector<int> steps_;

private:
    int after_;
    int advanced_ = 0;
};

TEST_F(PayrollImport, ACancelDuringTheWritingLeavesTheRegisterAsItWas)
{
    const QStringList lines = SoundFile();
    const std::vector<int> before = RowCounts();
    // Passes 1 to 3 advance 4 times per line; then 4 lines written.
    CancellingSink sink(4 * static_cast<int>(lines.size()) + 4);
    TArqFolha file;
    file.fileName = Write(lines);
    const TOperationOutcome outcome = file.Execute(sink);
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.cancelled);
    // A cancel is reported in the outcome and also kept by the object after Execute returns.
    EXPECT_TRUE(file.Cancelled()); // still known once the run is over
    EXPECT_EQ(RowCounts(), before);
    // A cancel records no finding and writes no register row.
    EXPECT_TRUE(Findings().empty());
    // Steps 7, 4 and 8, which a full run reaches, never begin; the run stops inside step 3.
    EXPECT_EQ(sink.steps_, (std::vector<int>{1, 5, 2, 6, 3}));
}

TEST_F(PayrollImport, TheOutcomeCarriesTheFindingsAndTheSteps)
{
    // 1 << 30 calls are never reached by these files, so this sink never cancels.
    CancellingSink sink(1 << 30);
    TArqFolha file;
    file.fileName = Write(SoundFile());
    // The step sequence of a full run, checked against the cancelled one above.
    const TOperationOutcome ok = file.Execute(sink);
    EXPECT_TRUE(ok.success);
    EXPECT_FALSE(file.Cancelled());
    EXPECT_EQ(ok.findings, 0);
    EXPECT_EQ(sink.steps_, (std::vector<int>{1, 5, 2, 6, 3, 7, 4, 8}));

    TArqFolha faulty;
    faulty.fileName = Write({Header(), Employer(), Worker(), Worker(), Trailer()});
    // The same sink is reused, so its steps keep growing; only the outcome is checked here.
    const TOperationOutcome refused = faulty.Execute(sink);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.findings, 1);
    // The result code is the repeated worker's message 359, written with four digits.
    EXPECT_EQ(refused.resultCode, QStringLiteral("0359"));
}

// The database pass is all or nothing: a line that cannot be saved rolls back
// what the lines before it wrote, and is recorded against the header's type
// at its own line.
TEST_F(PayrollImport, AComplementTheEngineRefusesRollsEverythingBack)
{
    // A Firebird exception raised by a trigger before every insert into the complements table
    // makes the write fail at the first complement line, the fourth.
    db_->Execute(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'recusado'"));
    db_->Execute(QStringLiteral("CREATE TRIGGER T_TESTE_RECUSA FOR QDVTBG07_COMPLEMENTO_SALDO BEFORE INSERT AS "
                                "BEGIN EXCEPTION E_TESTE_RECUSA; END"));
    // Taken after the trigger is created, since the DDL adds no rows to the register tables.
    const std::vector<int> before = RowCounts();
    EXPECT_FALSE(Import(Write(SoundFile())));
    // The refusal is one finding with message 250 at the fourth line, and no other.
    EXPECT_EQ(Findings(), (std::vector<Found>{{4, 250}}));
    // Such a finding is stored with the header's record type, 00, an empty field content and the
    // responsible party's name.
    EXPECT_EQ(Row(QStringLiteral("SELECT CO_REGISTRO, DE_CONTEUDO_CAMPO, NO_RAZAO_SOCIAL_RSPNL_INCNA FROM "
                                 "QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 1")),
              (QStringList{"00", "", "ESCRITORIO CONTABIL TESTE"}));
    EXPECT_EQ(RowCounts(), before);
    // The refusal leaves 0144 as the result code, not the finding's message number.
    EXPECT_EQ(file_->LastResult(), QStringLiteral("0144"));
}

// A finding of a complement line names the responsible party, the employer
// of the last 10 line and the worker of the last 40 line.
TEST_F(PayrollImport, AFindingIdentifiesItsEmployerAndWorker)
{
    QStringList lines = SoundFile();
    // The same gap case as in the complement faults, now checked for every identifying column of
    // the finding row.
    lines[3] = Complement(QStringLiteral("43"), {{"000000", 0}, {"202301", 300000}});
    EXPECT_FALSE(Import(Write(lines)));
    // The field content is the second pair's competence 202301 followed by its value 300000,
    // zero-padded to 15 digits. The PIS, admission, category and name are those of the last 40
    // line, the first worker.
    EXPECT_EQ(
        Row(QStringLiteral("SELECT NU_LINHA_ERRO, NU_MENSAGEM, CO_REGISTRO, DE_CONTEUDO_CAMPO, "
                           "NU_TIPO_INSCRICAO_RSPNL_INCNA, NU_INSCRICAO_RSPNL_INCNA, NO_RAZAO_SOCIAL_RSPNL_INCNA, "
                           "NU_TIPO_INSCRICAO_EMPRESA, NU_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL, "
                           "CO_PIS_INCONSISTENCIA, DT_ADMISSAO_INCONSISTENCIA, CO_CATEGORIA_INCONSISTENCIA, "
                           "NO_EMPREGADO FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 1")),
        (QStringList{"4", "361", "43", "202301000000000300000", "1", "11222333000181", "ESCRITORIO CONTABIL TESTE", "1",
                     "12345678000195", "COMERCIO DE TESTE LTDA", "17000000005", "02/03/2015", "01", "MARIA DA SILVA"}));
}

TEST_F(PayrollImport, TheLastDayOfTheWindowAndAlimonyAsAValueAreAccepted)
{
    QStringList lines = SoundFile();
    lines[0] = Header(QStringLiteral("08012027")); // a Friday, the last business day of the window
    WorkerFields w;
    w.pis = kPis2;
    w.name = QStringLiteral("JOSE DE SOUZA");
    // A lowercase v is accepted as alimony given as a value and stored upper-case.
    w.pension = QStringLiteral("v");
    // 45050 with two implied decimals is 450.50, which the query returns as "450,5".
    w.pensionValue = 45050;
    lines[5] = Worker(w);
    ASSERT_TRUE(Import(Write(lines))) << file_->LastResult().toStdString();
    EXPECT_EQ(Row(QStringLiteral("SELECT DT_PAGAMENTO FROM QDVTBG01_ABERTURA_RECOLHIMENTO")),
              QStringList{"08/01/2027"});
    EXPECT_EQ(Row(QStringLiteral("SELECT IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA FROM QDVTBG06_INFORMACAO_RESCISAO WHERE "
                                 "NU_PIS = 20000000005")),
              (QStringList{"V", "450,5"}));
}

TEST_F(PayrollImport, AResponsiblePartyThatIsAlsoTheEmployerKeepsOneRow)
{
    QStringList lines = SoundFile();
    // Columns 56 to 69 of the header (0-based 55, fourteen characters) hold the responsible
    // party's inscription; here it becomes the employer's.
    lines[0].replace(55, 14, kEmployerA);
    ASSERT_TRUE(Import(Write(lines))) << file_->LastResult().toStdString();
    // One row marked A, with the employer's name, stands for both roles.
    EXPECT_EQ(
        Row(QStringLiteral("SELECT COUNT(*), MIN(IC_ESTADO_EMPRESA), MIN(NO_RAZAO_SOCIAL) FROM QDVTBG02_EMPRESA")),
        (QStringList{"1", "A", "COMERCIO DE TESTE LTDA"}));
    // Again: the employer is updated and stays also the responsible party.
    ASSERT_TRUE(Import(Write(lines))) << file_->LastResult().toStdString();
    // The second import updates that row, and the state stays A.
    EXPECT_EQ(file_->Counts().employersUpdated, 1);
    EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*), MIN(IC_ESTADO_EMPRESA) FROM QDVTBG02_EMPRESA")),
              (QStringList{"1", "A"}));
}

} // namespace
