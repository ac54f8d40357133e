/*
 * Paints collection guides, one per A4 page, with two copies of the same guide in the upper and
 * lower halves and a dashed cut line between them. Each copy is built top down from fixed offsets:
 * a heading with logos and the copy's name, five rows of labelled fields, then the typed line, the
 * barcode symbol and a stamp box. Prepare fixes the issue moment and loads the optional second
 * logo, so painting only reads state. CopyArea and SymbolRect are static and use the same geometry
 * as the painting.
 */
#include "reports/paint/GuideDocument.h"

#include "reports/Interleaved2of5.h"
#include "reports/paint/PagePainting.h"
#include "shell/ProgramFolder.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <cmath>

namespace {

using paint::Field;
using paint::FitText;
using paint::Mm;

// These are offsets in points from a copy's top. kCodeTop = 40 + 5 × 26 + 6 = 176, and kSymbolTop
// = 204.
constexpr double kRow = 26;
constexpr double kHeading = 40;
constexpr double kCodeTop = kHeading + 5 * kRow + 6; // "Código de Barras", below the five rows of fields
constexpr double kSymbolTop = kCodeTop + 28;         // the bars, below the typed line
constexpr double kQuietZone = 18;                    // a quarter inch of white on either side of the bars
constexpr double kStampWidth = 160;

QPageLayout GuideLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// Fields side by side across a row, each a share of the width.
struct Cell {
    const TCampo* field;
    double share;
    Qt::Alignment align = Qt::AlignLeft;
};

// Shares are fractions of the width. The first four rows add up to 1, while the last row's 0.3 +
// 0.3 leaves 0.4 for the notice box.
void Row(QPainter& painter, double left, double top, double width, std::initializer_list<Cell> cells)
{
    double x = left;
    for (const Cell& c : cells) {
        const double w = width * c.share;
        Field(painter, QRectF(x, top, w, kRow), *c.field, c.align);
        x += w;
    }
}

// On the dot grid of a 300 dpi print, so that every bar is a whole number of
// dots wide wherever the symbol starts.
double OnDotGrid(double points)
{
    constexpr double dot = 72.0 / 300.0;
    // Example: one dot is 72/300 = 0.24 points. 18.1 points is 75.4 dots, which rounds to 75,
    // giving 18.0 points.
    return std::round(points / dot) * dot;
}

} // namespace

QString SecondLogoPath()
{
    return ProgramPath(QStringLiteral("ZOLC/_img/KAVO.bmp"));
}

TGuideDocument::TGuideDocument(std::vector<TGuiaImpressa> guides, QString version)
    : guides_(std::move(guides)), version_(std::move(version))
{
}

QPageLayout TGuideDocument::Layout() const
{
    return GuideLayout();
}

QRectF TGuideDocument::CopyArea(int copy)
{
    const QRectF printable = GuideLayout().paintRect(QPageLayout::Point);
    const double half = printable.height() / 2;
    // Copy 0 runs from the printable top for half − 12 points, and copy 1 starts half + 12 below
    // the top. That leaves a 24-point gap between them, about 381 points of height each on A4.
    return QRectF(printable.left(), printable.top() + copy * half + (copy == 0 ? 0 : 12), printable.width(), half - 12);
}

QRectF TGuideDocument::SymbolRect(int copy, const QString& barcode)
{
    const QRectF area = CopyArea(copy);
    // The width depends on the copy through BarRatio, so the two copies of one code can differ in
    // width. Only the top-left corner is snapped to the dot grid.
    const double width = Interleaved2of5Modules(Interleaved2of5Pattern(barcode), BarRatio(copy)) * kNarrowBar;
    return QRectF(OnDotGrid(area.left() + kQuietZone), OnDotGrid(area.top() + kSymbolTop), width, kBarHeight);
}

int TGuideDocument::Prepare()
{
    moment_ = fixedMoment_.isValid() ? fixedMoment_ : QDateTime::currentDateTime();
    const QString logo = SecondLogoPath();
    // A missing file leaves secondLogo_ null, and PaintCopy then places the title where the logo
    // would have gone.
    secondLogo_ = QFileInfo::exists(logo) ? QImage(logo) : QImage();
    // There is one page per guide. An empty list gives 0 pages, which ExportPdf refuses.
    pages_ = static_cast<int>(guides_.size());
    return pages_;
}

void TGuideDocument::PaintPage(QPainter& painter, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pages_)
        return;
    const TGuiaImpressa& guide = guides_[static_cast<std::size_t>(pageIndex)];
    PaintCopy(painter, guide, 0, CopyArea(0));
    // Where the page is cut in two.
    const QRectF first = CopyArea(0);
    const QRectF second = CopyArea(1);
    // The cut falls midway across the 24-point gap, exactly at half the printable height.
    const double cut = (first.bottom() + second.top()) / 2;
    painter.save();
    painter.setPen(QPen(Qt::gray, 0.5, Qt::DashLine));
    painter.drawLine(QPointF(first.left(), cut), QPointF(first.right(), cut));
    painter.restore();
    PaintCopy(painter, guide, 1, second);
}

void TGuideDocument::PaintCopy(QPainter& painter, const TGuiaImpressa& g, int copy, const QRectF& area) const
{
    const double x = area.left();
    const double w = area.width();
    double y = area.top();

    // Heading: the logos, the title and which copy this is.
    paint::BankLogo(painter, QRectF(x, y, 34, 34));
    // The title starts 44 points in: the 34-point logo plus 10. A second logo, scaled into 64 × 34
    // with its aspect kept, moves the title 70 points further. The title then centres in whatever
    // remains left of the 90-point copy name.
    double titleLeft = x + 44;
    if (!secondLogo_.isNull()) {
        const QSizeF fit = QSizeF(secondLogo_.size()).scaled(QSizeF(64, 34), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(titleLeft, y + (34 - fit.height()) / 2, fit.width(), fit.height()), secondLogo_);
        titleLeft += 70;
    }
    const double copyWidth = 90;
    FitText(painter, QRectF(titleLeft, y, x + w - copyWidth - titleLeft, 34), TRelGuia::kTitle, 11, true,
            Qt::AlignHCenter | Qt::AlignVCenter);
    FitText(painter, QRectF(x + w - copyWidth, y, copyWidth, 34), TRelGuia::CopyName(copy), 10, true,
            Qt::AlignRight | Qt::AlignVCenter);
    y += kHeading;

    // The label depends on which copy is drawn, so the field is built here rather than taken from
    // the guide.
    const TCampo workers{TRelGuia::WorkersLabel(copy), g.workers};
    Row(painter, x, y, w, {{&g.name, 0.68}, {&g.inscription, 0.32}});
    y += kRow;
    Row(painter, x, y, w, {{&g.street, 0.68}, {&g.contact, 0.32}});
    y += kRow;
    Row(painter, x, y, w, {{&g.postalCode, 0.17}, {&g.district, 0.35}, {&g.city, 0.36}, {&g.state, 0.12}});
    y += kRow;
    Row(painter, x, y, w, {{&g.fpas, 0.17}, {&g.simples, 0.13}, {&g.identifier, 0.38}, {&workers, 0.32}});
    y += kRow;
    Row(painter, x, y, w, {{&g.total, 0.3, Qt::AlignRight}, {&g.validity, 0.3}});
    // The notice box fills the remaining 40% of the fifth row.
    const QRectF notice(x + w * 0.6, y, w * 0.4, kRow);
    painter.save();
    painter.setPen(QPen(Qt::black, 0.5));
    painter.drawRect(notice);
    painter.restore();
    FitText(painter, notice.adjusted(3, 0, -3, 0), TRelGuia::kNotice, 8.5, true, Qt::AlignCenter);

    // The typed line over its symbol, and the box for the bank's stamp.
    const double codeTop = area.top() + kCodeTop;
    // The code area leaves room for the 160-point stamp box on the right plus an 8-point gap.
    const double codeWidth = w - kStampWidth - 8;
    FitText(painter, QRectF(x, codeTop, codeWidth, 9), TRelGuia::kBarcode, 6.5);
    // The typed line is indented by the quiet zone, so it starts over the first bar.
    FitText(painter, QRectF(x + kQuietZone, codeTop + 10, codeWidth - kQuietZone, 14),
            g.typedLineGroups.join(QStringLiteral("  ")), 10.5, true, Qt::AlignLeft | Qt::AlignVCenter,
            paint::Face::Mono);
    // Without a barcode no symbol is drawn, but the stamp box keeps its full height, because y
    // below comes from the fixed offsets.
    if (!g.barcode.isEmpty()) {
        const QRectF bars = SymbolRect(copy, g.barcode);
        paint::Interleaved2of5(painter, bars.topLeft(), g.barcode, kNarrowBar, BarRatio(copy), kBarHeight);
    }
    y = area.top() + kSymbolTop + kBarHeight;
    const TCampo stamp{TRelGuia::kStamp, QString()};
    // The stamp box is 204 + 42 − 176 = 70 points tall, reaching the bottom of the bars.
    Field(painter, QRectF(x + w - kStampWidth, codeTop, kStampWidth, y - codeTop), stamp);
    y += 10;

    // The closing line sits 10 points below the bars, 256 points into a copy of about 381.
    FitText(painter, QRectF(x, y, w / 2, 10), GeneratedText(moment_), 7);
    FitText(painter, QRectF(x + w / 2, y, w / 2, 10), VersionLine(version_), 7, false,
            Qt::AlignRight | Qt::AlignVCenter);
}
