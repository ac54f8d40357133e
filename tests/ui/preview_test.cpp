// The report preview over a banded list of three pages, offscreen: its
// toolbar pages through the report with the status line following, the zoom
// box takes at most three digits and applies them on Enter, a click on the
// page steps the zoom list up or down, the export writes every page to a PDF
// and printing sends the copies asked for. A picture of the window goes to
// the build folder (screenshots/preview.png) to be looked at.
#include "reports/paint/BandedReport.h"
#include "support/ScriptedInteraction.h"
#include "ui/uQReportPreview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds one group of 150 rows under a single header, which the tests expect to lay out as three
// pages. The PIS/PASEP cell is "1234567890" followed by i % 10, so row 13 gives "12345678903".
TReportModel ThreePageModel()
{
    TReportModel model;
    model.title = QStringLiteral("RELAÇÃO DE TRABALHADORES");
    model.version = QStringLiteral("1.0.0");
    model.columns = {{QStringLiteral("NOME"), 3, TCellAlign::Left},
                     {QStringLiteral("PIS/PASEP"), 2, TCellAlign::Center},
                     {QStringLiteral("SALDO"), 1, TCellAlign::Right}};
    TReportGroup group;
    group.header = {QStringLiteral("EMPRESA: BETA COMERCIO LTDA")};
    for (int i = 1; i <= 150; ++i)
        group.rows.push_back({QStringLiteral("TRABALHADOR %1").arg(i), QStringLiteral("1234567890%1").arg(i % 10),
                              QStringLiteral("1.234,56")});
    model.groups.push_back(group);
    return model;
}

// The page count of a PDF as the poppler tools read it; -1 when unreadable.
int PdfPages(const QString& path)
{
    QFile file(path);
    // A file that is missing or does not start with "%PDF" returns -1 without running pdfinfo.
    if (!file.open(QIODevice::ReadOnly) || !file.read(4).startsWith("%PDF"))
        return -1;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    // waitForFinished also returns false when pdfinfo could not be started, so a missing tool
    // gives -1. Otherwise the wait is capped at 30 seconds.
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return -1;
    // MultilineOption lets ^ match the "Pages:" line anywhere in pdfinfo's output. "Pages:   3"
    // yields 3.
    const auto match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromLocal8Bit(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// report_ is declared before preview_. It is therefore built first and destroyed last, so the
// preview's pointer to it stays valid for the whole lifetime of preview_.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed issue moment keeps the printed header the same from run to run, which matters
        // for the screenshot.
        report_.SetIssueMoment(QDateTime(QDate(2026, 3, 9), QTime(14, 30)));
        preview_.SetRelatorio(&report_);
        preview_.SetTituloPreview(QStringLiteral("Relação de trabalhadores"));
    }

    // Prepared and shown as Preview shows it, without its modal loop.
    void Open()
    {
        // PreparePreview lays out the pages. show() takes the place of the modal loop so that the
        // test can drive the window.
        ASSERT_TRUE(preview_.PreparePreview());
        preview_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview_));
    }

    template <typename T> T* Find(const char* name)
    {
        // A missing child is recorded as a failure naming it, but null is still returned. Callers
        // assert on the result before using it.
        T* found = preview_.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void Click(const char* button)
    {
        auto* found = Find<QAbstractButton>(button);
        ASSERT_NE(found, nullptr);
        // Disabled buttons ignore the click silently, so this check makes a wrong enabled state
        // fail here rather than in a later status check.
        ASSERT_TRUE(found->isEnabled()) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }

    QString Status() { return Find<QLabel>("lblPagina")->text(); }

    void ClickPage()
    {
        // This is the first QGraphicsView under the preview. The click lands at the centre of its
        // viewport.
        auto* view = preview_.findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
    }

    // Empties the zoom box and types into it.
    void Type(const QString& text)
    {
        auto* box = Find<QComboBox>("cbZoom");
        box->setFocus();
        // Selecting everything and pressing Backspace removes the old text before the new text is
        // typed.
        box->lineEdit()->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    TBandedReport report_{ThreePageModel()};
    TQReportPreview preview_;
};

TEST_F(Preview, PagesThroughTheReportWithTheStatusLineFollowing)
{
    // The spies are connected before Open, so the single emission during PreparePreview is
    // counted.
    QSignalSpy opened(&preview_, &TQReportPreview::OpenQuery);
    QSignalSpy before(&preview_, &TQReportPreview::BeforePreview);
    Open();
    ASSERT_EQ(report_.PageCount(), 3);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(preview_.windowTitle(), QStringLiteral("Relação de trabalhadores"));
    // The title set on the preview is carried into the report's title.
    EXPECT_EQ(report_.Title(), QStringLiteral("Relação de trabalhadores"));
    // PageCounter takes a zero-based page index and pads both numbers to three digits.
    EXPECT_EQ(report_.PageCounter(0), QStringLiteral("001/003"));
    EXPECT_EQ(report_.PageCounter(2), QStringLiteral("003/003"));

    EXPECT_EQ(Status(), QStringLiteral("Página 1 de 3"));
    Click("btnProximaPagina");
    EXPECT_EQ(Status(), QStringLiteral("Página 2 de 3"));
    Click("btnUltimaPagina");
    EXPECT_EQ(Status(), QStringLiteral("Página 3 de 3"));
    // Next on the last page and Previous on the first page leave the page unchanged. CurrentPage
    // counts from 1.
    Click("btnProximaPagina");
    EXPECT_EQ(Status(), QStringLiteral("Página 3 de 3"));
    Click("btnPaginaAnterior");
    EXPECT_EQ(Status(), QStringLiteral("Página 2 de 3"));
    Click("btnPrimeiraPagina");
    EXPECT_EQ(Status(), QStringLiteral("Página 1 de 3"));
    Click("btnPaginaAnterior");
    EXPECT_EQ(preview_.CurrentPage(), 1);

    // A report without some buttons shows them disabled.
    preview_.SetEnabledButtons(AllPreviewButtons() & ~TEnabledButtons(TPreviewButton::NextPage) &
                               ~TEnabledButtons(TPreviewButton::Printer));
    EXPECT_FALSE(Find<QAbstractButton>("btnProximaPagina")->isEnabled());
    EXPECT_FALSE(Find<QAbstractButton>("btnImprimir")->isEnabled());
    EXPECT_FALSE(Find<QAction>("mnImprimir")->isEnabled());
    EXPECT_TRUE(Find<QAbstractButton>("btnUltimaPagina")->isEnabled());
    EXPECT_TRUE(Find<QAction>("mnMaisZoom")->isEnabled());
}

TEST_F(Preview, ZoomBoxTakesThreeDigitsAndAppliesThemOnEnter)
{
    preview_.SetDefaultZoom(70);
    Open();
    auto* box = Find<QComboBox>("cbZoom");
    ASSERT_NE(box, nullptr);
    // The zoom list has eleven fixed entries, from 10% to 500%.
    EXPECT_EQ(box->count(), 11);
    EXPECT_EQ(box->itemText(0), QStringLiteral("10%"));
    EXPECT_EQ(box->itemText(10), QStringLiteral("500%"));
    EXPECT_EQ(preview_.Zoom(), 70);
    EXPECT_EQ(box->currentText(), QStringLiteral("70%"));

    // The box keeps at most three digits and drops everything else. "1000" becomes "100", and
    // "2a%5-0" becomes "250".
    Type(QStringLiteral("1000"));
    EXPECT_EQ(box->currentText(), QStringLiteral("100"));
    Type(QStringLiteral("2a%5-0"));
    EXPECT_EQ(box->currentText(), QStringLiteral("250"));
    EXPECT_EQ(preview_.Zoom(), 70);  // nothing applied before Enter
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(preview_.Zoom(), 250);
    EXPECT_EQ(box->currentText(), QStringLiteral("250%"));
    EXPECT_EQ(box->count(), 11);  // the typed zoom does not join the list

    // A blank entry puts back the zoom in use.
    Type(QString());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(preview_.Zoom(), 250);
    EXPECT_EQ(box->currentText(), QStringLiteral("250%"));

    // A click on the page: from 250 down to the list's 200, then up.
    Click("btnMenosZoom");
    // The button only sets the direction of later page clicks; the zoom stays at 250. Each page
    // click then moves to the next list entry in that direction: 250 → 200 → 100, and back up to
    // 200.
    EXPECT_FALSE(preview_.ZoomingIn());
    ClickPage();
    EXPECT_EQ(preview_.Zoom(), 200);
    ClickPage();
    EXPECT_EQ(preview_.Zoom(), 100);
    Click("btnMaisZoom");
    EXPECT_TRUE(preview_.ZoomingIn());
    ClickPage();
    EXPECT_EQ(preview_.Zoom(), 200);
    EXPECT_EQ(box->currentText(), QStringLiteral("200%"));
    preview_.SetZoom(500);
    EXPECT_EQ(box->currentText(), QStringLiteral("500%"));
    ClickPage();
    EXPECT_EQ(preview_.Zoom(), 500);  // the list's top stays
}

TEST_F(Preview, ExportsEveryPageToPdf)
{
    Open();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("RelatorioZOLT.pdf"));
    // A path made only of blanks is refused.
    EXPECT_FALSE(preview_.ExportToPdf(QStringLiteral("  ")));
    ASSERT_TRUE(preview_.ExportToPdf(path));
    EXPECT_EQ(PdfPages(path), 3);
}

TEST_F(Preview, PrintsTheCopiesAskedForAndReportsAFailure)
{
    ScriptedInteraction interaction;
    Open();
    QSignalSpy before(&preview_, &TQReportPreview::BeforePrint);
    QSignalSpy after(&preview_, &TQReportPreview::AfterPrint);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("copias.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    // Pages 2 to 3 in two copies means four pages sent. That is also the progress bar's maximum
    // below.
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    // The progress window as it opens, before the first page.
    int gauge = -1;
    QString text;
    QString title;
    // The timer only fires once PrintOn runs the event loop, so it sees the progress window after
    // it opens and before the first page.
    QTimer::singleShot(0, &preview_, [&] {
        if (auto* progress = preview_.findChild<TfrmProgressoImpressao*>()) {
            title = progress->windowTitle();
            gauge = progress->findChild<QProgressBar*>(QStringLiteral("barProgresso"))->maximum();
            text = progress->findChild<QLabel*>(QStringLiteral("lblProgresso"))->text();
        }
    });
    ASSERT_TRUE(preview_.PrintOn(printer));
    EXPECT_EQ(title, QStringLiteral("Progresso de Impressão"));
    EXPECT_EQ(gauge, 4);
    EXPECT_EQ(text, QStringLiteral("0% Concluído"));
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    // The PDF printer copies nothing itself: each copy is sent page by page.
    ASSERT_FALSE(printer.supportsMultipleCopies());
    EXPECT_EQ(PdfPages(printer.outputFileName()), 4);
    EXPECT_TRUE(interaction.Messages().isEmpty());

    QPrinter broken(QPrinter::HighResolution);
    broken.setOutputFormat(QPrinter::PdfFormat);
    // The output points into a folder that does not exist, so printing fails.
    broken.setOutputFileName(dir.filePath(QStringLiteral("sem-pasta/x.pdf")));
    EXPECT_FALSE(preview_.PrintOn(broken));
    ASSERT_EQ(interaction.Messages().size(), 1);
    EXPECT_EQ(interaction.Messages()[0].text,
              QStringLiteral("Ocorreu um erro ao tentar imprimir. Verifique se existe impressora instalada!"));
    EXPECT_EQ(interaction.Messages()[0].caption, QStringLiteral("ZOLC Eletrônica"));
    EXPECT_EQ(interaction.Messages()[0].kind, DialogKind::Error);
    // A failed print emits no further AfterPrint, and the preview stays open.
    EXPECT_EQ(after.count(), 1);
    EXPECT_TRUE(preview_.isVisible());
}

TEST_F(Preview, CancellingThePrintingStopsAtThePageInHand)
{
    Open();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("cancelada.pdf")));
    int shown = 0;
    // The timer fires inside PrintOn while the progress window is up and clicks its Cancel button.
    QTimer::singleShot(0, &preview_, [&] {
        auto* progress = preview_.findChild<TfrmProgressoImpressao*>();
        ASSERT_NE(progress, nullptr);
        ++shown;
        EXPECT_EQ(progress->width(), 165);
        QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("btnCancelar")), Qt::LeftButton);
    });
    QSignalSpy after(&preview_, &TQReportPreview::AfterPrint);
    EXPECT_FALSE(preview_.PrintOn(printer));
    EXPECT_EQ(shown, 1);
    // A cancelled print returns false, emits no AfterPrint and leaves no progress window behind.
    EXPECT_EQ(after.count(), 0);
    EXPECT_EQ(preview_.findChild<TfrmProgressoImpressao*>(), nullptr);
}

TEST_F(Preview, MenusAndTheCloseQuery)
{
    Open();
    auto* print = Find<QAction>("mnImprimir");
    auto* quit = Find<QAction>("mnSair");
    auto* in = Find<QAction>("mnMaisZoom");
    auto* out = Find<QAction>("mnMenosZoom");
    ASSERT_TRUE(print && quit && in && out);
    EXPECT_EQ(print->text(), QStringLiteral("&Imprimir..."));
    EXPECT_EQ(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_EQ(quit->text(), QStringLiteral("Sai&r"));
    EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(in->text(), QStringLiteral("Mais zoom"));
    // The zoom-in shortcut is Ctrl with the keypad plus key.
    EXPECT_EQ(in->shortcut(), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));

    // The menu zooms at once and turns the page click the same way.
    out->trigger();
    // From the starting 100, the menu's zoom-out goes to 85 at once, unlike the toolbar buttons in
    // the zoom test.
    EXPECT_EQ(preview_.Zoom(), 85);
    EXPECT_FALSE(preview_.ZoomingIn());
    in->trigger();
    EXPECT_EQ(preview_.Zoom(), 100);
    EXPECT_TRUE(preview_.ZoomingIn());

    bool allow = false;
    int asked = 0;
    // OnCloseQuery is asked both by the Fechar button and by the Sair action. Returning false
    // keeps the window shown.
    preview_.OnCloseQuery = [&] {
        ++asked;
        return allow;
    };
    Click("btnFechar");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(preview_.isVisible());
    allow = true;
    quit->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(preview_.isVisible());
}

TEST_F(Preview, Screenshot)
{
    preview_.resize(820, 640);
    Open();
    preview_.SetZoom(85);
    // Pending events are processed so the new zoom is painted before the grab.
    QApplication::processEvents();
    // ZOLT_PROGRAM_DIR comes from the build as a macro. The picture goes to the screenshots folder
    // next to it.
    const QString folder = QStringLiteral(ZOLT_PROGRAM_DIR "/../screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/preview.png");
    ASSERT_TRUE(preview_.grab().save(file));
    EXPECT_TRUE(QFile::exists(file));
}

}  // namespace
