// The lists of the files generated for the bank: the sent termination files
// with their workers' totals, the balance requests and the resend requests,
// computed from registry rows written through the registry's own operations,
// drawn to PDF and read back, and written by zolt-cli report files.
#include "PdfReading.h"
#include "db/unFBUtils.h"
#include "files/out/unProtocolo.h"
#include "reports/RelArquivos.h"
#include "reports/ReportDocument.h"
#include "reports/paint/BandedReport.h"
#include "support/TestHome.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Identifiers of the four stored files, used both to store their rows and to pick them back in
// selections. kProtocol is stored without dots; the reports print it in groups of eight joined by
// dots.
const QString kTermination = QStringLiteral("202612131015301230000000012345");
const QString kUnsent = QStringLiteral("202612140900000000000000054321");
const QString kBalance = QStringLiteral("202611020800000000000000011111");
const QString kResend = QStringLiteral("202612011200000000000000022222");
const QString kProtocol = QStringLiteral("ABCDEFGH12345678IJKLMNOP87654321");

// Shorthand for a date with no time part, used for every date the fixtures store.
TDateTime D(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

class FileReports : public ::testing::Test {
protected:
    // Each test gets its own home. The connection is kept so a test can query tables directly, as
    // the count of stored files after the selection cases does.
    void SetUp() override { db_ = &home_.Connect(); }

    // Stores one file's registry row through TProtocolo::Insert. The file name is built from the
    // identifier, and every file gets the same generation date. A file stored without a protocol
    // keeps an empty protocol and a null date, which the balance request's heading prints as
    // blanks.
    void Register(const QString& id, int type, const QString& protocol = QString(),
                  TDateTime protocolDate = TDateTime::Null())
    {
        TProtocolo registry;
        registry.identifier = id;
        registry.fileType = type;
        registry.fileName = QStringLiteral("/arquivos/") + id + QStringLiteral(".ZKF");
        registry.protocolNumber = protocol;
        registry.protocolDate = protocolDate;
        registry.generationDate = D(2026, 12, 13);
        // The message code is streamed only when Insert fails, so the failure names its cause.
        // Under gtest's rules, a fatal assertion here ends only this helper, not the calling test.
        ASSERT_TRUE(registry.Insert()) << registry.MessageCode().toStdString();
    }
    // Adds an employer to a file already registered. The name is read as UTF-8 so accented names
    // keep their letters. Only the resend request's employers are given a typed line and a payment
    // date.
    void Employer(const QString& id, int type, qint64 inscription, const char* name, const QString& typedLine = {},
                  TDateTime payment = TDateTime::Null())
    {
        TProtocolo registry;
        TEnvioEmpresa e;
        e.inscriptionType = type;
        e.inscription = inscription;
        e.companyName = QString::fromUtf8(name);
        e.typedLine = typedLine;
        e.paymentDate = payment;
        ASSERT_TRUE(registry.AddEmployer(id, e));
    }
    // Adds one worker to a file through AddWorker. The reports later list each worker under the
    // employer whose inscription matches its own.
    void Worker(const QString& id, qint64 inscription, qint64 pis, const char* name, double total,
                const QString& movement = QStringLiteral("I1"))
    {
        TProtocolo registry;
        TEnvioEmpregado w;
        // The inscription type comes from the inscription's size. 12345678000195 is above twelve
        // nines and gets 1; 123456789012 is not and gets 2, which matches the two employers'
        // types.
        w.inscriptionType = inscription > 999999999999LL ? 1 : 2;
        w.inscription = inscription;
        w.pis = pis;
        w.category = 1;
        w.admission = D(2015, 3, 2);
        w.name = QString::fromUtf8(name);
        w.total = total;
        w.movementCode = movement;
        // Only a worker with money paid gets a movement date. The balance request's worker, with a
        // total of 0, gets a null date, and that report has no movement column.
        w.movementDate = total > 0 ? D(2026, 12, 8) : TDateTime::Null();
        ASSERT_TRUE(registry.AddWorker(id, w));
    }

    // A sent termination file of two employers (one a CEI), an unsent one,
    // a balance request and a resend request of two guides.
    void StoreAll()
    {
        // The sent file gets a protocol and a send date. Its two employers hold three workers
        // whose totals feed the employer and general totals the first test checks.
        Register(kTermination, 3, kProtocol, D(2026, 12, 14));
        Employer(kTermination, 1, 12345678000195LL, "PADARIA BOM PÃO LTDA");
        Worker(kTermination, 12345678000195LL, 20000000005LL, "MARIA DA SILVA", 672.00);
        Worker(kTermination, 12345678000195LL, 17000000005LL, "JOSÉ D'ÁVILA", 1234567.89);
        Employer(kTermination, 2, 123456789012LL, "OBRA CENTRAL");
        Worker(kTermination, 123456789012LL, 30000000001LL, "ANA SOUZA", 0.01);
        TProtocolo registry;
        // Called once, after every worker of the sent file is stored, and only for that file; the
        // other three files are stored without this call.
        registry.SumEmployers(kTermination);

        // The unsent file has neither a protocol nor a protocol date, so no selection by protocol
        // reaches it.
        Register(kUnsent, 3);
        Employer(kUnsent, 1, 12345678000195LL, "PADARIA BOM PÃO LTDA");
        Worker(kUnsent, 12345678000195LL, 20000000005LL, "MARIA DA SILVA", 10.00);

        Register(kBalance, 7);
        Employer(kBalance, 1, 12345678000195LL, "PADARIA BOM PÃO LTDA");
        Worker(kBalance, 12345678000195LL, 20000000005LL, "MARIA DA SILVA", 0);

        // The resend request's employers have no name; in the report they are known by
        // inscription, typed line and payment date.
        Register(kResend, 6);
        Employer(kResend, 1, 12345678000195LL, "", kTyped1, D(2026, 11, 30));
        Employer(kResend, 2, 123456789012LL, "", kTyped2, D(2026, 10, 9));
    }

    // Flattens the groups' rows in group order, so an expectation can list every row in print
    // order regardless of where one group ends.
    static std::vector<QStringList> Rows(const TReportModel& model)
    {
        std::vector<QStringList> rows;
        for (const TReportGroup& g : model.groups)
            rows.insert(rows.end(), g.rows.begin(), g.rows.end());
        return rows;
    }

    // Writes the model's pages into the build folder and reads their text.
    QStringList Pdf(TReportModel model, const QString& name)
    {
        // The document is prepared before it is exported, the same order the other PDF helpers in
        // these tests keep.
        TBandedReport document(std::move(model));
        document.Prepare();
        const QString path = pdf::OutputPath(name);
        // These checks are non-fatal, so a failed write or read returns an empty list and the
        // caller's page-count assertion reports it.
        EXPECT_TRUE(ExportPdf(document, path));
        const auto read = pdf::Open(path);
        EXPECT_TRUE(read);
        QStringList pages;
        if (read)
            for (int p = 0; p < read->numPages(); ++p)
                pages << pdf::Text(*read, p);
        return pages;
    }

    // Runs the command-line files report against this test's home with the given options, waits up
    // to two minutes and returns the exit code. Standard error is handed back on request, because
    // the refusal cases look for their message there.
    int Cli(const QStringList& arguments, QString* errors = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI),
                QStringList{QStringLiteral("--home"), home_.Path(), QStringLiteral("report"), QStringLiteral("files")} +
                    arguments);
        p.waitForFinished(120000);
        if (errors)
            *errors = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    // Typed lines of the resend request's two guides, 48 digits each. The report prints each one
    // in four blocks of twelve.
    static inline const QString kTyped1 = QStringLiteral("858000000013440002392026121034716900000012345678");
    static inline const QString kTyped2 = QStringLiteral("858100000020000002392026100912345670000003456782");

    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(FileReports, SentTerminationFileByEmployerWithItsWorkersTotals)
{
    StoreAll();
    TSelecaoArquivos selection;
    selection.fileType = 3;
    // The protocol is given with dots although it was stored without them; the file is still
    // found.
    selection.protocol = QStringLiteral("ABCDEFGH.12345678.IJKLMNOP.87654321");
    TRelArquivosEnviados report;
    const std::optional<TReportModel> model = report.Build(selection);
    ASSERT_TRUE(model.has_value()) << report.MessageCode().toStdString();
    EXPECT_EQ(model->title, QStringLiteral("RELAÇÃO DOS ARQUIVOS RESCISÓRIOS ENVIADOS "));
    EXPECT_EQ(model->ColumnTitles(),
              (QStringList{"TRABALHADOR", "PIS/PASEP", "ADMISSÃO", "CAT", "MOVIMENTAÇÃO", "TOTAL RECOLHIDO"}));
    // Two groups, because the sent file has two employers. The unsent file of the same type stays
    // out because a protocol is selected.
    ASSERT_EQ(model->groups.size(), 2u);
    const QString fileLine = QStringLiteral("DATA ENVIO: 14/12/2026    PROTOCOLO: ABCDEFGH.12345678.IJKLMNOP.87654321"
                                            "    IDENTIFICADOR: ") +
                             kTermination;
    EXPECT_EQ(model->groups[0].header,
              (QStringList{fileLine, QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PÃO LTDA")}));
    EXPECT_EQ(model->groups[1].header, (QStringList{fileLine, QStringLiteral("EMPRESA: 123456789012 - OBRA CENTRAL")}));
    // In PIS order within the employer; a movement as date and code.
    const std::vector<QStringList> expected{
        {"JOSÉ D'ÁVILA", "170.00000.00-5", "02/03/2015", "01", "08/12/2026 - I1", "1.234.567,89"},
        {"MARIA DA SILVA", "200.00000.00-5", "02/03/2015", "01", "08/12/2026 - I1", "672,00"},
        {"ANA SOUZA", "300.00000.00-1", "02/03/2015", "01", "08/12/2026 - I1", "0,01"}};
    EXPECT_EQ(Rows(*model), expected);
    // 672,00 + 1.234.567,89 = 1.235.239,89 for the first employer. The CEI employer's only worker
    // gives 0,01, and adding both groups gives the 1.235.239,90 of the general total.
    EXPECT_EQ(model->groups[0].totals, (QStringList{"TOTAL DA EMPRESA", "", "", "", "", "1.235.239,89"}));
    EXPECT_EQ(model->groups[1].totals, (QStringList{"TOTAL DA EMPRESA", "", "", "", "", "0,01"}));
    EXPECT_EQ(model->summaryTotals, (QStringList{"TOTAL GERAL", "", "", "", "", "1.235.239,90"}));

    const QStringList pages = Pdf(*model, QStringLiteral("sent-termination-files.pdf"));
    // Three rows fit on one page, whose number prints as 001/001.
    ASSERT_EQ(pages.size(), 1);
    for (const char* text :
         {"RELAÇÃO DOS ARQUIVOS RESCISÓRIOS ENVIADOS", "ABCDEFGH.12345678.IJKLMNOP.87654321",
          "12.345.678/0001-95 - PADARIA BOM PÃO LTDA", "JOSÉ D'ÁVILA", "1.234.567,89", "1.235.239,90", "001/001"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text << "\n" << pages[0].toStdString();
}

// What the report lists: the files of the kind, one of them by identifier or
// protocol, one employer; the grids' orders only when they are theirs.
TEST_F(FileReports, SelectionNarrowsAndOrders)
{
    StoreAll();
    // Each case names what it checks, gives the selection, lists the first column of every row in
    // print order and gives the expected title.
    struct Case {
        const char* what;
        TSelecaoArquivos selection;
        std::vector<QString> names; // first column of the rows, in order
        QString title;
    };
    // In these cases the sent title goes with a selection that names a protocol. Without a
    // protocol the to-be-sent title is used, even when the sent file's rows are listed.
    const QString toSend = QStringLiteral("RELAÇÃO DOS ARQUIVOS RESCISÓRIOS A SEREM ENVIADOS ");
    const QString sent = QStringLiteral("RELAÇÃO DOS ARQUIVOS RESCISÓRIOS ENVIADOS ");
    // TSelecaoArquivos is filled by position: type, identifier, protocol, employer, employers'
    // order, workers' order. With no identifier or protocol, the sent file's three rows come
    // before the unsent file's one. Employer names descending put the CNPJ employer first;
    // ascending put the CEI employer first, and workers by total descending put 1.234.567,89
    // before 672,00. An order text naming no column leaves the default order by PIS.
    const std::vector<Case> cases{
        {"every termination file, sent first",
         {3, {}, {}, {}, {}, {}},
         {"JOSÉ D'ÁVILA", "MARIA DA SILVA", "ANA SOUZA", "MARIA DA SILVA"},
         toSend},
        {"the unsent file by identifier", {3, kUnsent, {}, {}, {}, {}}, {"MARIA DA SILVA"}, toSend},
        {"the protocol in lower case",
         {3, {}, kProtocol.toLower(), {}, {}, {}},
         {"JOSÉ D'ÁVILA", "MARIA DA SILVA", "ANA SOUZA"},
         sent},
        {"one employer", {3, kTermination, kProtocol, {123456789012LL}, {}, {}}, {"ANA SOUZA"}, sent},
        {"employers by name descending, workers by name",
         {3, kTermination, kProtocol, {}, {"EMP.NO_RAZAO_SOCIAL Desc"}, {"TRAB.NO_EMPREGADO Asc"}},
         {"JOSÉ D'ÁVILA", "MARIA DA SILVA", "ANA SOUZA"},
         sent},
        {"employers by name ascending, workers by total descending",
         {3, kTermination, kProtocol, {}, {"EMP.NO_RAZAO_SOCIAL ASC"}, {"TRAB.VR_TOTAL_RECOLHIDO DESC"}},
         {"ANA SOUZA", "JOSÉ D'ÁVILA", "MARIA DA SILVA"},
         sent},
        {"an order that is no column is no order",
         {3, kTermination, kProtocol, {}, {"1; DELETE FROM QDVTBG13_ARQUIVO"}, {"TRAB.NO_EMPREGADO DESC, 1"}},
         {"JOSÉ D'ÁVILA", "MARIA DA SILVA", "ANA SOUZA"},
         sent},
    };
    // A fresh report object for each case, so nothing from an earlier build carries over.
    for (const Case& c : cases) {
        TRelArquivosEnviados report;
        const std::optional<TReportModel> model = report.Build(c.selection);
        ASSERT_TRUE(model.has_value()) << c.what;
        std::vector<QString> names;
        for (const QStringList& row : Rows(*model))
            names.push_back(row.at(0));
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(model->title, c.title) << c.what;
    }
    // All four files stored by StoreAll are still there after every order text was tried,
    // including the one carrying a DELETE.
    EXPECT_EQ(db_->Select(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO"))->Fields(0).AsInteger(), 4);

    // Nothing to print: no model and "0086".
    for (const TSelecaoArquivos& none :
         {TSelecaoArquivos{3, {}, QStringLiteral("ZZZZZZZZ"), {}, {}, {}}, TSelecaoArquivos{9, {}, {}, {}, {}, {}},
          TSelecaoArquivos{7, kTermination, {}, {}, {}, {}}, TSelecaoArquivos{3, {}, {}, {999LL}, {}, {}}}) {
        // Each of these selects no rows: a protocol nothing matches, a type with no files, the
        // sent file's identifier under the balance request's type, and an employer with no file.
        // The free Build reports this through the code it fills in.
        QString code;
        EXPECT_FALSE(rel_arquivos::Build(none, code).has_value());
        EXPECT_EQ(code, QStringLiteral("0086"));
    }
}

// Selected by type alone. The balance request was stored without a protocol, so its header prints
// blank date and protocol. Its rows have no movement or total column, and the model has no general
// total.
TEST_F(FileReports, BalanceRequestListsTheWorkersAskedFor)
{
    StoreAll();
    QString code;
    const std::optional<TReportModel> model = rel_arquivos::Build({7, {}, {}, {}, {}, {}}, code);
    ASSERT_TRUE(model.has_value()) << code.toStdString();
    EXPECT_EQ(model->title, QStringLiteral("RELAÇÃO DOS ARQUIVOS DE SOLICITAÇÃO DE SALDO RESCISÓRIO ENVIADOS"));
    EXPECT_EQ(model->ColumnTitles(), (QStringList{"TRABALHADOR", "PIS/PASEP", "ADMISSÃO", "CAT"}));
    ASSERT_EQ(model->groups.size(), 1u);
    EXPECT_EQ(model->groups[0].header,
              (QStringList{QStringLiteral("DATA ENVIO:     PROTOCOLO:     IDENTIFICADOR: ") + kBalance,
                           QStringLiteral("EMPRESA: 12.345.678/0001-95 - PADARIA BOM PÃO LTDA")}));
    EXPECT_EQ(Rows(*model), (std::vector<QStringList>{{"MARIA DA SILVA", "200.00000.00-5", "02/03/2015", "01"}}));
    EXPECT_TRUE(model->summaryTotals.isEmpty());

    const QStringList pages = Pdf(*model, QStringLiteral("sent-balance-requests.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("SOLICITAÇÃO DE SALDO RESCISÓRIO ENVIADOS")))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("200.00000.00-5")));
}

TEST_F(FileReports, ResendRequestListsTheGuidesInFourGroups)
{
    StoreAll();
    QString code;
    // Selected by the resend file's identifier. Each employer is a row rather than a group: its
    // inscription type as text, its inscription (masked for a CNPJ, as stored for a CEI), the
    // typed line in blocks of twelve and the payment date.
    const std::optional<TReportModel> model = rel_arquivos::Build({6, kResend, {}, {}, {}, {}}, code);
    ASSERT_TRUE(model.has_value()) << code.toStdString();
    EXPECT_EQ(model->title, QStringLiteral("RELATÓRIO PARA CONFERÊNCIA"));
    EXPECT_EQ(model->ColumnTitles(),
              (QStringList{"TIPO INSCRIÇÃO:", "INSCRIÇÃO", "CÓDIGO DE BARRAS", "DATA PAGAMENTO"}));
    ASSERT_EQ(model->groups.size(), 1u);
    const std::vector<QStringList> expected{
        {"1 - CNPJ", "12.345.678/0001-95", "858000000013 440002392026 121034716900 000012345678", "30/11/2026"},
        {"2 - CEI", "123456789012", "858100000020 000002392026 100912345670 000003456782", "09/10/2026"}};
    EXPECT_EQ(Rows(*model), expected);

    const QStringList pages = Pdf(*model, QStringLiteral("sent-resend-requests.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("858000000013 440002392026 121034716900 000012345678")))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("RELATÓRIO PARA CONFERÊNCIA")));
}

// A file of many workers runs over pages; each page repeats the file's and
// the employer's heading above the rows carried to it.
TEST_F(FileReports, ALongFileRunsOverPagesWithItsHeadings)
{
    // Only the sent file is stored here, with one employer, so every row belongs to one group.
    Register(kTermination, 3, kProtocol, D(2026, 12, 14));
    Employer(kTermination, 1, 12345678000195LL, "PADARIA BOM PÃO LTDA");
    // PIS numbers rise with i, so PIS order is creation order: worker 000 opens the first page and
    // worker 089 closes the last. The names are padded to three digits, so each name is a
    // fixed-width text.
    for (int i = 0; i < 90; ++i)
        Worker(kTermination, 12345678000195LL, 20000000000LL + i,
               QStringLiteral("TRABALHADOR %1").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(), 100.00 + i);
    TRelArquivosEnviados report;
    const std::optional<TReportModel> model = report.Build({3, kTermination, kProtocol, {}, {}, {}});
    ASSERT_TRUE(model.has_value());
    ASSERT_EQ(model->RowCount(), 90);
    // 90 x 100.00 + (0 + 1 + ... + 89) = 9000.00 + 4005.00
    EXPECT_EQ(model->summaryTotals.back(), QStringLiteral("13.005,00"));
    const QStringList pages = Pdf(*model, QStringLiteral("sent-termination-files-long.pdf"));
    ASSERT_GE(pages.size(), 2);
    // The page count padded to three digits, as each page prints it: with two pages, page 1 must
    // show 001/002.
    const QString total = QString::number(pages.size()).rightJustified(3, QLatin1Char('0'));
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(
            pages[p].contains(QString::number(p + 1).rightJustified(3, QLatin1Char('0')) + QLatin1Char('/') + total))
            << p;
        // The employer's heading and the column titles repeat on every page.
        EXPECT_TRUE(pages[p].contains(QStringLiteral("EMPRESA: 12.345.678/0001-95"))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("TOTAL RECOLHIDO"))) << p;
    }
    EXPECT_TRUE(pages.first().contains(QStringLiteral("TRABALHADOR 000")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("TRABALHADOR 089")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("13.005,00")));
}

TEST_F(FileReports, TextsOfProtocolsInscriptionsAndDates)
{
    // A 32-character protocol gets a dot after every eight characters. Surrounding blanks are
    // dropped, two extra characters become a fifth group, and an empty protocol stays empty.
    EXPECT_EQ(rel_arquivos::ProtocolText(kProtocol), QStringLiteral("ABCDEFGH.12345678.IJKLMNOP.87654321"));
    EXPECT_EQ(rel_arquivos::ProtocolText(QStringLiteral(" ABCDEFGH.12345678 ")), QStringLiteral("ABCDEFGH.12345678"));
    EXPECT_EQ(rel_arquivos::ProtocolText(kProtocol + QStringLiteral("XY")),
              QStringLiteral("ABCDEFGH.12345678.IJKLMNOP.87654321.XY"));
    EXPECT_EQ(rel_arquivos::ProtocolText(QString()), QString());
    // Type 1 pads to 14 digits and masks, so 191 becomes 00.000.000/0001-91. Type 2 pads to 12
    // digits without a mask.
    EXPECT_EQ(rel_arquivos::InscriptionText(1, 191LL), QStringLiteral("00.000.000/0001-91"));
    EXPECT_EQ(rel_arquivos::InscriptionText(2, 123LL), QStringLiteral("000000000123"));
    // A typed line shorter than one block comes back unchanged.
    EXPECT_EQ(rel_arquivos::TypedLineText(QStringLiteral("8580")), QStringLiteral("8580"));
    // A null date prints nothing, while a date value of zero prints eight zeros instead of a
    // slashed date.
    EXPECT_EQ(rel_arquivos::DateText(TDateTime::Null()), QString());
    EXPECT_EQ(rel_arquivos::DateText(TDateTime(0.0)), QStringLiteral("00000000"));
    EXPECT_EQ(rel_arquivos::DateText(D(2024, 2, 29)), QStringLiteral("29/02/2024"));
}

TEST_F(FileReports, CliWritesEachKindAndRefusesWhatIsWrong)
{
    StoreAll();
    // The test releases its connection before the separate process opens the same home.
    home_.Disconnect();
    struct Case {
        QStringList arguments;
        int status;
        const char* seen; // in the PDF for 0, on standard error otherwise
    };
    const QString path = pdf::OutputPath(QStringLiteral("cli-sent-files.pdf"));
    // Exit 0 writes the PDF. Exit 1 means a valid type with nothing to print (RE0086): type 9 is
    // accepted but has no files. Exit 2 refuses the command line: type 5, a missing option, an
    // employer inscription that is no number, a protocol with other characters, an identifier with
    // a letter. The employer option is type and inscription joined by a colon.
    const std::vector<Case> cases{
        {{"--pdf", path, "--type", "3", "--file-id", kTermination}, 0, "RELAÇÃO DOS ARQUIVOS RESCISÓRIOS ENVIADOS"},
        {{"--pdf", path, "--type", "3", "--protocol", "abcdefgh.12345678.ijklmnop.87654321", "--employer",
          "2:123456789012"},
         0,
         "ANA SOUZA"},
        {{"--pdf", path, "--type", "7"}, 0, "SOLICITAÇÃO DE SALDO"},
        {{"--pdf", path, "--type", "6"}, 0, "858100000020 000002392026 100912345670 000003456782"},
        {{"--pdf", path, "--type", "9"}, 1, "RE0086"},
        {{"--pdf", path, "--type", "3", "--file-id", "999"}, 1, "RE0086"},
        {{"--pdf", path, "--type", "5"}, 2, "--type inválido"},
        {{"--pdf", path}, 2, "falta --type"},
        {{"--type", "3"}, 2, "falta --pdf"},
        {{"--pdf", path, "--type", "3", "--employer", "1:abc"}, 2, "--employer inválido"},
        {{"--pdf", path, "--type", "3", "--protocol", "X' OR '1'='1"}, 2, "--protocol inválido"},
        {{"--pdf", path, "--type", "3", "--file-id", "12a"}, 2, "--file-id inválido"},
    };
    for (const Case& c : cases) {
        // The PDF is removed before each case, so its existence after a refusal can only come from
        // that run.
        QFile::remove(path);
        QString errors;
        EXPECT_EQ(Cli(c.arguments, &errors), c.status) << c.arguments.join(' ').toStdString() << "\n"
                                                       << errors.toStdString();
        // On success the first page must show the case's text. On a refusal, standard error must
        // give the reason and no file may be left.
        if (c.status == 0) {
            const auto document = pdf::Open(path);
            ASSERT_TRUE(document) << c.arguments.join(' ').toStdString();
            EXPECT_TRUE(pdf::Text(*document, 0).contains(QString::fromUtf8(c.seen)))
                << c.arguments.join(' ').toStdString() << "\n"
                << pdf::Text(*document, 0).toStdString();
        } else {
            EXPECT_TRUE(errors.contains(QString::fromUtf8(c.seen))) << errors.toStdString();
            EXPECT_FALSE(QFile::exists(path)) << "nothing written on a refusal";
        }
    }
}

} // namespace
