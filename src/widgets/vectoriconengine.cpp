/*
 * Draws one icon kind at whatever size is asked for, in a colour chosen by the icon mode. Direct
 * painting hands the caller's painter to renderInto_, while both pixmap routes first settle a
 * scale and go through renderPixmap, which prepares a transparent surface for the same routine.
 * There an SVG resource is recoloured if one can be opened, and otherwise a glyph is painted by
 * code. Nothing is cached, and the kind and colours stay as constructed, so a clone needs only
 * those four values.
 */
#include "widgets/vectoriconengine.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <limits>

namespace vorpix {

namespace {

int roundedPixels(double value)
{
    const double r = std::round(value); // half away from zero
    // Clamped before the cast, because converting a double outside int's range is undefined
    // behaviour.
    if (r >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (r <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

} // namespace

VectorIconEngine::VectorIconEngine(IconFactory::Kind kind, const QColor &normal, const QColor &active,
                                   const QColor &disabled)
    : m_kind(kind)
    , m_normalColor(normal)
    , m_activeColor(active)
    , m_disabledColor(disabled)
{
}

VectorIconEngine::~VectorIconEngine() = default;

QColor VectorIconEngine::colorFor(QIcon::Mode mode) const
{
    switch (mode) {
    case QIcon::Active:
        return m_activeColor;
    case QIcon::Disabled:
        return m_disabledColor;
    case QIcon::Normal:
    case QIcon::Selected:
        break;
    }
    return m_normalColor;
}

void VectorIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    if (painter)
        renderInto_(*painter, QRectF(rect), colorFor(mode));
}

QSize VectorIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    return size;
}

QPixmap VectorIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return renderPixmap(size, mode, scale);
}

// The caller owns the returned engine.
QIconEngine *VectorIconEngine::clone() const
{
    return new VectorIconEngine(m_kind, m_normalColor, m_activeColor, m_disabledColor);
}

void VectorIconEngine::virtual_hook(int id, void *data)
{
    if (id == QIconEngine::ScaledPixmapHook && data) {
        auto *arg = static_cast<QIconEngine::ScaledPixmapArgument *>(data);
        const qreal scale = arg->scale > 0 ? arg->scale : 1.0;
        arg->pixmap = renderPixmap(arg->size, arg->mode, scale);
        // Returning here keeps the base class from answering the same request again through
        // pixmap().
        return;
    }
    QIconEngine::virtual_hook(id, data);
}

QPixmap VectorIconEngine::renderPixmap(const QSize &size, QIcon::Mode mode, qreal scale) const
{
    // Size is in logical units: 24x24 at scale 1.25 gives 30x30 pixels, still painted as 24x24. A
    // zero or negative side gives a null pixmap, returned before a painter is opened on it.
    QPixmap pm(roundedPixels(size.width() * scale), roundedPixels(size.height() * scale));
    if (pm.isNull())
        return pm;
    pm.setDevicePixelRatio(scale);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    renderInto_(painter, QRectF(0, 0, size.width(), size.height()), colorFor(mode));
    return pm;
}

void VectorIconEngine::renderInto_(QPainter &painter, const QRectF &rect, const QColor &color) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    const QString path = IconFactory::resourcePath(m_kind);
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray svg = file.readAll();
            // Only the colour word changes; the colour's alpha is dropped on purpose.
            svg.replace("currentColor", color.name().toUtf8());
            QSvgRenderer renderer(svg);
            renderer.render(&painter, rect);
            painter.restore();
            return;
        }
    }

    // Painted glyph: a 24-unit grid anchored at the top-left corner, magnified a
    // little about its centre so painted and file icons look the same size.
    painter.translate(rect.topLeft());
    // The shorter side sets the unit: a 48x32 rect gives 32/24, so the glyph fills the left 32
    // units.
    const qreal unit = std::min(rect.width(), rect.height()) / 24.0;
    painter.scale(unit, unit);
    painter.translate(12, 12);
    // Point 12 stays put while 2 moves to 0.75.
    painter.scale(1.125, 1.125);
    painter.translate(-12, -12);
    IconFactory::drawKind_(painter, m_kind, color);
    painter.restore();
}

} // namespace vorpix
