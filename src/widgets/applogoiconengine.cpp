/*
 * Draws the logo when a picture is requested and shares recent drawings between engines. A paint
 * request is turned into device pixels and goes through pixmap(), which picks a logo size, has
 * render() fetch or draw that square, then scales it and lets the style alter it for other modes.
 * The shared state is a short-lived picture table and a count of live AppLogoOneSize objects,
 * which narrows the sizes offered but not the size drawn.
 */
#include "widgets/applogoiconengine.h"

#include "widgets/iconfactory.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace vorpix {

AppLogoIconEngine::AppLogoIconEngine(const QColor &dot, bool colourWhenDisabled)
    : m_dot(dot)
    , m_colourWhenDisabled(colourWhenDisabled)
{
}

int AppLogoIconEngine::sourceSize(const QSize &size)
{
    // Negative sides count as zero, and the product is 64-bit so that large sides cannot overflow
    // an int.
    const qint64 wanted = qint64(std::max(size.width(), 0)) * std::max(size.height(), 0);
    const QList<int> sizes = IconFactory::appLogoSizes();
    // The first match is the smallest only while appLogoSizes() is in ascending order. Area
    // decides, not the sides: a 40 × 20 request (800) is covered by 32 (1024).
    for (int n : sizes) {
        if (qint64(n) * n >= wanted)
            return n;
    }
    return sizes.last();
}

namespace {

// The pictures drawn in the last moments. A new window takes the logo at all eight
// sizes for its window icon (about 2 ms to draw), and a capture opens several (the
// overlay, its menus, the toast after it): they share one drawing, and the pictures
// go two seconds after the first of them was drawn.
constexpr int kRecentLogoMs = 2000;
// The one size offered while an AppLogoOneSize lives.
constexpr int kOneLogoSize = 32;
// A count rather than a flag, so nested scopes keep the single size until the last one ends.
int g_oneSizeScopes = 0;

struct RecentLogos {
    QHash<quint64, QPixmap> pictures;
    bool clearing = false;
};

RecentLogos &recentLogos()
{
    static RecentLogos recent;
    return recent;
}

QPixmap recentLogo(quint64 key)
{
    return recentLogos().pictures.value(key);
}

void keepRecentLogo(quint64 key, const QPixmap &picture)
{
    RecentLogos &recent = recentLogos();
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application neither the timer nor the exit routine could empty the table, so
    // nothing is kept.
    if (!app)
        return;
    recent.pictures.insert(key, picture);
    // One timer serves the whole batch: a picture added 1.5 s after the first stays only about 0.5
    // s.
    if (recent.clearing)
        return;
    // Registered once per process. Pixmaps must go before the GUI application does, and the static
    // table outlives it.
    static const bool dropAtExit = [] {
        qAddPostRoutine([] { recentLogos().pictures.clear(); });
        return true;
    }();
    Q_UNUSED(dropAtExit);
    recent.clearing = true;
    QTimer::singleShot(kRecentLogoMs, app, [] {
        recentLogos().pictures.clear();
        recentLogos().clearing = false;
    });
}

} // namespace

QPixmap AppLogoIconEngine::render(int n) const
{
    // The dot's colour fills the upper 32 bits and the size the lower, so engines with the same
    // dot share a picture.
    const quint64 key = (quint64(m_dot.isValid() ? m_dot.rgba() : 0) << 32) | quint32(n);
    if (QPixmap kept = recentLogo(key); !kept.isNull())
        return kept;
    QPixmap pm = IconFactory::renderAppLogoPhysical_(n);
    if (pm.isNull())
        return pm;
    if (m_dot.isValid()) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        // At n = 32 the margin is 1.6 and the dot 12.8 wide: the white disc spans 16 to 32 and the
        // dot 17.6 to 30.4, leaving a 1.6 pixel ring.
        const qreal d = std::max(1.0, 0.05 * n);
        const qreal c = 0.4 * n;
        p.setBrush(QColor(0xFF, 0xFF, 0xFF));
        p.drawEllipse(QRectF(n - 2 * d - c, n - 2 * d - c, c + 2 * d, c + 2 * d));
        p.setBrush(m_dot);
        p.drawEllipse(QRectF(n - d - c, n - d - c, c, c));
    }
    keepRecentLogo(key, pm);
    return pm;
}

bool AppLogoIconEngine::drawsMode(QIcon::Mode mode) const
{
    return mode == QIcon::Normal || (mode == QIcon::Disabled && m_colourWhenDisabled);
}

QSize AppLogoIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const int n = sourceSize(size);
    QSize actual(n, n);
    // The square only ever shrinks: 32 × 32 for a 40 × 20 request becomes 20 × 20, while a request
    // beyond the largest size gets that size unenlarged.
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QPixmap AppLogoIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pm = render(sourceSize(size));
    const QSize actual = actualSize(size, mode, state);
    if (pm.isNull() || actual.isEmpty())
        return {};
    if (pm.size() != actual)
        pm = pm.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Other modes look as the style makes them from the normal picture.
    if (!drawsMode(mode) && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // Styles exist only under a QApplication; with a plain QGuiApplication, or when the style
        // returns nothing, the normal picture stands.
        QStyleOption option(0);
        option.palette = QGuiApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        if (!generated.isNull())
            pm = generated;
    }
    return pm;
}

void AppLogoIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    if (!painter)
        return;
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    // A 16 × 16 rectangle at ratio 2 requests 32 × 32 pixels, which are drawn back into the
    // logical rectangle at full sharpness.
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QList<QSize> AppLogoIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    QList<QSize> sizes;
    if (state != QIcon::Off || !drawsMode(mode))
        return sizes;
    if (g_oneSizeScopes > 0)
        return {QSize(kOneLogoSize, kOneLogoSize)};
    for (int n : IconFactory::appLogoSizes())
        sizes.append(QSize(n, n));
    return sizes;
}

QIconEngine *AppLogoIconEngine::clone() const
{
    return new AppLogoIconEngine(m_dot, m_colourWhenDisabled);
}

QString AppLogoIconEngine::key() const
{
    return QStringLiteral("VorpixAppLogo");
}

AppLogoOneSize::AppLogoOneSize()
{
    ++g_oneSizeScopes;
}

AppLogoOneSize::~AppLogoOneSize()
{
    --g_oneSizeScopes;
}

} // namespace vorpix
