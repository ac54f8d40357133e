/*
 * Lays out a TReportModel in pages and paints them in bands. Prepare runs Paginate twice: the
 * first pass learns the page total, and the second builds pages whose counters print against that
 * total. Each page keeps only a list of items (kind, group, index) that point back into the model.
 * PaintPage walks that list from below the column titles, advancing by each kind's fixed height.
 * Paginate and PaintPage must therefore agree on ItemHeight, HeaderHeight, FooterHeight and
 * kColumnTitles, because the first decides what fits in the body and the second draws at those
 * same offsets.
 */
#include "reports/paint/BandedReport.h"

#include "reports/paint/PagePainting.h"

#include <QPageSize>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace {

using paint::FitText;

// These are heights in points of the header's parts, the column-title band and each footer line.
// kCellPad is the inset on each side of a cell's text.
constexpr double kLogoBand = 34;
constexpr double kTitleLine = 16;
constexpr double kSubtitleLine = 12;
constexpr double kColumnTitles = 14;
constexpr double kFooterLine = 10;
constexpr double kCellPad = 2;

// Every case centres vertically. Left falls through to the return after the switch, which also
// catches any value outside the enum.
Qt::Alignment AlignmentOf(TCellAlign align)
{
    switch (align) {
    case TCellAlign::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TCellAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TCellAlign::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The save and restore keep the pen change from reaching later text.
void Rule(QPainter& painter, double left, double right, double y, double width = 0.5)
{
    painter.save();
    painter.setPen(QPen(Qt::black, width));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
    painter.restore();
}

} // namespace

QPageLayout FrameLayout(TReportFrame frame)
{
    const QMarginsF margins(10, 10, 10, 10);
    // Any frame other than Landscape gets Letter portrait.
    if (frame == TReportFrame::Landscape)
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, margins, QPageLayout::Millimeter);
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

TBandedReport::TBandedReport(TReportModel model) : model_(std::move(model)) {}

QPageLayout TBandedReport::Layout() const
{
    return FrameLayout(model_.frame);
}

int TBandedReport::Prepare()
{
    // The moment is taken once per preparation, so every page prints the same date and time.
    moment_ = fixedMoment_.isValid() ? fixedMoment_ : QDateTime::currentDateTime();
    // The header prints the page count, known only once laid out: the first
    // pass counts the pages, the second numbers them against that count.
    // Each pass starts its counter at the first page again.
    const int total = static_cast<int>(Paginate(0).size());
    // Only the counter text uses the total, and it never changes a height. The second pass
    // therefore breaks pages exactly where the first did, and the total holds.
    pages_ = Paginate(total);
    return PageCount();
}

QString TBandedReport::PageCounter(int pageIndex) const
{
    // An index out of range, including any index before the first Prepare, gives an empty string.
    if (pageIndex < 0 || pageIndex >= PageCount())
        return QString();
    return pages_[static_cast<std::size_t>(pageIndex)].counter;
}

// These are heights in points. Totals lines share the group heading's 13 points, and the return
// after the switch only serves values outside the enum.
double TBandedReport::ItemHeight(Kind kind) const
{
    switch (kind) {
    case Kind::GroupHeader:
        return 13;
    case Kind::Detail:
        return 11;
    case Kind::GroupTotals:
    case Kind::SummaryTotals:
        return 13;
    case Kind::SummaryLine:
        return 12;
    }
    return 11;
}

double TBandedReport::HeaderHeight() const
{
    // Example with two subtitle lines: 34 + 4 + 16 + 24 + 4 = 82 points.
    return kLogoBand + 4 + kTitleLine + kSubtitleLine * model_.subtitle.size() + 4;
}

double TBandedReport::FooterHeight() const
{
    // A report without a footer reserves no space. Otherwise the footer takes a 4-point gap plus
    // 10 points per line, so two lines take 24.
    return model_.footer.isEmpty() ? 0 : 4 + kFooterLine * model_.footer.size();
}

std::vector<TBandedReport::Page> TBandedReport::Paginate(int total)
{
    // newPage increments the counter before using it, so the first page is 1.
    counter_ = 0;
    const QRectF printable = Layout().paintRect(QPageLayout::Point);
    // Example for a Letter portrait report with no subtitle and no footer: 792 − 2 × 28.35
    // (margins) − 58 − 14 gives about 663 points, room for 60 detail rows of 11.
    const double body = printable.height() - HeaderHeight() - kColumnTitles - FooterHeight();

    std::vector<Page> pages;
    double used = 0;
    const auto newPage = [&] {
        ++counter_;
        pages.push_back(Page{PageCounterText(counter_, total), {}});
        used = 0;
    };
    // An item that does not fit opens a new page only when the current page already holds
    // something. An item taller than the body therefore goes on the empty page instead of leaving
    // that page blank.
    const auto place = [&](Kind kind, int group, int index) {
        const double h = ItemHeight(kind);
        if (used + h > body && !pages.back().items.empty())
            newPage();
        pages.back().items.push_back(Item{kind, group, index});
        used += h;
    };

    // From here on pages.back() always exists for place and the tests below.
    newPage();
    for (int g = 0; g < static_cast<int>(model_.groups.size()); ++g) {
        const TReportGroup& group = model_.groups[static_cast<std::size_t>(g)];
        // The test for a non-empty page keeps a group at the top of a page from leaving a blank
        // page before it.
        if (group.newPage && !pages.back().items.empty())
            newPage();
        // A heading stays with the group's first row rather than closing a
        // page on its own.
        const int rowCount = static_cast<int>(group.rows.size());
        const auto continues = [&group](int r) {
            return r < static_cast<int>(group.continuation.size()) && group.continuation[static_cast<std::size_t>(r)];
        };
        // A row and the rows going on with it print on one page.
        const auto block = [&](int r) {
            // The block counts the row and the continuation rows after it. For example, flags
            // {false, true, true, false} give block(0) = 3 and block(3) = 1.
            int n = 1;
            while (r + n < rowCount && continues(r + n))
                ++n;
            return n;
        };
        // Example: two heading lines and a first row wrapped over three lines need 2 × 13 + 3 × 11
        // = 59 points. If less than that is left, the group starts on the next page.
        const double opening = ItemHeight(Kind::GroupHeader) * group.header.size() +
                               (group.rows.empty() ? 0 : ItemHeight(Kind::Detail) * block(0));
        if (used + opening > body && !pages.back().items.empty())
            newPage();
        for (int i = 0; i < group.header.size(); ++i)
            place(Kind::GroupHeader, g, i);
        for (int r = 0; r < rowCount; ++r) {
            // Rows carried over to a new page keep their heading above them,
            // so that no page shows rows without saying whose they are.
            const double needed = ItemHeight(Kind::Detail) * (continues(r) ? 1 : block(r));
            if (used + needed > body && !pages.back().items.empty()) {
                newPage();
                // Repeated heading lines go through place, so their height counts against the new
                // page's body.
                if (group.repeatHeader)
                    for (int i = 0; i < group.header.size(); ++i)
                        place(Kind::GroupHeader, g, i);
            }
            place(Kind::Detail, g, r);
        }
        // Index −1 marks an item that takes its cells from the group's totals or the model's
        // summary rather than from a numbered entry.
        if (!group.totals.isEmpty())
            place(Kind::GroupTotals, g, -1);
    }
    // The report totals and summary lines follow the last group and are placed one by one, so they
    // too may spill onto a new page.
    if (!model_.summaryTotals.isEmpty())
        place(Kind::SummaryTotals, -1, -1);
    for (int i = 0; i < model_.summary.size(); ++i)
        place(Kind::SummaryLine, -1, i);
    return pages;
}

// Returns one more x position than there are columns, running from left to left + width. Negative
// shares count as zero, and if every share is zero the width is split evenly. Example: shares 1,
// 2, 1 over 400 points starting at 0 give edges 0, 100, 300, 400.
std::vector<double> TBandedReport::ColumnEdges(double left, double width) const
{
    std::vector<double> edges{left};
    // With no columns, one span covers the whole width.
    if (model_.columns.empty()) {
        edges.push_back(left + width);
        return edges;
    }
    const double sum = std::accumulate(model_.columns.begin(), model_.columns.end(), 0.0,
                                       [](double s, const TReportColumn& c) { return s + std::max(0.0, c.width); });
    double x = left;
    for (const TReportColumn& c : model_.columns) {
        x += sum > 0 ? width * std::max(0.0, c.width) / sum : width / model_.columns.size();
        edges.push_back(x);
    }
    return edges;
}

void TBandedReport::PaintPage(QPainter& painter, int pageIndex) const
{
    // Guards any index outside the prepared pages, including every call made before Prepare.
    if (pageIndex < 0 || pageIndex >= PageCount())
        return;
    const Page& page = pages_[static_cast<std::size_t>(pageIndex)];
    const QRectF printable = Layout().paintRect(QPageLayout::Point);

    const QRectF header(printable.left(), printable.top(), printable.width(), HeaderHeight());
    PaintHeader(painter, page, header);
    const QRectF titles(printable.left(), header.bottom(), printable.width(), kColumnTitles);
    PaintColumnTitles(painter, titles);

    // Items are drawn top down from the bottom of the column titles, each advancing by the height
    // Paginate counted for it, so a page's items end inside the body that Paginate measured.
    double y = titles.bottom();
    for (const Item& item : page.items) {
        const double h = ItemHeight(item.kind);
        const QRectF area(printable.left(), y, printable.width(), h);
        switch (item.kind) {
        case Kind::GroupHeader:
            // Heading lines span the full width and ignore the column edges.
            FitText(painter, area.adjusted(kCellPad, 0, -kCellPad, 0),
                    model_.groups[static_cast<std::size_t>(item.group)].header.at(item.index), 8, true);
            break;
        case Kind::Detail:
            PaintCells(painter,
                       model_.groups[static_cast<std::size_t>(item.group)].rows[static_cast<std::size_t>(item.index)],
                       area, 7.5, false);
            break;
        case Kind::GroupTotals:
            // Group totals get a 0.5-point rule above them, while the report's totals below get a
            // heavier 1-point rule.
            Rule(painter, area.left(), area.right(), area.top() + 1);
            PaintCells(painter, model_.groups[static_cast<std::size_t>(item.group)].totals, area, 7.5, true);
            break;
        case Kind::SummaryTotals:
            Rule(painter, area.left(), area.right(), area.top() + 1, 1);
            PaintCells(painter, model_.summaryTotals, area, 7.5, true);
            break;
        case Kind::SummaryLine:
            FitText(painter, area.adjusted(kCellPad, 0, -kCellPad, 0), model_.summary.at(item.index), 8);
            break;
        }
        y += h;
    }

    // The footer is anchored to the bottom of the printable area, not placed after the last item.
    // It fills the space Paginate kept out of the body.
    if (!model_.footer.isEmpty())
        PaintFooter(painter,
                    QRectF(printable.left(), printable.bottom() - FooterHeight(), printable.width(), FooterHeight()));
}

void TBandedReport::PaintHeader(QPainter& painter, const Page& page, const QRectF& area) const
{
    // The top band is split into thirds. The version and product line sit on the left, the logo in
    // the centre, and the date, time and page counter on the right, 11 points apart.
    const double side = area.width() / 3;
    const QRectF left(area.left(), area.top(), side, kLogoBand);
    const QRectF right(area.right() - side, area.top(), side, kLogoBand);
    // The 30-point logo is centred on the band, 2 points below its top, inside the 34-point band.
    paint::BankLogo(painter, QRectF(area.center().x() - 15, area.top() + 2, 30, 30));

    FitText(painter, QRectF(left.left(), left.top(), left.width(), 10),
            QStringLiteral("Versão do Aplicativo: ") + model_.version, 7);
    if (!model_.productLine.isEmpty())
        FitText(painter, QRectF(left.left(), left.top() + 11, left.width(), 10), model_.productLine, 7, true);

    const QStringList stamps = {QStringLiteral("DATA: ") + moment_.toString(QStringLiteral("dd/MM/yyyy")),
                                QStringLiteral("HORA: ") + moment_.toString(QStringLiteral("hh:mm:ss")),
                                QStringLiteral("PAG: ") + page.counter};
    for (int i = 0; i < stamps.size(); ++i)
        FitText(painter, QRectF(right.left(), right.top() + i * 11, right.width(), 10), stamps.at(i), 7.5, false,
                Qt::AlignRight | Qt::AlignVCenter);

    // The title starts after the band and a 4-point gap, the same sum HeaderHeight adds, so the
    // subtitle lines end where the header's height says.
    double y = area.top() + kLogoBand + 4;
    FitText(painter, QRectF(area.left(), y, area.width(), kTitleLine), model_.title, 11, true,
            Qt::AlignHCenter | Qt::AlignVCenter);
    y += kTitleLine;
    for (const QString& line : model_.subtitle) {
        FitText(painter, QRectF(area.left(), y, area.width(), kSubtitleLine), line, 8.5, false,
                Qt::AlignHCenter | Qt::AlignVCenter);
        y += kSubtitleLine;
    }
    // The closing rule sits 1 point above the header's bottom, just over the column titles.
    Rule(painter, area.left(), area.right(), area.bottom() - 1, 1);
}

void TBandedReport::PaintColumnTitles(QPainter& painter, const QRectF& area) const
{
    if (model_.columns.empty()) {
        // ColumnTitles answers a single title for a model without columns, and it is drawn across
        // the whole band.
        FitText(painter, area.adjusted(kCellPad, 0, -kCellPad, 0), model_.ColumnTitles().constFirst(), 7.5, true);
    } else {
        const std::vector<double> edges = ColumnEdges(area.left(), area.width());
        for (std::size_t c = 0; c < model_.columns.size(); ++c)
            FitText(painter,
                    QRectF(edges[c] + kCellPad, area.top(), edges[c + 1] - edges[c] - 2 * kCellPad, area.height()),
                    model_.columns[c].title, 7.5, true, AlignmentOf(model_.columns[c].align));
    }
    Rule(painter, area.left(), area.right(), area.bottom() - 1);
}

void TBandedReport::PaintCells(QPainter& painter, const QStringList& cells, const QRectF& area, double points,
                               bool bold) const
{
    if (model_.columns.empty()) {
        // Without columns, the cells are joined with two spaces into one line across the width.
        FitText(painter, area.adjusted(kCellPad, 0, -kCellPad, 0), cells.join(QStringLiteral("  ")), points, bold);
        return;
    }
    const std::vector<double> edges = ColumnEdges(area.left(), area.width());
    // The loop stops at the shorter of columns and cells, so extra cells are not drawn and missing
    // cells leave their columns blank.
    for (std::size_t c = 0; c < model_.columns.size() && static_cast<int>(c) < cells.size(); ++c)
        FitText(painter, QRectF(edges[c] + kCellPad, area.top(), edges[c + 1] - edges[c] - 2 * kCellPad, area.height()),
                cells.at(static_cast<int>(c)), points, bold, AlignmentOf(model_.columns[c].align));
}

void TBandedReport::PaintFooter(QPainter& painter, const QRectF& area) const
{
    Rule(painter, area.left(), area.right(), area.top() + 1);
    // The lines start 4 points down, matching the gap FooterHeight reserves above them.
    double y = area.top() + 4;
    for (const QString& line : model_.footer) {
        FitText(painter, QRectF(area.left(), y, area.width(), kFooterLine), line, 7);
        y += kFooterLine;
    }
}
