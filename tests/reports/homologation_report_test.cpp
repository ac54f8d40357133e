// The identification-key occurrence report: its texts computed from the
// stored homologation results, and the PDF zolt-cli report homologation
// writes of them.
#include "PdfReading.h"
#include "db/unFBUtils.h"
#include "movement/unHomologacao.h"
#include "reports/RelOcorrenciaChave.h"
#include "support/TestHome.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

class HomologationReport : public ::testing::Test {
protected:
    // Each test gets a new fixture, so each has its own TestHome; db_ keeps the connection that
    // Connect returns.
    void SetUp() override { db_ = &home_.Connect(); }

    // One file with two employers; the first has two workers.
    QString Store(const QString& state)
    {
        // The file row is inserted first because the employer and worker lambdas copy
        // file.identifier, which they read only after Insert has run.
        TResponsavelHmlgo file;
        file.inscriptionType = 1;
        file.inscription = 11222333000181LL;
        file.name = QStringLiteral("ESCRITORIO CONTABIL");
        file.returnDate = TDateTime::FromYmd(2026, 12, 13);
        // The state picks the report's title: "1" gives the ACATADAS title in the first test, "2"
        // gives the REJEITADAS title in the second.
        file.state = state;
        file.messageCode = QStringLiteral("0000");
        // Build splits this text into subtitle lines at each "MOTIVO:", giving "ARQUIVO
        // PROCESSADO", "MOTIVO PRIMEIRO" and "MOTIVO SEGUNDO" after the responsible party's line.
        file.messageText = QStringLiteral("ARQUIVO PROCESSADO MOTIVO: PRIMEIRO MOTIVO: SEGUNDO");
        EXPECT_TRUE(file.Insert());
        const auto employer = [&](int line, qint64 inscription, const char* name) {
            TEmpresaHmlgo e;
            e.identifier = file.identifier;
            e.employerLine = line;
            e.guideIdentifier = 12345 + line;
            e.establishment = 1;
            e.inscriptionType = 1;
            e.inscription = inscription;
            e.name = QString::fromUtf8(name);
            e.messageCode = QStringLiteral("0000");
            e.messageText = QStringLiteral("GUIA ACATADA");
            EXPECT_TRUE(e.Insert());
        };
        const auto worker = [&](int employerLine, int line, qint64 pis, const char* name) {
            TEmpregadoHmlgo w;
            w.identifier = file.identifier;
            w.employerLine = employerLine;
            w.workerLine = line;
            w.pis = pis;
            // A leap day checks that the date prints as 29/02/2000; category 1 prints zero-padded
            // as "01".
            w.admission = TDateTime::FromYmd(2000, 2, 29);
            w.category = 1;
            w.bankWorkerNumber = 77;
            w.name = QString::fromUtf8(name);
            w.withdrawalCode = QStringLiteral("01");
            w.movementCode = QStringLiteral("I1");
            w.movementDate = TDateTime::FromYmd(2026, 11, 30);
            w.key = QStringLiteral("ABCDEFGHIJ1234567890XYZ");
            w.validity = TDateTime::FromYmd(2027, 1, 31);
            w.messageCode = QStringLiteral("0012");
            w.messageText = QStringLiteral("TRABALHADOR ACATADO");
            EXPECT_TRUE(w.Insert());
        };
        employer(2, 12345678000195LL, "PADARIA BOM PAO LTDA");
        worker(2, 3, 20000000005LL, "MARIA DA SILVA");
        worker(2, 4, 17000000005LL, "JOSE DE SOUZA");
        // The name is read with fromUtf8 so that the Ç reaches the database and the PDF's second
        // page as one character.
        employer(5, 99888777000166LL, "AÇOUGUE CENTRAL");
        return file.identifier;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(HomologationReport, TellsTheBanksAnswerPerEmployerAndWorker)
{
    const QString number = Store(QStringLiteral("1"));
    TRelOcorrenciaChave report;
    // No employer lines, no worker lines and no orders are chosen, so every employer of the file
    // is listed.
    const std::optional<TReportModel> model = report.Build({number, {}, {}, {}, {}});
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->title, QStringLiteral("RELATÓRIO DE MOVIMENTAÇÕES ACATADAS"));
    // The responsible party's inscription, type 1, is masked as 11.222.333/0001-81 ahead of its
    // name.
    EXPECT_EQ(model->subtitle, (QStringList{QStringLiteral("RESPONSÁVEL: 11.222.333/0001-81 - ESCRITORIO CONTABIL"),
                                            QStringLiteral("ARQUIVO PROCESSADO"), QStringLiteral("MOTIVO PRIMEIRO"),
                                            QStringLiteral("MOTIVO SEGUNDO")}));
    ASSERT_EQ(model->groups.size(), 2u);
    const TReportGroup& first = model->groups[0];
    EXPECT_EQ(first.header,
              (QStringList{QStringLiteral("CNPJ/CEI: 12.345.678/0001-95"), QStringLiteral("CÓD ESTAB: 1"),
                           QStringLiteral("RAZAO SOCIAL EMPRESA: PADARIA BOM PAO LTDA"),
                           QStringLiteral("IDENTIFICADOR ZOLT: 12347"), QStringLiteral("0000 - GUIA ACATADA")}));
    // Only the groups after the first start a new page; the CLI test's two-page PDF rests on this.
    EXPECT_FALSE(first.newPage);
    EXPECT_TRUE(model->groups[1].newPage);
    // Two workers at 11 rows each give 22 rows: ten label and value pairs, then one blank pair
    // that separates the workers.
    ASSERT_EQ(first.rows.size(), 22u);
    const std::vector<QStringList> maria(first.rows.begin(), first.rows.begin() + 11);
    const std::vector<QStringList> expected{
        {QStringLiteral("NOME DO TRABALHADOR: "), QStringLiteral("MARIA DA SILVA")},
        {QStringLiteral("PIS /PASEP/NIT:"), QStringLiteral("200.00000.00-5")},
        {QStringLiteral("CÓD. TRABALHADOR:"), QStringLiteral("77")},
        {QStringLiteral("DATA ADMISSÃO:"), QStringLiteral("29/02/2000")},
        {QStringLiteral("CÓD. CATEGORIA:"), QStringLiteral("01")},
        {QStringLiteral("COD. SAQUE:"), QStringLiteral("01")},
        {QStringLiteral("DATA/COD.MOVIM:"), QStringLiteral("30/11/2026 / I1")},
        {QStringLiteral("CHAVE IDENTIFICAÇÃO:"), QStringLiteral("ABCDEFGHIJ1234567890XYZ")},
        {QStringLiteral("DATA PREV. PAGTO:"), QStringLiteral("31/01/2027")},
        {QStringLiteral("MENSAGEM:"), QStringLiteral("0012 - TRABALHADOR ACATADO")},
        {QString(), QString()}};
    EXPECT_EQ(maria, expected);
    EXPECT_TRUE(model->groups[1].rows.empty());
}

TEST_F(HomologationReport, PrintsTheMarkedRowsInTheGridsOrder)
{
    const QString number = Store(QStringLiteral("2"));
    TRelOcorrenciaChave report;
    std::optional<TReportModel> model = report.Build(
        {number, {2}, {4}, QStringLiteral("EMP.NO_RAZAO_SOCIAL DESC"), QStringLiteral("TRAB.NO_EMPREGADO")});
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->title, QStringLiteral("RELATÓRIO DE MOVIMENTAÇÕES REJEITADAS"));
    ASSERT_EQ(model->groups.size(), 1u);
    ASSERT_EQ(model->groups[0].rows.size(), 11u);
    EXPECT_EQ(model->groups[0].rows[0].at(1), QStringLiteral("JOSE DE SOUZA"));
    // In a rejected file the tenth row's label is the error label instead of "MENSAGEM:".
    EXPECT_EQ(model->groups[0].rows[9].at(0), QStringLiteral("CÓDIGO/MENSAGEM DE ERRO:"));

    // With the employer name descending, the group whose name starts with P comes ahead of the one
    // that starts with A.
    model = report.Build({number, {}, {}, QStringLiteral("EMP.NO_RAZAO_SOCIAL DESC"), QString()});
    ASSERT_TRUE(model.has_value());
    ASSERT_EQ(model->groups.size(), 2u);
    EXPECT_EQ(model->groups[0].header.at(2), QStringLiteral("RAZAO SOCIAL EMPRESA: PADARIA BOM PAO LTDA"));
    // An order that is not one of the grid's columns is no order at all.
    model = report.Build({number, {}, {}, QStringLiteral("1; DELETE FROM QDVTBG20_EMPRESA_HMLGO"), QString()});
    // After this text is passed as the employer order, the employer table still yields both
    // groups.
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->groups.size(), 2u);
    // A file number with no stored file gives no model at all rather than an empty one.
    EXPECT_FALSE(report.Build({QStringLiteral("99"), {}, {}, {}, {}}).has_value());
}

TEST_F(HomologationReport, CliWritesThePdfOfTheLastLoadedFile)
{
    // Two files are stored; the accepted one is stored last, so the ACATADAS check below shows the
    // CLI chose it without --file-number.
    Store(QStringLiteral("2"));
    const QString last = Store(QStringLiteral("1"));
    // The test's own connection is closed before the CLI process opens the same home.
    home_.Disconnect();
    const QString path = pdf::OutputPath(QStringLiteral("homologation.pdf"));
    QProcess p;
    p.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home_.Path(), QStringLiteral("report"),
                                       QStringLiteral("homologation"), QStringLiteral("--pdf"), path});
    // The test waits up to 120 seconds; the exit code and stderr are read afterwards either way.
    p.waitForFinished(120000);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const auto document = pdf::Open(path);
    ASSERT_TRUE(document);
    // Two pages, because the second employer's group starts a new page even without rows.
    ASSERT_EQ(document->numPages(), 2);
    const QString text = pdf::Text(*document, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("ACATADAS"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MARIA DA SILVA"))) << text.toStdString();
    EXPECT_TRUE(pdf::Text(*document, 1).contains(QStringLiteral("AÇOUGUE CENTRAL")));

    QProcess none;
    none.start(QStringLiteral(ZOLT_CLI),
               {QStringLiteral("--home"), home_.Path(), QStringLiteral("report"), QStringLiteral("homologation"),
                QStringLiteral("--pdf"), path, QStringLiteral("--file-number"), QStringLiteral("42")});
    none.waitForFinished(120000);
    // Asking for a file number that was never stored makes the CLI exit with status 1.
    EXPECT_EQ(none.exitCode(), 1);
    // The status-1 exit is caused by the missing file only if 42 is not the number of a stored
    // file, which this line checks.
    EXPECT_NE(last, QStringLiteral("42"));
}

} // namespace
