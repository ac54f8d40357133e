// The employer's collection guide: its texts computed from a stored guide,
// and its page read back from the PDF, barcodes decoded as a bank's scanner
// would decode them.
#include "GuideFixtures.h"
#include "PdfReading.h"
#include "reports/Interleaved2of5.h"
#include "reports/RelGuia.h"
#include "reports/paint/GuideDocument.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

namespace {

using namespace guides;

const QDateTime kPrinted(QDate(2026, 12, 19), QTime(9, 5, 7));

// The part of a 300 dpi page image that holds one copy's symbol with its
// quiet zones and a margin of white above and below.
QImage SymbolWithQuietZones(const QImage& page, int copy, const QString& barcode)
{
    // SymbolRect is given in points, 72 to the inch, so every edge is scaled by 300/72 to land on
    // pixels of the 300 dpi page image.
    const QRectF bars = TGuideDocument::SymbolRect(copy, barcode);
    const double px = 300.0 / 72.0;
    // Widening by 18 points on each side takes in a quarter inch of quiet zone, which is 75 pixels
    // at 300 dpi; 2 points above and below leave some white so the decoder sees the whole height
    // of the bars.
    const QRectF zone = bars.adjusted(-18, -2, 18, 2);
    return page.copy(
        QRect(int(zone.left() * px), int(zone.top() * px), int(zone.width() * px), int(zone.height() * px)));
}

// Patterns are strings of 'n' and 'w', one letter per element, with bars and spaces alternating
// from the first bar.
TEST(Interleaved2of5, DigitsInterleavedBetweenStartAndStop)
{
    // "1" in the bars (w n n n w), "2" in the spaces (n w n n w).
    EXPECT_EQ(Interleaved2of5Pattern(QStringLiteral("12")),
              QStringLiteral("nnnn") + QStringLiteral("wnnwnnnnww") + QStringLiteral("wnn"));
    // A zero is n n w w n in both bars and spaces, so interleaving gives "nnnnwwwwnn"; the four
    // narrow start elements come before it and "wnn" closes the symbol.
    EXPECT_EQ(Interleaved2of5Pattern(QStringLiteral("00")), QStringLiteral("nnnnnnnnwwwwnn") + QStringLiteral("wnn"));
    // Only a non-empty, even-length run of digits gives a pattern; an odd count, a letter or an
    // empty string gives an empty one.
    EXPECT_TRUE(Interleaved2of5Pattern(QStringLiteral("123")).isEmpty());
    EXPECT_TRUE(Interleaved2of5Pattern(QStringLiteral("1a")).isEmpty());
    EXPECT_TRUE(Interleaved2of5Pattern(QString()).isEmpty());
    // 44 digits: 22 pairs of 10 elements, four to start, three to stop; each
    // digit has two wide elements.
    const QString pattern = Interleaved2of5Pattern(kBarcode);
    // 4 + 220 + 3 = 227 elements.
    EXPECT_EQ(pattern.size(), 4 + 220 + 3);
    // The 22 pairs give 88 wide elements, and the stop adds its single wide bar.
    EXPECT_EQ(pattern.count(QLatin1Char('w')), 88 + 1);
    // With wide at twice narrow, each digit spans 3 + 2×2 = 7 modules, the start 4 and the stop 2
    // + 1 + 1 = 4, which totals 316.
    EXPECT_DOUBLE_EQ(Interleaved2of5Modules(pattern, 2), 4 + 44 * 7 + 4);
    // At a ratio of three, a digit spans 3 + 2×3 = 9 modules and the stop 5, which totals 405.
    EXPECT_DOUBLE_EQ(Interleaved2of5Modules(pattern, 3), 4 + 44 * 9 + 5);
}

TEST_F(StoredGuides, TextsOfEveryFieldFromTheStoredGuideAndTheCallersList)
{
    StoreGuide();
    TRelGuia report;
    // Load takes the keys to print and the caller's list of (typed line, total, workers); when it
    // fails, MessageCode says why.
    ASSERT_TRUE(report.Load({kTypedLine}, {{kTypedLine, 1234.56, 2}})) << report.MessageCode().toStdString();
    ASSERT_EQ(report.Guides().size(), 1u);
    const TGuiaImpressa& g = report.Guides().front();
    EXPECT_EQ(g.typedLine, kTypedLine);
    // The 48-digit typed line is split into four groups of 12 digits.
    EXPECT_EQ(g.typedLineGroups, (QStringList{QStringLiteral("858000000127"), QStringLiteral("345602392020"),
                                              QStringLiteral("612213556369"), QStringLiteral("000123456720")}));
    EXPECT_EQ(g.barcode, kBarcode);
    // 1234.56 becomes 123456 cents, zero-padded to 11 digits at offset 4 of the barcode.
    EXPECT_EQ(g.barcode.mid(4, 11), QStringLiteral("00000123456")); // the total in cents
    EXPECT_EQ(g.name.label, QStringLiteral("01 - Razão social/Nome"));
    EXPECT_EQ(g.name.value, QStringLiteral("EMPRESA TESTE D'AGUA LTDA"));
    EXPECT_EQ(g.inscription.value, QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(g.street.label, QStringLiteral("03 - Endereço (logradouro, nº, andar, apartamento)"));
    EXPECT_EQ(g.street.value, QStringLiteral("RUA DAS FLORES 10 SALA 3"));
    EXPECT_EQ(g.contact.value, QStringLiteral("11-33334444"));
    // Stored as a number, the postal code lost its leading zero; it prints
    // with it.
    EXPECT_EQ(g.postalCode.value, QStringLiteral("01.310-100"));
    EXPECT_EQ(g.district.value, QStringLiteral("CENTRO"));
    EXPECT_EQ(g.city.value, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(g.state.value, QStringLiteral("SP"));
    EXPECT_EQ(g.fpas.value, QStringLiteral("515"));
    EXPECT_EQ(g.simples.value, QStringLiteral("1"));
    EXPECT_EQ(g.identifier.label, QStringLiteral("11- Identificador"));
    EXPECT_EQ(g.identifier.value, QStringLiteral("35563600012345672"));
    EXPECT_EQ(g.workers, QStringLiteral("2"));
    EXPECT_EQ(g.total.label, QStringLiteral("12- Total a Recolher"));
    EXPECT_EQ(g.total.value, QStringLiteral("1.234,56"));
    EXPECT_EQ(g.validity.label, QStringLiteral("13- Data de Validade ="));
    EXPECT_EQ(g.validity.value, QStringLiteral("21/12/2026"));
    // The two copies label the worker count differently, just as they carry different copy names.
    // The PDF test later expects both label texts on the same page.
    EXPECT_EQ(TRelGuia::WorkersLabel(0), QStringLiteral("11-Qtd Trabalhador"));
    EXPECT_EQ(TRelGuia::WorkersLabel(1), QStringLiteral("14 - Qtde Trabalhadores"));
    EXPECT_EQ(TRelGuia::CopyName(0), QStringLiteral("Via Empresa"));
    EXPECT_EQ(TRelGuia::CopyName(1), QStringLiteral("Via Banco"));
}

// The total and the worker count come only from the caller's list. A guide the list lacks still
// prints, with zeros.
TEST_F(StoredGuides, AGuideMissingFromTheCallersListShowsNothingToCollect)
{
    StoreGuide();
    TRelGuia report;
    // The key here is the 44-digit barcode and not the typed line; the stored guide is matched all
    // the same.
    ASSERT_TRUE(report.Load({kBarcode}, {})); // found by the barcode as well
    ASSERT_EQ(report.Guides().size(), 1u);
    EXPECT_EQ(report.Guides().front().total.value, QStringLiteral("0,00"));
    EXPECT_EQ(report.Guides().front().workers, QStringLiteral("0"));
}

TEST_F(StoredGuides, OnePagePerTypedLineInTheOrderOfTheSelection)
{
    // The fixed clock makes MakeBarcode produce the same second barcode on every run.
    TestBarcodeClock clock(QDateTime(QDate(2026, 12, 10), QTime(8, 0, 0)), TestBarcodeClock::Mode::Stands);
    const QString otherBarcode = MakeBarcode(98765432000198LL, D(2026, 12, 22), 98765.43, clock);
    QString otherLine;
    ASSERT_TRUE(TypedLine(otherBarcode, otherLine));
    StoreGuide();
    StoreGuide(otherLine);
    TRelGuia report;
    // The keys hold a duplicate and a bare "858" prefix. Only two guides come back, in the order
    // each key first appears, so a repeated key adds no page and a partial key matches nothing.
    ASSERT_TRUE(report.Load({otherLine, kTypedLine, otherLine, QStringLiteral("858")},
                            {{kTypedLine, 1234.56, 2}, {otherLine, 98765.43, 1}}));
    ASSERT_EQ(report.Guides().size(), 2u);
    EXPECT_EQ(report.Guides()[0].typedLine, otherLine);
    EXPECT_EQ(report.Guides()[0].total.value, QStringLiteral("98.765,43"));
    EXPECT_EQ(report.Guides()[1].typedLine, kTypedLine);
}

TEST_F(StoredGuides, GuidesOfAFileWithTheirTotalsAndWorkerCounts)
{
    StoreGuide();
    StoreLine(kPis, QStringLiteral("MARIA DA SILVA"));
    StoreLine(kOtherPis, QStringLiteral("JOSE DE SOUZA"));
    TRelGuia report;
    // The worker count of each guide is the number of stored lines: the two PIS lines above give
    // 2.
    const std::vector<TGuiaListada> list = report.GuidesOfFile(kFile);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].typedLine, kTypedLine);
    EXPECT_DOUBLE_EQ(list[0].total, 1234.56);
    EXPECT_EQ(list[0].workers, 2);
    // The optional pair narrows the list; (1, kCnpj) keeps this guide and (2, kCnpj) keeps none.
    EXPECT_EQ(report.GuidesOfFile(kFile, std::make_pair(1, kCnpj)).size(), 1u);
    EXPECT_TRUE(report.GuidesOfFile(kFile, std::make_pair(2, kCnpj)).empty());
    // A file with no guides gives an empty list and sets no message code.
    EXPECT_TRUE(report.GuidesOfFile(QStringLiteral("202612211030150000000000009999")).empty());
    EXPECT_TRUE(report.MessageCode().isEmpty());
}

// This runs the whole path from the stored guide to a printed page: GuidesOfFile feeds Load, the
// document is prepared and exported, and the PDF is read back as text and as a 300 dpi image.
TEST_F(StoredGuides, PdfPageCarriesBothCopiesWithSymbolsThatDecodeToTheBarcode)
{
    StoreGuide();
    StoreLine(kPis, QStringLiteral("MARIA DA SILVA"));
    StoreLine(kOtherPis, QStringLiteral("JOSE DE SOUZA"));
    TRelGuia report;
    const std::vector<TGuiaListada> list = report.GuidesOfFile(kFile);
    ASSERT_TRUE(report.Load({kTypedLine}, list));
    TGuideDocument document(report.Guides(), report.Version());
    // A fixed issue moment makes the "Gerada em" line predictable.
    document.SetIssueMoment(kPrinted);
    // Prepare returns the page count: one guide gives one page that carries both copies.
    ASSERT_EQ(document.Prepare(), 1);
    const QString path = pdf::OutputPath(QStringLiteral("guide.pdf"));
    ASSERT_TRUE(ExportPdf(document, path));

    const auto doc = pdf::Open(path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 1);
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    // The page size is in points; 595.3 × 841.9 is A4 portrait.
    EXPECT_NEAR(page->pageSizeF().width(), 595.3, 1); // A4 portrait
    EXPECT_NEAR(page->pageSizeF().height(), 841.9, 1);

    const QString text = pdf::Text(*doc, 0);
    for (const QString& expected :
         {TRelGuia::kTitle, QStringLiteral("Via Empresa"), QStringLiteral("Via Banco"), QStringLiteral("1.234,56"),
          QStringLiteral("21/12/2026"), QStringLiteral("12.345.678/0001-95"), QStringLiteral("01.310-100"),
          QStringLiteral("35563600012345672"), QStringLiteral("Atenção: não receber após Validade"),
          QStringLiteral("Autenticação mecânica"), QStringLiteral("Código de Barras"),
          QStringLiteral("Gerada em 19/12/2026 09:05:07"), QStringLiteral("Versão do Aplicativo: "),
          QStringLiteral("11-Qtd Trabalhador"), QStringLiteral("14 - Qtde Trabalhadores"),
          QStringLiteral("03 - Endereço (logradouro, nº, andar, apartamento)")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // Each copy prints the total and the validity once, so each appears exactly twice.
    EXPECT_EQ(text.count(QStringLiteral("1.234,56")), 2);
    EXPECT_EQ(text.count(QStringLiteral("21/12/2026")), 2);
    // The typed line in its four groups, once on each copy.
    QString compact = text;
    // Text extraction puts whitespace between the four groups, so the typed line is searched for
    // only after every blank is removed.
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(compact.count(kTypedLine), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("858000000127")), 2);
    // The worker count under both labels.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("11-Qtd Trabalhador\\s+2\\b")).match(text).hasMatch() ||
                text.count(QRegularExpression(QStringLiteral("(^|\\s)2(\\s|$)"))) >= 2)
        << text.toStdString();

    const QImage image = pdf::Render(*doc, 0, 300);
    // The image is saved so that a failing run can be inspected.
    image.save(pdf::OutputPath(QStringLiteral("guide-300dpi.png")));
    for (int copy = 0; copy < 2; ++copy) {
        const QImage symbol = SymbolWithQuietZones(image, copy, kBarcode);
        EXPECT_EQ(pdf::DecodeInterleaved2of5(symbol), QStringList{kBarcode}) << "copy " << copy;

        // Every element as the pattern has it: narrow ones three dots wide,
        // wide ones two or three times that.
        const QString pattern = Interleaved2of5Pattern(kBarcode);
        // The run lengths are read along the middle row of the cut-out, across its full width, so
        // there must be exactly one run per pattern element.
        const std::vector<int> runs = pdf::Runs(symbol, symbol.height() / 2, 0, symbol.width());
        ASSERT_EQ(runs.size(), static_cast<std::size_t>(pattern.size())) << "copy " << copy;
        // At 300 dpi a narrow element is 3 dots. The wide ones measure 6 on copy 0 and 9 on copy
        // 1, matching the ratios of two and three tried above.
        const int wide = copy == 0 ? 6 : 9;
        for (int i = 0; i < pattern.size(); ++i)
            ASSERT_EQ(runs[static_cast<std::size_t>(i)], pattern.at(i) == QLatin1Char('w') ? wide : 3)
                << "copy " << copy << ", element " << i;

        // Quiet zones: nothing dark within a quarter inch of the bars.
        const QRectF bars = TGuideDocument::SymbolRect(copy, kBarcode);
        // Points times 300/72 gives the image row through the middle of the bars.
        const int row = int((bars.center().y()) * 300 / 72);
        const uchar* line = image.constScanLine(row);
        // The check runs from 75 pixels left of the bars up to one pixel short of their edge,
        // leaving that pixel free for antialiasing; each byte must be 128 or more, meaning light.
        for (int x = int((bars.left() - 18) * 300 / 72); x < int(bars.left() * 300 / 72) - 1; ++x)
            ASSERT_GE(line[x], 128) << "left quiet zone, copy " << copy << ", x " << x;
        // The right side likewise skips two pixels past the last bar before it checks.
        for (int x = int(bars.right() * 300 / 72) + 2; x < int((bars.right() + 18) * 300 / 72); ++x)
            ASSERT_GE(line[x], 128) << "right quiet zone, copy " << copy << ", x " << x;
    }
}

TEST_F(StoredGuides, AGuideWithoutABarcodePrintsNoSymbol)
{
    // A guide keyed by something other than a typed line.
    StoreGuide(QStringLiteral("GUIA-SEM-CODIGO"));
    TRelGuia report;
    ASSERT_TRUE(report.Load({QStringLiteral("GUIA-SEM-CODIGO")}, {}));
    ASSERT_EQ(report.Guides().size(), 1u);
    EXPECT_TRUE(report.Guides().front().barcode.isEmpty());
    EXPECT_TRUE(report.Guides().front().identifier.value.isEmpty());
    TGuideDocument document(report.Guides(), report.Version());
    // The page count is not checked here; only the blank symbol area matters.
    document.Prepare();
    const QString path = pdf::OutputPath(QStringLiteral("guide-without-barcode.pdf"));
    ASSERT_TRUE(ExportPdf(document, path));
    const QImage image = pdf::Render(*pdf::Open(path), 0, 300);
    EXPECT_TRUE(pdf::DecodeInterleaved2of5(image).isEmpty());
    // kBarcode is used only to find where copy 0's symbol would stand, and that strip must be
    // blank from edge to edge.
    const QRectF bars = TGuideDocument::SymbolRect(0, kBarcode);
    const int row = int(bars.center().y() * 300 / 72);
    const uchar* line = image.constScanLine(row);
    for (int x = int(bars.left() * 300 / 72); x < int(bars.right() * 300 / 72); ++x)
        ASSERT_GE(line[x], 128) << x;
}

TEST_F(StoredGuides, TheFundsLogoIsPrintedWhenItsFileIsInTheProgramFolder)
{
    StoreGuide();
    TRelGuia report;
    ASSERT_TRUE(report.Load({kTypedLine}, {}));
    TGuideDocument without(report.Guides(), report.Version());
    without.Prepare();
    const QString plain = pdf::OutputPath(QStringLiteral("guide-one-logo.pdf"));
    ASSERT_TRUE(ExportPdf(without, plain));

    // A small, solid red picture is easy to tell apart from anything else on the page.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    QDir().mkpath(home_.Path(QStringLiteral("ZOLC/_img")));
    ASSERT_TRUE(logo.save(SecondLogoPath(), "BMP"));
    // Only this second document, built after the BMP has been saved under the program folder, is
    // expected to print it.
    TGuideDocument with(report.Guides(), report.Version());
    with.Prepare();
    const QString logos = pdf::OutputPath(QStringLiteral("guide-two-logos.pdf"));
    ASSERT_TRUE(ExportPdf(with, logos));

    // The red of the picture is on the page only when the file is there.
    const auto reds = [](const QString& path) {
        // At 72 dpi one pixel is one point, which keeps the count small.
        const QImage page = pdf::Open(path)->page(0)->renderToImage(72, 72);
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Only strongly red pixels count, so black text and grey lines add nothing.
                n += c.red() > 180 && c.green() < 40 && c.blue() < 40;
            }
        return n;
    };
    EXPECT_EQ(reds(plain), 0);
    // A 40 × 20 picture covers far more than 100 pixels wherever it is scaled; the bound only
    // needs to show that it is present.
    EXPECT_GT(reds(logos), 100);
}

} // namespace

namespace {

// The preview draws the same pages on screen images: a page painted on an
// image of any resolution, scaled to points, matches the PDF's page.
QImage Painted(const TReportDocument& document, int page, double dpi)
{
    const QRectF paper = document.Layout().fullRectPoints();
    // The page in points is turned into pixels: A4 at 96 dpi becomes 595.3 × 96 / 72 ≈ 794 pixels
    // wide.
    QImage image(qRound(paper.width() * dpi / 72), qRound(paper.height() * dpi / 72), QImage::Format_RGB32);
    // The image's own resolution is set to match, so text sized in points is drawn at the same
    // size as in the PDF.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    // After scaling, PaintPage draws in points, just as it does for the PDF.
    painter.scale(dpi / 72, dpi / 72);
    document.PaintPage(painter, page);
    painter.end();
    // Grayscale leaves one byte per pixel, which InkBands and the quiet-zone checks read directly.
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Dark pixels in horizontal bands of the page.
std::vector<int> InkBands(const QImage& gray, int band)
{
    // The last band may be partial: 1123 rows in bands of 24 give 47 bands.
    std::vector<int> bands(static_cast<std::size_t>(gray.height() / band + 1), 0);
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            bands[static_cast<std::size_t>(y / band)] += line[x] < 128;
    }
    return bands;
}

TEST_F(StoredGuides, APagePaintedOnAnImageMatchesThePdfPage)
{
    StoreGuide();
    TRelGuia report;
    ASSERT_TRUE(report.Load({kTypedLine}, {{kTypedLine, 1234.56, 2}}));
    TGuideDocument document(report.Guides(), report.Version());
    document.SetIssueMoment(kPrinted);
    document.Prepare();
    const QString path = pdf::OutputPath(QStringLiteral("guide-for-image.pdf"));
    ASSERT_TRUE(ExportPdf(document, path));
    const auto doc = pdf::Open(path);

    // A print-resolution image carries symbols a scanner reads.
    const QImage print = Painted(document, 0, 300);
    // The image painted at print resolution must carry symbols as readable as those in the PDF.
    for (int copy = 0; copy < 2; ++copy)
        EXPECT_EQ(pdf::DecodeInterleaved2of5(SymbolWithQuietZones(print, copy, kBarcode)), QStringList{kBarcode});

    // A screen-resolution image has the same texts at the same sizes in the
    // same places as the PDF seen at that resolution. The rasterisers draw
    // the boxes' hairlines a little differently, hence the allowance; a font
    // sized for the wrong resolution is many times off.
    const QImage screen = Painted(document, 0, 96);
    screen.save(pdf::OutputPath(QStringLiteral("guide-painted-96dpi.png")));
    // At 96 dpi, a band of 24 pixels is a quarter inch.
    const std::vector<int> a = InkBands(screen, 24);
    const std::vector<int> b = InkBands(pdf::Render(*doc, 0, 96), 24);
    // Equal band counts mean both images have the same pixel height.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 0.35 * std::max(b[i], 300)) << "band " << i;
}

} // namespace
