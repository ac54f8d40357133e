// The records of the termination file, compared byte for byte with a file
// written by hand from the record layout.
#include "files/out/unTArqRescisorio.h"
#include "shell/Cp1252.h"
#include "support/TestClock.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace rescisorio;

namespace {

TDateTime Ymd(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

// The responsible's header: its generatedAt matches the fixed clock of the main test, and its
// paymentDate matches the date later given to FinishEmployer, so the header line and the guide
// agree with the hand-written file.
THeader Responsible()
{
    THeader h;
    h.inscriptionType = 1;
    h.inscription = 11222333000181;
    h.name = QStringLiteral("Escritório Contábil Ltda");
    h.contact = QStringLiteral("Maria Souza");
    h.street = QStringLiteral("Rua das Flores, 100");
    h.district = QStringLiteral("Centro");
    h.postalCode = 1310100;
    h.city = QStringLiteral("São Paulo");
    h.state = QStringLiteral("SP");
    h.areaCode = 11;
    h.telephone = 32221234;
    h.email = QStringLiteral("contato@escritorio.com.br");
    h.programVersion = QStringLiteral("24.1.0");
    h.paymentDate = Ymd(2027, 1, 20);
    h.generatedAt = QDateTime(QDate(2027, 1, 15), QTime(10, 30, 45));
    return h;
}

TEmployer Employer()
{
    TEmployer e;
    e.inscriptionType = 1;
    e.inscription = 12345678000195;
    e.companyName = QStringLiteral("Comércio de Peças Ávila S/A");
    e.street = QStringLiteral("Avenida Brasil, 2000");
    e.district = QStringLiteral("Jardim América");
    e.postalCode = 20040002;
    e.city = QStringLiteral("Rio de Janeiro");
    e.state = QStringLiteral("RJ");
    e.areaCode = 21;
    e.telephone = 25551234;
    e.simples = 2;
    e.fpas = 515;
    e.cnae = 4711302;
    return e;
}

// The first bond has an indemnified notice indicator "I", a notice value, alimony "N", an email
// and a mobile number; the second bond covers the other branches.
TBondRecord FirstBond()
{
    TBondRecord b;
    b.employerType = 1;
    b.employerInscription = 12345678000195;
    b.pis = 12345678901;
    b.admission = Ymd(2020, 3, 1);
    b.category = 1;
    b.workerName = QStringLiteral("José da Conceição");
    b.ctps = QStringLiteral("1234567");
    b.ctpsSeries = QStringLiteral("12");
    b.optionDate = Ymd(2020, 3, 1);
    b.birthDate = Ymd(1990, 5, 10);
    b.movementDate = Ymd(2027, 1, 5);
    b.movementCode = QStringLiteral("I1");
    b.noticeIndicator = QStringLiteral("I");
    b.cbo = QStringLiteral("4110");
    b.sex = 1;
    b.education = 7;
    b.weeklyHours = 44;
    b.withdrawalCode = QStringLiteral("01");
    b.noticeStart = Ymd(2026, 12, 6);
    b.alimonyType = QStringLiteral("N");
    b.cpf = 12345678909;
    b.dueBefore = Ymd(2027, 1, 7);
    b.remunerationBefore = 3000.00;
    b.dueTermination = Ymd(2027, 1, 15);
    b.remunerationTermination = 500.00;
    b.dueNotice = Ymd(2027, 1, 15);
    b.noticeValue = 3000.00;
    b.dueFine = Ymd(2027, 1, 15);
    b.fineBase = 12000.50;
    b.loanIndicator = QStringLiteral("N");
    b.email = QStringLiteral("jose@mail.com");
    b.mobileAreaCode = 11;
    b.mobileNumber = 987654321;
    return b;
}

TBondRecord SecondBond()
{
    TBondRecord b;
    b.employerType = 1;
    b.employerInscription = 12345678000195;
    b.pis = 10987654321;
    b.admission = Ymd(2019, 7, 15);
    b.category = 1;
    b.workerName = QStringLiteral("Ana Lúcia Ferreira");
    // This flag, together with the dissídio date and value, is set only on this bond, so the
    // expected file holds both forms of those fields.
    b.registrationChange406 = true;
    b.ctps = QStringLiteral("7654321");
    b.ctpsSeries = QStringLiteral("1");
    b.optionDate = Ymd(2019, 7, 15);
    b.birthDate = Ymd(1985, 12, 1);
    b.movementDate = Ymd(2027, 1, 10);
    b.movementCode = QStringLiteral("I2");
    b.dissidioDate = Ymd(2026, 10, 1);
    b.noticeIndicator = QStringLiteral("T");
    b.cbo = QStringLiteral("521110");
    b.sex = 2;
    b.education = 9;
    b.weeklyHours = 40;
    b.withdrawalCode = QStringLiteral("04");
    b.dissidioValue = 150.75;
    // A lowercase "p" is accepted by AddBond, as the ASSERT on the second bond shows; the refusal
    // test covers only a letter outside N, P and V.
    b.alimonyType = QStringLiteral("p");
    b.alimonyValue = 30.00;
    b.cpf = 98765432100;
    b.dueBefore = Ymd(2027, 1, 7);
    b.remunerationBefore = 2000.00;
    b.dueTermination = Ymd(2027, 1, 15);
    b.remunerationTermination = 700.00;
    b.dueNotice = Ymd(2027, 1, 15);
    b.dueFine = Ymd(2027, 1, 15);
    b.fineBase = 8000.00;
    b.loanIndicator = QStringLiteral("N");
    return b;
}

// Thirty characters, passed unchanged to AddHeader; the leading fourteen digits repeat the
// generatedAt moment 2027-01-15 10:30:45.
const QString kIdentifier = QStringLiteral("202701151030451230000000004321");

QByteArray Expected(const QString& name)
{
    // If the file cannot be opened, EXPECT_TRUE records a failure and readAll returns an empty
    // array, so the byte comparison fails instead of the test crashing.
    QFile file(QStringLiteral(ZOLT_SOURCE_DIR "/tests/data/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Every line, the last one included, ends in CR LF. The text is encoded in CP1252, so each
// accented letter in the names takes one byte, as in the hand-written file.
QByteArray Written(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return cp1252::Encode(text);
}

} // namespace

TEST(TerminationRecords, LayoutsAreSound)
{
    // LayoutProblems is called a second time only to build the failure message.
    for (const record::TLayout* layout : {&HeaderLayout(), &EmployerLayout(), &BondLayout(), &DepositsLayout(),
                                          &EmployerTotalsLayout(), &TrailerLayout()})
        EXPECT_TRUE(record::LayoutProblems(*layout).isEmpty())
            << layout->name << ": " << record::LayoutProblems(*layout).join(QStringLiteral("; ")).toStdString();
}

TEST(TerminationRecords, OneEmployerTwoBondsMatchTheHandWrittenFile)
{
    // The clock stands at the header's generatedAt moment; the test later expects exactly one wait
    // recorded on it.
    TestBarcodeClock clock(QDateTime(QDate(2027, 1, 15), QTime(10, 30, 45)), TestBarcodeClock::Mode::Stands);
    TLinhasRescisorio file;
    ASSERT_TRUE(file.AddHeader(Responsible(), kIdentifier)) << file.LastError().toStdString();
    ASSERT_TRUE(file.AddEmployer(Employer())) << file.LastError().toStdString();

    const TBondRecord first = FirstBond();
    ASSERT_TRUE(file.AddBond(first)) << file.LastError().toStdString();
    // Twenty deposit amounts are given for the first bond, in the order the deposits record takes
    // them.
    ASSERT_TRUE(file.AddDeposits(
        first, {240.00, 1.23, 0.45, 0, 0, 40.00, 0, 0, 0, 0, 240.00, 0, 0, 0, 0, 4800.20, 0, 0, 600.03, 0}))
        << file.LastError().toStdString();
    // Two competences of kind 1 fit in one record; an empty list of kind 2 is refused rather than
    // written as an empty record.
    ASSERT_TRUE(file.AddComplements(first, 1, {{2026, 11, 150.00}, {2026, 12, 160.50}}));
    EXPECT_FALSE(file.AddComplements(first, 2, {}));

    const TBondRecord second = SecondBond();
    ASSERT_TRUE(file.AddBond(second)) << file.LastError().toStdString();
    ASSERT_TRUE(
        file.AddDeposits(second, {160.00, 0, 0, 0, 0, 56.00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3200.00, 0, 0, 400.00, 0}));
    // FinishEmployer closes the employer's totals and guide before the trailer is added; finishing
    // with no employer is refused, as the last test shows.
    ASSERT_TRUE(file.FinishEmployer(Ymd(2027, 1, 20), clock)) << file.LastError().toStdString();
    ASSERT_TRUE(file.AddTrailer()) << file.LastError().toStdString();

    EXPECT_EQ(Written(file.Lines()), Expected(QStringLiteral("termination-one-employer-two-bonds.txt")));
    EXPECT_EQ(clock.waits, 1);
    EXPECT_EQ(file.Employers(), 1);
    EXPECT_EQ(file.Barcode(), QStringLiteral("85820000097379102392027012001573784523456782"));
    EXPECT_EQ(file.TypedLine().size(), 48);
    EXPECT_EQ(file.FileTotals().GuideCents(), 973791);
}

TEST(TerminationRecords, HeaderStartIsWhatTheIdentifierSums)
{
    // HeaderStart gives the first 340 characters of the header line. CP1252 writes one byte per
    // character, so these characters can be compared with the first 340 bytes of the file.
    const QString start = HeaderStart(Responsible());
    ASSERT_EQ(start.size(), 340);
    const QByteArray expected = Expected(QStringLiteral("termination-one-employer-two-bonds.txt"));
    EXPECT_EQ(cp1252::Encode(start), expected.left(340));
}

TEST(TerminationRecords, ProgramVersionIsFiveDigits)
{
    // Only the digits are kept, padded on the left to five or cut after the fifth. For example,
    // "24.1.0" gives 2410, padded to 02410, and "2024.10.3" gives 2024103, cut to 20241.
    EXPECT_EQ(VersionDigits(QStringLiteral("24.1.0")), QStringLiteral("02410"));
    EXPECT_EQ(VersionDigits(QStringLiteral(" 24.1 ")), QStringLiteral("00241"));
    EXPECT_EQ(VersionDigits(QStringLiteral("2024.10.3")), QStringLiteral("20241"));
}

// A state of one character would shift the rest of the line as it is written
// as stored: the line is refused, never shifted or padded.
TEST(TerminationRecords, StateThatIsNotTwoCharactersIsRefused)
{
    THeader header = Responsible();
    header.state = QStringLiteral("S");
    TLinhasRescisorio file;
    // A refused header leaves no line behind, and HeaderStart also returns empty, so nothing can
    // be computed from a shifted header.
    EXPECT_FALSE(file.AddHeader(header, kIdentifier));
    EXPECT_TRUE(file.Lines().isEmpty());
    EXPECT_TRUE(HeaderStart(header).isEmpty());

    TEmployer employer = Employer();
    employer.state = QString();
    EXPECT_FALSE(file.AddEmployer(employer));
    EXPECT_TRUE(file.Lines().isEmpty());
}

TEST(TerminationRecords, AlimonyIndicatorOutsideNPVIsRefused)
{
    TBondRecord bond = FirstBond();
    bond.alimonyType = QStringLiteral("X");
    TLinhasRescisorio file;
    EXPECT_FALSE(file.AddBond(bond));
    EXPECT_TRUE(file.Lines().isEmpty());
    // A refused bond leaves the employer's count of bond records untouched.
    EXPECT_EQ(file.EmployerTotals().records40, 0);
}

TEST(TerminationRecords, AlimonyValueGoesInCents)
{
    TBondRecord bond = FirstBond();
    bond.alimonyType = QStringLiteral("V");
    bond.alimonyValue = 412.35;
    TLinhasRescisorio file;
    ASSERT_TRUE(file.AddBond(bond)) << file.LastError().toStdString();
    const QString line = file.Lines().at(0);
    // The indicator is followed by twenty digits of cents: 412.35 is written as 41235, padded on
    // the left with zeros.
    EXPECT_EQ(line.mid(209, 21), QStringLiteral("V00000000000000041235"));
}

// More than 22 competences of one kind continue in a further record with the
// same key, each filled with zeros and numbered in turn.
TEST(TerminationRecords, ComplementsContinueAfterTwentyTwoItems)
{
    std::vector<TComplementItem> items;
    // Item i falls in year 2025 + i/12, month i%12 + 1, with value 10 + i. Items 0 to 21 fill the
    // first record and item 22 (2026-11, 32.00) starts the second.
    for (int i = 0; i < 23; ++i)
        items.push_back({2025 + i / 12, i % 12 + 1, 10.00 + i});
    TLinhasRescisorio file;
    ASSERT_TRUE(file.AddComplements(FirstBond(), 3, items)) << file.LastError().toStdString();
    ASSERT_EQ(file.Lines().size(), 2);
    const QString& first = file.Lines().at(0);
    const QString& second = file.Lines().at(1);
    EXPECT_EQ(first.left(2), QStringLiteral("46"));
    // Each item is 21 characters: six for year and month, then fifteen digits of cents. The first
    // item starts at 53, so slot 21 starts at 53 + 21·21 = 494 and the last slot ends at 515.
    EXPECT_EQ(first.mid(53, 21), QStringLiteral("202501000000000001000"));
    EXPECT_EQ(first.mid(494, 21), QStringLiteral("202610000000000003100"));
    EXPECT_EQ(first.mid(515, 12), QString(12, QLatin1Char('0')));
    // The last six characters number the records of one key in turn.
    EXPECT_EQ(first.right(6), QStringLiteral("000001"));
    // The continuation keeps the same 53-character key as the first record; only the record type
    // is compared separately.
    EXPECT_EQ(second.left(53), QStringLiteral("46") + first.mid(2, 51));
    EXPECT_EQ(second.mid(53, 21), QStringLiteral("202611000000000003200"));
    // The second record's 21 unused slots (441 characters) and the 12 characters after them are
    // all zeros, 453 in total.
    EXPECT_EQ(second.mid(74, 453), QString(453, QLatin1Char('0')));
    EXPECT_EQ(second.right(6), QStringLiteral("000002"));
    EXPECT_EQ(file.EmployerTotals().records46, 2);
}

TEST(TerminationRecords, FinishingWithoutAnEmployerIsRefused)
{
    TestBarcodeClock clock(QDateTime(QDate(2027, 1, 15), QTime(10, 30, 45)), TestBarcodeClock::Mode::Stands);
    TLinhasRescisorio file;
    EXPECT_FALSE(file.FinishEmployer(Ymd(2027, 1, 20), clock));
    EXPECT_TRUE(file.Lines().isEmpty());
}
