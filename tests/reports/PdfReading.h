#pragma once

// Reading back what the reports wrote: PDF pages through Poppler (their text
// and a rendering at a given resolution) and barcodes through ZBar.
#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <poppler-qt6.h>
#include <vector>
#include <zbar.h>

namespace pdf {

// A file in the build folder, kept after the run so the pages can be looked at.
inline QString OutputPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(ZOLT_REPORTS_OUTPUT));
    return QStringLiteral(ZOLT_REPORTS_OUTPUT "/") + name;
}

inline std::unique_ptr<Poppler::Document> Open(const QString& path)
{
    return Poppler::Document::load(path);
}

inline QString Text(const Poppler::Document& document, int page)
{
    const std::unique_ptr<Poppler::Page> p = document.page(page);
    return p ? p->text(QRectF()) : QString();
}

// Rendered without smoothing, as a scanner sees a print.
inline QImage Render(const Poppler::Document& document, int page, double dpi)
{
    const std::unique_ptr<Poppler::Page> p = document.page(page);
    return p ? p->renderToImage(dpi, dpi).convertToFormat(QImage::Format_Grayscale8) : QImage();
}

// The Interleaved 2 of 5 codes ZBar reads in the image.
inline QStringList DecodeInterleaved2of5(const QImage& source)
{
    const QImage gray = source.convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> data(static_cast<std::size_t>(gray.width()) * gray.height());
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(), data.begin() + static_cast<std::ptrdiff_t>(y) * gray.width());
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image image(static_cast<unsigned>(gray.width()), static_cast<unsigned>(gray.height()), "Y800", data.data(),
                      static_cast<unsigned long>(data.size()));
    scanner.scan(image);
    QStringList codes;
    for (auto s = image.symbol_begin(); s != image.symbol_end(); ++s)
        codes << QString::fromStdString(s->get_data());
    image.set_data(nullptr, 0);
    return codes;
}

// The widths in pixels of the dark and light runs along one row of the
// image, from the first dark pixel to the last.
inline std::vector<int> Runs(const QImage& gray, int row, int from, int to)
{
    std::vector<int> runs;
    const uchar* line = gray.constScanLine(row);
    int x = from;
    while (x < to && line[x] >= 128)
        ++x;
    int last = to - 1;
    while (last > x && line[last] >= 128)
        --last;
    while (x <= last) {
        const bool dark = line[x] < 128;
        int n = 0;
        while (x <= last && (line[x] < 128) == dark) {
            ++n;
            ++x;
        }
        runs.push_back(n);
    }
    return runs;
}

} // namespace pdf
