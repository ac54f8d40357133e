/*
 * Draws the pieces the report pages share, on a QPainter whose coordinates are points. Font sets
 * each size so that a point size stays that size on any device, and FitText builds on it to draw
 * one line that shrinks, then elides, to fit its rectangle. Field and SectionTitle draw their
 * frame first and their text through FitText afterwards, so the text lies over the frame. The logo
 * and the Interleaved 2 of 5 symbol are vector shapes. Every helper that changes the pen, brush,
 * font or render hints wraps the change in save and restore, so the caller's painter state comes
 * back unchanged.
 */
#include "reports/paint/PagePainting.h"

#include "reports/Interleaved2of5.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace paint {

namespace {

// This is the floor for FitText's shrinking: a text still too wide at this size is elided instead.
constexpr double kMinimumPoints = 5.0;

} // namespace

// The families are tried in the order listed, and the style hint picks a generic face of the same
// kind when none of them is installed.
QFont Font(const QPainter& painter, double points, bool bold, Face face)
{
    QFont font;
    if (face == Face::Mono) {
        font.setFamilies(
            {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Courier New"), QStringLiteral("Courier")});
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
        font.setStyleHint(QFont::SansSerif);
    }
    // Font sizes follow the device's resolution while our coordinates are
    // points: the size is given in the device's terms so that a 9-point text
    // is 9 points on the page whatever the device.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    // Example: on a 300 dpi device a 9-point request becomes 9 * 72 / 300 = 2.16, which Qt renders
    // as 9 device pixels, that is 9 points in the scaled coordinates. A device reporting zero or
    // negative dpi is treated as 72 dpi, which also avoids dividing by zero.
    font.setPointSizeF(points * 72.0 / (dpi > 0 ? dpi : 72));
    font.setBold(bold);
    font.setKerning(false);
    // No ligatures: the PDF's text must read "Identificador", not a joined
    // "fi" glyph that searching and copying would not match.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void FitText(QPainter& painter, const QRectF& rect, const QString& text, double points, bool bold, Qt::Alignment align,
             Face face)
{
    // Empty text or a rectangle with no width draws nothing.
    if (text.isEmpty() || rect.width() <= 0)
        return;
    double size = points;
    QFont font = Font(painter, size, bold, face);
    QFontMetricsF metrics(font, painter.device());
    // The loop shrinks in half-point steps and measures again at each size. The max makes the last
    // step land exactly on the minimum, so a start of 5.3 goes to 5.0 rather than 4.8, and the
    // loop then ends.
    while (metrics.horizontalAdvance(text) > rect.width() && size > kMinimumPoints) {
        size = std::max(kMinimumPoints, size - 0.5);
        font = Font(painter, size, bold, face);
        metrics = QFontMetricsF(font, painter.device());
    }
    // Eliding uses the metrics of the final size, so it only happens once shrinking has reached
    // the minimum.
    const QString shown =
        metrics.horizontalAdvance(text) > rect.width() ? metrics.elidedText(text, Qt::ElideRight, rect.width()) : text;
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // TextSingleLine makes line breaks in the text render as spaces, so a value cannot spill onto
    // a second line below its rectangle.
    painter.drawText(rect, static_cast<int>(align | Qt::TextSingleLine), shown);
    painter.restore();
}

void Field(QPainter& painter, const QRectF& rect, const TCampo& field, Qt::Alignment valueAlign, double valuePoints)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.restore();
    constexpr double pad = 2.5;
    // Example: a 26-point-high field gets a label band from top + 1 to top + 9, and the value
    // fills from there to 1 point above the bottom, 16 points high. Both bands are inset 2.5
    // points on each side.
    const QRectF label(rect.left() + pad, rect.top() + 1, rect.width() - 2 * pad, 8);
    FitText(painter, label, field.label, 6, false, Qt::AlignLeft | Qt::AlignVCenter);
    const QRectF value(rect.left() + pad, label.bottom(), rect.width() - 2 * pad, rect.bottom() - label.bottom() - 1);
    FitText(painter, value, field.value, valuePoints, false, valueAlign | Qt::AlignVCenter);
}

void SectionTitle(QPainter& painter, const QRectF& rect, const QString& text)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(QColor(225, 225, 225));
    painter.drawRect(rect);
    painter.restore();
    // The title is inset 4 points from each side of the band, and it is centred vertically over
    // the band's full height.
    FitText(painter, rect.adjusted(4, 0, -4, 0), text, 8.5, true, Qt::AlignLeft | Qt::AlignVCenter);
}

void BankLogo(QPainter& painter, const QRectF& rect)
{
    // Our bank's mark: a blue square with rounded corners holding a white
    // roof over three rising steps.
    const double side = std::min(rect.width(), rect.height());
    // The mark is a square whose side is the shorter side of the rectangle, centred in it, so a
    // wide rectangle leaves blank space on the left and right.
    const QRectF mark(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 71, 140));
    painter.drawRoundedRect(mark, side * 0.18, side * 0.18);
    painter.setBrush(Qt::white);
    // Every shape is measured in tenths of the mark's side, so the logo scales as one piece.
    const double u = side / 10;
    QPainterPath roof;
    roof.moveTo(mark.left() + 1.5 * u, mark.top() + 4.2 * u);
    roof.lineTo(mark.center().x(), mark.top() + 1.6 * u);
    roof.lineTo(mark.right() - 1.5 * u, mark.top() + 4.2 * u);
    roof.closeSubpath();
    painter.drawPath(roof);
    for (int i = 0; i < 3; ++i) {
        const double h = (1.4 + i * 1.1) * u;
        painter.drawRect(QRectF(mark.left() + (2.2 + i * 2.1) * u, mark.bottom() - 1.4 * u - h, 1.5 * u, h));
    }
    painter.setBrush(QColor(255, 196, 0));
    // This band runs from 1.2 to 0.7 units above the bottom, 0.2 units below the steps' base, and
    // spans 7 units, as the roof does.
    painter.drawRect(QRectF(mark.left() + 1.5 * u, mark.bottom() - 1.2 * u, 7 * u, 0.5 * u));
    painter.restore();
}

double Interleaved2of5(QPainter& painter, const QPointF& topLeft, const QString& digits, double narrow, double ratio,
                       double height)
{
    const QString pattern = Interleaved2of5Pattern(digits);
    // An empty pattern means the digits cannot be encoded: nothing is drawn and the width is 0.
    if (pattern.isEmpty())
        return 0;
    painter.save();
    // Hard edges: a scanner reads the widths, and blurred edges make them up.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    double x = topLeft.x();
    bool bar = true;
    for (const QChar c : pattern) {
        // Elements alternate bar and space, starting with a bar. A 'w' is wide and any other
        // character is narrow. Example: with narrow 1 and ratio 3, "nw" draws a 1-point bar, then
        // leaves a 3-point space, and x moves on by 4.
        const double width = c == QLatin1Char('w') ? narrow * ratio : narrow;
        if (bar)
            painter.drawRect(QRectF(x, topLeft.y(), width, height));
        x += width;
        bar = !bar;
    }
    painter.restore();
    // The width counts every element of the pattern, including any trailing space.
    return x - topLeft.x();
}

} // namespace paint
