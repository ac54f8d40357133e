#include "reports/ReportDocument.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

TReportDocument::~TReportDocument() = default;

bool ExportPdf(const TReportDocument& document, const QString& path)
{
    const int pages = document.PageCount();
    if (pages <= 0 || path.trimmed().isEmpty())
        return false;
    // QSaveFile writes beside the target and renames on commit: an export
    // that fails half-way leaves the earlier file (or none) in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setTitle(document.Title());
        writer.setCreator(QStringLiteral("ZOLT Eletrônica"));
        // The pages are drawn from the corner of the paper, margins included.
        QPageLayout layout = document.Layout();
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return false;
        }
        const double scale = writer.resolution() / 72.0;
        for (int i = 0; i < pages; ++i) {
            if (i > 0 && !writer.newPage()) {
                painter.end();
                file.cancelWriting();
                return false;
            }
            painter.save();
            painter.scale(scale, scale);
            document.PaintPage(painter, i);
            painter.restore();
        }
        if (!painter.end()) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}
