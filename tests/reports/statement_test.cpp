// The worker's statement of a guide: its texts from the stored guide line,
// the "Comprovante"/"Demonstrativo" rule, the amounts table and its sums,
// and the pages read back from the PDF.
#include "GuideFixtures.h"
#include "PdfReading.h"
#include "reports/RelGuiaTrabalhador.h"
#include "reports/paint/StatementDocument.h"

namespace {

using namespace guides;

// The bank is zero-padded to three digits. The agency's last character becomes the check digit
// after a dash, and the rest is padded to four digits: "123" gives "0012-3". When both inputs are
// empty, the result is empty.
TEST(BankBranch, BankInThreeDigitsAgencyWithItsCheckDigitInSix)
{
    EXPECT_EQ(BankBranchText(QStringLiteral("1"), QStringLiteral("12345")), QStringLiteral("001/1234-5"));
    EXPECT_EQ(BankBranchText(QStringLiteral("104"), QStringLiteral("123")), QStringLiteral("104/0012-3"));
    EXPECT_EQ(BankBranchText(QString(), QString()), QString());
}

TEST_F(StoredGuides, StatementTextsOfEveryFieldAndTheAmounts)
{
    StoreGuide();
    StoreLine(kPis, QStringLiteral("MARIA DA SILVA"));
    TRelGuiaTrabalhador report;
    // On failure, the message code is streamed into the assertion output.
    ASSERT_TRUE(report.Load(kTypedLine)) << report.MessageCode().toStdString();
    ASSERT_EQ(report.Statements().size(), 1u);
    const TDemonstrativoTrabalhador& s = report.Statements().front();
    // Every field below is read from the stored guide line and formatted for display, for example
    // the inscription mask 12.345.678/0001-95 and the postal code 01.310-100.
    EXPECT_EQ(s.identifier.value, QStringLiteral("35563600012345672"));
    EXPECT_EQ(s.name.label, QStringLiteral("01 - Razao social/nome"));
    EXPECT_EQ(s.name.value, QStringLiteral("EMPRESA TESTE D'AGUA LTDA"));
    EXPECT_EQ(s.inscription.value, QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(s.street.value, QStringLiteral("RUA DAS FLORES 10 SALA 3"));
    EXPECT_EQ(s.postalCode.value, QStringLiteral("01.310-100"));
    EXPECT_EQ(s.district.value, QStringLiteral("CENTRO"));
    EXPECT_EQ(s.city.value, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(s.state.value, QStringLiteral("SP"));
    EXPECT_EQ(s.fpas.value, QStringLiteral("515"));
    EXPECT_EQ(s.simples.value, QStringLiteral("1"));
    EXPECT_EQ(s.cnae.value, QStringLiteral("4711302"));
    EXPECT_EQ(s.serviceTaker.label, QStringLiteral("CNPJ/CEI Tomador de serviço"));
    EXPECT_EQ(s.serviceTaker.value, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(s.workerName.value, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(s.admission.value, QStringLiteral("02/03/2015"));
    EXPECT_EQ(s.option.value, QStringLiteral("02/03/2015"));
    EXPECT_EQ(s.pisPasep.value, QStringLiteral("17000000005"));
    EXPECT_EQ(s.ctps.value, QStringLiteral("0001234/00012"));
    EXPECT_EQ(s.birth.value, QStringLiteral("10/05/1980"));
    EXPECT_EQ(s.category.value, QStringLiteral("01"));
    EXPECT_EQ(s.movement.value, QStringLiteral("30/11/2026 - I1"));
    EXPECT_EQ(s.notice.value, QStringLiteral("2"));
    EXPECT_EQ(s.dissidio.value, QStringLiteral("01/10/2026"));

    // Remunerations and balance; deposits; JAM; fines with the fines on the
    // contribution; contributions.
    const auto row = [&s](int r) {
        QStringList values;
        for (const TCampo& c : s.table[static_cast<std::size_t>(r)])
            values << c.value;
        return values;
    };
    // Only row 0 carries full label texts. Rows 1 to 4 carry just their number, which continues
    // four per row: label = 24 + 4·row + column, so row 2, column 3 is 24 + 8 + 3 = 35.
    EXPECT_EQ(s.table[0][0].label, QStringLiteral("24 - Mes anterior a rescisao"));
    EXPECT_EQ(s.table[0][3].label, QStringLiteral("27 - Saldo para fins rescisorios"));
    EXPECT_EQ(row(0), (QStringList{QStringLiteral("3.000,00"), QStringLiteral("2.500,50"), QStringLiteral("3.100,00"),
                                   QStringLiteral("12.345,67")}));
    EXPECT_EQ(row(1), (QStringList{QStringLiteral("100,00"), QStringLiteral("101,00"), QStringLiteral("102,00"),
                                   QStringLiteral("103,00")}));
    EXPECT_EQ(row(2), (QStringList{QStringLiteral("10,25"), QStringLiteral("11,25"), QStringLiteral("12,25"),
                                   QStringLiteral("13,25")}));
    EXPECT_EQ(row(3), (QStringList{QStringLiteral("6,50"), QStringLiteral("8,50"), QStringLiteral("10,50"),
                                   QStringLiteral("12,50")}));
    EXPECT_EQ(row(4), (QStringList{QStringLiteral("20,00"), QStringLiteral("21,00"), QStringLiteral("22,00"),
                                   QStringLiteral("23,00")}));
    EXPECT_EQ(s.table[1][0].label, QStringLiteral("28"));
    EXPECT_EQ(s.table[2][3].label, QStringLiteral("35"));
    EXPECT_EQ(s.table[3][2].label, QStringLiteral("38"));
    EXPECT_EQ(s.table[4][3].label, QStringLiteral("43"));
    // Row 1 sums 100 + 101 + 102 + 103 = 406 and row 2 sums 10,25 + 11,25 + 12,25 + 13,25 = 47.
    // The employer value adds row 3 (6,50 + 8,50 + 10,50 + 12,50 = 38) and row 4 (20 + 21 + 22 +
    // 23 = 86) to those 453, giving 577. Row 0 is not part of either sum.
    EXPECT_EQ(s.workerValue.value, QStringLiteral("453,00"));   // 406 of deposits, 47 of JAM
    EXPECT_EQ(s.employerValue.value, QStringLiteral("577,00")); // and 26 + 12 of fines, 86 of contributions
    EXPECT_EQ(s.workerNote, QStringLiteral("Cabe ao trabalhador os valores de Depósito e JAM"));
}

// With no payment stored, the statement is unpaid, so its title starts with "Demonstrativo" and
// the page has no payment block.
TEST_F(StoredGuides, AnUnpaidGuidesStatementIsADemonstrativoWithoutPaymentBlock)
{
    StoreGuide();
    StoreLine(kPis, QStringLiteral("MARIA DA SILVA"));
    StoreLine(kOtherPis, QStringLiteral("JOSE DE SOUZA"));
    TRelGuiaTrabalhador report;
    ASSERT_TRUE(report.Load(kTypedLine));
    ASSERT_EQ(report.Statements().size(), 2u);
    EXPECT_FALSE(report.Statements()[0].paid);
    EXPECT_EQ(report.Statements()[0].title,
              QStringLiteral("Demonstrativo do Trabalhador de Recolhimento KAVO Rescisório"));

    // Prepare runs before ExportPdf, and its result must equal the page count: one page per
    // statement, in load order, so MARIA is on page 0 and JOSE on page 1.
    TStatementDocument document(report.Statements(), report.Version());
    ASSERT_EQ(document.Prepare(), 2);
    const QString path = pdf::OutputPath(QStringLiteral("statement-unpaid.pdf"));
    ASSERT_TRUE(ExportPdf(document, path));
    const auto doc = pdf::Open(path);
    ASSERT_EQ(doc->numPages(), 2);
    const QString first = pdf::Text(*doc, 0);
    const QString second = pdf::Text(*doc, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Demonstrativo do Trabalhador de Recolhimento KAVO Rescisório")))
        << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Comprovante")));
    EXPECT_FALSE(first.contains(QStringLiteral("Informações de Pagamento da Guia")));
    EXPECT_FALSE(first.contains(QStringLiteral("Data de Quitação")));
    EXPECT_TRUE(first.contains(QStringLiteral("MARIA DA SILVA")));
    EXPECT_TRUE(second.contains(QStringLiteral("JOSE DE SOUZA")));
    // Even without the payment block, the unpaid page still shows every section, the identifier,
    // both totals, the worker note and the formatted field values.
    for (const QString& expected :
         {QStringLiteral("Dados do Empregador"), QStringLiteral("Dados do Trabalhador"),
          QStringLiteral("Informações Financeiras"), QStringLiteral("Identificador: 35563600012345672"),
          QStringLiteral("Valor Trabalhador"), QStringLiteral("453,00"), QStringLiteral("Valor Devido pela Empresa"),
          QStringLiteral("577,00"), QStringLiteral("Cabe ao trabalhador os valores de Depósito e JAM"),
          QStringLiteral("12.345,67"), QStringLiteral("21 - Data/ código afastamento"),
          QStringLiteral("30/11/2026 - I1"), QStringLiteral("0001234/00012"), QStringLiteral("01.310-100")})
        EXPECT_TRUE(first.contains(expected)) << expected.toStdString() << "\n" << first.toStdString();
}

TEST_F(StoredGuides, APaidGuidesStatementIsAComprovanteWithWhereAndWhenItWasPaid)
{
    StoreGuide();
    StoreLine(kPis, QStringLiteral("MARIA DA SILVA"));
    // Pay() marks the guide paid before Load, so the statement is built as a paid one.
    Pay();
    TRelGuiaTrabalhador report;
    ASSERT_TRUE(report.Load(kBarcode)); // found by the barcode as well
    ASSERT_EQ(report.Statements().size(), 1u);
    const TDemonstrativoTrabalhador& s = report.Statements().front();
    EXPECT_TRUE(s.paid);
    EXPECT_EQ(s.title, QStringLiteral("Comprovante do Trabalhador de Recolhimento KAVO Rescisório"));
    // This is the same text BankBranchText gives for bank "1" and agency "12345".
    EXPECT_EQ(s.bankBranch.value, QStringLiteral("001/1234-5"));
    EXPECT_EQ(s.settlement.value, QStringLiteral("18/12/2026"));

    TStatementDocument document(report.Statements(), report.Version());
    ASSERT_EQ(document.Prepare(), 1);
    const QString path = pdf::OutputPath(QStringLiteral("statement-paid.pdf"));
    ASSERT_TRUE(ExportPdf(document, path));
    const QString text = pdf::Text(*pdf::Open(path), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("Comprovante do Trabalhador de Recolhimento KAVO Rescisório")));
    // "Demonstrativo" must not appear anywhere on the page, the title included.
    EXPECT_FALSE(text.contains(QStringLiteral("Demonstrativo")));
    EXPECT_TRUE(text.contains(QStringLiteral("Informações de Pagamento da Guia")));
    EXPECT_TRUE(text.contains(QStringLiteral("Banco/Agência:")));
    EXPECT_TRUE(text.contains(QStringLiteral("001/1234-5")));
    EXPECT_TRUE(text.contains(QStringLiteral("Data de Quitação:")));
    EXPECT_TRUE(text.contains(QStringLiteral("18/12/2026")));
}

TEST_F(StoredGuides, StatementsOfChosenWorkersOnly)
{
    StoreGuide();
    StoreLine(kPis, QStringLiteral("MARIA DA SILVA"));
    StoreLine(kOtherPis, QStringLiteral("JOSE DE SOUZA"));
    TRelGuiaTrabalhador byKey;
    // A line key built from JOSE's PIS, the admission date shown as 02/03/2015 and 1 selects his
    // line alone when passed to Load.
    ASSERT_TRUE(byKey.Load(kTypedLine, QStringList{TGuiaTrabalhador::LineKey(kOtherPis, D(2015, 3, 2), 1)}));
    ASSERT_EQ(byKey.Statements().size(), 1u);
    EXPECT_EQ(byKey.Statements()[0].workerName.value, QStringLiteral("JOSE DE SOUZA"));

    TRelGuiaTrabalhador byPis;
    ASSERT_TRUE(byPis.Load(kTypedLine));
    // KeepPis filters statements that are already loaded, keeping only those of the given PIS.
    byPis.KeepPis(kPis);
    ASSERT_EQ(byPis.Statements().size(), 1u);
    EXPECT_EQ(byPis.Statements()[0].workerName.value, QStringLiteral("MARIA DA SILVA"));
}

TEST_F(StoredGuides, NoStatementOfAGuideThatIsNotStored)
{
    TRelGuiaTrabalhador report;
    // A guide that is not stored makes Load fail with an empty message code and no statements.
    EXPECT_FALSE(report.Load(kTypedLine));
    EXPECT_TRUE(report.MessageCode().isEmpty());
    EXPECT_TRUE(report.Statements().empty());
}

} // namespace
