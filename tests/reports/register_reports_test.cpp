// The register lists: employers, the workers of chosen employers in the
// chosen order, and the registration changes with the register's current
// name; their texts computed on a real register, their PDFs read back, and
// the zolt-cli command that writes them.
#include "PdfReading.h"
#include "RegisterFixture.h"
#include "db/unFBUtils.h"
#include "reports/RelCadastro.h"
#include "reports/paint/BandedReport.h"
#include "support/TestHome.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using namespace register_fixture;
using TOrdem = TRelTrabalhadores::TOrdem;

// Zero-pads the PIS to 11 digits and groups them 3.5.2-1, so 12345678901 becomes 123.45678.90-1.
// Unlike register_texts::Pis, zero does not give an empty text here, so it is used only with real
// fixture numbers.
QString PisText(qint64 pis)
{
    const QString d = QString::number(pis).rightJustified(11, QLatin1Char('0'));
    return d.left(3) + QLatin1Char('.') + d.mid(3, 5) + QLatin1Char('.') + d.mid(8, 2) + QLatin1Char('-') + d.mid(10);
}

class RegisterReports : public ::testing::Test {
protected:
    // Each test's fixture owns a new TestHome; db_ keeps the connection that the fixture helpers
    // write through.
    void SetUp() override { db_ = &home_.Connect(); }

    // Collects one column's text from every row of a group in print order. Every row must have at
    // least column + 1 entries.
    static QStringList Column(const TReportGroup& group, int column)
    {
        QStringList texts;
        for (const QStringList& row : group.rows)
            texts << row.at(column);
        return texts;
    }

    // Lists the column titles in the model's order, so a test can compare the whole header in one
    // check.
    static QStringList Titles(const TReportModel& model)
    {
        QStringList titles;
        for (const TReportColumn& c : model.columns)
            titles << c.title;
        return titles;
    }

    // The report drawn and written as PDF, its text page by page.
    QStringList Pdf(TReportModel model, const QString& name, int* pages = nullptr, QSizeF* size = nullptr)
    {
        TBandedReport document(std::move(model));
        document.Prepare();
        const QString path = pdf::OutputPath(name);
        EXPECT_TRUE(ExportPdf(document, path));
        const auto read = pdf::Open(path);
        QStringList texts;
        if (!read)
            return texts;
        if (pages)
            *pages = read->numPages();
        if (size && read->numPages() > 0)
            *size = read->page(0)->pageSizeF();
        for (int p = 0; p < read->numPages(); ++p)
            texts << pdf::Text(*read, p);
        return texts;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(RegisterReports, AnEmptyRegisterHasNothingToPrint)
{
    TRelEmpresas employers;
    // An empty MessageCode means the list was empty and no database error occurred, unlike the
    // "0144" of the dropped-table test.
    EXPECT_FALSE(employers.Build().has_value());
    EXPECT_EQ(employers.MessageCode(), QString());
    TRelTrabalhadores workers;
    EXPECT_FALSE(workers.Build({}).has_value());
    EXPECT_EQ(workers.MessageCode(), QString());
    TRelAlteracaoCadastral changes;
    EXPECT_FALSE(changes.Build().has_value());
    EXPECT_EQ(changes.MessageCode(), QString());
    // code starts as "x" so that the check below proves EmployersWithWorkers clears it when the
    // register is empty.
    QString code = QStringLiteral("x");
    EXPECT_TRUE(EmployersWithWorkers(code).empty());
    EXPECT_EQ(code, QString());

    // The responsible party alone is no employer.
    Employer(*db_, 1, kOffice, QStringLiteral("ESCRITORIO CONTABIL"), QStringLiteral("R"));
    EXPECT_FALSE(employers.Build().has_value());
}

TEST_F(RegisterReports, EveryEmployerWithItsAddressAndTaxData)
{
    Store(*db_);
    TRelEmpresas report;
    // Store fills the register from register_fixture: three employers, the office, workers and
    // their bonds.
    const std::optional<TReportModel> model = report.Build();
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->frame, TReportFrame::Landscape);
    EXPECT_EQ(model->title, QStringLiteral("RELAÇÃO DAS EMPRESAS CONSTANTES NA BASE"));
    EXPECT_EQ(model->subtitle, QStringList{QStringLiteral("RELATÓRIO PARA CONFERÊNCIA")});
    EXPECT_EQ(Titles(*model),
              (QStringList{QStringLiteral("ENDEREÇO"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"),
                           QStringLiteral("UF"), QStringLiteral("CEP"), QStringLiteral("TELEFONE"),
                           QStringLiteral("CNAE"), QStringLiteral("FPAS"), QStringLiteral("SIMPLES"),
                           QStringLiteral("CONTATO"), QStringLiteral("E-MAIL")}));
    // By name; the office, responsible party only, is not an employer.
    ASSERT_EQ(model->groups.size(), 3u);
    EXPECT_EQ(model->groups[0].header, QStringList{QStringLiteral("EMPRESA: 99.888.777/0001-66 - AÇOUGUE CENTRAL")});
    // An inscription of type 2 is printed as 12 zero-padded digits, not with the type-1 mask.
    EXPECT_EQ(model->groups[1].header, QStringList{QStringLiteral("EMPRESA: 051234567890 - CONSTRUTORA ALFA")});
    EXPECT_EQ(model->groups[2].header,
              QStringList{QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO LTDA")});
    // Each missing field prints as an empty cell. The first employer has only a contact.
    const std::vector<std::vector<QStringList>> rows{
        {{QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
          QStringLiteral("JOAO CONTADOR SOUZA"), QString()}},
        {{QStringLiteral("QUADRA 5 LOTE 10"), QStringLiteral("ASA SUL"), QStringLiteral("BRASILIA"),
          QStringLiteral("DF"), QStringLiteral("70.390-100"), QStringLiteral("(61) 98765-4321"),
          QStringLiteral("4120400"), QStringLiteral("507"), QStringLiteral("2"), QString(), QString()}},
        // The longest texts go on over the lines below, cut at their blanks.
        {{QStringLiteral("RUA DOUTOR JOSE BONIFACIO DE"), QStringLiteral("JARDIM DAS"), QStringLiteral("SAO JOSE DOS"),
          QStringLiteral("PR"), QStringLiteral("01.310-100"), QStringLiteral("(11) 3333-4444"),
          QStringLiteral("4721102"), QStringLiteral("515"), QStringLiteral("1"), QString(),
          QStringLiteral("contato.financeiro.departa")},
         {QStringLiteral("ANDRADA E SILVA 12345"), QStringLiteral("OLIVEIRAS"), QStringLiteral("PINHAIS"), QString(),
          QString(), QString(), QString(), QString(), QString(), QString(),
          QStringLiteral("mento.pessoal@padariabompa")},
         {QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
          QStringLiteral("o.com.br")}}};
    // Groups are compared one by one, with the index in the failure message to show which employer
    // differs.
    for (std::size_t g = 0; g < rows.size(); ++g)
        EXPECT_EQ(model->groups[g].rows, rows[g]) << g;
}

TEST_F(RegisterReports, TheWorkersOfEachEmployerWithTheirBondData)
{
    Store(*db_);
    TRelTrabalhadores report;
    // Empty arguments select every employer that has workers, with no order chosen.
    const std::optional<TReportModel> model = report.Build({});
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->frame, TReportFrame::Landscape);
    EXPECT_EQ(model->title, QStringLiteral("RELAÇÃO DOS TRABALHADORES CONSTANTES NA BASE"));
    EXPECT_EQ(Titles(*model),
              (QStringList{QStringLiteral("PIS/PASEP"), QStringLiteral("NOME TRABALHADOR"),
                           QStringLiteral("CART  TRAB"), QStringLiteral("ADMISSÃO"), QStringLiteral("CATEGORIA"),
                           QStringLiteral("DATA OPÇÃO"), QStringLiteral("DATA NASC"), QStringLiteral("MOVIMENTAÇÃO"),
                           QStringLiteral("TOMADOR"), QStringLiteral("AVISO PRÉVIO")}));
    // The employer without workers has no group.
    ASSERT_EQ(model->groups.size(), 2u);
    EXPECT_EQ(model->groups[0].header, QStringList{QStringLiteral("EMPRESA: 051234567890 - CONSTRUTORA ALFA")});
    // One worker can have bonds with two employers. The builder's row shows a work card, the
    // contracting party printed as an inscription, and notice "3 - AUSÊNCIA/DISPENSA".
    EXPECT_EQ(model->groups[0].rows,
              (std::vector<QStringList>{{PisText(AnaPis()), QStringLiteral("ANA LIMA"), QStringLiteral("0000999/00001"),
                                         QStringLiteral("01/07/2019"), QStringLiteral("01"),
                                         QStringLiteral("01/07/2019"), QString(), QStringLiteral("01/12/2026 - K"),
                                         QStringLiteral("051234567890"), QStringLiteral("3 - AUSÊNCIA/DISPENSA")}}));
    const TReportGroup& padaria = model->groups[1];
    EXPECT_EQ(padaria.header, QStringList{QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO LTDA")});
    // With no order chosen, the rows come in name order, the same as the "none" case below.
    EXPECT_EQ(padaria.rows, (std::vector<QStringList>{
                                // A director: no work card; the option date at the start of
                                // the day count.
                                {PisText(AnaPis()), QStringLiteral("ANA LIMA"), QString(), QStringLiteral("01/06/1995"),
                                 QStringLiteral("05"), QStringLiteral("00000000"), QString(),
                                 QStringLiteral("15/10/2026 - J"), QString(), QStringLiteral("1 - TRABALHADO")},
                                {PisText(JosePis()), QStringLiteral("JOSE DE SOUZA"), QStringLiteral("7654321/54321"),
                                 QStringLiteral("04/01/2010"), QStringLiteral("01"), QString(),
                                 QStringLiteral("31/01/1975"), QString(), QString(), QString()},
                                {PisText(MariaPis()), QStringLiteral("MARIA DA SILVA"), QStringLiteral("0012345/00012"),
                                 QStringLiteral("29/02/2000"), QStringLiteral("01"), QStringLiteral("29/02/2000"),
                                 QStringLiteral("10/05/1980"), QStringLiteral("30/11/2026 - I1"),
                                 QStringLiteral("11.222.333/0001-81"), QStringLiteral("2 - INDENIZADO")}}));
}

// One parameter set: the ordering columns and the worker names expected in column 1 for the bakery
// employer.
struct OrderCase {
    const char* name;
    std::vector<TOrdem> order;
    QStringList bakery; // the bakery's workers, in the order printed
};

// Inherits the register fixture so that each parameterised case gets its own home and stored
// register.
class WorkerOrder : public RegisterReports, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(WorkerOrder, FollowsTheColumnsChosen)
{
    Store(*db_);
    TRelTrabalhadores report;
    // The first element lists employer keys as (inscription type, number) pairs; only the bakery
    // is chosen, so one group results.
    const std::optional<TReportModel> model = report.Build({{{1, kPadaria}}, GetParam().order});
    ASSERT_TRUE(model.has_value());
    ASSERT_EQ(model->groups.size(), 1u);
    EXPECT_EQ(Column(model->groups[0], 1), GetParam().bakery);
}

// Each case follows from the fixture rows printed above. By admission date the order is
// 01/06/1995, 29/02/2000, 04/01/2010. Category 01 comes before 05, and the two workers in category
// 01 are split by name, or by PIS when Pis is the second key. By movement, the worker without a
// date comes ahead of 15/10/2026 and 30/11/2026. Test names come from the name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerOrder,
    ::testing::Values(
        OrderCase{"none",
                  {},
                  {QStringLiteral("ANA LIMA"), QStringLiteral("JOSE DE SOUZA"), QStringLiteral("MARIA DA SILVA")}},
        OrderCase{"name",
                  {TOrdem::Nome},
                  {QStringLiteral("ANA LIMA"), QStringLiteral("JOSE DE SOUZA"), QStringLiteral("MARIA DA SILVA")}},
        OrderCase{"pis",
                  {TOrdem::Pis},
                  {QStringLiteral("MARIA DA SILVA"), QStringLiteral("JOSE DE SOUZA"), QStringLiteral("ANA LIMA")}},
        OrderCase{"admission",
                  {TOrdem::Admissao},
                  {QStringLiteral("ANA LIMA"), QStringLiteral("MARIA DA SILVA"), QStringLiteral("JOSE DE SOUZA")}},
        // Same category: the name decides.
        OrderCase{"category",
                  {TOrdem::Categoria},
                  {QStringLiteral("JOSE DE SOUZA"), QStringLiteral("MARIA DA SILVA"), QStringLiteral("ANA LIMA")}},
        OrderCase{"category_then_pis",
                  {TOrdem::Categoria, TOrdem::Pis},
                  {QStringLiteral("MARIA DA SILVA"), QStringLiteral("JOSE DE SOUZA"), QStringLiteral("ANA LIMA")}},
        // No movement date comes first.
        OrderCase{"movement",
                  {TOrdem::Movimentacao},
                  {QStringLiteral("JOSE DE SOUZA"), QStringLiteral("ANA LIMA"), QStringLiteral("MARIA DA SILVA")}}),
    [](const ::testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });

TEST_F(RegisterReports, OnlyTheChosenEmployers)
{
    Store(*db_);
    TRelTrabalhadores report;
    // Only the builder's bond is printed: the type-2 key picks one employer out of three.
    std::optional<TReportModel> model = report.Build({{{2, kConstrutora}}, {}});
    ASSERT_TRUE(model.has_value());
    ASSERT_EQ(model->groups.size(), 1u);
    EXPECT_EQ(model->groups[0].header, QStringList{QStringLiteral("EMPRESA: 051234567890 - CONSTRUTORA ALFA")});
    EXPECT_EQ(Column(model->groups[0], 1), QStringList{QStringLiteral("ANA LIMA")});

    // The same inscription number under the other type is another employer.
    model = report.Build({{{1, kConstrutora}}, {}});
    EXPECT_FALSE(model.has_value());
    EXPECT_EQ(report.MessageCode(), QString());
    // An employer without workers: nothing to print.
    EXPECT_FALSE(report.Build({{{1, kAcougue}}, {}}).has_value());

    QString code;
    // Only employers with at least one worker are listed, in name order, and their inscription is
    // already formatted as text.
    const std::vector<TEmpresaListada> list = EmployersWithWorkers(code);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].key, (TChaveEmpresa{2, kConstrutora}));
    EXPECT_EQ(list[0].inscription, QStringLiteral("051234567890"));
    EXPECT_EQ(list[1].name, QStringLiteral("PADARIA BOM PAO LTDA"));
}

TEST_F(RegisterReports, ChangesShowTheBanksNameAndTheCurrentName)
{
    Store(*db_);
    // The register's name changed after the bank reported its own.
    db_->Execute(QStringLiteral("UPDATE QDVTBG03_EMPREGADO SET NO_EMPREGADO = 'MARIA DA SILVA COSTA' WHERE NU_PIS = ") +
                 QString::number(MariaPis()));
    TRelAlteracaoCadastral report;
    const std::optional<TReportModel> model = report.Build();
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->title, QStringLiteral("RELATÓRIO DE ALTERAÇÕES CADASTRAIS DO TRABALHADOR"));
    // The first column lists the register's current name, CONTEÚDO ALTERADO the stored changed
    // content, and the last column the current name again. The updated row below shows COSTA in
    // the first and last columns and SANTOS in the middle.
    EXPECT_EQ(Titles(*model),
              (QStringList{QStringLiteral("PIS/PASEP"), QStringLiteral("EMPREGADO"),
                           QStringLiteral("CÓDIGO DO EMPREGADO NA MOLVI"), QStringLiteral("CONTEÚDO ALTERADO"),
                           QStringLiteral("NOVO CONTEÚDO DO CAMPO")}));
    ASSERT_EQ(model->groups.size(), 2u);
    // A changes group header has a second line with the employer's code, and the worker code is
    // zero-padded to 11 digits.
    EXPECT_EQ(model->groups[0].header, (QStringList{QStringLiteral("EMPRESA: 051234567890 - CONSTRUTORA ALFA"),
                                                    QStringLiteral("CÓDIGO DA EMPRESA NA MOLVI: 999")}));
    EXPECT_EQ(model->groups[0].rows,
              (std::vector<QStringList>{{PisText(AnaPis()), QStringLiteral("ANA LIMA"), QStringLiteral("00000000089"),
                                         QStringLiteral("ANA LIMA SOUZA"), QStringLiteral("ANA LIMA")}}));
    EXPECT_EQ(model->groups[1].header,
              (QStringList{QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO LTDA"),
                           QStringLiteral("CÓDIGO DA EMPRESA NA MOLVI: 123")}));
    EXPECT_EQ(model->groups[1].rows,
              (std::vector<QStringList>{{PisText(MariaPis()), QStringLiteral("MARIA DA SILVA COSTA"),
                                         QStringLiteral("00000004567"), QStringLiteral("MARIA DA SILVA SANTOS"),
                                         QStringLiteral("MARIA DA SILVA COSTA")}}));
}

TEST_F(RegisterReports, AnUnreadableTableIsADatabaseErrorNotAnEmptyList)
{
    Store(*db_);
    // With the changes table gone, the changes list fails with code "0144" instead of reporting an
    // empty register.
    db_->Execute(QStringLiteral("DROP TABLE QDVTBG05_ALTERACAO_CADASTRAL"));
    TRelAlteracaoCadastral changes;
    EXPECT_FALSE(changes.Build().has_value());
    EXPECT_EQ(changes.MessageCode(), QStringLiteral("0144"));
    // The other lists do not read it.
    TRelEmpresas employers;
    // This check runs only after the first drop; the employers list is not checked after the bond
    // table is dropped below.
    EXPECT_TRUE(employers.Build().has_value());
    EXPECT_EQ(employers.MessageCode(), QString());

    // Without the bond table, both the workers list and EmployersWithWorkers fail, and both report
    // "0144".
    db_->Execute(QStringLiteral("DROP TABLE QDVTBG04_VINCULO_EMPREGATICIO"));
    TRelTrabalhadores workers;
    EXPECT_FALSE(workers.Build({}).has_value());
    EXPECT_EQ(workers.MessageCode(), QStringLiteral("0144"));
    QString code;
    EXPECT_TRUE(EmployersWithWorkers(code).empty());
    EXPECT_EQ(code, QStringLiteral("0144"));
}

// format is a function pointer, so each case's formatter runs inside the test body, not when the
// cases are built.
struct TextCase {
    const char* name;
    QString (*format)();
    QString expected;
};

class RegisterTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(RegisterTexts, AsPrinted)
{
    EXPECT_EQ(GetParam().format(), GetParam().expected);
}

// Worked cases: type 1 pads to 14 digits and masks them (00.191.000/0000-00); type 2 pads to 12. A
// zero inscription, PIS or phone number gives empty text. The work card pads its number to 7 and
// its series to 5, and an all-zero number gives empty text. A null date gives empty text, but day
// zero prints "00000000". An 8-digit phone splits 4-4, a 7-digit one 3-4, and area 0 drops the
// parentheses.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterTexts,
    ::testing::Values(
        TextCase{"cnpj", [] { return register_texts::Inscription(1, 191000000000LL); },
                 QStringLiteral("00.191.000/0000-00")},
        TextCase{"cei_with_zeros", [] { return register_texts::Inscription(2, 1234567LL); },
                 QStringLiteral("000001234567")},
        TextCase{"no_inscription", [] { return register_texts::Inscription(1, 0); }, QString()},
        TextCase{"pis", [] { return register_texts::Pis(12345678901LL); }, QStringLiteral("123.45678.90-1")},
        TextCase{"pis_with_zeros", [] { return register_texts::Pis(2345678901LL); }, QStringLiteral("023.45678.90-1")},
        TextCase{"no_pis", [] { return register_texts::Pis(0); }, QString()},
        TextCase{"work_card", [] { return register_texts::WorkCard(QStringLiteral("123"), QStringLiteral("45")); },
                 QStringLiteral("0000123/00045")},
        TextCase{"work_card_zero",
                 [] { return register_texts::WorkCard(QStringLiteral("0000"), QStringLiteral("45")); }, QString()},
        TextCase{"date", [] { return register_texts::Date(TDateTime::FromYmd(2024, 2, 29)); },
                 QStringLiteral("29/02/2024")},
        TextCase{"no_date", [] { return register_texts::Date(TDateTime::Null()); }, QString()},
        TextCase{"day_count_start", [] { return register_texts::Date(TDateTime(0.0)); }, QStringLiteral("00000000")},
        TextCase{"phone_eight", [] { return register_texts::Telephone(61, 33221100); },
                 QStringLiteral("(61) 3322-1100")},
        TextCase{"phone_without_area", [] { return register_texts::Telephone(0, 3221100); },
                 QStringLiteral("322-1100")},
        TextCase{"no_phone", [] { return register_texts::Telephone(61, 0); }, QString()},
        TextCase{"notice_none", [] { return register_texts::Notice(0); }, QString()},
        TextCase{"notice_indemnified", [] { return register_texts::Notice(2); }, QStringLiteral("2 - INDENIZADO")}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST_F(RegisterReports, EachListAsPdf)
{
    Store(*db_);
    QSizeF size;
    int pages = 0;
    TRelEmpresas employers;
    // Build is dereferenced directly: the register was just stored, so each list has rows here.
    QStringList text = Pdf(*employers.Build(), QStringLiteral("register-employers.pdf"), &pages, &size);
    ASSERT_EQ(pages, 1);
    // A4 landscape, in points.
    EXPECT_NEAR(size.width(), 842, 1);
    EXPECT_NEAR(size.height(), 595, 1);
    for (const char* expected :
         {"RELAÇÃO DAS EMPRESAS CONSTANTES NA BASE", "RELATÓRIO PARA CONFERÊNCIA", "PAG: 001/001",
          "EMPRESA: 051234567890 - CONSTRUTORA ALFA", "01.310-100", "(11) 3333-4444",
          // The longest texts go on over the lines below their row.
          "RUA DOUTOR JOSE BONIFACIO DE", "ANDRADA E SILVA 12345", "JARDIM DAS", "OLIVEIRAS", "SAO JOSE DOS", "PINHAIS",
          "contato.financeiro.departa", "mento.pessoal@padariabompa", "o.com.br", "JOAO CONTADOR SOUZA"})
        EXPECT_TRUE(text.at(0).contains(QString::fromUtf8(expected))) << expected << "\n" << text.at(0).toStdString();
    // The office is only a responsible party, so its name never appears in the employers PDF.
    EXPECT_FALSE(text.at(0).contains(QStringLiteral("ESCRITORIO CONTABIL")));

    // The longest name the register takes, whole.
    const QString longName = QStringLiteral("MARIA APARECIDA DOS SANTOS NASCIMENTO DE OLIVEIRA FERNANDES ALBUQUERQU");
    // The new worker gets a bond with the bakery and a change whose content is the name's first 40
    // characters.
    const qint64 longPis = cli_test::Pis(1400000004).toLongLong();
    Worker(*db_, longPis, longName, QStringLiteral("'1'"), QStringLiteral("'1'"), QStringLiteral("'1990-01-01'"));
    Bond(*db_, 1, kPadaria, longPis, 1, QStringLiteral("2021-03-01"), QStringLiteral("'2021-03-01'"),
         QStringLiteral("'2026-12-10'"), QStringLiteral("'I2'"), 1, kOffice, 2);
    Change(*db_, 1, kPadaria, longPis, 1, QStringLiteral("2021-03-01"), longName.left(40), 123, 99999999999LL);
    TRelTrabalhadores workers;
    // Ordered by admission, so the worker admitted on 29/02/2000 must print before the one
    // admitted on 04/01/2010, as the check below requires.
    text = Pdf(*workers.Build({{}, {TOrdem::Admissao}}), QStringLiteral("register-workers.pdf"), &pages);
    ASSERT_EQ(pages, 1);
    // "00000000" comes from the director's option date at day zero, printed through the same Date
    // rule as the text cases.
    for (const char* expected : {"RELAÇÃO DOS TRABALHADORES CONSTANTES NA BASE", "0012345/00012", "30/11/2026 - I1",
                                 "11.222.333/0001-81", "3 - AUSÊNCIA/DISPENSA", "00000000"})
        EXPECT_TRUE(text.at(0).contains(QString::fromUtf8(expected))) << expected << "\n" << text.at(0).toStdString();
    EXPECT_LT(text.at(0).indexOf(QStringLiteral("MARIA DA SILVA")),
              text.at(0).indexOf(QStringLiteral("JOSE DE SOUZA")));
    // The longest name goes on over the lines below its row, at its blanks.
    for (const char* part : {"MARIA APARECIDA DOS SANTOS", "NASCIMENTO DE OLIVEIRA FERNANDES", "ALBUQUERQU"})
        EXPECT_TRUE(text.at(0).contains(QString::fromUtf8(part))) << part << "\n" << text.at(0).toStdString();

    TRelAlteracaoCadastral changes;
    text = Pdf(*changes.Build(), QStringLiteral("register-changes.pdf"), &pages);
    ASSERT_EQ(pages, 1);
    for (const char* expected : {"RELATÓRIO DE ALTERAÇÕES CADASTRAIS DO TRABALHADOR", "CÓDIGO DA EMPRESA NA MOLVI: 123",
                                 "NOVO CONTEÚDO DO CAMPO", "MARIA DA SILVA SANTOS", "00000004567", "99999999999"})
        EXPECT_TRUE(text.at(0).contains(QString::fromUtf8(expected))) << expected << "\n" << text.at(0).toStdString();
    // In the changes PDF the long name is whole in the employee column and in the new-content
    // column, hence 2. Its 40-character prefix is inside both of those and is also the changed
    // content, hence 3.
    EXPECT_EQ(text.at(0).count(longName), 2) << text.at(0).toStdString();
    EXPECT_EQ(text.at(0).count(longName.left(40)), 3) << text.at(0).toStdString();
}

TEST_F(RegisterReports, ALongListGoesOnOverPagesUnderItsEmployer)
{
    Store(*db_);
    // 90 bonds admitted on 2020-01-02 are added to the bakery's three workers, giving 93 rows.
    for (int i = 0; i < 90; ++i) {
        const qint64 pis = cli_test::Pis(1500000000 + i).toLongLong();
        Worker(*db_, pis, QStringLiteral("TRABALHADOR ") + cli_test::Syllables(i), QStringLiteral("'1'"),
               QStringLiteral("'1'"), QStringLiteral("'1990-01-01'"));
        // These bonds have no option date, movement or notice, so their rows carry only the
        // register fields.
        Bond(*db_, 1, kPadaria, pis, 1, QStringLiteral("2020-01-02"), QStringLiteral("NULL"), QStringLiteral("NULL"),
             QStringLiteral("NULL"), 0, 0, 0);
    }
    TRelTrabalhadores workers;
    const std::optional<TReportModel> model = workers.Build({{{1, kPadaria}}, {TOrdem::Pis}});
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->RowCount(), 93);
    int pages = 0;
    const QStringList text = Pdf(*model, QStringLiteral("register-workers-long.pdf"), &pages);
    // 93 rows do not fit on two landscape pages, so the list goes on over at least three.
    ASSERT_GE(pages, 3);
    int rows = 0;
    for (int p = 0; p < pages; ++p) {
        // Every page says whose workers it lists, and counts against the total.
        EXPECT_TRUE(text.at(p).contains(QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PAO LTDA"))) << p;
        EXPECT_TRUE(text.at(p).contains(
            QStringLiteral("PAG: %1/%2").arg(p + 1, 3, 10, QLatin1Char('0')).arg(pages, 3, 10, QLatin1Char('0'))))
            << p;
        // Only the new rows contain "/01/2020" (02/01/2020); no fixture date does. The total of 90
        // therefore shows that each added row is printed exactly once across the pages.
        rows += static_cast<int>(text.at(p).count(QStringLiteral("/01/2020")));
    }
    EXPECT_EQ(rows, 90);
}

// zolt-cli report register, on the program folder the test prepared.
class RegisterCli : public RegisterReports {
protected:
    // status starts at -1 so that a Run that was never filled in does not look like success.
    struct Run {
        int status = -1;
        QString out;
        QString err;
    };

    // Every call is prefixed with --home and "report register", and the caller's arguments are
    // appended. The process gets up to 120 seconds.
    Run Cli(const QStringList& arguments)
    {
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path(), QStringLiteral("report"),
                                                      QStringLiteral("register")} +
                                              arguments);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(RegisterCli, WritesEachListAsPdf)
{
    Store(*db_);
    home_.Disconnect();
    const QString employers = pdf::OutputPath(QStringLiteral("cli-register-employers.pdf"));
    // Without --list the employers list is written, and the PDF's path is echoed on stdout.
    Run run = Cli({QStringLiteral("--pdf"), employers});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(employers)) << run.out.toStdString();
    auto document = pdf::Open(employers);
    ASSERT_TRUE(document);
    EXPECT_TRUE(pdf::Text(*document, 0).contains(QStringLiteral("RELAÇÃO DAS EMPRESAS CONSTANTES NA BASE")));

    const QString workers = pdf::OutputPath(QStringLiteral("cli-register-workers.pdf"));
    // Employers are given as "type:number", and "pis" orders the rows the same way as the Pis case
    // above.
    run = Cli({QStringLiteral("--pdf"), workers, QStringLiteral("--list"), QStringLiteral("workers"),
               QStringLiteral("--employer"), QStringLiteral("1:12345678000195"), QStringLiteral("--order"),
               QStringLiteral("pis")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    document = pdf::Open(workers);
    ASSERT_TRUE(document);
    QString text = pdf::Text(*document, 0);
    EXPECT_FALSE(text.contains(QStringLiteral("CONSTRUTORA ALFA"))) << text.toStdString();
    const int maria = text.indexOf(QStringLiteral("MARIA DA SILVA"));
    const int jose = text.indexOf(QStringLiteral("JOSE DE SOUZA"));
    const int ana = text.indexOf(QStringLiteral("ANA LIMA"));
    EXPECT_TRUE(maria >= 0 && maria < jose && jose < ana) << text.toStdString();

    // Two employers, ordered by category and then name.
    run = Cli({QStringLiteral("--pdf"), workers, QStringLiteral("--list"), QStringLiteral("workers"),
               QStringLiteral("--employer"), QStringLiteral("1:12345678000195"), QStringLiteral("--employer"),
               QStringLiteral("2:51234567890"), QStringLiteral("--order"), QStringLiteral("category,name")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    document = pdf::Open(workers);
    ASSERT_TRUE(document);
    text = pdf::Text(*document, 0);
    EXPECT_LT(text.indexOf(QStringLiteral("CONSTRUTORA ALFA")), text.indexOf(QStringLiteral("PADARIA BOM PAO")));
    // lastIndexOf is used because one worker appears in both groups; in the bakery group the
    // category-01 worker comes before the category-05 one.
    EXPECT_LT(text.indexOf(QStringLiteral("JOSE DE SOUZA")), text.lastIndexOf(QStringLiteral("ANA LIMA")));

    const QString changes = pdf::OutputPath(QStringLiteral("cli-register-changes.pdf"));
    run = Cli({QStringLiteral("--pdf"), changes, QStringLiteral("--list"), QStringLiteral("changes")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    document = pdf::Open(changes);
    ASSERT_TRUE(document);
    EXPECT_TRUE(pdf::Text(*document, 0).contains(QStringLiteral("ANA LIMA SOUZA")));
}

TEST_F(RegisterCli, NothingToPrintIsRefusedWithoutAFile)
{
    home_.Disconnect();
    const QString path = pdf::OutputPath(QStringLiteral("cli-register-none.pdf"));
    // The file is removed first so that the exists checks below prove the CLI wrote nothing.
    QFile::remove(path);
    // With an empty register each list is refused with status 1 and an "RE0086 - " message.
    for (const QString& list : {QStringLiteral("employers"), QStringLiteral("workers"), QStringLiteral("changes")}) {
        const Run run = Cli({QStringLiteral("--pdf"), path, QStringLiteral("--list"), list});
        EXPECT_EQ(run.status, 1) << list.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("RE0086 - "))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(RegisterCli, AnEmployerNotInTheRegisterIsRefused)
{
    Store(*db_);
    home_.Disconnect();
    const QString path = pdf::OutputPath(QStringLiteral("cli-register-unknown.pdf"));
    QFile::remove(path);
    // An employer without workers has nothing to print.
    Run run = Cli({QStringLiteral("--pdf"), path, QStringLiteral("--list"), QStringLiteral("workers"),
                   QStringLiteral("--employer"), QStringLiteral("1:99888777000166")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("RE0086 - "))) << run.err.toStdString();
    // A mistyped one is named rather than silently left out of the others.
    run = Cli({QStringLiteral("--pdf"), path, QStringLiteral("--list"), QStringLiteral("workers"),
               QStringLiteral("--employer"), QStringLiteral("1:12345678000195"), QStringLiteral("--employer"),
               QStringLiteral("1:12345678000100")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("1:12345678000100"))) << run.err.toStdString();
    // No PDF is written when any chosen employer is unknown.
    EXPECT_FALSE(QFile::exists(path));
}

struct UsageCase {
    const char* name;
    QStringList arguments;
};

class RegisterCliUsage : public RegisterCli, public ::testing::WithParamInterface<UsageCase> {};

// A usage error exits with status 2, unlike the status 1 of an empty result, and its message names
// the "report register" command.
TEST_P(RegisterCliUsage, IsAUsageError)
{
    home_.Disconnect();
    const Run run = Cli(GetParam().arguments);
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("report register"))) << run.err.toStdString();
}

// Usage errors: --pdf missing or blank, an unknown list or order, an empty item between commas,
// inscription type 3, --employer with the default employers list, --order with the changes list,
// and a stray positional argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterCliUsage,
    ::testing::Values(UsageCase{"no_pdf", {}}, UsageCase{"blank_pdf", {QStringLiteral("--pdf"), QStringLiteral(" ")}},
                      UsageCase{"unknown_list",
                                {QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--list"),
                                 QStringLiteral("bonds")}},
                      UsageCase{"unknown_order",
                                {QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--list"),
                                 QStringLiteral("workers"), QStringLiteral("--order"), QStringLiteral("salary")}},
                      UsageCase{"empty_order",
                                {QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--list"),
                                 QStringLiteral("workers"), QStringLiteral("--order"), QStringLiteral("name,,pis")}},
                      UsageCase{"bad_employer",
                                {QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--list"),
                                 QStringLiteral("workers"), QStringLiteral("--employer"), QStringLiteral("3:123")}},
                      UsageCase{"employer_of_employers",
                                {QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--employer"),
                                 QStringLiteral("1:12345678000195")}},
                      UsageCase{"order_of_changes",
                                {QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--list"),
                                 QStringLiteral("changes"), QStringLiteral("--order"), QStringLiteral("name")}},
                      UsageCase{"extra_argument",
                                {QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("workers")}}),
    [](const ::testing::TestParamInfo<UsageCase>& p) { return std::string(p.param.name); });

} // namespace
