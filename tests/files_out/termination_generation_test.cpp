// The termination file generation on a real database: every participating
// bond recalculated and written, registered and sealed in one go, or nothing
// kept but the findings.
#include "../movement/MovementFixture.h"
#include "files/out/unTArqRescisorio.h"
#include "seal/EnvelopeFormat.h"
#include "shell/Cp1252.h"
#include "support/TestClock.h"

#include <QFile>

#include <QDir>
#include <QFileInfo>

namespace {

using namespace movement_test;

// The payment date for every generation below. It comes out in the header at offset 304 as
// ddMMyyyy and in the barcode at offset 19 as yyyyMMdd.
const TDateTime kOnTime = D(2026, 12, 10);

// Cancelled is true once advanced reaches cancelAfter; the default of -1 never cancels. With
// cancelAfter = 1, the first Advance makes every later check report cancellation. steps collects
// each SetStep value, though no test here reads them.
class NoProgress : public IProgressSink {
public:
    void SetMaximum(int value) override { maximum = value; }
    void SetPosition(int) override {}
    void Advance() override { ++advanced; }
    void SetStatus(const QString&) override {}
    void SetStep(int step) override { steps.append(step); }
    bool Cancelled() const override { return cancelAfter >= 0 && advanced >= cancelAfter; }
    int maximum = -1;
    int advanced = 0;
    int cancelAfter = -1;
    QList<int> steps;
};

class TerminationGeneration : public MovementRegister {
public:
    // The office gets a state and a locality and every other employer a state.
    // ResponsibleWithoutStateRefusesTheHeader shows that a NULL office state refuses the header.
    void SetUp() override
    {
        MovementRegister::SetUp();
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'SP', NO_LOCALIDADE = 'SAO PAULO' "
                               "WHERE NU_INSCRICAO = ") +
                QString::number(kOffice));
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'RJ' WHERE NU_INSCRICAO <> ") +
                QString::number(kOffice));
        QDir().mkpath(Folder());
    }
    // The folder name holds a space and a subfolder. SetUp creates it; MissingFolderKeepsNothing
    // passes a path that does not exist.
    QString Folder() const { return home_.Path(QStringLiteral("Arquivos/Guia Rescisoria")); }
    TBondKey Participating(int n, qint64 employer = kFirst)
    {
        // The movement date is set before the bond is stored, and state 1 makes it participating.
        const TBondKey key = AddBond(n, employer, [](TTrabalhador& w) { w.Bond().movementDate = D(2026, 12, 8); });
        SetState(key, 1);
        return key;
    }
    // The argument is pasted after FROM, so it may carry a WHERE clause, as in
    // TwoEmployersTwoGuides.
    int Rows(const QString& table) { return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // The identifier is pasted into the SQL between quotes, and the lines come back in NU_LINHA
    // order, the order of the file.
    QStringList StoredLines(const QString& id)
    {
        QStringList lines;
        auto rows = db_->Select(QStringLiteral("SELECT DE_LINHA_ARQUIVO FROM QDVTBG14_OCORRENCIA_GUIA WHERE "
                                               "NU_IDENTIFICADOR_ARQUIVO = '") +
                                id + QStringLiteral("' ORDER BY NU_LINHA"));
        for (rows->First(); !rows->Eof(); rows->Next())
            lines << rows->Fields(0).AsString();
        return lines;
    }
    QStringList FolderFiles() const
    {
        // Hidden entries and folders are listed too, so a dot-named work folder left behind counts
        // as a file left in the folder.
        return QDir(Folder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(TerminationGeneration, OneEmployerTwoBondsRegisteredGuidedAndSealed)
{
    const TBondKey a = Participating(0);
    const TBondKey b = Participating(1);
    // The payment date is global state that Generate reads, so it is set before every writer is
    // built.
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    ASSERT_TRUE(writer.Generate(progress))
        << writer.LastResult().toStdString() << " " << ClosingFindings().join(';').toStdString();
    EXPECT_EQ(writer.FindingsRecorded(), 0);
    // The maximum and the advances match the number of participating bonds, one step per bond.
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_EQ(progress.advanced, 2);

    const QString id = writer.FileIdentifier();
    ASSERT_EQ(id.size(), 30);
    EXPECT_EQ(writer.EmployerCount(), 1);
    EXPECT_EQ(writer.BondCount(), 2);
    // 2 bonds × 67200 cents = 134400 cents.
    EXPECT_EQ(writer.TotalCents(), 134400) << "672.00 for each bond";

    // Only the envelope is left in the folder.
    EXPECT_EQ(FolderFiles(), QStringList{TArqRescisorio::EnvelopeFileName()});
    EXPECT_EQ(writer.SavedFile(), QDir(Folder()).filePath(TArqRescisorio::EnvelopeFileName()));

    // The registry row, its lines, employer and workers.
    EXPECT_EQ(Value(QStringLiteral("SELECT NM_ARQUIVO FROM QDVTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '") + id +
                    QStringLiteral("'")),
              writer.SavedFile());
    EXPECT_EQ(Value(QStringLiteral("SELECT NU_ARQUIVO FROM QDVTBG13_ARQUIVO")), QStringLiteral("3"));
    const QStringList lines = StoredLines(id);
    ASSERT_EQ(lines.size(), 8);
    QStringList types;
    for (int i = 0; i < lines.size(); ++i) {
        types << lines[i].left(2);
        // Each stored line is 533 characters and ends in its 1-based position padded to six
        // digits: the first line ends 000001.
        EXPECT_EQ(lines[i].size(), 533);
        EXPECT_EQ(lines[i].right(6), QString::number(i + 1).rightJustified(6, QLatin1Char('0')));
    }
    // The header, the employer, a 40 and a 42 for each bond, the employer's totals, then the
    // trailer.
    EXPECT_EQ(types, (QStringList{"00", "10", "40", "42", "40", "42", "80", "90"}));
    EXPECT_EQ(lines[0].mid(340, 30), id);
    EXPECT_EQ(lines[0].mid(304, 8), QStringLiteral("10122026"));
    // In PIS order: the second worker's PIS is the smaller.
    EXPECT_EQ(lines[2].mid(32, 11), QString::number(b.pis).rightJustified(11, QLatin1Char('0')));
    EXPECT_EQ(lines[4].mid(32, 11), QString::number(a.pis).rightJustified(11, QLatin1Char('0')));
    // 240.00 in the termination month and the notice, the fine 192.00.
    EXPECT_EQ(lines[3].mid(53 + 13 * 5, 13), QStringLiteral("0000000024000"));
    EXPECT_EQ(lines[3].mid(53 + 13 * 10, 13), QStringLiteral("0000000024000"));
    EXPECT_EQ(lines[3].mid(53 + 13 * 15, 13), QStringLiteral("0000000019200"));
    // In every case shown, these twelve digits are the six-digit count of 40 records followed by
    // the count of 42 records: 2 and 2 here.
    EXPECT_EQ(lines[6].mid(158, 12), QStringLiteral("000002000002"));

    // The employer's guide under its typed line, with both workers.
    const QString barcode = lines[1].mid(216, 44);
    EXPECT_TRUE(barcode.startsWith(QStringLiteral("858")));
    EXPECT_EQ(barcode.mid(4, 11), QStringLiteral("00000134400"));
    EXPECT_EQ(barcode.mid(19, 8), QStringLiteral("20261210"));
    QString typed;
    // The guide tables and the employer send row store the typed line made from the barcode, not
    // the barcode itself.
    ASSERT_TRUE(TypedLine(barcode, typed));
    EXPECT_EQ(Value(QStringLiteral("SELECT CO_BARRAS FROM QDVTBG08_GUIA_TOTALIZADORA")), typed);
    EXPECT_EQ(Value(QStringLiteral("SELECT VR_TOTAL_RECOLHIDO FROM QDVTBG08_GUIA_TOTALIZADORA")).toDouble(), 1344.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = '") + typed +
                    QStringLiteral("'")),
              QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("SELECT CO_BARRAS_ENVIO_EMPRESA FROM QDVTBG15_ENVIO_EMPRESA")), typed);
    EXPECT_EQ(Value(QStringLiteral("SELECT VR_TOTAL_RECOLHIDO FROM QDVTBG15_ENVIO_EMPRESA")).toDouble(), 1344.0);
    // One worker send row for each bond.
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG16_ENVIO_EMPREGADO")), 2);
}

// The file inside the envelope, byte for byte as written by hand from the
// record layout; only the generation moment and the file identifier of the
// header are masked, and they are checked for their form.
TEST_F(TerminationGeneration, EnvelopeCarriesTheHandWrittenFile)
{
    Participating(0);
    Participating(1);
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    ASSERT_TRUE(writer.Generate(progress)) << writer.LastResult().toStdString();

    // The envelope is read back from the file the writer reported as saved.
    const zoltseal::Inspection envelope = zoltseal::InspectEnvelope(writer.SavedFile().toStdString());
    ASSERT_TRUE(envelope.Valid());
    QByteArray file;
    QByteArray guides;
    QStringList names;
    for (const zoltseal::InspectedFile& f : envelope.files) {
        names << QString::fromStdString(f.name);
        if (f.name == "GuiaZOLT.ZK")
            file = QByteArray::fromStdString(f.content);
        if (f.name == "QDVTBG08_GUIA_TOTALIZADORA.txt")
            guides = QByteArray::fromStdString(f.content);
    }
    // The table file comes first in the envelope, then the record file.
    EXPECT_EQ(names, (QStringList{"QDVTBG08_GUIA_TOTALIZADORA.txt", "GuiaZOLT.ZK"}));
    ASSERT_FALSE(file.isEmpty());

    // The employer's guide as a table-file row, under its typed line.
    QString typed;
    // 535 is the first line's 533 characters plus CRLF, so 535 + 216 is the barcode on the
    // employer line.
    ASSERT_TRUE(TypedLine(QString::fromLatin1(file.mid(535 + 216, 44)), typed));
    // One CRLF means one guide row, for the one employer.
    EXPECT_EQ(guides.count("\r\n"), 1) << guides.constData();
    EXPECT_TRUE(guides.startsWith("INSERT INTO QDVTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "))
        << guides.constData();
    EXPECT_TRUE(guides.contains(") VALUES ('" + typed.toLatin1() + "', '" + writer.FileIdentifier().toLatin1() +
                                "', 1, 12345678000195, 'EMPRESA TESTE'"))
        << guides.constData();
    // The total is written without decimals here, while the table export writes 12.5 as given.
    EXPECT_TRUE(guides.endsWith(", 1344);\r\n")) << guides.constData();

    // The generation moment is 14 characters at 318 in ddMMyyyyHHmmss form. The identifier is 30
    // at 340.
    const QByteArray generated = file.mid(318, 14);
    const QByteArray identifier = file.mid(340, 30);
    EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(generated), QStringLiteral("ddMMyyyyHHmmss")).isValid())
        << generated.constData();
    EXPECT_EQ(QString::fromLatin1(identifier), writer.FileIdentifier());
    // The identifier's last 13 digits are the byte sum of the file's first 340 bytes mod 65536,
    // zero-padded. Its first 17 characters are a yyyyMMddHHmmsszzz timestamp, so 17 + 13 = 30.
    int sum = 0;
    for (const char c : file.left(340))
        sum += static_cast<unsigned char>(c);
    EXPECT_EQ(identifier.right(13), QByteArray::number(sum % 65536).rightJustified(13, '0'));
    EXPECT_TRUE(
        QDateTime::fromString(QString::fromLatin1(identifier.left(17)), QStringLiteral("yyyyMMddHHmmsszzz")).isValid())
        << identifier.constData();

    // Only the two fields that change from run to run are hashed out, so the rest must match the
    // stored file exactly.
    QByteArray masked = file;
    masked.replace(318, 14, QByteArray(14, '#'));
    masked.replace(340, 30, QByteArray(30, '#'));
    QFile expected(QStringLiteral(ZOLT_SOURCE_DIR "/tests/data/termination-generated-one-employer-two-bonds.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(masked, expected.readAll());

    QStringList tags;
    for (const zoltseal::StampTag& tag : envelope.tags)
        tags << QString::fromStdString(tag.name) + QLatin1Char('=') + QString::fromStdString(tag.value);
    EXPECT_TRUE(tags.contains(QStringLiteral("RVKStamp.bussinessinfo.field.tpinscempresa=1")))
        << tags.join('\n').toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("RVKStamp.bussinessinfo.field.inscempresa=12345678000195")));
    EXPECT_TRUE(tags.contains(QStringLiteral("RVKStamp.bussinessinfo.field.datarecolhimento=10/12/2026")));
    // With one employer, the envelope's tags name its inscription type and number, the payment
    // date and the file identifier.
    EXPECT_TRUE(tags.contains(QStringLiteral("RVKStamp.bussinessinfo.field.nra=") + writer.FileIdentifier()));
}

// One 40 record per payroll loan, one 42 record; the worker is registered
// once.
TEST_F(TerminationGeneration, LoanBondWithTwoContracts)
{
    const TBondKey key = Participating(0);
    // The bond is marked as a loan bond; its contracts are the rows keyed like the bond in
    // QDVTBG22_EMPREGADO_CNSGTRA.
    SetBondColumn(key, "IC_CONSIGNADO = 'S'");
    for (const char* values : {"'00341', 'CONTRATO-1', '2026-01-10'", "'00237', 'CONTRATO-2', '2026-02-20'"})
        Execute(QStringLiteral("INSERT INTO QDVTBG22_EMPREGADO_CNSGTRA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                               "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_INSTITUICAO_CNSGTRA, NU_CONTRATO, "
                               "DT_NU_CONTRATO) VALUES (1, ") +
                QString::number(key.employerInscription) + QStringLiteral(", ") + QString::number(key.pis) +
                QStringLiteral(", 1, '2015-03-02', ") + QLatin1String(values) + QStringLiteral(")"));
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    ASSERT_TRUE(writer.Generate(progress))
        << writer.LastResult().toStdString() << " " << ClosingFindings().join(';').toStdString();
    const QStringList lines = StoredLines(writer.FileIdentifier());
    QStringList types;
    for (const QString& line : lines)
        types << line.left(2);
    ASSERT_EQ(types, (QStringList{"00", "10", "40", "40", "42", "80", "90"}));
    // 55 characters at 353: the two letters, the 5-digit institution, the contract padded to 40
    // (10 characters plus 30 spaces) and the contract date as ddMMyyyy, so 2 + 5 + 40 + 8 = 55.
    EXPECT_EQ(lines[2].mid(353, 55),
              QStringLiteral("SN00341CONTRATO-1") + QString(30, QLatin1Char(' ')) + QStringLiteral("10012026"));
    EXPECT_EQ(lines[3].mid(353, 55),
              QStringLiteral("SN00237CONTRATO-2") + QString(30, QLatin1Char(' ')) + QStringLiteral("20022026"));
    // Two 40 records and one 42 give 000002000001.
    EXPECT_EQ(lines[5].mid(158, 12), QStringLiteral("000002000001"));
    // Two contracts still make one worker row.
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG16_ENVIO_EMPREGADO")), 1);
}

// Each employer gets its block and its own guide; the envelope names the
// employer only when there is one.
TEST_F(TerminationGeneration, TwoEmployersTwoGuides)
{
    Participating(0);
    Participating(2, kSecond);
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    ASSERT_TRUE(writer.Generate(progress)) << writer.LastResult().toStdString();
    EXPECT_EQ(writer.EmployerCount(), 2);
    const QStringList lines = StoredLines(writer.FileIdentifier());
    QStringList types;
    for (const QString& line : lines)
        types << line.left(2);
    // Each employer has its own 10 to 80 block, and one trailer closes the file.
    ASSERT_EQ(types, (QStringList{"00", "10", "40", "42", "80", "10", "40", "42", "80", "90"}));
    // The employer line carries the 14-digit inscription at offset 3.
    EXPECT_EQ(lines[5].mid(3, 14), QString::number(kSecond));
    // The trailer count sits at offset 146, twelve characters earlier than on the 80 line, and
    // adds up both blocks.
    EXPECT_EQ(lines[9].mid(146, 12), QStringLiteral("000002000002"));
    EXPECT_NE(lines[1].mid(216, 44), lines[5].mid(216, 44));
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG08_GUIA_TOTALIZADORA")), 2);
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG15_ENVIO_EMPRESA WHERE CO_BARRAS_ENVIO_EMPRESA IS NOT NULL")), 2);

    const zoltseal::Inspection envelope = zoltseal::InspectEnvelope(writer.SavedFile().toStdString());
    ASSERT_TRUE(envelope.Valid());
    QStringList tags;
    for (const zoltseal::StampTag& tag : envelope.tags)
        tags << QString::fromStdString(tag.name) + QLatin1Char('=') + QString::fromStdString(tag.value);
    EXPECT_TRUE(tags.contains(QStringLiteral("RVKStamp.bussinessinfo.field.qtdempresas=2")));
    // With two employers, only the count of employers is tagged; no tag carries an inscription.
    for (const QString& tag : tags)
        EXPECT_FALSE(tag.contains(QStringLiteral("inscempresa"))) << tag.toStdString();
}

// The alimony block is laid out for "N", "P" and "V" only: any other
// indicator refuses the worker's line, reported on the header's record type.
TEST_F(TerminationGeneration, AlimonyIndicatorOutsideTheLayoutIsAFinding)
{
    const TBondKey key = Participating(0);
    // X is outside the N, P and V the layout allows.
    SetTerminationColumn(key, "IC_TIPO_PNSO_ALMNA = 'X'");
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    EXPECT_FALSE(writer.Generate(progress));
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0377")});
    // The finding is stored under file number 3 with record type 00, and no registry row or file
    // is kept.
    EXPECT_EQ(Value(QStringLiteral("SELECT CO_REGISTRO FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3")),
              QStringLiteral("00"));
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG13_ARQUIVO")), 0);
    EXPECT_EQ(FolderFiles(), QStringList());
}

// A fine base below the category's minimum termination balance at the
// termination date is refused.
TEST_F(TerminationGeneration, FineBaseBelowTheMinimumBalanceIsAFinding)
{
    Participating(0);
    // Above the bond's fine base of 480.00.
    Execute(QStringLiteral("UPDATE QDVTBT14_ALIQUOTA_CALCULO_DPSTO SET VR_SALDO_RESCISORIO_MINIMO = 1000 WHERE "
                           "NU_CATEGORIA = 1 AND AA_COMPETENCIA_ALIQUOTA = 2026"));
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    EXPECT_FALSE(writer.Generate(progress));
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0449")});
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG13_ARQUIVO")), 0);
    EXPECT_EQ(FolderFiles(), QStringList());
}

TEST_F(TerminationGeneration, LoanWithoutContractNumberIsAFinding)
{
    const TBondKey key = Participating(0);
    SetBondColumn(key, "IC_CONSIGNADO = 'S'");
    // NU_CONTRATO is left out of the insert, so the contract has no number.
    Execute(QStringLiteral("INSERT INTO QDVTBG22_EMPREGADO_CNSGTRA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                           "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_INSTITUICAO_CNSGTRA, DT_NU_CONTRATO) VALUES (1, ") +
            QString::number(key.employerInscription) + QStringLiteral(", ") + QString::number(key.pis) +
            QStringLiteral(", 1, '2015-03-02', '00341', '2026-01-10')"));
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    EXPECT_FALSE(writer.Generate(progress));
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0494")});
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG13_ARQUIVO")), 0);
    EXPECT_EQ(FolderFiles(), QStringList());
}

TEST_F(TerminationGeneration, CancelledByTheUserKeepsNothing)
{
    Participating(0);
    Participating(1);
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    // With cancelAfter = 1, cancellation is seen after the first of the two bonds has advanced.
    progress.cancelAfter = 1;
    TArqRescisorio writer(Folder(), clock);
    EXPECT_FALSE(writer.Generate(progress));
    EXPECT_TRUE(writer.Cancelled());
    // The progress still reports cancellation, so a direct Execute call also stops and says so.
    EXPECT_TRUE(writer.Execute(progress).cancelled);
    for (const char* table : {"QDVTBG13_ARQUIVO", "QDVTBG14_OCORRENCIA_GUIA", "QDVTBG08_GUIA_TOTALIZADORA"})
        EXPECT_EQ(Rows(QLatin1String(table)), 0) << table;
    EXPECT_EQ(FolderFiles(), QStringList());
}

TEST_F(TerminationGeneration, WorkBeforeTheCommitLandsWithTheFileOrNotAtAll)
{
    const TBondKey first = Participating(0);
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    {
        // The bonds' closing fails: the file, its rows and the state change go together.
        TArqRescisorio writer(Folder(), clock);
        // The hook runs inside the generation's transaction before the commit. Its update and
        // everything written before it are rolled back together when it throws.
        writer.SetBeforeCommit([&] {
            global::Db().Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2"));
            throw Exception(QStringLiteral("falha ao fechar os vínculos"));
        });
        EXPECT_FALSE(writer.Generate(progress));
        for (const char* table : {"QDVTBG13_ARQUIVO", "QDVTBG14_OCORRENCIA_GUIA", "QDVTBG08_GUIA_TOTALIZADORA"})
            EXPECT_EQ(Rows(QLatin1String(table)), 0) << table;
        EXPECT_EQ(FolderFiles(), QStringList());
        // The bond's state change made in the failing hook did not last.
        EXPECT_EQ(State(first), 1);
    }
    TArqRescisorio writer(Folder(), clock);
    // The same update made without throwing is committed together with the file.
    writer.SetBeforeCommit([] {
        global::Db().Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2"));
    });
    ASSERT_TRUE(writer.Generate(progress)) << writer.LastResult().toStdString();
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG13_ARQUIVO")), 1);
    EXPECT_EQ(State(first), 2);
}

// The envelope is sealed in a hidden work folder and takes its name only after
// the commit: a generation killed before it leaves no envelope under the
// user's name, and what it left is removed by the next one.
TEST_F(TerminationGeneration, TheEnvelopeTakesItsNameOnlyAfterTheCommit)
{
    Participating(0);
    global::SetPaymentDate(kOnTime);
    const QDir folder(Folder());
    const auto entries = [&folder] {
        return folder.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    // The work folder and half file of a killed run; the next generation must remove them.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".GuiaZOLT-left01")));
    QFile left(folder.filePath(QStringLiteral(".GuiaZOLT-left01/GuiaZOLT.ZK")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("half a file of a killed generation");
    left.close();
    // An envelope already under the final name. It must stay there until the commit and only then
    // be replaced.
    QFile earlier(folder.filePath(TArqRescisorio::EnvelopeFileName()));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an envelope the user chose to overwrite");
    earlier.close();

    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    QStringList atCommit;
    QByteArray placeAtCommit;
    // The snapshot shows the folder as it is at the moment of the commit.
    writer.SetBeforeCommit([&] {
        atCommit = entries();
        QFile place(folder.filePath(TArqRescisorio::EnvelopeFileName()));
        if (place.open(QIODevice::ReadOnly))
            placeAtCommit = place.readAll();
    });
    ASSERT_TRUE(writer.Generate(progress)) << writer.LastResult().toStdString();

    // Sorted by name: the work folder, then the old file, not yet replaced.
    ASSERT_EQ(atCommit.size(), 2) << atCommit.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(atCommit.at(0).startsWith(QStringLiteral(".GuiaZOLT-")));
    EXPECT_NE(atCommit.at(0), QStringLiteral(".GuiaZOLT-left01")) << "the killed run's folder is removed";
    EXPECT_EQ(atCommit.at(1), TArqRescisorio::EnvelopeFileName());
    EXPECT_EQ(placeAtCommit, QByteArray("an envelope the user chose to overwrite"));

    EXPECT_EQ(entries(), QStringList{TArqRescisorio::EnvelopeFileName()});
    EXPECT_EQ(writer.SavedFile(), folder.absoluteFilePath(TArqRescisorio::EnvelopeFileName()));
    QFile envelope(writer.SavedFile());
    ASSERT_TRUE(envelope.open(QIODevice::ReadOnly));
    // The replaced file now begins with the zip signature.
    EXPECT_TRUE(envelope.readAll().startsWith("PK")) << "the sealed envelope replaced the old file";
}

TEST_F(TerminationGeneration, BondThatCannotBeCalculatedLeavesOnlyItsFinding)
{
    Participating(0);
    const TBondKey broken = Participating(1);
    // This value makes the second bond's calculation fail with finding 0422, while the first bond
    // would calculate.
    SetTerminationColumn(broken, "DT_DISSIDIO = '1899-12-01'");
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    EXPECT_FALSE(writer.Generate(progress));
    EXPECT_EQ(writer.LastResult(), QStringLiteral("0422"));
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0422")});
    // None of the six generation tables keeps a row for the bond that did calculate.
    for (const char* table : {"QDVTBG13_ARQUIVO", "QDVTBG14_OCORRENCIA_GUIA", "QDVTBG15_ENVIO_EMPRESA",
                              "QDVTBG16_ENVIO_EMPREGADO", "QDVTBG08_GUIA_TOTALIZADORA", "QDVTBG09_GUIA_INDIVIDUAL"})
        EXPECT_EQ(Rows(QLatin1String(table)), 0) << table;
    EXPECT_EQ(FolderFiles(), QStringList());
    // The failed bond stays in state 1.
    EXPECT_EQ(State(broken), 1);
}

TEST_F(TerminationGeneration, ResponsibleWithoutStateRefusesTheHeader)
{
    Participating(0);
    // A NULL office state refuses the header with 0377 on record type 00, the same code as the
    // alimony case.
    Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = NULL WHERE NU_INSCRICAO = ") +
            QString::number(kOffice));
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    TArqRescisorio writer(Folder(), clock);
    EXPECT_FALSE(writer.Generate(progress));
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0377")});
    EXPECT_EQ(Value(QStringLiteral("SELECT CO_REGISTRO FROM QDVTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3")),
              QStringLiteral("00"));
    EXPECT_EQ(Rows(QStringLiteral("QDVTBG13_ARQUIVO")), 0);
    EXPECT_EQ(FolderFiles(), QStringList());
}

// Saving comes before the commit: a folder that cannot take the file leaves
// nothing of the generation in the database.
TEST_F(TerminationGeneration, MissingFolderKeepsNothing)
{
    Participating(0);
    global::SetPaymentDate(kOnTime);
    TestBarcodeClock clock;
    NoProgress progress;
    // The folder is never created, so saving the envelope fails.
    TArqRescisorio writer(home_.Path(QStringLiteral("no such folder")), clock);
    EXPECT_FALSE(writer.Generate(progress));
    for (const char* table : {"QDVTBG13_ARQUIVO", "QDVTBG14_OCORRENCIA_GUIA", "QDVTBG15_ENVIO_EMPRESA",
                              "QDVTBG16_ENVIO_EMPREGADO", "QDVTBG08_GUIA_TOTALIZADORA", "QDVTBG09_GUIA_INDIVIDUAL"})
        EXPECT_EQ(Rows(QLatin1String(table)), 0) << table;
    // The generation does not create the folder either.
    EXPECT_FALSE(QFileInfo::exists(home_.Path(QStringLiteral("no such folder"))));
}
} // namespace
