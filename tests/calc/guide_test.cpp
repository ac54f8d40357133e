// Guide records: employer guides and their worker lines stored by key and
// found by typed line, barcode, file and employer; payment data, re-keying
// and deletion; a worker line carrying a calculated termination.
#include "../register/RegisterBuilders.h"
#include "IndexTestSupport.h"
#include "calc/unGuia.h"
#include "calc/unTCalculo.h"
#include "register/unEmpresa.h"
#include "shell/Barcode.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

namespace {

using namespace builders;

// Worked by hand with the modulus-11 weights 2 to 9 from the right: the
// barcode of 1234.56 payable on 21/12/2026 with the free field
// 35563600012345672, and its typed line (block digits 7, 0, 9, 0).
const QString kBarcode = QStringLiteral("85800000012345602392026122135563600012345672");
// Tests for employer guides (TGuiaEmpresa) and their worker lines (TGuiaTrabalhador) over empty
// index tables. Guides are written with SaveGuide under the key KeyOf derives, then read back by
// key, file or key list, paid with SavePayment, re-keyed with ChangeBarcode and deleted by key or
// file. Worker lines hang off a guide key and a bond key. StoreGuide and StoreLine seed rows, and
// Row and LinePises read them back as strings to compare. The last test runs TCalculo on a stored
// bond and checks that CarryBond copies its termination into a saved line.
const QString kTypedLine = QStringLiteral("858000000127345602392020612213556369000123456720");
// The provisional key a guide has while its file is written: 44 nines, each
// block of eleven nines weighing 9 x 53 = 477, remainder 4, digit 7.
const QString kPlaceholder = QStringLiteral("999999999997999999999997999999999997999999999997");
// Most guides are stored under kFile, so file lookups and deletions match several rows, while a
// guide under kOtherFile must stay out of those results.
const QString kFile = QStringLiteral("202612211030150000000000001234");
const QString kOtherFile = QStringLiteral("202612221115200000000000004321");

// Each test starts from EmptyIndexTables, and the helpers query its db_ directly to check stored
// columns rather than trusting the load methods alone.
class Guides : public EmptyIndexTables {
protected:
    // WorkerLineCarriesTheTermination sets the global payment date; clearing it here keeps that
    // date from leaking into whichever test runs next.
    void TearDown() override { global::SetPaymentDate(TDateTime::Null()); }

    // Sets every guide and employer field that SaveGuide writes and that the tests compare after
    // reading back; it touches no database and saves nothing.
    static void FillGuide(TGuiaEmpresa& g, const QString& key, const QString& file, const QString& name)
    {
        g.barcode = key;
        g.fileIdentifier = file;
        // Employer() hands back a reference, so these assignments fill the guide's own employer
        // record rather than a copy.
        TEmpresa& e = g.Employer();
        e.inscriptionType = 1;
        e.inscription = QStringLiteral("12345678000195");
        e.name = name;
        e.Address().street = QStringLiteral("RUA DAS FLORES 10");
        e.Address().district = QStringLiteral("CENTRO");
        e.Address().city = QStringLiteral("SAO PAULO");
        e.Address().state = QStringLiteral("SP");
        e.Address().postalCode = QStringLiteral("01310100");
        e.areaCode = QStringLiteral("11");
        e.phone = QStringLiteral("33334444");
        e.fpas = QStringLiteral("515");
        e.simples = 1;
        e.activity = QStringLiteral("4711302");
        g.collectionDate = D(2026, 12, 21);
        g.total = 1234.56;
    }

    // Inscription type and number are overwritten after FillGuide so a guide can belong to another
    // employer, as the type 2 kCei guide in ProcessedLinesOfABondByItsEmployer does. An
    // ASSERT_TRUE inside a void helper only leaves the helper, not the calling test.
    void StoreGuide(const QString& key, const QString& file, const QString& name = QStringLiteral("EMPRESA TESTE"),
                    int type = 1, qint64 inscription = kCnpj)
    {
        TGuiaEmpresa g;
        FillGuide(g, key, file, name);
        g.Employer().inscriptionType = type;
        g.Employer().inscription = QString::number(inscription);
        ASSERT_TRUE(g.SaveGuide()) << g.MessageCode().toStdString();
    }

    // A worker line with amounts that tell lines apart.
    void StoreLine(const QString& key, qint64 pis, double deposit, const QString& name = QStringLiteral("JOSE"))
    {
        TGuiaTrabalhador line;
        line.barcode = key;
        line.Worker().name = name;
        // Every line stored here shares category 1 and admission 2015-03-02 under kCnpj, so only
        // the PIS and the guide key tell two lines apart.
        line.Bond().SetKey({1, kCnpj, pis, 1, D(2015, 3, 2)});
        // This amount comes back as VR_DEPOSITO_ANTERIOR_RESCISAO: a deposit of 25.5 reads as
        // 25.50 in SaveGuideLineUpdatesByKey.
        line.Termination().parts[0].deposit = deposit;
        ASSERT_TRUE(line.SaveGuideLine()) << line.MessageCode().toStdString();
    }

    // Joins name, bank, branch, settlement date and total with '|' and shows each null column as
    // '-', so a guide never paid reads as "NAME|-|-|-|1234.56".
    QString Row(const QString& key)
    {
        return One(*db_, QStringLiteral("SELECT NO_RAZAO_SOCIAL || '|' || COALESCE(NU_BANCO, '-') || '|' || "
                                        "COALESCE(NU_AGENCIA, '-') || '|' || COALESCE(DT_QUITACAO, '-') || '|' || "
                                        "COALESCE(VR_TOTAL_RECOLHIDO, '-') FROM QDVTBG08_GUIA_TOTALIZADORA WHERE "
                                        "CO_BARRAS = ") +
                             SqlText(key));
    }

    QStringList LinePises(TGuiaTrabalhador& lines)
    {
        QStringList out;
        // Returns an empty list when nothing was loaded, so cases that expect no lines can compare
        // against an empty QStringList.
        if (!lines.HasDataSet() || lines.RecordCount() == 0)
            return out;
        for (lines.First(); !lines.Eof(); lines.Next())
            out << QString::number(lines.Bond().pis);
        return out;
    }
};

// KeyOf turns the 44-digit barcode into its 48-digit typed line, leaves a typed line unchanged,
// drops the dots and spaces of a line as printed, and trims blanks from a short value such as "
// 123 " without checking its length.
TEST_F(Guides, KeyOfATypedLineOrABarcode)
{
    EXPECT_EQ(TGuiaEmpresa::KeyOf(kBarcode), kTypedLine);
    EXPECT_EQ(TGuiaEmpresa::KeyOf(kTypedLine), kTypedLine);
    EXPECT_EQ(TGuiaEmpresa::KeyOf(QStringLiteral("85800000012.7 34560239202.0 61221355636.9 00012345672.0")),
              kTypedLine);
    EXPECT_EQ(TGuiaEmpresa::KeyOf(QStringLiteral(" 123 ")), QStringLiteral("123"));
}

TEST_F(Guides, StoredAndFoundByTypedLineBarcodeAndFile)
{
    TGuiaEmpresa stored;
    // The apostrophe in the name checks that the quote survives the round trip through storage.
    FillGuide(stored, kTypedLine, kFile, QStringLiteral("EMPRESA TESTE D'AGUA"));
    ASSERT_TRUE(stored.SaveGuide());
    EXPECT_EQ(Row(kTypedLine), QStringLiteral("EMPRESA TESTE D'AGUA|-|-|-|1234.56"));

    // Found by the barcode read off the printed guide.
    TGuiaEmpresa found;
    found.barcode = TGuiaEmpresa::KeyOf(kBarcode);
    ASSERT_TRUE(found.LoadByBarcode());
    EXPECT_EQ(found.fileIdentifier, kFile);
    EXPECT_EQ(found.Employer().inscriptionType, 1);
    EXPECT_EQ(found.Employer().inscription, QStringLiteral("12345678000195"));
    EXPECT_EQ(found.Employer().name, QStringLiteral("EMPRESA TESTE D'AGUA"));
    EXPECT_EQ(found.Employer().Address().street, QStringLiteral("RUA DAS FLORES 10"));
    EXPECT_EQ(found.Employer().Address().district, QStringLiteral("CENTRO"));
    EXPECT_EQ(found.Employer().Address().city, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(found.Employer().Address().state, QStringLiteral("SP"));
    // The postal code stored as "01310100" comes back without its leading zero.
    EXPECT_EQ(found.Employer().Address().postalCode, QStringLiteral("1310100"));
    EXPECT_EQ(found.Employer().areaCode + found.Employer().phone, QStringLiteral("1133334444"));
    EXPECT_EQ(found.Employer().fpas, QStringLiteral("515"));
    EXPECT_EQ(found.Employer().simples, 1);
    EXPECT_EQ(found.Employer().activity, QStringLiteral("4711302"));
    EXPECT_EQ(found.collectionDate, D(2026, 12, 21));
    EXPECT_TRUE(found.settlementDate.IsNull());
    EXPECT_EQ(found.total, 1234.56);

    found.barcode = kBarcode;  // the 44 digits are not the key
    EXPECT_FALSE(found.LoadByBarcode());

    // The placeholder guide shares kFile with the first guide, so LoadByFile counts 2; the "111"
    // guide sits under kOtherFile and is not counted.
    StoreGuide(kPlaceholder, kFile, QStringLiteral("ALFA"));
    StoreGuide(QStringLiteral("111"), kOtherFile, QStringLiteral("BETA"));
    TGuiaEmpresa byFile;
    byFile.fileIdentifier = kFile;
    ASSERT_TRUE(byFile.LoadByFile());
    EXPECT_EQ(byFile.RecordCount(), 2);
    byFile.fileIdentifier = QStringLiteral("000000000000000000000000000000");
    EXPECT_FALSE(byFile.LoadByFile());

    TGuiaEmpresa some;
    // "222" matches no guide, so two rows load; ordered by employer name, "BETA" sorts before
    // "EMPRESA TESTE D'AGUA" and is the current record.
    ASSERT_TRUE(some.LoadByBarcodes({kTypedLine, QStringLiteral("111"), QStringLiteral("222")},
                                    QStringLiteral("TOT.NO_RAZAO_SOCIAL")));
    EXPECT_EQ(some.RecordCount(), 2);
    EXPECT_EQ(some.Employer().name, QStringLiteral("BETA"));
    // An empty key list loads nothing and reports false.
    EXPECT_FALSE(some.LoadByBarcodes({}));
}

TEST_F(Guides, SaveGuideOverwritesAndClearsThePayment)
{
    TGuiaEmpresa g;
    FillGuide(g, kTypedLine, kFile, QStringLiteral("EMPRESA TESTE"));
    ASSERT_TRUE(g.SaveGuide());
    g.bank = QStringLiteral("104");
    g.branch = QStringLiteral("01234");
    g.settlementDate = D(2026, 12, 21);
    g.processingDate = D(2026, 12, 23);
    // SavePayment writes bank, branch and the settlement and processing dates to the row already
    // stored under the key.
    ASSERT_TRUE(g.SavePayment());
    // Bank "104" stays as written, but branch "01234" is read back as 1234 without its leading
    // zero, and the date is shown as YYYY-MM-DD.
    EXPECT_EQ(Row(kTypedLine), QStringLiteral("EMPRESA TESTE|104|1234|2026-12-21|1234.56"));

    // Written again (the same object, still holding the payment), the guide
    // takes every column anew and has not been paid.
    g.Employer().name = QStringLiteral("EMPRESA NOVA");
    g.total = 99.9;
    ASSERT_TRUE(g.SaveGuide());
    // The total 99.9 is shown with two decimals, and bank and branch are back to null after the
    // second SaveGuide.
    EXPECT_EQ(Row(kTypedLine), QStringLiteral("EMPRESA NOVA|-|-|2026-12-21|99.90"));
    // A fresh object carrying no payment fields overwrites the same row; the count of 1 below
    // shows SaveGuide replaced the row rather than adding one.
    TGuiaEmpresa again;
    FillGuide(again, kTypedLine, kFile, QStringLiteral("EMPRESA TESTE"));
    ASSERT_TRUE(again.SaveGuide());
    EXPECT_EQ(Row(kTypedLine), QStringLiteral("EMPRESA TESTE|-|-|-|1234.56"));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG08_GUIA_TOTALIZADORA")), QStringLiteral("1"));
}

// SavePayment under a key with no stored guide inserts the row, with a null total; bank "001" is
// read back as 1.
TEST_F(Guides, SavePaymentOfAnUnknownGuideInsertsItWithoutTotal)
{
    TGuiaEmpresa g;
    FillGuide(g, kBarcode, kFile, QStringLiteral("EMPRESA TESTE"));
    g.bank = QStringLiteral("001");
    g.branch = QStringLiteral("4321");
    g.settlementDate = D(2026, 12, 21);
    ASSERT_TRUE(g.SavePayment());
    EXPECT_EQ(Row(kBarcode), QStringLiteral("EMPRESA TESTE|1|4321|2026-12-21|-"));
}

TEST_F(Guides, NoGuideWithoutAKey)
{
    // An empty key and a key of blanks are each refused by SaveGuide, SavePayment and
    // SaveGuideLine alike.
    for (const QString& key : {QString(), QStringLiteral("   ")}) {
        TGuiaEmpresa g;
        FillGuide(g, key, kFile, QStringLiteral("EMPRESA TESTE"));
        EXPECT_FALSE(g.SaveGuide());
        EXPECT_FALSE(g.SavePayment());
        TGuiaTrabalhador line;
        line.barcode = key;
        line.Bond().SetKey({1, kCnpj, kPis, 1, D(2015, 3, 2)});
        EXPECT_FALSE(line.SaveGuideLine());
    }
    // A line whose bond key has a null admission date is also refused, even under a valid guide
    // key.
    TGuiaTrabalhador noAdmission;
    noAdmission.barcode = kTypedLine;
    noAdmission.Bond().SetKey({1, kCnpj, kPis, 1, TDateTime::Null()});
    EXPECT_FALSE(noAdmission.SaveGuideLine());
    // RDB$DATABASE is Firebird's one-row table, which lets a single SELECT add both counts; 0
    // shows none of the refused saves wrote a row.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT (SELECT COUNT(*) FROM QDVTBG08_GUIA_TOTALIZADORA) + (SELECT COUNT(*) "
                                       "FROM QDVTBG09_GUIA_INDIVIDUAL) FROM RDB$DATABASE")),
              QStringLiteral("0"));
}

// The file writer stores a guide and its lines under a provisional key and
// gives the guide its barcode and total when the employer is complete: the
// lines must follow, or the guide would print without workers and the next
// employer's lines would join them.
TEST_F(Guides, ChangeBarcodeTakesTheWorkerLinesAlong)
{
    StoreGuide(kPlaceholder, kFile);
    StoreLine(kPlaceholder, 10000000001LL, 10);
    StoreLine(kPlaceholder, 10000000002LL, 20);
    TGuiaEmpresa g;
    g.barcode = kPlaceholder;
    // ChangeBarcode(old, new, total) moves the guide row to the new key with the new total, moves
    // its lines along, and sets g.barcode to the new key.
    ASSERT_TRUE(g.ChangeBarcode(kPlaceholder, kTypedLine, 987.65));
    EXPECT_EQ(g.barcode, kTypedLine);

    TGuiaEmpresa found;
    found.barcode = kTypedLine;
    ASSERT_TRUE(found.LoadByBarcode());
    EXPECT_EQ(found.total, 987.65);
    found.barcode = kPlaceholder;
    EXPECT_FALSE(found.LoadByBarcode());

    TGuiaTrabalhador lines;
    lines.barcode = kTypedLine;
    // Ordering by PIS makes the list comparison independent of storage order.
    ASSERT_TRUE(lines.LoadGuideLines(std::nullopt, QStringLiteral("IND.NU_PIS_GUIA")));
    EXPECT_EQ(LinePises(lines), (QStringList{QStringLiteral("10000000001"), QStringLiteral("10000000002")}));
    lines.barcode = kPlaceholder;
    // No line remains under the placeholder key, so LoadGuideLines reports false.
    EXPECT_FALSE(lines.LoadGuideLines());

    // No guide under the old key: nothing is re-keyed, and it says so.
    EXPECT_FALSE(g.ChangeBarcode(kPlaceholder, QStringLiteral("123"), 1));
}

TEST_F(Guides, DeletedWithTheirWorkerLines)
{
    StoreGuide(kTypedLine, kFile);
    StoreGuide(kPlaceholder, kFile);
    StoreGuide(QStringLiteral("111"), kOtherFile);
    StoreLine(kTypedLine, 10000000001LL, 10);
    StoreLine(kPlaceholder, 10000000002LL, 20);
    StoreLine(QStringLiteral("111"), 10000000003LL, 30);

    TGuiaEmpresa g;
    g.barcode = kTypedLine;
    // Removes only the guide under kTypedLine and its line; the placeholder and "111" lines
    // remain.
    ASSERT_TRUE(g.DeleteByBarcode());
    // The ordered subquery fixes LIST's order: "111" sorts before the placeholder's nines.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT LIST(CO_BARRAS, ',') FROM (SELECT CO_BARRAS FROM "
                                       "QDVTBG09_GUIA_INDIVIDUAL ORDER BY CO_BARRAS)")),
              QStringLiteral("111,") + kPlaceholder);

    // The placeholder guide, last under kFile, goes with its line; the "111" guide under
    // kOtherFile and its line survive.
    ASSERT_TRUE(g.DeleteByFile(kFile));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT LIST(CO_BARRAS, ',') FROM QDVTBG08_GUIA_TOTALIZADORA")),
              QStringLiteral("111"));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT LIST(CO_BARRAS, ',') FROM QDVTBG09_GUIA_INDIVIDUAL")),
              QStringLiteral("111"));
}

TEST_F(Guides, OccurrenceLinesOfAFileInLineOrder)
{
    // Lines are inserted as 2, 1, 3, so the expected header, company, trailer order can only come
    // from sorting on NU_LINHA.
    for (const auto& [line, text] : {std::pair{2, "10 EMPRESA"}, std::pair{1, "00 HEADER"}, std::pair{3, "90 TRAILER"}})
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, "
                                    "DE_LINHA_ARQUIVO) VALUES (%1, %2, %3)")
                         .arg(SqlText(kFile), QString::number(line), SqlText(QString::fromLatin1(text))));
    TGuiaEmpresa g;
    TDataSetPtr lines = g.OccurrenceLines(kFile);
    ASSERT_TRUE(lines);
    QStringList texts;
    for (lines->First(); !lines->Eof(); lines->Next())
        texts << lines->Fields(0).AsString();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("00 HEADER"), QStringLiteral("10 EMPRESA"), QStringLiteral("90 TRAILER")}));
    // A blank file identifier yields a null data set pointer rather than an empty one.
    EXPECT_FALSE(g.OccurrenceLines(QStringLiteral(" ")));
}

// Several worker keys select the guide's lines of those workers, each once,
// whichever way the query groups them.
TEST_F(Guides, LinesOfTheGivenWorkers)
{
    StoreGuide(kTypedLine, kFile);
    for (int i = 1; i <= 6; ++i)
        StoreLine(kTypedLine, 10000000000LL + i, i, QStringLiteral("TRABALHADOR %1").arg(QChar(u'G' - i)));
    // The same worker under another guide key must not appear, since lines are selected by this
    // guide's key.
    StoreLine(kPlaceholder, 10000000002LL, 99);  // same worker, another guide

    // LineKey concatenates PIS, admission date as YYYY-MM-DD and category: 10000000002, 2015-03-02
    // and 1 give the string checked below.
    const auto key = [](qint64 pis) { return TGuiaTrabalhador::LineKey(pis, D(2015, 3, 2), 1); };
    EXPECT_EQ(key(10000000002LL), QStringLiteral("100000000022015-03-021"));
    const struct {
        const char* what;
        std::optional<QStringList> keys;
        QString order;
        QStringList pises;
    } cases[] = {
        {"every line", std::nullopt, QStringLiteral("IND.NU_PIS_GUIA"),
         {QStringLiteral("10000000001"), QStringLiteral("10000000002"), QStringLiteral("10000000003"),
          QStringLiteral("10000000004"), QStringLiteral("10000000005"), QStringLiteral("10000000006")}},
        {"one key", QStringList{key(10000000002LL)}, QString(), {QStringLiteral("10000000002")}},
        {"four keys, by name",
         QStringList{key(10000000001LL), key(10000000003LL), key(10000000005LL), key(10000000006LL)},
         QStringLiteral("IND.NO_EMPREGADO"),
         {QStringLiteral("10000000006"), QStringLiteral("10000000005"), QStringLiteral("10000000003"),
          QStringLiteral("10000000001")}},
        {"a key of no line", QStringList{key(10000000009LL), key(10000000004LL)}, QString(),
         {QStringLiteral("10000000004")}},
        {"another category", QStringList{TGuiaTrabalhador::LineKey(10000000001LL, D(2015, 3, 2), 2)}, QString(), {}},
        {"an empty list", QStringList{}, QString(), {}},
    };
    // LoadGuideLines reports true only when rows are found: nullopt loads every line, while an
    // empty list loads none, and a key of no line or another category matches nothing.
    for (const auto& c : cases) {
        TGuiaTrabalhador lines;
        lines.barcode = kTypedLine;
        EXPECT_EQ(lines.LoadGuideLines(c.keys, c.order), !c.pises.isEmpty()) << c.what;
        EXPECT_EQ(LinePises(lines), c.pises) << c.what;
    }
}

TEST_F(Guides, SaveGuideLineUpdatesByKey)
{
    StoreGuide(kTypedLine, kFile);
    StoreLine(kTypedLine, kPis, 10, QStringLiteral("JOSE"));
    // A second save with the same bond key replaces the first line: the count stays 1, and name
    // and deposit take the new values.
    StoreLine(kTypedLine, kPis, 25.5, QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) || ' ' || MAX(NO_EMPREGADO) || ' ' || "
                                       "MAX(VR_DEPOSITO_ANTERIOR_RESCISAO) FROM QDVTBG09_GUIA_INDIVIDUAL")),
              QStringLiteral("1 JOSE DA SILVA 25.50"));
    // Another admission of the same worker is another line.
    TGuiaTrabalhador line;
    line.barcode = kTypedLine;
    // Admission 2018-01-08 makes a different bond key, so this save adds a second line for the
    // same worker.
    line.Bond().SetKey({1, kCnpj, kPis, 1, D(2018, 1, 8)});
    ASSERT_TRUE(line.SaveGuideLine());
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM QDVTBG09_GUIA_INDIVIDUAL")), QStringLiteral("2"));
}

// A bond's processed lines are those of its employer's guides that the bank
// has both settled and processed.
TEST_F(Guides, ProcessedLinesOfABondByItsEmployer)
{
    const QString settledOnly = QStringLiteral("222");
    const QString otherEmployer = QStringLiteral("333");
    StoreGuide(kTypedLine, kFile);
    StoreGuide(settledOnly, kFile);
    // Three guides hold one line each for the same bond: settled and processed, settled only, and
    // settled and processed but under a type 2 kCei employer.
    StoreGuide(otherEmployer, kFile, QStringLiteral("OUTRA"), 2, kCei);
    for (const QString& key : {kTypedLine, settledOnly, otherEmployer})
        StoreLine(key, kPis, 10);
    db_->Execute(QStringLiteral("UPDATE QDVTBG08_GUIA_TOTALIZADORA SET DT_QUITACAO = '2026-12-21', "
                                "DT_PROCESSAMENTO = '2026-12-23' WHERE CO_BARRAS IN (%1, %2)")
                     .arg(SqlText(kTypedLine), SqlText(otherEmployer)));
    db_->Execute(QStringLiteral("UPDATE QDVTBG08_GUIA_TOTALIZADORA SET DT_QUITACAO = '2026-12-21' WHERE CO_BARRAS = ") +
                 SqlText(settledOnly));

    TGuiaTrabalhador lines;
    lines.Bond().SetKey({1, kCnpj, kPis, 1, D(2015, 3, 2)});
    // Only kTypedLine qualifies: settledOnly has no processing date, and otherEmployer's
    // inscription differs from the bond's kCnpj.
    ASSERT_TRUE(lines.LoadProcessedByBond());
    EXPECT_EQ(lines.RecordCount(), 1);
    // The current record fills barcode and the bond's employer inscription from the loaded row.
    EXPECT_EQ(lines.barcode, kTypedLine);
    EXPECT_EQ(lines.Bond().employerInscription, kCnpj);

    // With a processing date added, the settled-only guide now counts as well, giving 2.
    db_->Execute(
        QStringLiteral("UPDATE QDVTBG08_GUIA_TOTALIZADORA SET DT_PROCESSAMENTO = '2026-12-24' WHERE CO_BARRAS = ") +
        SqlText(settledOnly));
    ASSERT_TRUE(lines.LoadProcessedByBond());
    EXPECT_EQ(lines.RecordCount(), 2);

    // Category 2 changes the bond key, so no line matches and the load reports false.
    lines.Bond().SetKey({1, kCnpj, kPis, 2, D(2015, 3, 2)});
    EXPECT_FALSE(lines.LoadProcessedByBond()) << "another category";
}

// The line of a calculated bond: paid on time on 14/03/2024, each of parts 1
// to 3 deposits 8 % of 3000.00 = 240.00 and the fine 40 % of the 720.00
// accrued (no balance) = 288.00, the base the line keeps.
TEST_F(Guides, WorkerLineCarriesTheTermination)
{
    InsertEmployer(*db_);
    TTrabalhador w;
    FillWorker(w);
    {
        // The worker insert is committed inside its own guard block before LoadByKey reads the
        // bond back.
        TransactionGuard guard(*db_);
        ASSERT_TRUE(w.Insert());
        guard.Commit();
    }
    TVinculo bond;
    ASSERT_TRUE(bond.LoadByKey(1, kCnpj, kPis, 1, D(2015, 3, 2)));
    // The payment date is global state read by the calculation; TearDown clears it.
    global::SetPaymentDate(D(2024, 3, 14));
    TCalculo calculator;
    // A negative result from Calculate means failure, reported with LastErrorCode.
    ASSERT_GE(calculator.Calculate(bond), 0) << calculator.LastErrorCode();

    StoreGuide(kTypedLine, kFile);
    TGuiaTrabalhador line;
    line.barcode = kTypedLine;
    // CarryBond copies the bond and its calculated termination into the line, with FineBase as the
    // fine base stored in VR_MULTA_RESCISORIA (720.00 below).
    line.CarryBond(bond, calculator.FineBase());
    ASSERT_TRUE(line.SaveGuideLine()) << line.MessageCode().toStdString();

    EXPECT_EQ(One(*db_, QStringLiteral(
                            "SELECT NU_PIS_GUIA || '|' || DT_ADMISSAO_GUIA || '|' || NU_CATEGORIA_GUIA || '|' || "
                            "NO_EMPREGADO || '|' || DT_NASCIMENTO || '|' || NU_CTPS || '|' || NU_SERIE_CTPS || '|' || "
                            "DT_OPCAO || '|' || DT_MOVIMENTACAO || '|' || CO_MOVIMENTACAO_GUIA || '|' || "
                            "IC_AVISO_PREVIO || '|' || COALESCE(DT_DISSIDIO, '-') || '|' || "
                            "VR_REMUNERACAO_ANTERIOR_RSCSO || '|' || VR_REMUNERACAO_RESCISAO || '|' || "
                            "VR_AVISO_PREVIO || '|' || VR_MULTA_RESCISORIA FROM QDVTBG09_GUIA_INDIVIDUAL")),
              QStringLiteral("17000000005|2015-03-02|1|MARIA DA SILVA|1980-05-10|1234567|12345|2015-03-02|2024-03-05|"
                             "I1|2|-|3000.00|3000.00|3000.00|720.00"));
    // The three deposits of 240.00 sum to 720.00, and 40 % of 720.00 gives the 288.00 fine
    // deposit; the remaining columns are 0.00.
    EXPECT_EQ(One(*db_, QStringLiteral(
                            "SELECT VR_DEPOSITO_ANTERIOR_RESCISAO || ' ' || VR_JAM_ANTERIOR_RESCISAO || ' ' || "
                            "VR_MULTA_ANTERIOR_RESCISAO || ' ' || VR_CNTRO_ANTERIOR_RESCISAO || ' ' || "
                            "VR_MULTA_CNTRO_ANTERIOR_RSCSO || ' ' || VR_DEPOSITO_RESCISAO || ' ' || "
                            "VR_DEPOSITO_AVISO_PREVIO || ' ' || VR_DEPOSITO_MULTA_RESCISORIA || ' ' || "
                            "VR_CNTRO_MULTA_RESCISORIA FROM QDVTBG09_GUIA_INDIVIDUAL")),
              QStringLiteral("240.00 0.00 0.00 0.00 0.00 240.00 240.00 288.00 0.00"));

    // Read back, the line carries the same values.
    TGuiaTrabalhador read;
    read.barcode = kTypedLine;
    ASSERT_TRUE(read.LoadGuideLines());
    EXPECT_EQ(read.Worker().name, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(read.Worker().pis, QStringLiteral("17000000005"));
    // The employer in the read-back bond key comes from the guide, so the whole key must equal the
    // calculated bond's.
    EXPECT_EQ(read.Bond().Key().Where(), bond.Key().Where()) << "employer from the guide";
    EXPECT_EQ(read.Bond().noticeIndicator, 2);
    EXPECT_EQ(read.Bond().movementCode, QStringLiteral("I1"));
    // The balance read back equals the 720.00 fine base the line kept.
    EXPECT_EQ(read.Termination().balance, 720.00);
    double amounts = 0;
    // Summing Amounts() over every part must give the calculator's total, so no part is lost in
    // the round trip.
    for (const TPartResult& part : read.Termination().parts)
        amounts += part.Amounts();
    EXPECT_DOUBLE_EQ(amounts, calculator.Total());
    // The fourth part carries the 288.00 fine deposit.
    EXPECT_EQ(read.Termination().parts[3].deposit, 288.00);
}

}  // namespace
