// The processed-guide file the bank returns: its records parsed and filled
// into the guide objects, and the three passes with their findings (origin
// 5), on the fixture files of tests/files_in/data (laid out by hand by
// make_fixtures.py there) and on single fields changed in the sound file.
#include "calc/unGuia.h"
#include "db/unFBUtils.h"
#include "files/in/unArqGuia.h"
#include "register/UnRescisao.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/LongOperation.h"
#include "support/TestHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds the path at compile time from ZOLT_SOURCE_DIR, so fixtures are read in place from the
// source tree; DataFile("empty.zkf") gives <source dir>/tests/files_in/data/empty.zkf.
QString DataFile(const char* name)
{
    return QStringLiteral(ZOLT_SOURCE_DIR "/tests/files_in/data/") + QLatin1String(name);
}

// Lets expectations read as year, month, day, whatever order the record field used: ddmmyyyy
// fields such as birth date and yyyymmdd fields such as date of payment both compare against this.
TDateTime Ymd(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

// A finding as the findings table holds it; the content without the blanks
// that fill its column.
struct Found {
    // Catalogue number of the finding, read from NU_MENSAGEM.
    int message;
    // CO_REGISTRO with its padding trimmed; findings of the structure pass carry none and are
    // written with kNone.
    QString recordType;
    int line;
    // Only trailing blanks are removed, so leading blanks of a field stay, as in the filler
    // content "       X".
    QString content;
    // The defaulted comparison checks all four members, so comparing vectors checks every finding
    // and their order.
    bool operator==(const Found&) const = default;
};

// Found by argument-dependent lookup in this namespace, so a failing comparison prints each
// finding as {message, "type", line, "content"} instead of raw bytes.
void PrintTo(const Found& f, std::ostream* os)
{
    *os << "{" << f.message << ", \"" << f.recordType.toStdString() << "\", " << f.line << ", \""
        << f.content.toStdString() << "\"}";
}

// Which passes ran clean, in order; a pass runs only after a clean one.
enum class Passes { Structure, Identifiers, RecordChecks };

// Each test, and each parameter case of the derived suites, gets a fresh TestHome through SetUp,
// so findings never carry over between cases.
class ProcessedGuide : public ::testing::Test {
protected:
    // db_ points into home_ and is not owned, so it is valid only while this fixture lives.
    void SetUp() override { db_ = &home_.Connect(); }

    // The findings of the processed-guide origin in the order recorded.
    std::vector<Found> Findings(int origin = origin::kProcessedGuides)
    {
        // Collected into plain values so whole lists can be compared with EXPECT_EQ.
        std::vector<Found> found;
        // Filtering by NU_ARQUIVO keeps one origin's findings apart, and ordering by
        // NU_INCONSISTENCIA gives them in the order they were recorded.
        auto rows = db_->Select(QStringLiteral("SELECT NU_MENSAGEM, CO_REGISTRO, NU_LINHA_ERRO, DE_CONTEUDO_CAMPO FROM "
                                               "QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = %1 ORDER BY "
                                               "NU_INCONSISTENCIA")
                                    .arg(origin));
        // An empty table leaves the vector empty, which the sound-file cases expect.
        for (rows->First(); !rows->Eof(); rows->Next())
            found.push_back({rows->Fields(0).AsInteger(), rows->Fields(1).AsString().trimmed(),
                             rows->Fields(2).AsInteger(), record::WithoutTrailingBlanks(rows->Fields(3).AsString())});
        return found;
    }

    // Runs the passes as the import does: each only when the one before
    // recorded nothing. Answers how many ran clean.
    static int RunPasses(TArqGuia& file)
    {
        // Each later pass is tried only after the one before it returned true, so the result
        // counts the passes that ran clean: a PIS with a bad check digit fails IdentifierPass and
        // gives 1.
        if (!file.StructurePass())
            return 0;
        if (!file.IdentifierPass())
            return 1;
        if (!file.RecordCheckPass())
            return 2;
        return 3;
    }

    // Reads through the class under test so callers see the lines exactly as ReadFile decodes
    // them; EXPECT is used because an ASSERT cannot appear in a function that returns a value.
    static QStringList Lines(const char* fixture)
    {
        TArqGuia file;
        file.fileName = DataFile(fixture);
        EXPECT_TRUE(file.ReadFile()) << fixture;
        return file.lines;
    }

    // Declared before db_, which SetUp points at the connection this object opens.
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

// ------------------------------------------------------------------ layouts

TEST_F(ProcessedGuide, EveryLayoutFitsItsLineAndNamesEachFieldOnce)
{
    // Every record type the processed-guide file may hold; 43 and 50 must have no layout.
    for (const char* type : {"00", "10", "40", "42", "44", "45", "46", "80", "90"}) {
        const record::TLayout* layout = TArqGuia::LayoutOf(QLatin1String(type));
        ASSERT_NE(layout, nullptr) << type;
        // The streamed message is built only when the expectation fails, so LayoutProblems runs a
        // second time only to explain a failure.
        EXPECT_TRUE(record::LayoutProblems(*layout).isEmpty())
            << type << ": " << record::LayoutProblems(*layout).join(QLatin1Char(' ')).toStdString();
        // The employer guide record is 533 wide; every other layout is 500.
        EXPECT_EQ(layout->width, QLatin1String(type) == QLatin1String("10") ? 533 : 500) << type;
    }
    EXPECT_EQ(TArqGuia::LayoutOf(QStringLiteral("43")), nullptr);
    EXPECT_EQ(TArqGuia::LayoutOf(QStringLiteral("50")), nullptr);
}

TEST_F(ProcessedGuide, AGuideTypeIsRequired)
{
    // Zero and negative guide types are refused with ENegocio at construction; a positive one is
    // kept as the file number.
    EXPECT_THROW(TArqGuia(0), ENegocio);
    EXPECT_THROW(TArqGuia(-5), ENegocio);
    EXPECT_EQ(TArqGuia(5).FileNumber(), 5);
}

// ------------------------------------------------------------------ sound files

TEST_F(ProcessedGuide, SoundFilesPassTheThreePassesWithoutFindings)
{
    // The same content written with CRLF, with LF, with blank lines after the trailer, and with a
    // second employer plus a 44 complement: all four must share the header's file identifier and
    // record nothing.
    for (const char* fixture : {"one-employer-one-worker.zkf", "one-employer-one-worker-lf.zkf",
                                "blank-lines-after-the-trailer.zkf", "two-employers-with-complement.zkf"}) {
        TArqGuia file;
        file.fileName = DataFile(fixture);
        ASSERT_TRUE(file.ReadFile()) << fixture;
        EXPECT_EQ(RunPasses(file), 3) << fixture;
        EXPECT_EQ(file.FindingCount(), 0) << fixture;
        EXPECT_EQ(file.FileIdentifier(), QStringLiteral("202612151030450001234500000001")) << fixture;
    }
    // Read only after all four files: the table must still hold no finding.
    EXPECT_TRUE(Findings().empty());
}

TEST_F(ProcessedGuide, TheRecordArrayIdentifiesEveryLine)
{
    TArqGuia file;
    file.fileName = DataFile("two-employers-with-complement.zkf");
    ASSERT_TRUE(file.ReadFile());
    // Records() is read after StructurePass alone, so the record array is complete without the
    // later passes.
    ASSERT_TRUE(file.StructurePass());
    const TArrRegRegistro& r = file.Records();
    // Eleven records for the two employers, the complement and the trailer.
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(r[0].recordType, QStringLiteral("00"));
    EXPECT_EQ(r[0].inscription, QStringLiteral("11222333000181"));
    EXPECT_EQ(r[0].name, QStringLiteral("ESCRITORIO CONTABIL TESTE"));
    EXPECT_EQ(r[1].name, QStringLiteral("COMERCIO DE TESTE LTDA"));
    // The complement takes the company from the 10 and the worker from the 40.
    const TRegRegistro& complement = r[4];
    EXPECT_EQ(complement.recordType, QStringLiteral("44"));
    EXPECT_EQ(complement.inscriptionType, QStringLiteral("1"));
    EXPECT_EQ(complement.inscription, QStringLiteral("12345678000195"));
    EXPECT_EQ(complement.name, QStringLiteral("COMERCIO DE TESTE LTDA"));
    EXPECT_EQ(complement.pis, QStringLiteral("17000000005"));
    EXPECT_EQ(complement.category, QStringLiteral("01"));
    EXPECT_EQ(complement.admission, QStringLiteral("02032015"));
    EXPECT_EQ(complement.workerName, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(complement.birthDate, QStringLiteral("10051980"));
    EXPECT_EQ(complement.movementCode, QStringLiteral("I1"));
    // The second employer's worker takes the company name of its own 10, not of the first.
    EXPECT_EQ(r[7].workerName, QStringLiteral("JOSE DOS SANTOS"));
    EXPECT_EQ(r[7].name, QStringLiteral("INDUSTRIA EXEMPLO SA"));
    EXPECT_EQ(r[9].recordType, QStringLiteral("80"));
    EXPECT_EQ(r[9].name, QStringLiteral("INDUSTRIA EXEMPLO SA"));
    // The last record belongs to no employer and so carries no inscription.
    EXPECT_TRUE(r[10].inscription.isEmpty());
}

TEST_F(ProcessedGuide, TheRecordCheckPassSumsEachEmployerAndTheFile)
{
    TArqGuia file;
    file.fileName = DataFile("two-employers-with-complement.zkf");
    ASSERT_TRUE(file.ReadFile());
    ASSERT_EQ(RunPasses(file), 3);
    // Each worker: deposits 240,00 x 3 + 2.000,00; JAM 1,50 x 3 + 10,00;
    // remunerations 3.000,00 x 3; balance 5.000,00.
    const TArqGuia::TTotals& f = file.FileTotals();
    EXPECT_EQ(f.count40, 2);
    EXPECT_EQ(f.count42, 2);
    EXPECT_EQ(f.count44, 1);
    EXPECT_EQ(f.count45, 0);
    EXPECT_EQ(f.deposit, 544000);
    EXPECT_EQ(f.jam, 2900);
    EXPECT_EQ(f.remuneration, 1800000);
    EXPECT_EQ(f.balance, 1000000);
    // After the run the employer totals hold the last employer only; the 44 belonged to the first,
    // so its count here is 0.
    EXPECT_EQ(file.EmployerTotals().count40, 1);
    EXPECT_EQ(file.EmployerTotals().count44, 0);
}

// ------------------------------------------------------------------ parse and fill

TEST_F(ProcessedGuide, ParseAndFillGiveTheGuidesOfTheFile)
{
    const QStringList lines = Lines("one-employer-one-worker.zkf");
    // The sound file is 00, 10, 40, 42, 80 and 90, one line each.
    ASSERT_EQ(lines.size(), 6);
    TArqGuia file;
    // Parsing the header alone is enough to set FileIdentifier, before anything is filled.
    const auto header = file.Parse(lines[0], 0);
    const auto guide = file.Parse(lines[1], 1);
    const auto worker = file.Parse(lines[2], 2);
    const auto amounts = file.Parse(lines[3], 3);
    ASSERT_TRUE(header && guide && worker && amounts);
    EXPECT_EQ(file.FileIdentifier(), QStringLiteral("202612151030450001234500000001"));

    file.FillResponsible(*header);
    const TResponsavel& p = file.Responsible();
    // The inscription type field becomes an integer; inscriptions stay text with their leading
    // digits.
    EXPECT_EQ(p.inscriptionType, 1);
    EXPECT_EQ(p.inscription, QStringLiteral("11222333000181"));
    EXPECT_EQ(p.name, QStringLiteral("ESCRITORIO CONTABIL TESTE"));
    EXPECT_EQ(p.contactName, QStringLiteral("JOAO SILVA"));
    EXPECT_EQ(p.areaCode, QStringLiteral("0011"));
    EXPECT_EQ(p.phone, QStringLiteral("32345678"));
    EXPECT_EQ(p.email, QStringLiteral("contato@escritorio.com.br"));
    EXPECT_EQ(p.paymentDate, Ymd(2026, 12, 15));
    EXPECT_EQ(p.state, QStringLiteral("R"));
    EXPECT_EQ(file.Responsible().Address().street, QStringLiteral("RUA DAS FLORES 100"));
    EXPECT_EQ(file.Responsible().Address().postalCode, QStringLiteral("01310100"));
    EXPECT_EQ(file.Responsible().Address().state, QStringLiteral("SP"));

    file.FillEmployerGuide(*guide);
    // Filled from the 10 line; the responsible and this guide are independent objects inside the
    // file.
    TGuiaEmpresa& g = file.EmployerGuide();
    // Kept under the typed line of the barcode of 217-260: its four blocks,
    // each followed by its modulus-11 digit.
    EXPECT_EQ(g.barcode, QStringLiteral("858100000005273450023921026121534964123456780020"));
    EXPECT_EQ(g.fileIdentifier, QStringLiteral("202612151030450001234500000001"));
    EXPECT_EQ(g.Employer().inscriptionType, 1);
    EXPECT_EQ(g.Employer().inscription, QStringLiteral("12345678000195"));
    EXPECT_EQ(g.Employer().name, QStringLiteral("COMERCIO DE TESTE LTDA"));
    EXPECT_EQ(g.Employer().activity, QStringLiteral("0111301"));
    EXPECT_EQ(g.Employer().simples, 1);
    EXPECT_EQ(g.Employer().fpas, QStringLiteral("515"));
    EXPECT_EQ(g.Employer().areaCode, QStringLiteral("0011"));
    EXPECT_EQ(g.Employer().phone, QStringLiteral("33334444"));
    EXPECT_EQ(g.Employer().Address().district, QStringLiteral("BELA VISTA"));
    EXPECT_EQ(g.bank, QStringLiteral("001"));
    EXPECT_EQ(g.branch, QStringLiteral("01234"));
    EXPECT_EQ(g.collectionDate, Ymd(2026, 12, 15));  // the header's collection date
    EXPECT_EQ(g.settlementDate, Ymd(2026, 12, 15));  // "Data Recolhimento", yyyymmdd
    EXPECT_EQ(g.processingDate, Ymd(2026, 12, 16));

    file.FillWorker(*worker);
    file.FillWorkerAmounts(*amounts);
    TGuiaTrabalhador& w = file.WorkerGuide();
    // Filled after the employer guide, the worker guide carries that guide's barcode.
    EXPECT_EQ(w.barcode, g.barcode);
    EXPECT_EQ(w.Worker().pis, QStringLiteral("17000000005"));
    EXPECT_EQ(w.Worker().name, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(w.Worker().birthDate, Ymd(1980, 5, 10));
    EXPECT_EQ(w.Worker().ctps, QStringLiteral("1234567"));
    EXPECT_EQ(w.Worker().ctpsSeries, QStringLiteral("12345"));
    const TVinculo& b = w.Bond();
    EXPECT_EQ(b.employerType, 1);
    // The inscription and PIS are held as 64-bit integers: 12345678000195 is far above the 32-bit
    // limit of 2147483647.
    EXPECT_EQ(b.employerInscription, 12345678000195LL);
    EXPECT_EQ(b.pis, 17000000005LL);
    EXPECT_EQ(b.category, 1);
    EXPECT_EQ(b.admission, Ymd(2015, 3, 2));
    EXPECT_EQ(b.optionDate, Ymd(2015, 3, 2));
    EXPECT_EQ(b.movementDate, Ymd(2024, 3, 5));
    EXPECT_EQ(b.movementCode, QStringLiteral("I1"));
    EXPECT_EQ(b.noticeIndicator, 2);
    // No service taker in the fixture gives type 0.
    EXPECT_EQ(b.serviceTakerType, 0);
    const TRescisao& t = w.Termination();
    EXPECT_TRUE(t.dissidioDate.IsNull());
    EXPECT_DOUBLE_EQ(t.previousRemuneration, 3000.00);
    EXPECT_DOUBLE_EQ(t.terminationRemuneration, 3000.00);
    EXPECT_DOUBLE_EQ(t.noticeAmount, 3000.00);
    EXPECT_DOUBLE_EQ(t.balance, 5000.00);
    EXPECT_EQ(t.pensionIndicator, QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(t.pensionValue, 0);
    // Indexes the parts array by the enum's value; the read-back check uses index 3 directly for
    // the fine.
    const auto part = [&t](TerminationPart which) { return t.parts[static_cast<int>(which)]; };
    EXPECT_DOUBLE_EQ(part(TerminationPart::PreviousMonth).deposit, 240.00);
    EXPECT_DOUBLE_EQ(part(TerminationPart::PreviousMonth).jam, 1.50);
    EXPECT_DOUBLE_EQ(part(TerminationPart::TerminationMonth).deposit, 240.00);
    EXPECT_DOUBLE_EQ(part(TerminationPart::Notice).jam, 1.50);
    EXPECT_DOUBLE_EQ(part(TerminationPart::Fine).deposit, 2000.00);
    EXPECT_DOUBLE_EQ(part(TerminationPart::Fine).jam, 10.00);
    EXPECT_DOUBLE_EQ(part(TerminationPart::Fine).contributionPenalty, 0);
    // Each part carries its own due date, read from the line as a date.
    EXPECT_EQ(part(TerminationPart::PreviousMonth).due, Ymd(2024, 4, 7));
}

TEST_F(ProcessedGuide, WhatIsFilledCanBeStoredAndReadBack)
{
    const QStringList lines = Lines("one-employer-one-worker.zkf");
    TArqGuia file;
    // The Parse results are dereferenced unchecked, relying on every line of the sound file
    // parsing.
    file.FillResponsible(*file.Parse(lines[0], 0));
    file.FillEmployerGuide(*file.Parse(lines[1], 1));
    file.FillWorker(*file.Parse(lines[2], 2));
    file.FillWorkerAmounts(*file.Parse(lines[3], 3));
    // Both saves must succeed before the guide and its lines can be loaded back by barcode.
    ASSERT_TRUE(file.EmployerGuide().SavePayment());
    ASSERT_TRUE(file.WorkerGuide().SaveGuideLine());

    TGuiaEmpresa guide;
    guide.barcode = QStringLiteral("858100000005273450023921026121534964123456780020");
    ASSERT_TRUE(guide.LoadByBarcode());
    // Kept as "001" when filled, the bank comes back as "1" after storage.
    EXPECT_EQ(guide.bank, QStringLiteral("1"));
    EXPECT_EQ(guide.processingDate, Ymd(2026, 12, 16));
    TGuiaTrabalhador line;
    line.barcode = guide.barcode;
    ASSERT_TRUE(line.LoadGuideLines());
    EXPECT_EQ(line.Worker().name, QStringLiteral("MARIA DA SILVA"));
    EXPECT_DOUBLE_EQ(line.Termination().parts[3].deposit, 2000.00);
    EXPECT_DOUBLE_EQ(line.Termination().balance, 5000.00);
}

TEST_F(ProcessedGuide, DatesThatAreNoDatesFillAsNone)
{
    QStringList lines = Lines("one-employer-one-worker.zkf");
    // QString::replace counts from 0, so 144 is position 145: a 31 February, which is no date.
    lines[2].replace(144, 8, QStringLiteral("31022024"));  // birth date
    // Letters where the movement date stands.
    lines[2].replace(152, 8, QStringLiteral("ABCDEFGH"));  // movement date
    // Month 13, day 99 in a yyyymmdd field.
    lines[1].replace(268, 8, QStringLiteral("20261399"));  // date of payment
    TArqGuia file;
    file.FillEmployerGuide(*file.Parse(lines[1], 1));
    file.FillWorker(*file.Parse(lines[2], 2));
    EXPECT_TRUE(file.EmployerGuide().settlementDate.IsNull());
    EXPECT_TRUE(file.WorkerGuide().Worker().birthDate.IsNull());
    EXPECT_TRUE(file.WorkerGuide().Bond().movementDate.IsNull());
    // So storing them writes no date instead of failing.
    EXPECT_TRUE(file.EmployerGuide().SavePayment());
    EXPECT_TRUE(file.WorkerGuide().SaveGuideLine());
}

TEST_F(ProcessedGuide, AlimonyFillsFromTheFieldItsIndicatorNames)
{
    const QStringList lines = Lines("one-employer-one-worker.zkf");
    // Each case sets the indicator at position 210, the five-digit percentage at 211-215 and the
    // fifteen-digit value at 216-230, then reads the filled alimony.
    const struct {
        const char* indicator;
        const char* percentage;
        const char* value;
        double expected;
    } cases[] = {
        {"P", "03000", "000000000000000", 30.00},
        {"V", "00000", "000000000045050", 450.50},
        {"N", "03000", "000000000045050", 0},
        {"p", "01250", "000000000000000", 12.50},
    };
    for (const auto& c : cases) {
        QString line = lines[2];
        line.replace(209, 1, QLatin1String(c.indicator));
        line.replace(210, 5, QLatin1String(c.percentage));
        line.replace(215, 15, QLatin1String(c.value));
        TArqGuia file;
        file.FillWorker(*file.Parse(line, 2));
        EXPECT_DOUBLE_EQ(file.WorkerGuide().Termination().pensionValue, c.expected) << c.indicator;
    }
}

TEST_F(ProcessedGuide, ATerminationFileLineOf533ParsesAndFills)
{
    // The termination file we send writes every record 533 long, its
    // sequence at 528-533.
    QString line = Lines("one-employer-one-worker.zkf")[2];
    // Blanks the 500-wide line's own sequence at 495-500 before widening it.
    line.replace(494, 6, QStringLiteral("      "));
    // 27 blanks and a six-digit sequence add 33 characters: 500 + 33 = 533, sequence 3 for the
    // third line.
    line += QStringLiteral("                           000003");
    ASSERT_EQ(line.size(), 533);
    TArqGuia file;
    const auto r = file.Parse(line, 2);
    ASSERT_TRUE(r);
    file.FillWorker(*r);
    EXPECT_EQ(file.WorkerGuide().Worker().name, QStringLiteral("MARIA DA SILVA"));
    // The wider line is parsed and filled without any finding.
    EXPECT_EQ(file.FindingCount(), 0);
}

// ------------------------------------------------------------------ whole files

struct FileCase {
    const char* fixture;
    // 0 when the structure pass found; 3 when no pass found anything.
    int cleanPasses;  // passes that ran without a finding before the one that found
    // Every row expected for the file's origin, in recording order.
    std::vector<Found> found;
};

// Deriving from the fixture gives each case its own database and the Findings and RunPasses
// helpers.
class ProcessedGuideFiles : public ProcessedGuide, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ProcessedGuideFiles, RecordTheirFindings)
{
    const FileCase& c = GetParam();
    TArqGuia file;
    file.fileName = DataFile(c.fixture);
    ASSERT_TRUE(file.ReadFile());
    EXPECT_EQ(RunPasses(file), c.cleanPasses);
    EXPECT_EQ(Findings(), c.found);
    // The count kept by the object must match the rows written.
    EXPECT_EQ(file.FindingCount(), static_cast<int>(c.found.size()));
}

// Used where a finding names no record type or has no content.
const QString kNone;

INSTANTIATE_TEST_SUITE_P(
    Structure, ProcessedGuideFiles,
    ::testing::Values(
        FileCase{"three-lines.zkf", 0, {{385, kNone, 0, kNone}}},
        FileCase{"empty.zkf", 0, {{385, kNone, 0, kNone}}},
        // A 42 directly after a 10: out of sequence at the 42's line.
        FileCase{"worker-amounts-after-employer.zkf", 0, {{135, kNone, 7, kNone}}},
        // A 10 directly after a 42 is a sequence the file may have.
        FileCase{"employer-after-worker-amounts.zkf", 3, {}},
        FileCase{"record-type-50.zkf", 0, {{113, kNone, 5, QStringLiteral("50")}}},
        FileCase{"trailer-before-the-end.zkf", 0, {{135, kNone, 6, kNone}}}));

INSTANTIATE_TEST_SUITE_P(
    LinesAndEncodings, ProcessedGuideFiles,
    ::testing::Values(
        FileCase{"line-of-499.zkf", 2, {{410, QStringLiteral("00"), 4, kNone}}},
        FileCase{"truncated-trailer.zkf", 2, {{410, QStringLiteral("00"), 6, kNone}}},
        // Read as Windows-1252, the two bytes of each UTF-8 letter make the
        // line two characters too long.
        FileCase{"worker-name-in-utf8.zkf", 2, {{410, QStringLiteral("00"), 3, kNone}}},
        // The same letters in Windows-1252 are read as they are, and are not
        // letters a worker's name may have.
        FileCase{"worker-name-in-windows-1252.zkf", 2,
                 {{93, QStringLiteral("40"), 3, QStringLiteral("MARIA DA CONCEIÇÃO")}}}));

INSTANTIATE_TEST_SUITE_P(
    OrderAndKeys, ProcessedGuideFiles,
    ::testing::Values(FileCase{"same-pis-in-two-employers.zkf", 2, {{359, QStringLiteral("40"), 7, kNone}}},
                      FileCase{"employers-out-of-order.zkf", 2, {{232, QStringLiteral("10"), 6, kNone}}},
                      FileCase{"employer-guide-repeated.zkf", 2, {{386, QStringLiteral("10"), 6, kNone}}},
                      FileCase{"workers-out-of-order.zkf", 2, {{232, QStringLiteral("40"), 5, kNone}}},
                      FileCase{"amounts-of-another-worker.zkf", 2, {{349, QStringLiteral("42"), 4, kNone}}}));

INSTANTIATE_TEST_SUITE_P(
    Totals, ProcessedGuideFiles,
    ::testing::Values(
        FileCase{"employer-deposit-one-cent-off.zkf", 2,
                 {{315, QStringLiteral("80"), 5, QStringLiteral("000000000272001")}}},
        FileCase{"employer-count-of-type-50.zkf", 2, {{327, QStringLiteral("80"), 5, QStringLiteral("000001")}}},
        // The counts are right; the deposit is not the sum of the 80 records.
        FileCase{"file-deposit-differs.zkf", 2, {{315, QStringLiteral("90"), 6, QStringLiteral("0000000000271900")}}}));

// ------------------------------------------------------------------ single fields

struct FieldCase {
    // Label streamed with each failure to name the case.
    const char* what;
    int line;      // 1-based
    int position;  // 1-based
    // Overwrites exactly its own length, so the line keeps its width and only this field changes.
    const char* text;
    int cleanPasses;
    std::vector<Found> found;
};

class ProcessedGuideFields : public ProcessedGuide, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(ProcessedGuideFields, AreCheckedOneByOne)
{
    const FieldCase& c = GetParam();
    TArqGuia file;
    file.fileName = DataFile("one-employer-one-worker.zkf");
    ASSERT_TRUE(file.ReadFile());
    // Read as UTF-8 so accented text survives; the literals here are plain digits and letters.
    const QString text = QString::fromUtf8(c.text);
    // Converts the 1-based line and position to indices: {3, 43, "6"} changes the last digit of
    // the PIS at 33-43, turning 17000000005 into 17000000006.
    file.lines[c.line - 1].replace(c.position - 1, text.size(), text);
    EXPECT_EQ(RunPasses(file), c.cleanPasses) << c.what;
    EXPECT_EQ(Findings(), c.found) << c.what;
}

// Record types the findings name, shared by the field cases below.
const QString k00 = QStringLiteral("00");
const QString k10 = QStringLiteral("10");
const QString k40 = QStringLiteral("40");
const QString k42 = QStringLiteral("42");
const QString k80 = QStringLiteral("80");
const QString k90 = QStringLiteral("90");

INSTANTIATE_TEST_SUITE_P(
    Identifiers, ProcessedGuideFields,
    ::testing::Values(
        FieldCase{"responsible's type 3", 1, 61, "3", 1, {{129, k00, 1, QStringLiteral("3")}}},
        FieldCase{"responsible's type not a number", 1, 61, "X", 1,
                  {{11, k00, 1, QStringLiteral("Tipo de Inscrição: X")}}},
        FieldCase{"employer's check digit", 2, 17, "4", 1, {{21, k10, 2, QStringLiteral("12345678000194")}}},
        FieldCase{"PIS check digit", 3, 43, "6", 1, {{109, k40, 3, QStringLiteral("17000000006")}}},
        FieldCase{"admission before 1900", 3, 44, "31121899", 1, {{43, k40, 3, QStringLiteral("31121899")}}},
        // Below zero as a number: still a date given, and before 1900.
        FieldCase{"admission in 1850", 3, 44, "01011850", 1, {{43, k40, 3, QStringLiteral("01011850")}}},
        FieldCase{"admission on 32 January", 3, 44, "32012015", 1,
                  {{212, k40, 3, QStringLiteral("Data de Admissão: 32012015")}}},
        FieldCase{"category not a number", 4, 52, "A1", 1, {{11, k42, 4, QStringLiteral("Categoria: A1")}}}));

INSTANTIATE_TEST_SUITE_P(
    Header, ProcessedGuideFields,
    ::testing::Values(
        FieldCase{"remittance type 2", 1, 54, "2", 2, {{131, k00, 1, QStringLiteral("2")}}},
        FieldCase{"remittance type not a number", 1, 54, "X", 2, {{11, k00, 1, QStringLiteral("Tipo Remessa: X")}}},
        FieldCase{"service code 03", 1, 55, "03", 2, {{246, k00, 1, QStringLiteral("03")}}},
        FieldCase{"KAVO in small letters", 1, 57, "kavo", 3, {}},
        FieldCase{"KAVO misspelt", 1, 57, "KAV0", 2, {{247, k00, 1, QStringLiteral("KAV0")}}},
        FieldCase{"file identifier of zeros", 1, 341, "000000000000000000000000000000", 2,
                  {{451, k00, 1, QStringLiteral("000000000000000000000000000000")}}},
        FieldCase{"no collection date", 1, 305, "00000000", 2,
                  {{62, k00, 1, QStringLiteral("Data Recolhimento: 00000000")}}},
        FieldCase{"collection date on 31 February", 1, 305, "31022026", 2,
                  {{63, k00, 1, QStringLiteral("Data Recolhimento: 31022026")}}},
        // A Saturday inside the collection window, and one outside it.
        FieldCase{"collection on a Saturday of the window", 1, 305, "12122026", 2,
                  {{397, k00, 1, QStringLiteral("12122026")}}},
        FieldCase{"collection on a Saturday outside the window", 1, 305, "13062026", 3, {}},
        FieldCase{"filler not blank", 1, 10, "X", 2,
                  {{9, k00, 1, QStringLiteral("       X")}}},
        FieldCase{"sequence not a number", 1, 495, "00000A", 2,
                  {{11, k00, 1, QStringLiteral("Número Sequêncial: 00000A")}}},
        FieldCase{"contact with a digit", 1, 106, "JOAO 5ILVA", 2, {{97, k00, 1, QStringLiteral("JOAO 5ILVA")}}},
        FieldCase{"postal code not a number", 1, 196, "0131010A", 2, {{11, k00, 1, QStringLiteral("CEP: 0131010A")}}},
        FieldCase{"telephone not a number", 1, 231, "X", 2, {{11, k00, 1, QStringLiteral("Telefone: 00113X345678")}}}));

INSTANTIATE_TEST_SUITE_P(
    EmployerGuide, ProcessedGuideFields,
    ::testing::Values(
        FieldCase{"no date of payment", 2, 269, "00000000", 2,
                  {{212, k10, 2, QStringLiteral("Data Recolhimento: 00000000")}}},
        FieldCase{"processing date in month 13", 2, 277, "20261316", 2,
                  {{212, k10, 2, QStringLiteral("Data Processamento: 20261316")}}},
        FieldCase{"zeros filler with a one", 2, 20, "1", 2,
                  {{13, k10, 2, QStringLiteral("001000000000000000000000000000000000")}}},
        FieldCase{"blank filler with a letter", 2, 290, "X", 2, {{9, k10, 2, QStringLiteral("     X")}}},
        FieldCase{"FPAS not a number", 2, 207, "5A5", 2, {{11, k10, 2, QStringLiteral("FPAS: 5A5")}}},
        FieldCase{"CNAE no table has", 2, 210, "9999999", 2, {{140, k10, 2, QStringLiteral("9999999")}}},
        FieldCase{"bank not a number", 2, 261, "0X1", 2, {{11, k10, 2, QStringLiteral("Banco: 0X1")}}},
        FieldCase{"sequence at 527", 2, 527, "      ", 2,
                  {{11, k10, 2, QStringLiteral("Número Sequêncial:")}}}));

INSTANTIATE_TEST_SUITE_P(
    Worker, ProcessedGuideFields,
    ::testing::Values(
        // Alimony "P" with a value: the value is the conflict.
        FieldCase{"percentage indicator with a value", 3, 210, "P00000000000000010000", 2,
                  {{334, k40, 3, QStringLiteral("000000000010000")}}},
        FieldCase{"no alimony with a percentage", 3, 210, "N03000", 2, {{335, k40, 3, QStringLiteral("03000")}}},
        FieldCase{"value indicator with a value", 3, 210, "V00000000000000010000", 3, {}},
        FieldCase{"CPF with a letter", 3, 231, "5299822472X", 2, {{11, k40, 3, QStringLiteral("CPF: 5299822472X")}}},
        FieldCase{"CPF check digits", 3, 231, "52998224726", 2, {{38, k40, 3, QStringLiteral("52998224726")}}},
        FieldCase{"sex 3", 3, 178, "3", 2, {{122, k40, 3, QStringLiteral("3")}}},
        FieldCase{"notice start with indemnified notice", 3, 186, "01032024", 2,
                  {{145, k40, 3, QStringLiteral("01032024")}}},
        FieldCase{"due date of the month before not a date", 3, 262, "99999999", 2,
                  {{212, k40, 3, QStringLiteral("Data Recolhimento Mês Anterior: 99999999")}}},
        // What is no number adds nothing to the remuneration the totals count.
        FieldCase{"remuneration not a number", 3, 293, "00000000030000X", 2,
                  {{11, k40, 3, QStringLiteral("Valor Remuneração do Mês Rescisório: 00000000030000X")},
                   {320, k80, 5, QStringLiteral("000000000900000")},
                   {320, k90, 6, QStringLiteral("00000000000900000")}}},
        FieldCase{"filler with a letter", 3, 494, "X", 2,
                  {{9, k40, 3, QStringLiteral("                             X")}}}));

INSTANTIATE_TEST_SUITE_P(
    AmountsAndTotals, ProcessedGuideFields,
    ::testing::Values(
        // A 42 that fails a check adds nothing to the sums, so the totals
        // that counted it differ too.
        FieldCase{"deposit with a letter", 4, 60, "A", 2,
                  {{11, k42, 4, QStringLiteral("Depósito KAVO Mês Anterior: 000000A024000")},
                   {315, k80, 5, QStringLiteral("000000000272000")},
                   {316, k80, 5, QStringLiteral("000000000001450")},
                   {315, k90, 6, QStringLiteral("0000000000272000")},
                   {316, k90, 6, QStringLiteral("000000000001450")}}},
        FieldCase{"fine of the termination fine with a letter", 4, 287, "X", 2,
                  {{11, k42, 4, QStringLiteral("Multa Multa Rescisória: 000000000000X")},
                   {315, k80, 5, QStringLiteral("000000000272000")},
                   {316, k80, 5, QStringLiteral("000000000001450")},
                   {315, k90, 6, QStringLiteral("0000000000272000")},
                   {316, k90, 6, QStringLiteral("000000000001450")}}},
        FieldCase{"80 marker with an eight", 5, 20, "8", 2,
                  {{9, k80, 5, QStringLiteral("998999999999999999999999999999999999")}}},
        FieldCase{"80 count of type 51", 5, 195, "000001", 2, {{328, k80, 5, QStringLiteral("000001")}}},
        FieldCase{"80 count of type 40", 5, 159, "000002", 2, {{322, k80, 5, QStringLiteral("000002")}}},
        FieldCase{"80 balance", 5, 144, "000000000500001", 2, {{321, k80, 5, QStringLiteral("000000000500001")}}},
        FieldCase{"90 marker with an eight", 6, 53, "8", 2,
                  {{9, k90, 6, QString(50, QLatin1Char('9')) + QLatin1Char('8')}}},
        FieldCase{"90 count of type 42", 6, 153, "000000", 2, {{323, k90, 6, QStringLiteral("000000")}}},
        FieldCase{"90 remuneration", 6, 54, "00000000000900001", 2,
                  {{320, k90, 6, QStringLiteral("00000000000900001")}}}));

// ------------------------------------------------------------------ findings carry their line's identification

TEST_F(ProcessedGuide, AFindingNamesTheResponsibleTheEmployerAndTheWorker)
{
    TArqGuia file;
    file.fileName = DataFile("one-employer-one-worker.zkf");
    ASSERT_TRUE(file.ReadFile());
    // Index 177 is position 178, the sex field of the 40.
    file.lines[2].replace(177, 1, QStringLiteral("3"));  // sex 3
    EXPECT_EQ(RunPasses(file), 2);
    // The finding row carries the responsible from the 00, the employer from the 10 and the worker
    // from the 40, so each can be read back from the same row.
    auto rows = db_->Select(QStringLiteral(
        "SELECT NU_TIPO_INSCRICAO_RSPNL_INCNA, NU_INSCRICAO_RSPNL_INCNA, NO_RAZAO_SOCIAL_RSPNL_INCNA, "
        "NU_TIPO_INSCRICAO_EMPRESA, NU_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL, CO_PIS_INCONSISTENCIA, "
        "DT_ADMISSAO_INCONSISTENCIA, CO_CATEGORIA_INCONSISTENCIA, NO_EMPREGADO FROM QDVTBG18_INCONSISTENCIA_ARQUIVO "
        "WHERE NU_ARQUIVO = 5"));
    ASSERT_FALSE(rows->IsEmpty());
    rows->First();
    EXPECT_EQ(rows->Fields(0).AsString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(rows->Fields(1).AsString().trimmed(), QStringLiteral("11222333000181"));
    EXPECT_EQ(rows->Fields(2).AsString().trimmed(), QStringLiteral("ESCRITORIO CONTABIL TESTE"));
    EXPECT_EQ(rows->Fields(3).AsString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(rows->Fields(4).AsString().trimmed(), QStringLiteral("12345678000195"));
    EXPECT_EQ(rows->Fields(5).AsString().trimmed(), QStringLiteral("COMERCIO DE TESTE LTDA"));
    EXPECT_EQ(rows->Fields(6).AsString().trimmed(), QStringLiteral("17000000005"));
    // The admission is stored as a date, not as the ddmmyyyy text of the line.
    EXPECT_EQ(rows->Fields(7).AsDateTime(), Ymd(2015, 3, 2));
    EXPECT_EQ(rows->Fields(8).AsString().trimmed(), QStringLiteral("01"));
    EXPECT_EQ(rows->Fields(9).AsString().trimmed(), QStringLiteral("MARIA DA SILVA"));
}

// ------------------------------------------------------------------ guide type

TEST_F(ProcessedGuide, OnlyProcessedGuidesMustCarryTheirPaymentDates)
{
    // The same damaged file read under two guide types, each kept under its own origin number.
    for (const int type : {origin::kProcessedGuides, origin::kPayroll}) {
        TArqGuia file(type);
        file.fileName = DataFile("one-employer-one-worker.zkf");
        ASSERT_TRUE(file.ReadFile());
        // Sixteen zeros from 269 cover both the date of payment and the processing date.
        file.lines[1].replace(268, 16, QStringLiteral("0000000000000000"));
        const int clean = RunPasses(file);
        if (type == origin::kProcessedGuides) {
            // A processed guide reports both dates with message 212, in field order.
            EXPECT_EQ(clean, 2);
            EXPECT_EQ(Findings(type), (std::vector<Found>{{212, k10, 2, QStringLiteral("Data Recolhimento: 00000000")},
                                                          {212, k10, 2, QStringLiteral("Data Processamento: 00000000")}}));
        } else {
            // A payroll file accepts both dates of zeros and runs all three passes clean.
            EXPECT_EQ(clean, 3);
            EXPECT_TRUE(Findings(type).empty());
        }
    }
}

// ------------------------------------------------------------------ hostile input

TEST_F(ProcessedGuide, FilesThatCannotBeReadGiveAClearResult)
{
    TArqGuia file;
    file.fileName = DataFile("binary.zkf");
    // A binary file is refused and leaves no lines behind.
    EXPECT_FALSE(file.ReadFile());
    EXPECT_EQ(file.LastRead(), TArquivo::ReadResult::Binary);
    EXPECT_TRUE(file.lines.isEmpty());

    TArqGuia missing;
    missing.fileName = home_.Path(QStringLiteral("nowhere.zkf"));
    EXPECT_FALSE(missing.ReadFile());
    // A path that does not exist gives Missing, not a failure of a pass.
    EXPECT_EQ(missing.LastRead(), TArquivo::ReadResult::Missing);

    // Larger than any file of the bank: refused before it is read.
    const QString huge = home_.Path(QStringLiteral("huge.zkf"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(TArquivo::kMaxReadBytes + 1));
    }
    TArqGuia big;
    big.fileName = huge;
    EXPECT_FALSE(big.ReadFile());
    EXPECT_EQ(big.LastRead(), TArquivo::ReadResult::TooLarge);

    TArqGuia empty;
    empty.fileName = DataFile("empty.zkf");
    EXPECT_TRUE(empty.ReadFile());
    EXPECT_EQ(empty.LastRead(), TArquivo::ReadResult::Empty);
    EXPECT_FALSE(empty.StructurePass());
    EXPECT_TRUE(Findings() == (std::vector<Found>{{385, kNone, 0, kNone}}));
}

TEST_F(ProcessedGuide, DamagedLinesAreReportedNeverPassed)
{
    // Each line of the sound file cut short at every 25th position, and
    // filled with control characters or with letters after its type: every
    // one of them is reported, none breaks a pass.
    const QStringList sound = Lines("one-employer-one-worker.zkf");
    // A fresh object each time, given the lines directly so no ReadFile runs; only this object's
    // FindingCount is checked, since rows in the table accumulate over the calls.
    const auto damaged = [&](int line, const QString& text, const std::string& what) {
        TArqGuia file;
        file.lines = sound;
        file.lines[line] = text;
        EXPECT_LT(RunPasses(file), 3) << what;
        EXPECT_GT(file.FindingCount(), 0) << what;
    };
    for (int line = 0; line < sound.size(); ++line) {
        const int size = static_cast<int>(sound[line].size());
        // A 500-wide line is cut at 0, 25, ... 475, twenty cuts, the first of them leaving an
        // empty line.
        for (int cut = 0; cut < size; cut += 25)
            damaged(line, sound[line].left(cut), "line " + std::to_string(line + 1) + " cut at " + std::to_string(cut));
        // Keeps the record type and the full width, so the damage is in the content, not in the
        // line length.
        damaged(line, sound[line].left(2) + QString(size - 2, QChar(0x01)),
                "line " + std::to_string(line + 1) + " of control characters");
        damaged(line, sound[line].left(2) + QString(size - 2, QLatin1Char('Z')),
                "line " + std::to_string(line + 1) + " of letters");
    }
}

TEST_F(ProcessedGuide, AMessageMissingFromTheCatalogueStopsThePass)
{
    // Removing message 410 from the catalogue leaves the record check pass, which would report the
    // 499-wide line, without a text to record.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = 410"));
    TArqGuia file;
    file.fileName = DataFile("line-of-499.zkf");
    ASSERT_TRUE(file.ReadFile());
    ASSERT_TRUE(file.StructurePass());
    ASSERT_TRUE(file.IdentifierPass());
    // The pass fails, LastResult holds "0396", and no row is written.
    EXPECT_FALSE(file.RecordCheckPass());
    EXPECT_EQ(file.LastResult(), QStringLiteral("0396"));
    EXPECT_TRUE(Findings().empty());
}

// Progress sink that counts down one per Advance and reports a cancel once the count reaches zero:
// TCancelAfter(2) is cancelled after the second Advance; each SetStep is kept in order.
class TCancelAfter final : public IProgressSink {
public:
    explicit TCancelAfter(int advances) : left_(advances) {}
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void Advance() override { --left_; }
    void SetStatus(const QString&) override {}
    void SetStep(int step) override { steps.push_back(step); }
    bool Cancelled() const override { return left_ <= 0; }
    std::vector<int> steps;

private:
    int left_;
};

TEST_F(ProcessedGuide, ACancelStopsAPassAndStepsAreShown)
{
    TArqGuia file;
    file.fileName = DataFile("one-employer-one-worker.zkf");
    ASSERT_TRUE(file.ReadFile());
    // A thousand advances are more than the sound file takes, so the run completes and the steps
    // shown are kept.
    TCancelAfter never(1000);
    file.SetProgress(&never);
    ASSERT_EQ(RunPasses(file), 3);
    EXPECT_EQ(never.steps, (std::vector<int>{progress_step::Done(1), progress_step::InProgress(2),
                                             progress_step::Done(2)}));

    TArqGuia cancelled;
    cancelled.fileName = DataFile("one-employer-one-worker.zkf");
    ASSERT_TRUE(cancelled.ReadFile());
    // Cancelled after two advances, the structure pass stops and returns false.
    TCancelAfter soon(2);
    cancelled.SetProgress(&soon);
    EXPECT_FALSE(cancelled.StructurePass());
    // A cancel records no finding.
    EXPECT_TRUE(Findings().empty());
}

}  // namespace
