// "Consulta de Arquivos Gerados para Envio à MOLVI", offscreen on a real
// program folder: a movement is closed so that a real termination file is
// registered and sealed; the window lists it beside the requests, shows its
// employers and workers, saves it again into a new envelope whose file is
// byte for byte the one of the first envelope, deletes a file with all that
// was kept for it in one transaction, prints and searches. Pictures go to the
// build folder's screenshots/.
#include "../movement/MovementFixture.h"
#include "ModalWatcher.h"
#include "files/out/unArquivosEnviados.h"
#include "files/out/unProtocolo.h"
#include "files/out/unTArqRescisorio.h"
#include "movement/Closing.h"
#include "reports/paint/BandedReport.h"
#include "support/TestClock.h"
#include "ui/uArquivosEnviados.h"
#include "ui/uLocalizaPadrao.h"
#include "ui/uQReportPreview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <zip.h>

namespace {

using namespace movement_test;
using ui_test::ModalWatcher;
using ui_test::ScreenshotFolder;

// The payment date Close sets before generating. The employer details later show it as the file's
// collection date.
const TDateTime kOnTime = D(2026, 12, 10);

// A progress sink that ignores every report and never cancels, so Generate runs to the end with no
// window.
class NoProgress final : public IProgressSink {
public:
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void Advance() override {}
    void SetStatus(const QString&) override {}
    void SetStep(int) override {}
    bool Cancelled() const override { return false; }
};

// One member of an envelope (a ZIP archive whose plain files lie under
// "conteudo/", beside its stamp "selo.txt"), read with libzip; empty when it
// is not there.
QByteArray EnvelopeMember(const QString& envelope, const char* name, bool content = true)
{
    // Opened read-only. An envelope that is missing or cannot be opened gives an empty array, the
    // same as a missing member.
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(envelope).constData(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return {};
    // Content members lie under "conteudo/". With content false the name is taken from the archive
    // root, which is how "selo.txt" is read.
    const std::string member = (content ? std::string("conteudo/") : std::string()) + name;
    QByteArray bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // zip_stat fails for a missing member and leaves bytes empty. Otherwise the stated size sizes
    // the buffer.
    if (zip_stat(archive, member.c_str(), 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, member.c_str(), 0)) {
            bytes.resize(static_cast<qsizetype>(stat.size));
            const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
            // The buffer is trimmed to what zip_fread returned: a short read shortens the result
            // and an error (-1) empties it.
            bytes.resize(read < 0 ? 0 : static_cast<qsizetype>(read));
            zip_fclose(file);
        }
    }
    // zip_discard closes the archive without writing anything back, which is all a read-only
    // archive needs.
    zip_discard(archive);
    return bytes;
}

// Adds to MovementRegister a folder for the envelopes, a closing that really writes and registers
// a termination file, registered requests, and row counts over the tables kept for a file.
class SentFilesWindow : public MovementRegister {
public:
    void SetUp() override
    {
        MovementRegister::SetUp();
        // The termination file's header and employer records carry the state.
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'SP', NO_LOCALIDADE = 'SAO PAULO'"));
        // The writer and the save dialog work in this folder. mkpath also creates missing parents
        // and succeeds when the folder is already there.
        QDir().mkpath(Folder());
    }
    // Every envelope and request path here lies in this folder, and the save dialog's folder is
    // compared with it.
    QString Folder() const { return home_.Path(QStringLiteral("Arquivos/Guia Rescisoria")); }

    // Adds bond n to the employer with a movement date, then sets its state to 1. After Close the
    // tests read state 2 for it. Each call adds one bond, so a file's row counts follow the calls
    // made before Close.
    TBondKey Participating(int n, qint64 employer = kFirst)
    {
        const TBondKey key = AddBond(n, employer, [](TTrabalhador& w) { w.Bond().movementDate = D(2026, 12, 8); });
        SetState(key, 1);
        return key;
    }
    // Closes the movement of the participating bonds: the termination file
    // is generated, registered and sealed under that name, the bonds closed.
    QString Close(const QString& envelope, int minute = 0)
    {
        // The barcode clock is fixed except for the minute. Two closings in one test, at minutes 0
        // and 30, get different file identifiers, which the deletion test asserts. CloseOnCommit
        // is given the writer before Generate runs, and a failed generation prints LastResult().
        global::SetPaymentDate(kOnTime);
        TestBarcodeClock clock(QDateTime(QDate(2026, 12, 9), QTime(14, minute, 0)));
        NoProgress progress;
        TArqRescisorio writer(Folder(), clock);
        writer.SetEnvelopeName(envelope);
        CloseOnCommit(writer, tree_);
        EXPECT_TRUE(writer.Generate(progress)) << writer.LastResult().toStdString();
        return writer.FileIdentifier();
    }
    // A request registered as its window registers it.
    void Request(const QString& id, int type, const QString& typedLine = {})
    {
        // Registers a request of the given type with kFirst as its one employer. Without
        // typedLine, the employer carries a company name and a null payment date. With one, it
        // carries a payment date and no name; the resend-request test reads these in its
        // typed-line and date columns.
        TProtocolo registry;
        registry.identifier = id;
        registry.fileType = type;
        registry.fileName = Folder() + QStringLiteral("/Solicitacao.ZKF");
        registry.generationDate = D(2026, 12, 1);
        ASSERT_TRUE(registry.Insert());
        TEnvioEmpresa e;
        e.inscriptionType = 1;
        e.inscription = kFirst;
        e.typedLine = typedLine;
        e.paymentDate = typedLine.isEmpty() ? TDateTime::Null() : D(2026, 11, 30);
        e.companyName = typedLine.isEmpty() ? QStringLiteral("EMPRESA TESTE") : QString();
        ASSERT_TRUE(registry.AddEmployer(id, e));
    }
    int Count(const QString& table, const QString& id = QString())
    {
        // With no id, every row of the table is counted. QDVTBG09 rows are reached through the
        // CO_BARRAS of the file's QDVTBG08 rows, and every other table is filtered by
        // NU_IDENTIFICADOR_ARQUIVO. The id goes into the SQL inside quotes, so it must hold no
        // quote.
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
        if (!id.isEmpty()) {
            sql += table == QLatin1String("QDVTBG09_GUIA_INDIVIDUAL")
                       ? QStringLiteral(" WHERE CO_BARRAS IN (SELECT CO_BARRAS FROM QDVTBG08_GUIA_TOTALIZADORA "
                                        "WHERE NU_IDENTIFICADOR_ARQUIVO = '") +
                             id + QStringLiteral("')")
                       : QStringLiteral(" WHERE NU_IDENTIFICADOR_ARQUIVO = '") + id + QStringLiteral("'");
        }
        return Value(sql).toInt();
    }
    // Rows of every table kept for a file.
    std::vector<int> Kept(const QString& id)
    {
        // Counts come in a fixed order, tables 13, 14, 15, 16, 08 and 09, and the expected vectors
        // follow it. A file of one bond gives {1, 6, 1, 1, 1, 1}. A file of two employers with one
        // bond each gives {1, 10, 2, 2, 2, 2}.
        std::vector<int> counts;
        for (const char* table : {"QDVTBG13_ARQUIVO", "QDVTBG14_OCORRENCIA_GUIA", "QDVTBG15_ENVIO_EMPRESA",
                                  "QDVTBG16_ENVIO_EMPREGADO", "QDVTBG08_GUIA_TOTALIZADORA", "QDVTBG09_GUIA_INDIVIDUAL"})
            counts.push_back(Count(QLatin1String(table), id));
        return counts;
    }
    static QStringList Column(QTableWidget* grid, int column)
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->item(r, column)->text();
        return texts;
    }
    static int RowOf(QTableWidget* grid, int column, const QString& text)
    {
        // Returns -1 when no row holds the text. The tests pass the result straight to
        // setCurrentCell.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, column)->text() == text)
                return r;
        return -1;
    }
    static void ClickTitle(QTableWidget* grid, int column)
    {
        // Clicks the middle of the column's header section, in the header viewport's coordinates,
        // so the header reacts as it would to a user's click, sorting included.
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    }
    QPushButton* Button(QWidget& window, const char* name)
    {
        // findChild gives nullptr when no button has that name.
        return window.findChild<QPushButton*>(QLatin1String(name));
    }
    void Picture(QWidget& window, const char* name)
    {
        window.grab().save(ScreenshotFolder() + QLatin1Char('/') + QLatin1String(name));
    }
};

TEST_F(SentFilesWindow, ListsTheClosedFileWithItsEmployersAndWorkers)
{
    // Two bonds of kFirst and one of kSecond go into one closing. The file therefore has two
    // employers, the first with two workers.
    const TBondKey a = Participating(0);
    const TBondKey b = Participating(1);
    Participating(2, kSecond);
    const QString id = Close(QStringLiteral("Fechamento.ZKF"));
    ASSERT_EQ(id.size(), 30);
    Request(QStringLiteral("202611020800000000000000011111"), 7);
    // The bank accepted the termination file and refused the balance request.
    Execute(QStringLiteral("UPDATE QDVTBG13_ARQUIVO SET IC_ARQUIVO_ATENDIDO = 'S', IC_ARQUIVO_VALIDO = "
                           "CASE NU_ARQUIVO WHEN 3 THEN 'S' ELSE 'N' END"));

    TfrmArquivosEnviados window;
    ASSERT_TRUE(window.LoadFiles());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Consulta de Arquivos Gerados para Envio à MOLVI"));
    QTableWidget* files = window.FileGrid();
    // By generation date: the request of 01/12 before the file of today.
    ASSERT_EQ(files->rowCount(), 2);
    EXPECT_EQ(Column(files, TfrmArquivosEnviados::kDescription),
              (QStringList{QStringLiteral("Arquivo de Solicitação de Saldo Rescisório"),
                           QStringLiteral("Arquivo Rescisório")}));
    EXPECT_EQ(Column(files, TfrmArquivosEnviados::kFileName).at(1), QDir(Folder()).filePath("Fechamento.ZKF"));
    // Status shows an icon, with the state as its tooltip and no text. The termination file, valid
    // and attended, reads "Atendido". The request, attended but not valid, reads "Rejeitado".
    EXPECT_EQ(files->item(1, TfrmArquivosEnviados::kStatus)->toolTip(), QStringLiteral("Atendido"));
    EXPECT_EQ(files->item(0, TfrmArquivosEnviados::kStatus)->toolTip(), QStringLiteral("Rejeitado"));
    EXPECT_FALSE(files->item(1, TfrmArquivosEnviados::kStatus)->icon().isNull());
    EXPECT_TRUE(files->item(1, TfrmArquivosEnviados::kStatus)->text().isEmpty());
    EXPECT_EQ(files->item(1, TfrmArquivosEnviados::kFileName)->toolTip(), QDir(Folder()).filePath("Fechamento.ZKF"));
    // "Arquivo" sorts by kind ("Arquivo de Solicitação ..." first), again
    // the other way round.
    ClickTitle(files, TfrmArquivosEnviados::kDescription);
    // After one click the termination file is second, and after another it is first with the
    // indicator descending. A click on Status leaves it first.
    EXPECT_EQ(files->item(1, TfrmArquivosEnviados::kIdentifier)->text(), id);
    ClickTitle(files, TfrmArquivosEnviados::kDescription);
    EXPECT_EQ(files->item(0, TfrmArquivosEnviados::kIdentifier)->text(), id);
    EXPECT_EQ(files->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The status column does not sort.
    ClickTitle(files, TfrmArquivosEnviados::kStatus);
    EXPECT_EQ(files->item(0, TfrmArquivosEnviados::kIdentifier)->text(), id);

    // "&Salvar Arquivo" only for a termination file; "Excl&uir" on the list.
    files->setCurrentCell(1, TfrmArquivosEnviados::kDescription);
    // After the descending sort, row 1 is the request and row 0 the termination file, so the save
    // button follows the current row.
    EXPECT_FALSE(Button(window, "btnSalvarArquivo")->isVisible());
    files->setCurrentCell(0, TfrmArquivosEnviados::kDescription);
    EXPECT_TRUE(Button(window, "btnSalvarArquivo")->isVisible());
    EXPECT_TRUE(Button(window, "btnExcluir")->isVisible());
    Picture(window, "sent-files-list.png");

    // Enter on the list shows the file's employers.
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Return);
    // On the details page the list's buttons hide. The header fields show the file's kind and
    // kOnTime, and the protocol field is visible for a termination file.
    ASSERT_EQ(window.Pages()->currentIndex(), 1);
    EXPECT_FALSE(Button(window, "btnSalvarArquivo")->isVisible());
    EXPECT_FALSE(Button(window, "btnExcluir")->isVisible());
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("edtArquivo"))->text(), QStringLiteral("Arquivo Rescisório"));
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("edtDataRecolhimento"))->text(),
              QStringLiteral("10/12/2026"));
    EXPECT_TRUE(window.findChild<QLineEdit*>(QStringLiteral("edtProtocolo"))->isVisible());
    QTableWidget* employers = window.EmployerGrid();
    EXPECT_EQ(Column(employers, TfrmArquivosEnviados::kInscription),
              (QStringList{QStringLiteral("12.345.678/0001-95"), QStringLiteral("33.444.555/0001-00")}));
    EXPECT_EQ(Column(employers, TfrmArquivosEnviados::kCompany),
              (QStringList{QStringLiteral("EMPRESA TESTE"), QStringLiteral("Segunda Empresa")}));
    // Each total adds up its employer's workers: the first employer's two workers at 672,00 each
    // make 1.344,00, and the second's one worker makes 672,00.
    EXPECT_EQ(Column(employers, TfrmArquivosEnviados::kTotal),
              (QStringList{QStringLiteral("1.344,00"), QStringLiteral("672,00")}));
    // For a termination file the typed-line column is hidden and the date column is titled for
    // processing. A request swaps both.
    EXPECT_TRUE(employers->isColumnHidden(TfrmArquivosEnviados::kTypedLine));
    EXPECT_EQ(employers->horizontalHeaderItem(TfrmArquivosEnviados::kDate)->text(),
              QStringLiteral("Data de Processamento"));
    Picture(window, "sent-files-employers.png");

    // Printed from the details: the selected employer only.
    int rows = -1;
    QString title;
    bool enabledWhilePrinting = true;
    // The runner takes the place of the preview. It reads the banded report's model and whether
    // the window was enabled while the preview ran. The window is disabled during printing and
    // enabled again afterwards.
    window.SetPreviewRunner([&](TQReportPreview& preview) {
        auto* banded = dynamic_cast<TBandedReport*>(preview.Relatorio());
        ASSERT_NE(banded, nullptr);
        rows = banded->Model().RowCount();
        title = banded->Model().title;
        enabledWhilePrinting = window.isEnabled();
    });
    employers->setCurrentCell(0, 0);
    window.Print();
    // Two rows, matching the two workers of the first employer, which is current.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(title, QStringLiteral("RELAÇÃO DOS ARQUIVOS RESCISÓRIOS A SEREM ENVIADOS "));
    EXPECT_FALSE(enabledWhilePrinting);
    EXPECT_TRUE(window.isEnabled());

    // Enter on the employer opens its workers; "&Imprimir" waits there.
    employers->setFocus();
    // Key_Enter, the keypad key, works like Return here. On the worker page the protocol label and
    // field name the employer instead, and "&Imprimir" stays off until the details page is back.
    QTest::keyClick(employers, Qt::Key_Enter);
    ASSERT_EQ(window.DetailPages()->currentIndex(), 1);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblProtocolo"))->text(), QStringLiteral("Empresa:"));
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("edtProtocolo"))->text(),
              QStringLiteral("12.345.678/0001-95 - EMPRESA TESTE"));
    EXPECT_FALSE(Button(window, "btnImprimir")->isEnabled());
    QTableWidget* workers = window.WorkerGrid();
    // PIS numbers are shown punctuated, and the raw numbers of a and b are streamed on failure for
    // comparison. Rows come B before A, not in the order the bonds were added.
    EXPECT_EQ(Column(workers, TfrmArquivosEnviados::kPis),
              (QStringList{QStringLiteral("100.00000.00-1"), QStringLiteral("170.00000.00-5")}))
        << a.pis << " " << b.pis;
    EXPECT_EQ(Column(workers, TfrmArquivosEnviados::kName),
              (QStringList{QStringLiteral("TRABALHADOR B"), QStringLiteral("TRABALHADOR A")}));
    EXPECT_EQ(Column(workers, TfrmArquivosEnviados::kWorkerTotal),
              (QStringList{QStringLiteral("672,00"), QStringLiteral("672,00")}));
    Picture(window, "sent-files-workers.png");
    // Going back to the details page restores the protocol label and turns printing on again.
    window.DetailPages()->setCurrentIndex(0);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblProtocolo"))->text(), QStringLiteral("Protocolo:"));
    EXPECT_TRUE(Button(window, "btnImprimir")->isEnabled());

    // Escape closes the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // No message was shown during the whole walk through the window.
    EXPECT_TRUE(ui_.Messages().isEmpty()) << Shown().join(';').toStdString();
}

TEST_F(SentFilesWindow, SavedAgainTheEnvelopeCarriesTheSameFile)
{
    Participating(0);
    Participating(2, kSecond);
    const QString id = Close(QStringLiteral("GuiaZOLT.ZKF"));
    const QString first = QDir(Folder()).filePath(QStringLiteral("GuiaZOLT.ZKF"));
    // The bytes of the first envelope's file and guide table are kept, to compare with every later
    // save.
    const QByteArray file = EnvelopeMember(first, "GuiaZOLT.ZK");
    const QByteArray guides = EnvelopeMember(first, "QDVTBG08_GUIA_TOTALIZADORA.txt");
    ASSERT_EQ(file.size(), 10 * 535);
    ASSERT_FALSE(guides.isEmpty());

    TfrmArquivosEnviados window;
    ASSERT_TRUE(window.LoadFiles());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Cancelled: nothing changes.
    ui_.AnswerSave(QString());
    // The scripted empty answer cancels the save. The dialog is still recorded with its filter,
    // the envelope's own name as the proposal and the files folder, and NM_ARQUIVO keeps the first
    // path.
    QTest::mouseClick(Button(window, "btnSalvarArquivo"), Qt::LeftButton);
    ASSERT_EQ(ui_.SaveDialogs().size(), 1);
    EXPECT_EQ(ui_.SaveDialogs().at(0).filter, QStringLiteral("Arquivo Rescisório|*.ZKF"));
    EXPECT_EQ(ui_.SaveDialogs().at(0).proposedName, QStringLiteral("GuiaZOLT.ZKF"));
    // Both folders are compared in canonical form, so a trailing separator or another spelling of
    // the same folder does not matter.
    EXPECT_EQ(QDir(ui_.SaveDialogs().at(0).folder).canonicalPath(), QDir(Folder()).canonicalPath());
    EXPECT_EQ(Value(QStringLiteral("SELECT NM_ARQUIVO FROM QDVTBG13_ARQUIVO")), first);

    // A folder that is not there: the envelope's message, nothing changes.
    ui_.AnswerSave(home_.Path(QStringLiteral("nao-existe/Outro.ZKF")));
    // The folder does not exist: the window shows the envelope writer's AE0524 and the registered
    // name stays.
    QTest::mouseClick(Button(window, "btnSalvarArquivo"), Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0524")});
    EXPECT_EQ(Value(QStringLiteral("SELECT NM_ARQUIVO FROM QDVTBG13_ARQUIVO")), first);

    // Saved under a new name: the same file inside, the guides beside it.
    ui_.Reset();
    const QString second = QDir(Folder()).filePath(QStringLiteral("Reenvio.ZKF"));
    ui_.AnswerSave(second);
    QTest::mouseClick(Button(window, "btnSalvarArquivo"), Qt::LeftButton);
    // ui_ was reset first, so the only message is AE0485, whose text says the file was saved.
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0485")});
    EXPECT_TRUE(ui_.Messages().at(0).text.contains(QStringLiteral("salvo"))) << ui_.Messages().at(0).text.toStdString();
    EXPECT_EQ(EnvelopeMember(second, "GuiaZOLT.ZK"), file);
    EXPECT_EQ(EnvelopeMember(second, "QDVTBG08_GUIA_TOTALIZADORA.txt"), guides);
    // The stamp tells the bank what the first one told: the same responsible
    // party, collection date, identifier and employers.
    const QByteArray stamp = EnvelopeMember(first, "selo.txt", false);
    EXPECT_TRUE(stamp.contains("nra\t") || stamp.contains("nra")) << stamp.constData();
    EXPECT_TRUE(stamp.contains("qtdempresas")) << stamp.constData();
    EXPECT_TRUE(stamp.contains(id.toLatin1())) << stamp.constData();
    // The second stamp is compared whole with the first, as std::string, so a failure prints both
    // texts.
    EXPECT_EQ(QString::fromLatin1(EnvelopeMember(second, "selo.txt", false)).toStdString(),
              QString::fromLatin1(stamp).toStdString());
    // The file's registered name and its grid cell now point to the new envelope.
    EXPECT_EQ(Value(QStringLiteral("SELECT NM_ARQUIVO FROM QDVTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '") + id +
                    QStringLiteral("'")),
              second);
    EXPECT_EQ(window.FileGrid()->item(0, TfrmArquivosEnviados::kFileName)->text(), second);
    // Only the two envelopes: no plain file and no work folder is left.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("GuiaZOLT.ZKF"), QStringLiteral("Reenvio.ZKF")}));
    // Nothing else of the file changed.
    EXPECT_EQ(Kept(id), (std::vector<int>{1, 10, 2, 2, 2, 2}));

    // Over the first envelope: replaced, the file inside still the same.
    ui_.AnswerSave(first);
    // Saving over the first envelope replaces it. The plain file inside is unchanged and the
    // registered name goes back to the first path.
    QTest::mouseClick(Button(window, "btnSalvarArquivo"), Qt::LeftButton);
    EXPECT_EQ(EnvelopeMember(first, "GuiaZOLT.ZK"), file);
    EXPECT_EQ(Value(QStringLiteral("SELECT NM_ARQUIVO FROM QDVTBG13_ARQUIVO")), first);
}

TEST_F(SentFilesWindow, DeletingAsksAndRemovesTheFileWithAllItKeptInOneTransaction)
{
    // Two closings 30 minutes apart on the fixed clock, each with one bond, so each file holds {1,
    // 6, 1, 1, 1, 1}.
    const TBondKey a = Participating(0);
    const QString firstFile = Close(QStringLiteral("Primeiro.ZKF"), 0);
    const TBondKey c = Participating(2, kSecond);
    const QString secondFile = Close(QStringLiteral("Segundo.ZKF"), 30);
    ASSERT_NE(firstFile, secondFile);
    ASSERT_EQ(Kept(firstFile), (std::vector<int>{1, 6, 1, 1, 1, 1}));
    ASSERT_EQ(Kept(secondFile), (std::vector<int>{1, 6, 1, 1, 1, 1}));

    TfrmArquivosEnviados window;
    ASSERT_TRUE(window.LoadFiles());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableWidget* files = window.FileGrid();
    ASSERT_EQ(files->rowCount(), 2);
    // Selects the first file's row by its identifier, whatever the grid order.
    files->setCurrentCell(RowOf(files, TfrmArquivosEnviados::kIdentifier, firstFile), 2);

    // "No" (the default) keeps everything.
    ui_.Answer(results::kNo);
    // Deleting first asks AE0036 with No as its default button, and answering No deletes nothing.
    QTest::mouseClick(Button(window, "btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0036")});
    EXPECT_EQ(ui_.Messages().at(0).defaultButton, buttons::kBitNo);
    EXPECT_EQ(Kept(firstFile), (std::vector<int>{1, 6, 1, 1, 1, 1}));

    // A deletion that fails at its last table brings every row back.
    Execute(QStringLiteral("CREATE EXCEPTION E_TESTE_EXCLUSAO 'exclusao recusada'"));
    // Any delete from QDVTBG15 now raises the exception. All six counts and the grid row come back
    // unchanged after AE0258, so the rows deleted before the failure were undone as well.
    Execute(QStringLiteral("CREATE TRIGGER T_TESTE_EXCLUSAO FOR QDVTBG15_ENVIO_EMPRESA BEFORE DELETE AS "
                           "BEGIN EXCEPTION E_TESTE_EXCLUSAO; END"));
    ui_.Reset();
    ui_.Answer(results::kYes);
    QTest::mouseClick(Button(window, "btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("AE0036"), QStringLiteral("AE0258")}));
    EXPECT_EQ(Kept(firstFile), (std::vector<int>{1, 6, 1, 1, 1, 1}));
    EXPECT_EQ(files->rowCount(), 2);
    // The trigger is dropped first, because it still uses the exception.
    Execute(QStringLiteral("DROP TRIGGER T_TESTE_EXCLUSAO"));
    Execute(QStringLiteral("DROP EXCEPTION E_TESTE_EXCLUSAO"));

    ui_.Reset();
    ui_.Answer(results::kYes);
    QTest::mouseClick(Button(window, "btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("AE0036"), QStringLiteral("AE0068")}));
    // With the trigger gone, Yes is followed by AE0068. Every table loses the first file's rows,
    // while the second file keeps all of its own and is the only row left.
    EXPECT_EQ(Kept(firstFile), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Kept(secondFile), (std::vector<int>{1, 6, 1, 1, 1, 1}));
    EXPECT_EQ(Column(files, TfrmArquivosEnviados::kIdentifier), QStringList{secondFile});
    // The bonds the file carried stay closed.
    EXPECT_EQ(State(a), 2);
    EXPECT_EQ(State(c), 2);

    // The last one: an empty list and the four buttons off.
    ui_.Reset();
    ui_.Answer(results::kYes);
    QTest::mouseClick(Button(window, "btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("AE0036"), QStringLiteral("AE0068")}));
    // Deleting the only file left empties the list, turns all four buttons off and leaves every
    // kept table without rows.
    EXPECT_EQ(files->rowCount(), 0);
    for (const char* table : {"QDVTBG13_ARQUIVO", "QDVTBG14_OCORRENCIA_GUIA", "QDVTBG15_ENVIO_EMPRESA",
                              "QDVTBG16_ENVIO_EMPREGADO", "QDVTBG08_GUIA_TOTALIZADORA", "QDVTBG09_GUIA_INDIVIDUAL"})
        EXPECT_EQ(Count(QLatin1String(table)), 0) << table;
    for (const char* name : {"btnSalvarArquivo", "btnExcluir", "btnLocalizar", "btnImprimir"})
        EXPECT_FALSE(Button(window, name)->isEnabled()) << name;
    // The details cannot be entered any more.
    window.Pages()->setCurrentIndex(1);
    // With no file left, the details page refuses to open and the tab returns to the list.
    EXPECT_EQ(window.Pages()->currentIndex(), 0);
    Picture(window, "sent-files-empty.png");
}

TEST_F(SentFilesWindow, NoFileNoWindow)
{
    // With no file registered, ShowArquivosEnviados shows AE0310 and returns false. The watcher
    // counts and closes any window of that name, and the count stays 0.
    int windows = 0;
    ModalWatcher watcher(QStringLiteral("frmArquivosEnviados"), [&windows](QWidget* w) {
        ++windows;
        w->close();
    });
    EXPECT_FALSE(ShowArquivosEnviados(nullptr));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0310")});
    EXPECT_EQ(windows, 0);
}

TEST_F(SentFilesWindow, AResendRequestShowsItsGuidesAndNoWorkers)
{
    // A typed line with a payment date makes this a request registered as type 6, with kFirst as
    // its employer.
    const QString typed = QStringLiteral("858000000013440002392026121034716900000012345678");
    Request(QStringLiteral("202612011200000000000000022222"), 6, typed);
    TfrmArquivosEnviados window;
    ASSERT_TRUE(window.LoadFiles());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A request offers no save. Its details hide the worker tab and the protocol and
    // collection-date fields.
    EXPECT_FALSE(Button(window, "btnSalvarArquivo")->isVisible());
    ASSERT_TRUE(window.ShowDetails());
    EXPECT_FALSE(window.DetailPages()->isTabVisible(1));
    EXPECT_FALSE(window.findChild<QLineEdit*>(QStringLiteral("edtProtocolo"))->isVisible());
    EXPECT_FALSE(window.findChild<QLineEdit*>(QStringLiteral("edtDataRecolhimento"))->isVisible());
    QTableWidget* employers = window.EmployerGrid();
    // Columns swap for a request. Company and total hide, the typed line shows under "Código de
    // Barras", and the date column, now the payment date, shows the date Request set.
    EXPECT_TRUE(employers->isColumnHidden(TfrmArquivosEnviados::kCompany));
    EXPECT_TRUE(employers->isColumnHidden(TfrmArquivosEnviados::kTotal));
    EXPECT_FALSE(employers->isColumnHidden(TfrmArquivosEnviados::kTypedLine));
    EXPECT_EQ(employers->horizontalHeaderItem(TfrmArquivosEnviados::kTypedLine)->text(),
              QStringLiteral("Código de Barras"));
    EXPECT_EQ(Column(employers, TfrmArquivosEnviados::kTypedLine), QStringList{typed});
    EXPECT_EQ(employers->horizontalHeaderItem(TfrmArquivosEnviados::kDate)->text(),
              QStringLiteral("Data de Pagamento"));
    EXPECT_EQ(Column(employers, TfrmArquivosEnviados::kDate), QStringList{QStringLiteral("30/11/2026")});
    // Enter on the employer does not go to workers.
    employers->setFocus();
    // With the worker tab hidden, Return leaves the details page where it was.
    QTest::keyClick(employers, Qt::Key_Return);
    EXPECT_EQ(window.DetailPages()->currentIndex(), 0);
    Picture(window, "sent-files-resend-request.png");

    QString title;
    // The runner only reads the title: a request prints under the conference title, not the
    // termination files' one.
    window.SetPreviewRunner(
        [&](TQReportPreview& preview) { title = dynamic_cast<TBandedReport*>(preview.Relatorio())->Model().title; });
    window.Print();
    EXPECT_EQ(title, QStringLiteral("RELATÓRIO PARA CONFERÊNCIA"));
    EXPECT_TRUE(ui_.Messages().isEmpty()) << Shown().join(';').toStdString();
}

// What the details and the save say when there is nothing to show or save.
TEST_F(SentFilesWindow, NothingToShowOrSave)
{
    // A termination file registered without lines or employers.
    TProtocolo registry;
    // A termination-file type registered with no guide lines, employers or file name, so there is
    // nothing to detail and nothing to save.
    registry.identifier = QStringLiteral("202612131000000000000000099999");
    registry.fileType = 3;
    registry.generationDate = D(2026, 12, 13);
    ASSERT_TRUE(registry.Insert());
    TfrmArquivosEnviados window;
    ASSERT_TRUE(window.LoadFiles());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // ShowDetails fails with AE0297 and the list stays current.
    EXPECT_FALSE(window.ShowDetails());
    EXPECT_EQ(window.Pages()->currentIndex(), 0);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0297")});

    ui_.Reset();
    // Saving is refused with AE0306 before any save dialog is offered.
    QTest::mouseClick(Button(window, "btnSalvarArquivo"), Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0306")});
    EXPECT_TRUE(ui_.SaveDialogs().isEmpty());

    ui_.Reset();
    // With no current row, switching to the details page is refused with AE0299 and turned back to
    // the list.
    window.FileGrid()->setCurrentCell(-1, -1);
    window.Pages()->setCurrentIndex(1);
    EXPECT_EQ(window.Pages()->currentIndex(), 0);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0299")});
}

// The searches of each page, answered in their dialogs.
TEST_F(SentFilesWindow, SearchesFindFilesEmployersAndWorkers)
{
    // The first file carries bond 0 of kFirst and bond 2 of kSecond. Bond 3 of kFirst closes alone
    // into the second file, and only the second file gets a protocol.
    Participating(0);
    Participating(2, kSecond);
    const QString firstFile = Close(QStringLiteral("Primeiro.ZKF"), 0);
    const TBondKey d = Participating(3);
    const QString secondFile = Close(QStringLiteral("Segundo.ZKF"), 30);
    Execute(QStringLiteral("UPDATE QDVTBG13_ARQUIVO SET CO_PROTOCOLO = 'AB12CD34EF56GH78IJ90KL12MN34OP56' WHERE "
                           "NU_IDENTIFICADOR_ARQUIVO = '") +
            secondFile + QStringLiteral("'"));
    TfrmArquivosEnviados window;
    ASSERT_TRUE(window.LoadFiles());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // On the list, by the protocol's first groups as typed in the dialog.
    const auto byProtocol = [&window](const QString& typed) {
        ModalWatcher search(QStringLiteral("frmLocalizaProtocolo"), [typed](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("edtProtocolo")), typed);
            static_cast<TfrmLocalizaPadrao*>(dialog)->LocalizarButton()->click();
        });
        window.Locate();
        EXPECT_EQ(search.Seen(), 1);
    };
    window.FileGrid()->setCurrentCell(RowOf(window.FileGrid(), TfrmArquivosEnviados::kIdentifier, firstFile), 2);
    // From the first file's row, "ef56gh78" moves the list to the second file, the only one with a
    // protocol, and the list stays current. "zz99" matches nothing and gives AE0348.
    byProtocol(QStringLiteral("ef56gh78"));
    EXPECT_EQ(window.FileGrid()->item(window.FileGrid()->currentRow(), TfrmArquivosEnviados::kIdentifier)->text(),
              secondFile);
    EXPECT_EQ(window.Pages()->currentIndex(), 0);
    EXPECT_TRUE(ui_.Messages().isEmpty()) << Shown().join(';').toStdString();
    byProtocol(QStringLiteral("zz99"));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0348")});
    ui_.Reset();

    // On the details, a company name of two words looks for the first: no
    // employer is called "SEGUNDA FILIAL", but "Segunda Empresa" holds
    // "SEGUNDA".
    window.FileGrid()->setCurrentCell(RowOf(window.FileGrid(), TfrmArquivosEnviados::kIdentifier, firstFile), 2);
    // The first file's details list kFirst in row 0 and "Segunda Empresa" in row 1.
    ASSERT_TRUE(window.ShowDetails());
    {
        ModalWatcher search(QStringLiteral("frmLocalizaEmpresa"), [](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("edtRazaoSocial")),
                             QStringLiteral("segunda filial"));
            static_cast<TfrmLocalizaPadrao*>(dialog)->LocalizarButton()->click();
        });
        window.Locate();
        EXPECT_EQ(search.Seen(), 1);
    }
    EXPECT_EQ(window.EmployerGrid()->currentRow(), 1);
    EXPECT_TRUE(ui_.Messages().isEmpty()) << Shown().join(';').toStdString();
    {
        ModalWatcher search(QStringLiteral("frmLocalizaEmpresa"), [](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("edtRazaoSocial")),
                             QStringLiteral("TERCEIRA"));
            static_cast<TfrmLocalizaPadrao*>(dialog)->LocalizarButton()->click();
        });
        window.Locate();
    }
    // No employer name holds "TERCEIRA", so AE0092 is shown.
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0092")});
    // By inscription, laid into the CNPJ's mask.
    window.EmployerGrid()->setCurrentCell(1, 0);
    {
        ModalWatcher search(QStringLiteral("frmLocalizaEmpresa"), [](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("edtInscricao")), QString::number(kFirst));
            static_cast<TfrmLocalizaPadrao*>(dialog)->LocalizarButton()->click();
        });
        window.Locate();
    }
    // The inscription is typed as bare digits and still finds row 0. Shown() still holds only the
    // earlier AE0092, because ui_ was not reset, so this search added no message.
    EXPECT_EQ(window.EmployerGrid()->currentRow(), 0);
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("AE0092")});

    // From the list, by a PIS carried by the second file only: its details,
    // the employer and the worker are shown.
    ui_.Reset();
    window.Pages()->setCurrentIndex(0);
    {
        ModalWatcher search(QStringLiteral("frmLocalizaProtocolo"), [&d](QWidget* dialog) {
            // d's PIS is carried only by the second file. The list search opens that file's
            // details and goes on to its worker page with TRABALHADOR D current.
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("edtPis")), QString::number(d.pis));
            static_cast<TfrmLocalizaPadrao*>(dialog)->LocalizarButton()->click();
        });
        window.Locate();
        EXPECT_EQ(search.Seen(), 1);
    }
    ASSERT_EQ(window.Pages()->currentIndex(), 1);
    EXPECT_EQ(window.FileGrid()->item(window.FileGrid()->currentRow(), TfrmArquivosEnviados::kIdentifier)->text(),
              secondFile);
    ASSERT_EQ(window.DetailPages()->currentIndex(), 1);
    EXPECT_EQ(window.WorkerGrid()->item(window.WorkerGrid()->currentRow(), TfrmArquivosEnviados::kName)->text(),
              QStringLiteral("TRABALHADOR D"));

    // By the first employer's inscription, carried by both files (neither
    // protocolled yet): the selection dialog offers the two by their names,
    // Enter takes the one chosen.
    window.Pages()->setCurrentIndex(0);
    window.FileGrid()->setCurrentCell(RowOf(window.FileGrid(), TfrmArquivosEnviados::kIdentifier, firstFile), 2);
    QStringList offered;
    {
        // Both watchers are active in the same scope, and the answer to the search dialog leads to
        // the selection dialog. Column 3 of the selection grid holds each file's path. The row of
        // "Segundo.ZKF" is found by its name, since the offered order is not fixed, and Return
        // takes it.
        ModalWatcher choose(QStringLiteral("frmSelecaoArquivo"), [&offered](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Seleção de Arquivo"));
            auto* grid = static_cast<TfrmSelecaoArquivo*>(dialog)->Grid();
            for (int r = 0; r < grid->rowCount(); ++r)
                offered << QFileInfo(grid->item(r, 3)->text()).fileName();
            dialog->grab().save(ScreenshotFolder() + QStringLiteral("/sent-files-selection.png"));
            grid->setFocus();
            grid->setCurrentCell(static_cast<int>(offered.indexOf(QStringLiteral("Segundo.ZKF"))), 0);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        ModalWatcher search(QStringLiteral("frmLocalizaProtocolo"), [](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("edtInscricao")), QString::number(kFirst));
            static_cast<TfrmLocalizaPadrao*>(dialog)->LocalizarButton()->click();
        });
        window.Locate();
        EXPECT_EQ(choose.Seen(), 1);
    }
    // Sorted before comparing, because only the set of offered names is checked.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Primeiro.ZKF"), QStringLiteral("Segundo.ZKF")}));
    // The chosen second file's details open with the kFirst employer current.
    ASSERT_EQ(window.Pages()->currentIndex(), 1);
    EXPECT_EQ(window.FileGrid()->item(window.FileGrid()->currentRow(), TfrmArquivosEnviados::kIdentifier)->text(),
              secondFile);
    EXPECT_EQ(window.EmployerGrid()->item(window.EmployerGrid()->currentRow(), 0)->text(),
              QStringLiteral("12.345.678/0001-95"));

    // On the worker page, by name.
    window.DetailPages()->setCurrentIndex(1);
    {
        // The worker page uses the worker dialog. Every worker name here holds "trabalhador", so
        // the test checks only that some row is current and that no message came.
        ModalWatcher search(QStringLiteral("frmLocalizaTrabalhador"), [](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("edtNome")), QStringLiteral("trabalhador"));
            static_cast<TfrmLocalizaPadrao*>(dialog)->LocalizarButton()->click();
        });
        window.Locate();
    }
    EXPECT_GE(window.WorkerGrid()->currentRow(), 0);
    EXPECT_TRUE(ui_.Messages().isEmpty()) << Shown().join(';').toStdString();
}

} // namespace
