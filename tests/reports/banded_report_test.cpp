// The list reports' frames: page formats, the page header with its two-pass
// page counter, groups with totals, the blank page of an empty report, and
// the PDF export written whole or not at all.
#include "PdfReading.h"
#include "reports/ReportDocument.h"
#include "reports/ReportModel.h"
#include "reports/paint/BandedReport.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A fixed issue moment makes the header texts predictable: DATA: 21/12/2026 and HORA: 10:30:15.
const QDateTime kIssued(QDate(2026, 12, 21), QTime(10, 30, 15));

// How often the text holds the words, not counting them inside longer
// numbers ("EMPRESA: 1" in "EMPRESA: 12").
int Occurrences(const QString& text, const QString& words)
{
    // The lookahead (?!\d) rejects a match followed by a digit, so "EMPRESA: 1" is counted once in
    // "EMPRESA: 1 EMPRESA: 12". The words are escaped, so their characters match literally.
    const QRegularExpression re(QRegularExpression::escape(words) + QStringLiteral("(?!\\d)"));
    int n = 0;
    for (auto it = re.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

// One group per page: twelve employers give twelve pages whatever the
// page's height.
TReportModel TwelveEmployers()
{
    TReportModel m;
    m.title = QStringLiteral("RELAÇÃO DAS EMPRESAS CONSTANTES NA BASE");
    m.version = QStringLiteral("3.3.15");
    m.columns = {
        {QStringLiteral("PIS/PASEP"), 1}, {QStringLiteral("NOME"), 3}, {QStringLiteral("VALOR"), 1, TCellAlign::Right}};
    // Each group has newPage set, one row, and a totals row with an empty first cell, which puts
    // TOTAL under NOME and the amount under the right-aligned VALOR.
    for (int i = 1; i <= 12; ++i) {
        TReportGroup g;
        g.header << QStringLiteral("EMPRESA: %1").arg(i);
        g.rows.push_back({QStringLiteral("17000000005"), QStringLiteral("MARIA DA SILVA"), QStringLiteral("1.234,56")});
        g.totals = QStringList{QString(), QStringLiteral("TOTAL"), QStringLiteral("1.234,56")};
        g.newPage = true;
        m.groups.push_back(g);
    }
    return m;
}

// A single group holds all the rows, so any page break comes from rows overflowing the page and
// not from a group break. The summary line comes after the group, and no version is set.
TReportModel ManyRows(int rows)
{
    TReportModel m;
    m.title = QStringLiteral("RELATÓRIO DE TESTE");
    m.columns = {{QStringLiteral("LINHA"), 1}, {QStringLiteral("TEXTO"), 4}};
    TReportGroup g;
    g.header << QStringLiteral("EMPRESA: TESTE");
    for (int i = 1; i <= rows; ++i)
        g.rows.push_back({QString::number(i), QStringLiteral("LINHA DE DETALHE %1").arg(i)});
    m.groups.push_back(g);
    m.summary << QStringLiteral("FIM DO RELATÓRIO");
    return m;
}

// Both numbers are zero-padded to three digits, the total included: page 7 of 130 gives 007/130.
TEST(PageCounter, ThreeDigitsEach)
{
    EXPECT_EQ(PageCounterText(1, 12), QStringLiteral("001/012"));
    EXPECT_EQ(PageCounterText(12, 12), QStringLiteral("012/012"));
    EXPECT_EQ(PageCounterText(7, 130), QStringLiteral("007/130"));
}

// Portrait is Letter at 215.9 by 279.4 mm, landscape is A4 at 297 by 210 mm, and both keep 10 mm
// on every side.
TEST(ReportFrames, PortraitLetterAndLandscapeA4WithTenMillimetreMargins)
{
    const QPageLayout portrait = FrameLayout(TReportFrame::Portrait);
    EXPECT_EQ(portrait.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(portrait.orientation(), QPageLayout::Portrait);
    EXPECT_NEAR(portrait.fullRect(QPageLayout::Millimeter).width(), 215.9, 0.1);
    EXPECT_NEAR(portrait.fullRect(QPageLayout::Millimeter).height(), 279.4, 0.1);
    const QPageLayout landscape = FrameLayout(TReportFrame::Landscape);
    EXPECT_EQ(landscape.pageSize().id(), QPageSize::A4);
    EXPECT_NEAR(landscape.fullRect(QPageLayout::Millimeter).width(), 297.0, 0.1);
    EXPECT_NEAR(landscape.fullRect(QPageLayout::Millimeter).height(), 210.0, 0.1);
    for (const QPageLayout& l : {portrait, landscape}) {
        const QMarginsF m = l.margins(QPageLayout::Millimeter);
        EXPECT_DOUBLE_EQ(m.left(), 10);
        EXPECT_DOUBLE_EQ(m.top(), 10);
        EXPECT_DOUBLE_EQ(m.right(), 10);
        EXPECT_DOUBLE_EQ(m.bottom(), 10);
    }
}

TEST(BandedReport, TwelvePagesCountedOnEveryPageAndRestartedOnEachPreparation)
{
    TBandedReport report(TwelveEmployers());
    report.SetIssueMoment(kIssued);
    // No page exists before Prepare; the count comes only from preparing.
    EXPECT_EQ(report.PageCount(), 0);
    ASSERT_EQ(report.Prepare(), 12);
    EXPECT_EQ(report.PageCounter(0), QStringLiteral("001/012"));
    EXPECT_EQ(report.PageCounter(5), QStringLiteral("006/012"));
    EXPECT_EQ(report.PageCounter(11), QStringLiteral("012/012"));
    // Printing again prepares again: the counter starts over, it does not
    // carry on to 013.
    ASSERT_EQ(report.Prepare(), 12);
    EXPECT_EQ(report.PageCounter(0), QStringLiteral("001/012"));
    EXPECT_EQ(report.PageCounter(11), QStringLiteral("012/012"));

    // The export is then checked through Poppler's text of the first and last pages.
    const QString path = pdf::OutputPath(QStringLiteral("banded-twelve-pages.pdf"));
    ASSERT_TRUE(ExportPdf(report, path));
    const auto doc = pdf::Open(path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 12);
    const QString first = pdf::Text(*doc, 0);
    const QString last = pdf::Text(*doc, 11);
    EXPECT_TRUE(first.contains(QStringLiteral("PAG: 001/012"))) << first.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("PAG: 012/012"))) << last.toStdString();
    // A counter that kept running across the two preparations would show 013 on the last page.
    EXPECT_FALSE(last.contains(QStringLiteral("013")));
    for (const QString& text : {first, last}) {
        EXPECT_TRUE(text.contains(QStringLiteral("DATA: 21/12/2026")));
        EXPECT_TRUE(text.contains(QStringLiteral("HORA: 10:30:15")));
        EXPECT_TRUE(text.contains(QStringLiteral("Versão do Aplicativo: 3.3.15")));
        EXPECT_TRUE(text.contains(QStringLiteral("RELAÇÃO DAS EMPRESAS CONSTANTES NA BASE")));
        EXPECT_TRUE(text.contains(QStringLiteral("PIS/PASEP"))); // column titles on every page
    }
    // Group 1's heading appears once and only on the first page, and group 12's only on the last.
    EXPECT_EQ(Occurrences(first, QStringLiteral("EMPRESA: 1")), 1);
    EXPECT_EQ(Occurrences(first, QStringLiteral("EMPRESA: 12")), 0);
    EXPECT_EQ(Occurrences(last, QStringLiteral("EMPRESA: 12")), 1);
    EXPECT_TRUE(last.contains(QStringLiteral("TOTAL")));
    // Letter portrait in points.
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    // 612 by 792 points is 8.5 by 11 inches at 72 points per inch.
    EXPECT_NEAR(page->pageSizeF().width(), 612, 1);
    EXPECT_NEAR(page->pageSizeF().height(), 792, 1);
}

TEST(BandedReport, RowsFlowOntoFollowingPagesWithTheHeaderOnEach)
{
    TReportModel model = ManyRows(200);
    model.frame = TReportFrame::Landscape;
    TBandedReport report(model);
    report.SetIssueMoment(kIssued);
    // Landscape A4 with 200 rows must take more than three pages. The exact count comes from
    // Prepare and is compared with the PDF's page count.
    const int pages = report.Prepare();
    ASSERT_GT(pages, 3);
    const QString path = pdf::OutputPath(QStringLiteral("banded-landscape-rows.pdf"));
    ASSERT_TRUE(ExportPdf(report, path));
    const auto doc = pdf::Open(path);
    ASSERT_EQ(doc->numPages(), pages);
    QString all;
    for (int i = 0; i < pages; ++i) {
        const QString text = pdf::Text(*doc, i);
        // Each page expects its own counter built from the total Prepare returned; page 2 of 5,
        // for example, expects PAG: 002/005.
        EXPECT_TRUE(text.contains(QStringLiteral("PAG: ") + PageCounterText(i + 1, pages))) << i;
        EXPECT_TRUE(text.contains(QStringLiteral("RELATÓRIO DE TESTE"))) << i;
        // The group's heading above the rows carried over.
        EXPECT_EQ(Occurrences(text, QStringLiteral("EMPRESA: TESTE")), 1) << i;
        all += text;
    }
    // Every row printed once, the summary after the last.
    for (int r : {1, 57, 123, 200})
        EXPECT_EQ(Occurrences(all, QStringLiteral("LINHA DE DETALHE ") + QString::number(r)), 1) << r;
    EXPECT_TRUE(pdf::Text(*doc, pages - 1).contains(QStringLiteral("FIM DO RELATÓRIO")));
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    EXPECT_NEAR(page->pageSizeF().width(), 842, 1); // A4 landscape
    EXPECT_NEAR(page->pageSizeF().height(), 595, 1);
}

TEST(BandedReport, AHeadingPrintedOnceWhenTheReportAsksSo)
{
    TReportModel model = ManyRows(200);
    // With repeatHeader off, the heading is counted once across all pages, while the product line
    // from ProductLine must appear once on each page.
    model.groups.front().repeatHeader = false;
    model.productLine = ProductLine(QStringLiteral("3.3.15"));
    TBandedReport report(model);
    const int pages = report.Prepare();
    ASSERT_GT(pages, 1);
    const QString path = pdf::OutputPath(QStringLiteral("banded-heading-once.pdf"));
    ASSERT_TRUE(ExportPdf(report, path));
    const auto doc = pdf::Open(path);
    QString all;
    for (int i = 0; i < pages; ++i)
        all += pdf::Text(*doc, i);
    EXPECT_EQ(Occurrences(all, QStringLiteral("EMPRESA: TESTE")), 1);
    EXPECT_EQ(Occurrences(all, QStringLiteral("ZOLT ELETRÔNICA 3.3.15")), pages);
}

TEST(BandedReport, WithoutRowsOneBlankPageWithTheFramesTitleBand)
{
    TReportModel model;
    model.title = QStringLiteral("RELATÓRIO VAZIO");
    model.footer << QStringLiteral("RODAPÉ DO RELATÓRIO");
    TBandedReport report(model);
    // Title() is the viewer's fixed title, not the model's title.
    EXPECT_EQ(report.Title(), QStringLiteral("Visualizador de relatórios"));
    // A model without groups still prepares one page, with the page counter, the frame's title
    // band showing Empresa, and the footer.
    ASSERT_EQ(report.Prepare(), 1);
    EXPECT_EQ(report.PageCounter(0), QStringLiteral("001/001"));
    const QString path = pdf::OutputPath(QStringLiteral("banded-empty.pdf"));
    ASSERT_TRUE(ExportPdf(report, path));
    const QString text = pdf::Text(*pdf::Open(path), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("PAG: 001/001")));
    EXPECT_TRUE(text.contains(QStringLiteral("Empresa")));
    EXPECT_TRUE(text.contains(QStringLiteral("RODAPÉ DO RELATÓRIO")));
}

TEST(PdfExport, AnUnpreparedDocumentOrAnUnwritablePlaceWritesNothing)
{
    TBandedReport report(ManyRows(3));
    const QString path = pdf::OutputPath(QStringLiteral("export-unprepared.pdf"));
    // Removing the file first means the exists check below shows that the failed export wrote
    // nothing.
    QFile::remove(path);
    EXPECT_FALSE(ExportPdf(report, path));
    EXPECT_FALSE(QFile::exists(path));
    report.Prepare();
    // Once prepared, the export still fails for a folder that does not exist and for an empty
    // path.
    EXPECT_FALSE(ExportPdf(report, pdf::OutputPath(QStringLiteral("no-such-folder/report.pdf"))));
    EXPECT_FALSE(ExportPdf(report, QString()));
}

TEST(PdfExport, ReplacesAnEarlierFileOnlyWhenComplete)
{
    const QString path = pdf::OutputPath(QStringLiteral("export-replaced.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    TBandedReport unprepared(ManyRows(3));
    EXPECT_FALSE(ExportPdf(unprepared, path));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The failed export left the earlier file's bytes as they were.
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    kept.close();

    TBandedReport report(ManyRows(3));
    report.Prepare();
    ASSERT_TRUE(ExportPdf(report, path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The replaced file now starts with the PDF header.
    EXPECT_TRUE(written.read(5) == QByteArray("%PDF-"));
    // No temporary file is left beside it.
    const QStringList beside =
        QDir(QFileInfo(path).absolutePath()).entryList({QFileInfo(path).fileName() + QStringLiteral("*")}, QDir::Files);
    // The pattern made of the file's name followed by * would also list a leftover sibling that
    // adds a suffix to that name. A list holding only the file itself shows none was left.
    EXPECT_EQ(beside, QStringList{QFileInfo(path).fileName()});
}

} // namespace
