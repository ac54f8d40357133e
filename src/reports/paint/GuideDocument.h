#pragma once

#include "reports/RelGuia.h"
#include "reports/ReportDocument.h"

#include <QDateTime>
#include <QImage>
#include <vector>

// The pages of the employer's collection guides: A4 portrait, one guide per
// page, the employer's copy above the bank's copy.
class TGuideDocument : public TReportDocument {
public:
    // The narrow bar: 0.72 point, three dots of a 300 dpi print, which the
    // bank's scanners read; a wide bar is 2 narrow ones on the employer's
    // copy and 3 on the bank's.
    static constexpr double kNarrowBar = 0.72;
    static constexpr double kBarHeight = 42; // about 15 mm
    static double BarRatio(int copy) { return copy == 0 ? 2.0 : 3.0; }

    TGuideDocument(std::vector<TGuiaImpressa> guides, QString version);

    QPageLayout Layout() const override;
    int Prepare() override;
    int PageCount() const override { return pages_; }
    void PaintPage(QPainter& painter, int pageIndex) const override;
    QString Title() const override { return title_; }

    void SetTitle(const QString& title) { title_ = title; }
    // The moment printed as "Gerada em"; the clock at each preparation unless set.
    void SetIssueMoment(const QDateTime& moment) { fixedMoment_ = moment; }
    const std::vector<TGuiaImpressa>& Guides() const { return guides_; }

    // Where on the page each copy is drawn (points), for who checks a page.
    static QRectF CopyArea(int copy);
    // The bars of a copy's symbol, quiet zones left out.
    static QRectF SymbolRect(int copy, const QString& barcode);

private:
    void PaintCopy(QPainter& painter, const TGuiaImpressa& guide, int copy, const QRectF& area) const;

    std::vector<TGuiaImpressa> guides_;
    QString version_;
    QString title_ = QStringLiteral("Visualizador de relatórios");
    QDateTime fixedMoment_;
    QDateTime moment_;
    QImage secondLogo_;
    int pages_ = 0;
};

// The file of the fund's logo, printed beside the bank's when present.
QString SecondLogoPath();
