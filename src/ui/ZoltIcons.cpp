/*
 * Builds the program's icons from SVG resources compiled into the library. Each name is rendered
 * once at several sizes and kept in a cache. Register tree slots map to fixed icon names.
 */
#include "ui/ZoltIcons.h"

#include "register/RegisterTree.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource initialiser of a static library is only linked in when called.
static void LoadIconResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this stays at file scope. The static
    // initialiser makes it run only once.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(zolt_icons);
        return true;
    }();
    (void)loaded;
}

namespace {

// Drawn once per size by the SVG renderer itself, so the icons never depend on
// an image plug-in being found at run time.
QIcon Render(const QString& path)
{
    LoadIconResources();
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QIcon();
    QIcon icon;
    // Five sizes at ratios 1 and 2 give ten pixmaps. For example, size 24 at ratio 2.0 becomes a
    // 48×48 pixmap marked with ratio 2, which Qt draws at 24 logical pixels on a high-density
    // screen.
    for (const int size : {16, 20, 24, 32, 48}) {
        for (const qreal ratio : {1.0, 2.0}) {
            const int pixels = qRound(size * ratio);
            QPixmap pixmap(pixels, pixels);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
            painter.end();
            pixmap.setDevicePixelRatio(ratio);
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

QIcon Cached(const QString& name)
{
    static QHash<QString, QIcon> cache;
    auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    const QIcon icon = Render(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    // A missing or unreadable file gives a null icon, which is cached like any other, so it is not
    // rendered again.
    cache.insert(name, icon);
    return icon;
}

}  // namespace

QIcon ZoltIcon(const QString& name)
{
    return Cached(name);
}

QIcon TreeIcon(int slot)
{
    switch (slot) {
    case tree_icon::kRoot:
        return Cached(QStringLiteral("tree-00-responsavel"));
    case tree_icon::kEmployerIdle:
        return Cached(QStringLiteral("tree-01-empresa"));
    case tree_icon::kWorkerIdle:
        return Cached(QStringLiteral("tree-03-trabalhador"));
    case tree_icon::kEmployerParticipating:
        return Cached(QStringLiteral("tree-09-empresa-participa"));
    case tree_icon::kWorkerParticipating:
        return Cached(QStringLiteral("tree-11-trabalhador-participa"));
    case tree_icon::kChange:
        return Cached(QStringLiteral("tree-16-alteracao"));
    case tree_icon::kWorkerClosed:
        return Cached(QStringLiteral("tree-23-trabalhador-fechado"));
    case tree_icon::kEmployerClosed:
        return Cached(QStringLiteral("tree-24-empresa-fechada"));
    case tree_icon::kWorkerProcessed:
        return Cached(QStringLiteral("tree-25-trabalhador-processado"));
    // Slots without an image of their own get a null icon.
    default:
        return QIcon();
    }
}
