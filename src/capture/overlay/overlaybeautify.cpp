// Export styling on the region overlay: rounded corners, a border and a soft shadow,
// previewed on the selection and applied to every image the overlay produces.
#include "capture/overlay/captureoverlay.h"

#include "annotate/floatingtoolbar.h"
#include "base/logger.h"
#include "capture/overlay/aspectsel.h"
#include "platform/largeimage.h"
#include "widgets/colorpickerdialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace vorpix {

namespace {

// The drop shadow: K nested rounded rectangles of one translucent black, each one
// pixel smaller on every side than the one before and placed 4 pixels low, with the
// image on top. Their straight edges lie on whole pixels, so away from the corners a
// pixel's colour depends only on how many rectangles cover it: those pixels come from
// a table of the colour after n layers, and only the squares where the corner arcs run
// are painted layer by layer. The result is the same, pixel for pixel, as painting
// every layer over the whole canvas, in a fraction of the time on large selections.
struct ShadowGeometry {
    // W and H are the image's size in physical pixels, e its corner radius, 0 for square corners.
    // The image sits at (L, L) and the canvas is margin larger each way, so margin must be 2 * L
    // to centre it. The shadow reaches K pixels out and 4 further down, which fits while K + 4 <=
    // L: the smallest set in applyBeautify, L = 16 and K = 8, needs 12 of the 16.
    int W, H, e, L, K, margin, alpha;
};

// Fills the canvas in three passes whose order matters: table colours as if the layers had square
// corners, then the corner squares over them, then the image. Returns a null image when the canvas
// cannot be allocated, and applyBeautify then keeps the picture without a shadow. The pixmap must
// come with a device pixel ratio of 1, or drawPixmap would scale it.
QImage drawShadowCanvas(const QPixmap &image, const ShadowGeometry &g)
{
    // Every pixel is written below: outside the rings transparent, inside from the table.
    // A large canvas gets a mapping of its own and its rows are written on the worker
    // threads, so the first touch of its pages is shared among the cores.
    QImage canvas = platform::newLargeImage(QSize(g.W + g.margin, g.H + g.margin), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    const auto prepare = [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, g.alpha));
    };
    const auto drawLayer = [&](QPainter &p, int k) {
        // i is the layer's inset from the left canvas edge, and the radius shrinks as i grows, so
        // the arcs at one corner share a centre. With L = 16, K = 8 and e = 10, layer 0 starts at
        // x = 8 with radius 18 and layer 7 at x = 15 with radius 11; both arcs end at x = 26.
        const int i = g.L - g.K + k;
        const double radius = g.e + g.L - i;
        p.drawRoundedRect(QRectF(i, i + 4, g.W + 2 * g.K - 2 * k, g.H + 2 * g.K - 2 * k), radius, radius);
    };

    // The colour of a fully covered pixel after n layers, blended as the canvas blends it.
    std::vector<QRgb> afterLayers(size_t(g.K) + 1);
    {
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        afterLayers[0] = *reinterpret_cast<const QRgb *>(probe.constScanLine(0));
        QPainter p(&probe);
        prepare(p);
        // Each blend rounds to 8 bits per channel, so the table is filled by really blending n
        // times and not by a formula. The rectangle reaches well past the single pixel, which is
        // therefore fully covered. The painter is ended before the pixel is read, and begin resets
        // its state, hence the second prepare.
        for (int n = 1; n <= g.K; ++n) {
            p.drawRoundedRect(QRectF(-4, -4, 9, 9), 1, 1);
            p.end();
            afterLayers[size_t(n)] = *reinterpret_cast<const QRgb *>(probe.constScanLine(0));
            p.begin(&probe);
            prepare(p);
        }
    }

    // Rectangle k spans x in [L-K+k, L+K+W-k) and y in [L-K+k+4, L+K+H+4-k).
    const int x0 = g.L - g.K, x1 = g.L + g.K + g.W - 1;
    // Both ends are inclusive. For a 100 x 100 image with L = 16 and K = 8, x runs from 8 to 123
    // and y from 12 to 127.
    const int y0 = g.L - g.K + 4, y1 = g.L + g.K + g.H + 3;
    // depth is the distance to the nearest edge of the outermost rectangle. At depth 0 one layer
    // covers the pixel, from depth K - 1 inwards all K do, and the clamp holds the index there.
    const auto colourAt = [&](int depth) { return afterLayers[size_t(std::clamp(depth + 1, 0, g.K))]; };
    const int from = std::max(0, x0), to = std::min(canvas.width() - 1, x1);
    const int width = canvas.width();
    // Taken once, before the bands run: bits() may detach the image, which must not happen from
    // several threads. The stride is 64-bit, so stride * y does not overflow an int on a large
    // canvas.
    uchar *const bits = canvas.bits();
    const qsizetype stride = canvas.bytesPerLine();
    platform::forRowBands(canvas.height(), qint64(width) * canvas.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            auto *row = reinterpret_cast<QRgb *>(bits + stride * y);
            if (y < y0 || y > y1 || from > to) {
                std::fill(row, row + width, afterLayers[0]);
                continue;
            }
            std::fill(row, row + from, afterLayers[0]);
            std::fill(row + to + 1, row + width, afterLayers[0]);
            // The layer count follows the smaller of the row's and the column's depth. In the 100
            // x 100 example, row y = 14 has depth 2: x = 8 and 9 get one and two layers, x = 10 to
            // 121 get three, and the right end mirrors the left.
            const int yDepth = std::min(y - y0, y1 - y);
            // Left ramp, a run as deep as the row, right ramp.
            const int runFrom = std::max(from, x0 + yDepth), runTo = std::min(to, x1 - yDepth);
            for (int x = from; x <= to && x < runFrom; ++x)
                row[x] = colourAt(x - x0);
            if (runFrom <= runTo)
                std::fill(row + runFrom, row + runTo + 1, colourAt(yDepth));
            // When the rectangle is narrower than the row is deep, the run is empty and the left
            // ramp can go past the middle. This loop then starts at runTo + 1 and overwrites those
            // pixels, with min picking the nearer side.
            for (int x = std::max(runTo + 1, from); x <= to; ++x)
                row[x] = colourAt(std::min(x1 - x, x - x0));
        }
    });

    // The corner squares hold every arc of every layer (radius e + K - k at the corner of
    // rectangle k), with a pixel of margin. Each is painted on its own small image, so
    // the painter rasterises only its rows, and copied in.
    const int c = g.K + g.e + 2;
    const QRect squares[] = {QRect(x0 - 1, y0 - 1, c, c), QRect(x1 - c + 2, y0 - 1, c, c),
                             QRect(x0 - 1, y1 - c + 2, c, c), QRect(x1 - c + 2, y1 - c + 2, c, c)};
    // On a small image the squares overlap. The region turns them into rectangles that do not, so
    // no pixel is painted twice, and the clip to the canvas keeps the memcpy below inside its
    // rows.
    QRegion corners;
    for (const QRect &r : squares)
        corners += r & canvas.rect();
    for (const QRect &r : corners) {
        QImage part(r.size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::transparent);
        QPainter p(&part);
        prepare(p);
        // drawLayer works in canvas coordinates, so the painter is shifted to bring this square to
        // the small image's origin.
        p.translate(-r.topLeft());
        for (int k = 0; k < g.K; ++k)
            drawLayer(p, k);
        p.end();
        // Rows are copied, not blended, so the transparent pixels outside the arcs replace the
        // square-cornered colours the table left there. Both images use the same 4-byte format.
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(canvas.scanLine(r.top() + y) + size_t(r.left()) * 4, part.constScanLine(y),
                        size_t(r.width()) * 4);
    }
    QPainter p(&canvas);
    p.drawPixmap(g.L, g.L, image);
    p.end();
    return canvas;
}

enum BeautifyIcon { IconRounded = 0, IconBorder = 1, IconShadow = 2 };

// The #names match the object names set in sliderRow and buildBeautifyBar; a name changed on one
// side only loses its styling without an error.
const char kBeautifyQss[] =
    "QWidget#BeautifyBar{background-color:rgba(30,30,32,242);border-radius:10px;}"
    "QLabel#BeautifyTitle{color:#BBBBBB;font-size:12px;font-weight:600;padding:2px 4px;}"
    "QLabel{color:#AAAAAA;font-size:11px;}"
    "QToolButton#FxToggle{background-color:#2D2D30;color:#DDDDDD;border:none;border-radius:8px;font-size:13px;"
    "padding:0 12px 0 8px;text-align:left;}"
    "QToolButton#FxToggle:hover{background-color:#3E3E42;}"
    "QToolButton#FxToggle:checked{background-color:#FF9F45;color:#1A1611;}"
    "QWidget#FxCtl{background:transparent;}"
    "QSlider::groove:horizontal{background:#3E3E42;height:4px;border-radius:2px;}"
    "QSlider::handle:horizontal{background:#FF9F45;width:12px;margin:-5px 0;border-radius:6px;}"
    "QSlider::sub-page:horizontal{background:#FF9F45;border-radius:2px;}"
    "QPushButton#ColorSwatch{border:1px solid #5A5A5A;border-radius:4px;}";

// Takes percent of the shorter side, at most half of it and at least 2: 300 x 200 at 12 gives 24,
// while 30 x 10 at 5 gives 0 and is raised to 2. The minimum is applied last, so it also wins over
// the half-side cap on sides under 4 pixels. Only an empty size gives 0, which lets applyBeautify
// read a radius above 0 as rounded.
int radiusRule(int w, int h, int percent)
{
    if (w <= 0 || h <= 0)
        return 0;
    const int s = std::min(w, h);
    int r = s * percent / 100;
    r = std::min(r, s / 2);
    return std::max(r, 2);
}

QIcon beautifyIcon(BeautifyIcon kind)
{
    // The pixmap gets 22 * dpr pixels a side, 33 at a ratio of 1.5. Its ratio is set before the
    // painter opens, so the shapes below are drawn in a 22 x 22 grid at any scale.
    const double dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const int side = int(std::lround(22 * dpr));
    QPixmap pm(side, side);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(0xDD, 0xDD, 0xDD);
    switch (kind) {
    case IconRounded:
        p.setPen(QPen(ink, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 3, 16, 16), 6, 6);
        break;
    case IconBorder: {
        QColor fill = ink;
        fill.setAlpha(40);
        p.setPen(QPen(ink, 3.0));
        p.setBrush(fill);
        p.drawRect(QRectF(4, 4, 14, 14));
        break;
    }
    case IconShadow:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(QRectF(7, 7, 13, 13), 2, 2);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(3, 3, 13, 13), 2, 2);
        break;
    }
    return QIcon(pm);
}

// A sheet set on the button itself takes precedence over the bar's, so this one has to repeat the
// border and radius. The inner arg calls build rgba(0,0,0,0.149) for the frame; name() yields
// #rrggbb without alpha.
QString swatchQss(const QColor &c)
{
    return QStringLiteral("QPushButton#ColorSwatch{background:%1;border:1px solid %2;border-radius:4px;}")
        .arg(c.name(), QStringLiteral("rgba(%1,%2,%3,%4)").arg(0).arg(0).arg(0).arg(0.149, 0, 'f', 3));
}

QWidget *sliderRow(QWidget *bar, const QString &caption, int min, int max, int value, std::function<void(int)> onChange)
{
    auto *row = new QWidget(bar);
    row->setObjectName(QStringLiteral("FxCtl"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 4, 0);
    layout->setSpacing(6);
    auto *label = new QLabel(caption, row);
    layout->addWidget(label);
    auto *slider = new QSlider(Qt::Horizontal, row);
    slider->setRange(min, max);
    // The range has to come first, since a new slider stops at 99 and would clamp a value of 100.
    // onChange is connected further down, so this initial value does not trigger it.
    slider->setValue(value);
    slider->setFixedWidth(78);
    // Reached by Tab from the tool bar; the arrows move it. A click leaves the keys with the picture.
    slider->setFocusPolicy(Qt::TabFocus);
    label->setBuddy(slider);
    QObject::connect(slider, &QSlider::valueChanged, row, std::move(onChange));
    layout->addWidget(slider);
    row->hide();
    return row;
}

} // namespace

// Works on the rectangle's own units. As the radius is a percentage, preview and export agree: a
// 200 px side at 10 percent gives 20 here, and its 400 physical pixels at ratio 2 give 40 in
// applyBeautify, the same arc on screen.
int CaptureOverlay::beautifyRadiusPx(const QRect &r) const
{
    return r.isEmpty() ? 0 : radiusRule(r.width(), r.height(), m_beautify.radiusPercent);
}

// Applies rounding, border and shadow in that order: the border follows the rounded edge and the
// shadow surrounds the finished picture. All of it is computed in physical pixels. With the shadow
// the result is larger than the input by the canvas margin, so callers cannot take its size for
// that of the selection.
QPixmap CaptureOverlay::applyBeautify(const QPixmap &pixmap) const
{
    if (pixmap.isNull() || !(m_beautify.rounded || m_beautify.border || m_beautify.shadow))
        return pixmap;
    const double d = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    QPixmap image = pixmap;
    // With a ratio of 1 the painters below address physical pixels. The change is made on a copy
    // and leaves the caller's pixmap alone; the ratio is put back at the end.
    image.setDevicePixelRatio(1.0);
    const int W = image.width();
    const int H = image.height();
    const int s = std::min(W, H);

    int e = 0;
    if (m_beautify.rounded) {
        e = radiusRule(W, H, m_beautify.radiusPercent);
        // Painted into a new transparent pixmap because the source may have no alpha channel to
        // cut the corners from.
        QPixmap rounded(W, H);
        rounded.fill(Qt::transparent);
        QPainter p(&rounded);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, W, H), e, e);
        p.setClipPath(clip);
        p.drawPixmap(0, 0, image);
        p.end();
        image = rounded;
    }
    if (m_beautify.border) {
        // borderWidth is in logical pixels: 3 at a ratio of 1.5 is 4.5 and becomes 5. At least one
        // pixel remains.
        const int b = std::max(1, aspectsel::roundAway(m_beautify.borderWidth * d));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(m_beautify.borderColor, b, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path moves in by half the width. For W = 100 and b
        // = 4 it runs from 2 to 98 and the stroke covers 0 to 4 and 96 to 100, none of it cut off.
        const QRectF r(b / 2.0, b / 2.0, W - b, H - b);
        if (e > 0)
            p.drawRoundedRect(r, e, e);
        else
            p.drawRect(r);
    }
    const int f = m_beautify.shadowStrength;
    if (m_beautify.shadow && f > 0) {
        // The reach grows with the shorter side and the strength. s = 900 and f = 50 give 75 + 12
        // = 87, so L = 87, K = 43 and margin = 174. s = 300 and f = 5 give 14, which is not above
        // 16, so the fixed small set stays.
        const int g = s * f / 600 + 12;
        int L = 16;
        int K = 8;
        int margin = 32;
        if (g > 16) {
            L = g;
            K = g / 2;
            margin = 2 * g;
        }
        // The opacity of one layer, not of the whole shadow: strength 50 gives 4, 100 gives 8, and
        // anything below 48 stays at 3. Where layers overlap it adds up.
        const int alpha = f > 155 ? 12 : std::max(3, f / 12);
        QImage canvas = drawShadowCanvas(image, {W, H, e, L, K, margin, alpha});
        if (canvas.isNull())
            qCWarning(vpCapture) << "Export styling · no memory for the shadow canvas · kept without shadow" << W << "x" << H;
        else
            image = QPixmap::fromImage(std::move(canvas));
    }
    image.setDevicePixelRatio(d);
    return image;
}

// buildBeautifyBar takes its initial control states from m_beautify, so options set before the bar
// is first opened show up in it.
void CaptureOverlay::setBeautifyOptions(const BeautifyOptions &options)
{
    m_beautify = options;
    update();
}

// The handle sits where the top-left arc meets the top edge. Both corner points are inclusive,
// which makes it 14 x 14: a selection at (100, 50) with radius 24 gives x 117 to 130 and y 43 to
// 56. It is empty while rounding is off.
QRect CaptureOverlay::roundedHandleRect() const
{
    if (m_selection.isEmpty() || !m_beautify.rounded)
        return {};
    const int r = beautifyRadiusPx(m_selection);
    const int a = m_selection.left() + r;
    return QRect(QPoint(a - 7, m_selection.top() - 7), QPoint(a + 6, m_selection.top() + 6));
}

// Paints in widget coordinates with logical sizes, where applyBeautify uses physical ones. The
// shadow is not drawn here, so having it on alone returns early.
void CaptureOverlay::drawBeautifyPreview(QPainter &painter) const
{
    if (m_selection.isEmpty() || !(m_beautify.rounded || m_beautify.border))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int r = beautifyRadiusPx(m_selection);
    const QRectF sel(m_selection);
    if (m_beautify.rounded) {
        // The selection minus its rounded shape leaves the four corner tips. They are darkened to
        // mark what the export will make transparent.
        QPainterPath outside;
        outside.addRect(sel);
        QPainterPath inner;
        inner.addRoundedRect(sel, r, r);
        painter.fillPath(outside.subtracted(inner), QColor(0, 0, 0, 150));
    }
    if (m_beautify.border) {
        const int w = std::max(1, m_beautify.borderWidth);
        painter.setPen(QPen(m_beautify.borderColor, w, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        const QRectF inset = sel.adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
        if (m_beautify.rounded)
            painter.drawRoundedRect(inset, r, r);
        else
            painter.drawRect(inset);
    }
    // Drawn last so that the border does not cover the handle.
    if (m_beautify.rounded) {
        painter.setPen(QPen(Qt::white, 2.0));
        painter.setBrush(kAccentColor);
        painter.drawEllipse(roundedHandleRect());
    }
    painter.restore();
}

// Creates the bar once, on first need, and leaves it hidden; positionBeautifyBar decides when it
// shows. Each control writes straight into m_beautify and asks for a repaint, so preview and
// export use the new value at once.
void CaptureOverlay::buildBeautifyBar()
{
    if (m_beautifyBar)
        return;
    m_beautifyBar = new QWidget(this);
    m_beautifyBar->setObjectName(QStringLiteral("BeautifyBar"));
    m_beautifyBar->setAttribute(Qt::WA_StyledBackground, true);
    m_beautifyBar->setStyleSheet(QString::fromLatin1(kBeautifyQss));
    auto *layout = new QVBoxLayout(m_beautifyBar);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    auto *title = new QLabel(tr("出图美化"), m_beautifyBar);
    title->setObjectName(QStringLiteral("BeautifyTitle"));
    layout->addWidget(title);

    // option points into m_beautify. The pointer stays good because setBeautifyOptions assigns
    // into that member and does not replace it, and the connection ends with the overlay.
    auto toggle = [this, layout](const QString &caption, BeautifyIcon icon, bool *option) {
        auto *button = new QToolButton(m_beautifyBar);
        button->setObjectName(QStringLiteral("FxToggle"));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(QStringLiteral("  ") + caption);
        // As wide as its caption needs (118 px at least, see positionBeautifyBar).
        button->setFixedHeight(36);
        button->setMinimumWidth(118);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        button->setIconSize(QSize(22, 22));
        button->setIcon(beautifyIcon(icon));
        // Set before toggled is connected. Otherwise an option that starts on would call
        // refreshBeautifyControls during the build, when the slider rows it uses do not exist yet,
        // and would show a toast.
        button->setChecked(*option);
        connect(button, &QToolButton::toggled, this, [this, caption, option](bool on) {
            *option = on;
            refreshBeautifyControls();
            showHudToast(QStringLiteral("%1 %2").arg(caption, on ? tr("已开启") : tr("已关闭")));
            update();
        });
        layout->addWidget(button);
    };

    toggle(tr("圆角"), IconRounded, &m_beautify.rounded);
    m_radiusRow = sliderRow(m_beautifyBar, tr("半径"), 2, 40, m_beautify.radiusPercent, [this](int v) {
        m_beautify.radiusPercent = v;
        update();
    });
    layout->addWidget(m_radiusRow);

    toggle(tr("边框"), IconBorder, &m_beautify.border);
    m_borderRow = new QWidget(m_beautifyBar);
    m_borderRow->setObjectName(QStringLiteral("FxCtl"));
    auto *borderLayout = new QHBoxLayout(m_borderRow);
    borderLayout->setContentsMargins(8, 0, 4, 0);
    borderLayout->setSpacing(6);
    auto *swatchLabel = new QLabel(tr("颜色"), m_borderRow);
    borderLayout->addWidget(swatchLabel);
    m_borderSwatch = new QPushButton(m_borderRow);
    m_borderSwatch->setObjectName(QStringLiteral("ColorSwatch"));
    m_borderSwatch->setFixedSize(22, 18);
    m_borderSwatch->setCursor(Qt::PointingHandCursor);
    m_borderSwatch->setFocusPolicy(Qt::TabFocus);
    m_borderSwatch->setToolTip(tr("边框颜色"));
    m_borderSwatch->setProperty("colourSwatch", true);
    swatchLabel->setBuddy(m_borderSwatch);
    m_borderSwatch->setStyleSheet(swatchQss(m_beautify.borderColor));
    connect(m_borderSwatch, &QPushButton::clicked, this, [this] {
        // The grab is released so that the dialog can receive keys. It is taken back before the
        // validity check, so a cancelled pick, which keeps the old colour, restores it too.
        pauseKeyboardGrab();
        const QColor c = ColorPickerDialog::pick(m_beautify.borderColor, this, tr("选择边框颜色"), false);
        resumeKeyboardGrab();
        if (!c.isValid())
            return;
        m_beautify.borderColor = c;
        m_borderSwatch->setStyleSheet(swatchQss(c));
        update();
    });
    borderLayout->addWidget(m_borderSwatch);
    auto *borderSlider = new QSlider(Qt::Horizontal, m_borderRow);
    borderSlider->setRange(1, 16);
    borderSlider->setValue(m_beautify.borderWidth);
    borderSlider->setFixedWidth(50);
    borderSlider->setFocusPolicy(Qt::TabFocus);
    borderSlider->setToolTip(tr("边框宽度"));
    connect(borderSlider, &QSlider::valueChanged, this, [this](int v) {
        m_beautify.borderWidth = v;
        update();
    });
    borderLayout->addWidget(borderSlider);
    m_borderRow->hide();
    layout->addWidget(m_borderRow);

    toggle(tr("阴影"), IconShadow, &m_beautify.shadow);
    m_strengthRow = sliderRow(m_beautifyBar, tr("强度"), 0, 100, m_beautify.shadowStrength, [this](int v) {
        m_beautify.shadowStrength = v;
        update();
    });
    layout->addWidget(m_strengthRow);

    m_beautifyBar->adjustSize();
    m_beautifyBar->hide();
}

// Shows the slider row of each option that is on. That changes the bar's height, so its place is
// worked out again.
void CaptureOverlay::refreshBeautifyControls()
{
    if (!m_beautifyBar)
        return;
    m_radiusRow->setVisible(m_beautify.rounded);
    m_borderRow->setVisible(m_beautify.border);
    m_strengthRow->setVisible(m_beautify.shadow);
    m_beautifyBar->adjustSize();
    positionBeautifyBar();
}

// The flag has to be stored first, because positionBeautifyBar reads it and would hide the bar on
// the old value.
void CaptureOverlay::setBeautifyBarOpen(bool open)
{
    m_beautifyBarOpen = open;
    m_toolbar->setStylingOpen(open);
    if (open)
        positionBeautifyBar();
    else if (m_beautifyBar)
        m_beautifyBar->hide();
}

// Decides afresh on each call whether the bar shows and where. It is hidden in picker mode, while
// closed, with an empty selection, and when no free place is found; the open flag stays, so a
// later call can bring it back.
void CaptureOverlay::positionBeautifyBar()
{
    // The bar shows when the user opens it from the tool bar, not with every selection.
    if (m_pickerMode || !m_beautifyBarOpen) {
        if (m_beautifyBar)
            m_beautifyBar->hide();
        return;
    }
    buildBeautifyBar();
    if (m_selection.isEmpty()) {
        m_beautifyBar->hide();
        return;
    }
    // A hidden bar's layout keeps the widths its captions had before the style sheet's
    // font reached them: each toggle asks for its caption's width itself.
    for (QToolButton *toggle : m_beautifyBar->findChildren<QToolButton *>(QStringLiteral("FxToggle")))
        toggle->setMinimumWidth(std::max(118, toggle->sizeHint().width()));
    // Must follow the new minimum widths and precede beautifyBarPlace, which works with the bar's
    // final size.
    m_beautifyBar->adjustSize();
    QList<QRect> avoid;
    // isVisibleTo asks whether the tool bar would show with the overlay, so it counts even before
    // the overlay itself is on screen.
    if (m_toolbar->isVisibleTo(this))
        avoid << m_toolbar->geometry();
    avoid << selectionLabelRect();
    const std::optional<QPoint> at = beautifyBarPlace(m_selection, m_beautifyBar->size(), rect(), avoid);
    if (!at) {
        m_beautifyBar->hide();
        return;
    }
    m_beautifyBar->move(*at);
    m_beautifyBar->raise();
    m_beautifyBar->show();
}

// Lists positions in order of preference and returns the first that lies 4 pixels inside bounds
// and touches none of the avoid rectangles, or nothing if all fail. It uses only its arguments, so
// the caller has to act on the answer.
std::optional<QPoint> CaptureOverlay::beautifyBarPlace(const QRect &selection, const QSize &size, const QRect &bounds,
                                                       const QList<QRect> &avoid)
{
    constexpr int kGap = 8;
    constexpr int kEdge = 4;
    const int w = size.width();
    const int h = size.height();
    // Keeps the bar within the edge margin: with bounds 1080 high and h = 200 the largest y is
    // 876, so the bar ends on row 1075. A bar taller than the bounds gets the top margin here and
    // is turned down by the contains check.
    const int midY = (selection.top() + selection.bottom()) / 2 - h / 2;
    const int clampedY = std::max(bounds.top() + kEdge, std::min(midY, bounds.bottom() - h - kEdge + 1));
    // Beside the selection at its middle, or level with the top or bottom of what is
    // in the way; then above or below it; then inside it at its right edge.
    QList<int> ys{clampedY};
    // Leaves 8 free rows on either side of the obstacle. For one on rows 300 to 339 and h = 200,
    // the bar starts at 92 and ends at 291, or starts at 348.
    for (const QRect &a : avoid)
        ys << a.top() - kGap - h << a.bottom() + kGap + 1;
    QList<QPoint> candidates;
    for (const int x : {selection.right() + kGap, selection.left() - kGap - w}) {
        for (const int y : std::as_const(ys))
            candidates << QPoint(x, y);
    }
    candidates << QPoint(selection.right() - w + 1, selection.top() - kGap - h)
               << QPoint(selection.right() - w + 1, selection.bottom() + kGap) << QPoint(selection.left(), selection.top() - kGap - h)
               << QPoint(selection.left(), selection.bottom() + kGap);
    // The last resort, as it covers part of the picture; a selection that fills the screen leaves
    // nothing else.
    for (const int y : std::as_const(ys))
        candidates << QPoint(selection.right() - w - kGap, y);
    const QRect inside = bounds.adjusted(kEdge, kEdge, -kEdge, -kEdge);
    for (const QPoint &p : std::as_const(candidates)) {
        const QRect r(p, size);
        if (!inside.contains(r))
            continue;
        if (std::none_of(avoid.begin(), avoid.end(), [&](const QRect &a) { return a.intersects(r); }))
            return p;
    }
    return std::nullopt;
}

// Leaves m_beautifyBarOpen alone, so the next positionBeautifyBar can show the bar again.
void CaptureOverlay::hideBars()
{
    if (m_beautifyBar)
        m_beautifyBar->hide();
}

} // namespace vorpix
