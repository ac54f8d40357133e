#pragma once

#include "reports/ReportTexts.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Drawing pieces shared by the report pages. Every length is in points on a
// painter already scaled to points, whatever the device (PDF at 300 dpi, the
// preview's screen, a printer).
namespace paint {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double Mm(double mm)
{
    return mm * kPointsPerMm;
}

enum class Face { Sans, Mono };

// A font of the given size in points on this painter's device.
QFont Font(const QPainter& painter, double points, bool bold = false, Face face = Face::Sans);

// Text on one line in the rectangle: a text too wide is drawn smaller, down
// to a readable minimum, and only then cut short with "…", so a value never
// runs into the next field.
void FitText(QPainter& painter, const QRectF& rect, const QString& text, double points, bool bold = false,
             Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, Face face = Face::Sans);

// A form field: a thin box, its label small in the top-left corner and the
// value below it.
void Field(QPainter& painter, const QRectF& rect, const TCampo& field, Qt::Alignment valueAlign = Qt::AlignLeft,
           double valuePoints = 9);

// A section title on a light band across the width.
void SectionTitle(QPainter& painter, const QRectF& rect, const QString& text);

// The bank's logo, drawn centred in the rectangle.
void BankLogo(QPainter& painter, const QRectF& rect);

// An Interleaved 2 of 5 symbol of the digits, bars from the top-left corner:
// narrow elements `narrow` points wide, wide ones `ratio` times that, bars
// `height` high. Answers the symbol's width (0 for digits that cannot be
// encoded); the quiet zones on either side are the caller's to keep clear.
double Interleaved2of5(QPainter& painter, const QPointF& topLeft, const QString& digits, double narrow, double ratio,
                       double height);

} // namespace paint
