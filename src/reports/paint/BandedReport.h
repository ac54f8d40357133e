#pragma once

#include "reports/ReportDocument.h"
#include "reports/ReportModel.h"

#include <QDateTime>
#include <vector>

// The page of a report frame: Letter portrait for the portrait frame, A4
// landscape for the landscape one, 10 mm margins on every side.
QPageLayout FrameLayout(TReportFrame frame);

// Draws any list report's row model on the pages of its frame, in bands:
// the page header (logo, title, issue date and time, page counter, version),
// the column titles, the groups with their heading lines, rows and totals,
// the summary at the end and the page footer. A report without rows still
// has one page, with its header and footer.
class TBandedReport : public TReportDocument {
public:
    explicit TBandedReport(TReportModel model);

    QPageLayout Layout() const override;
    int Prepare() override;
    int PageCount() const override { return static_cast<int>(pages_.size()); }
    void PaintPage(QPainter& painter, int pageIndex) const override;
    QString Title() const override { return title_; }

    // The window title; "Visualizador de relatórios" until the preview sets it.
    void SetTitle(const QString& title) { title_ = title; }
    // The moment printed as "DATA:" and "HORA:"; the clock at each
    // preparation unless set.
    void SetIssueMoment(const QDateTime& moment) { fixedMoment_ = moment; }
    // The page counter of a prepared page, as its header prints it.
    QString PageCounter(int pageIndex) const;
    const TReportModel& Model() const { return model_; }

private:
    enum class Kind { GroupHeader, Detail, GroupTotals, SummaryTotals, SummaryLine };
    struct Item {
        Kind kind;
        int group = -1;
        int index = -1; // header line, row or summary line
    };
    struct Page {
        QString counter;
        std::vector<Item> items;
    };

    std::vector<Page> Paginate(int total);
    double ItemHeight(Kind kind) const;
    double HeaderHeight() const;
    double FooterHeight() const;
    std::vector<double> ColumnEdges(double left, double width) const;
    void PaintHeader(QPainter& painter, const Page& page, const QRectF& area) const;
    void PaintColumnTitles(QPainter& painter, const QRectF& area) const;
    void PaintCells(QPainter& painter, const QStringList& cells, const QRectF& area, double points, bool bold) const;
    void PaintFooter(QPainter& painter, const QRectF& area) const;

    TReportModel model_;
    QString title_ = QStringLiteral("Visualizador de relatórios");
    QDateTime fixedMoment_;
    QDateTime moment_;
    int counter_ = 0;
    std::vector<Page> pages_;
};
