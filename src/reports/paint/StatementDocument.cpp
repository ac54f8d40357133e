/*
 * Lays out one worker's statement per A4 page. Prepare fixes the page count from the statements,
 * and PaintPage draws one page from top to bottom, moving a running y down by each band's height.
 * Form-field rows split the printable width by shares. The amounts form a grid of a caption and
 * four cells per row, and the payment section appears only for paid statements. The printable
 * rectangle from Layout, taken in points, gives every band its origin and width.
 */
#include "reports/paint/StatementDocument.h"

#include "reports/RelGuia.h"
#include "reports/paint/PagePainting.h"

#include <QPageSize>
#include <QPainter>

namespace {

using paint::Field;
using paint::FitText;
using paint::SectionTitle;

// These are the heights in points of a field row, a section title band and a row of the amounts
// grid.
constexpr double kRow = 26;
constexpr double kSection = 15;
constexpr double kTableRow = 24;

// A field and the fraction of the row's width it takes. The shares in each Row call below add up
// to 1, so the fields fill the width exactly.
struct Cell {
    const TCampo* field;
    double share;
    Qt::Alignment align = Qt::AlignLeft;
};

// Places the fields left to right. Example: a width of 500 with shares 0.7 and 0.3 gives boxes of
// 350 and 150, the second starting at left + 350. Each field pointer must point at a live field
// for the duration of the call.
void Row(QPainter& painter, double left, double top, double width, std::initializer_list<Cell> cells)
{
    double x = left;
    for (const Cell& c : cells) {
        const double w = width * c.share;
        Field(painter, QRectF(x, top, w, kRow), *c.field, c.align);
        x += w;
    }
}

// Draws the same thin frame as Field but with no text, for the amounts grid's captions.
void Box(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.restore();
}

} // namespace

TStatementDocument::TStatementDocument(std::vector<TDemonstrativoTrabalhador> statements, QString version)
    : statements_(std::move(statements)), version_(std::move(version))
{
}

QPageLayout TStatementDocument::Layout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

int TStatementDocument::Prepare()
{
    // Until this runs pages_ is 0, so PageCount reports no pages and PaintPage draws nothing.
    pages_ = static_cast<int>(statements_.size());
    return pages_;
}

void TStatementDocument::PaintPage(QPainter& painter, int pageIndex) const
{
    // An index outside the prepared pages is ignored.
    if (pageIndex < 0 || pageIndex >= pages_)
        return;
    const TDemonstrativoTrabalhador& s = statements_[static_cast<std::size_t>(pageIndex)];
    // A4 is 210 mm wide; less two 10 mm margins that leaves 190 mm, about 538.6 points.
    const QRectF printable = Layout().paintRect(QPageLayout::Point);
    const double x = printable.left();
    const double w = printable.width();
    double y = printable.top();

    // Heading: the bank's logo, the title, the guide's identifier and the version.
    paint::BankLogo(painter, QRectF(x, y, 40, 40));
    // The text area starts 50 points in, past the 40-point logo and a 10-point gap, and is 100
    // points narrower than the page. Its second line is split in halves between the identifier and
    // the version.
    FitText(painter, QRectF(x + 50, y, w - 100, 24), s.title, 12, true, Qt::AlignHCenter | Qt::AlignVCenter);
    FitText(painter, QRectF(x + 50, y + 24, (w - 100) / 2, 14),
            s.identifier.label + QLatin1Char(' ') + s.identifier.value, 8.5, false, Qt::AlignLeft | Qt::AlignVCenter);
    FitText(painter, QRectF(x + 50 + (w - 100) / 2, y + 24, (w - 100) / 2, 14), VersionLine(version_), 7.5, false,
            Qt::AlignRight | Qt::AlignVCenter);
    // The heading band is 50 points high, enough for the 40-point logo and the 24 + 14 points of
    // text.
    y += 50;

    SectionTitle(painter, QRectF(x, y, w, kSection), TRelGuiaTrabalhador::kEmployerData);
    y += kSection;
    Row(painter, x, y, w, {{&s.name, 0.7}, {&s.inscription, 0.3}});
    y += kRow;
    Row(painter, x, y, w, {{&s.street, 0.7}, {&s.postalCode, 0.3}});
    y += kRow;
    Row(painter, x, y, w, {{&s.district, 0.4}, {&s.city, 0.45}, {&s.state, 0.15}});
    y += kRow;
    Row(painter, x, y, w, {{&s.fpas, 0.18}, {&s.simples, 0.14}, {&s.cnae, 0.26}, {&s.serviceTaker, 0.42}});
    // The extra 8 points leave a gap before the next section.
    y += kRow + 8;

    SectionTitle(painter, QRectF(x, y, w, kSection), TRelGuiaTrabalhador::kWorkerData);
    y += kSection;
    Row(painter, x, y, w, {{&s.workerName, 0.7}, {&s.pisPasep, 0.3}});
    y += kRow;
    Row(painter, x, y, w, {{&s.admission, 0.25}, {&s.option, 0.25}, {&s.ctps, 0.25}, {&s.birth, 0.25}});
    y += kRow;
    Row(painter, x, y, w, {{&s.category, 0.12}, {&s.movement, 0.38}, {&s.notice, 0.2}, {&s.dissidio, 0.3}});
    y += kRow + 8;

    // The amounts: one column per part, one row per kind of amount.
    SectionTitle(painter, QRectF(x, y, w, kSection), TRelGuiaTrabalhador::kFinancial);
    y += kSection;
    // The captions take a fifth of the width and the four amount columns share the rest equally.
    // At 538.6 points that makes each of the five about 107.7 wide.
    const double captionWidth = w * 0.2;
    const double cellWidth = (w - captionWidth) / 4;
    for (int r = 0; r < TDemonstrativoTrabalhador::kRows; ++r) {
        const QRectF caption(x, y, captionWidth, kTableRow);
        Box(painter, caption);
        FitText(painter, caption.adjusted(4, 0, -4, 0), s.rowCaptions.value(r), 8, true);
        for (int c = 0; c < 4; ++c)
            Field(painter, QRectF(x + captionWidth + c * cellWidth, y, cellWidth, kTableRow),
                  s.table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], Qt::AlignRight);
        y += kTableRow;
    }
    y += 8;

    const double half = w / 2;
    // The two totals split the width in halves and use a larger 10-point value.
    Field(painter, QRectF(x, y, half, kRow), s.workerValue, Qt::AlignRight, 10);
    Field(painter, QRectF(x + half, y, half, kRow), s.employerValue, Qt::AlignRight, 10);
    y += kRow;
    FitText(painter, QRectF(x + 2, y + 2, half - 4, 12), s.workerNote, 7.5, false, Qt::AlignLeft | Qt::AlignVCenter);
    // The note is 12 points high, 2 points below the totals, and y moves 22 points past the
    // totals.
    y += 22;

    if (s.paid) {
        SectionTitle(painter, QRectF(x, y, w, kSection), TRelGuiaTrabalhador::kPayment);
        y += kSection;
        Row(painter, x, y, w, {{&s.bankBranch, 0.5}, {&s.settlement, 0.5}});
    }
}
