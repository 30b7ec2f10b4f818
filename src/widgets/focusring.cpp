#include "widgets/focusring.h"

#include "widgets/theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace vorpix::ui {

namespace {

double ringLuminance(const QColor &colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The ancestor the ring is laid over: the highest one that does not clip the control
// more than the window or a scroll area's view already does.
QWidget *ringHostFor(QWidget *control)
{
    QWidget *host = control->parentWidget();
    while (host && !host->isWindow()) {
        QWidget *up = host->parentWidget();
        if (!up || qobject_cast<QAbstractScrollArea *>(up))
            break;
        host = up;
    }
    return host;
}

bool wantsRing(const QWidget *w)
{
    if (!w || w->isWindow() || w->property("vxNoFocusRing").toBool())
        return false;
    // The list of a combo box shows the row under the keys itself.
    return !w->window()->inherits("QComboBoxPrivateContainer");
}

} // namespace

// Watches the application's input and focus: who has the focus, and whether the last
// thing the user did was a key or the mouse.
class FocusRingKeeper : public QObject {
public:
    QPointer<FocusRing> ring;
    // The widget that has the focus the ring shows (the field inside a ringed box).
    QPointer<QWidget> focused;
    bool lastInputWasKey = false;

    void showFor(QWidget *control)
    {
        focused = control;
        // The field inside a spin box or an editable combo box rings the whole box.
        while (control->parentWidget() && !control->isWindow() && control->parentWidget()->focusProxy() == control)
            control = control->parentWidget();
        QWidget *host = ringHostFor(control);
        if (!host)
            return;
        if (!ring || ring->parentWidget() != host) {
            if (ring)
                ring->deleteLater();
            ring = new FocusRing(host);
        }
        ring->follow(control);
    }

    void hide()
    {
        if (ring) {
            ring->unwatch();
            ring->m_control = nullptr;
            ring->hide();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            lastInputWasKey = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            lastInputWasKey = false;
            break;
        case QEvent::FocusIn: {
            if (!watched->isWidgetType())
                break;
            auto *widget = static_cast<QWidget *>(watched);
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool byKeys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                || reason == Qt::ShortcutFocusReason
                                || (lastInputWasKey && reason != Qt::MouseFocusReason);
            QPointer<QWidget> control(widget);
            if (!byKeys || !wantsRing(widget)) {
                // A popup taking the keys leaves the control it belongs to ringed.
                if (widget->window()->windowType() != Qt::Popup)
                    hide();
                break;
            }
            // Once the focus has settled: the window may still be laying itself out.
            QTimer::singleShot(0, this, [this, control] {
                if (control && control->hasFocus())
                    showFor(control);
            });
            break;
        }
        case QEvent::FocusOut:
            if (ring && watched == focused && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                hide();
            break;
        default:
            break;
        }
        return false;
    }
};

namespace {

FocusRingKeeper *&keeperSlot()
{
    static FocusRingKeeper *instance = nullptr;
    return instance;
}

} // namespace

void FocusRing::install()
{
    if (keeperSlot() || !qApp)
        return;
    keeperSlot() = new FocusRingKeeper;
    keeperSlot()->setParent(qApp);
    qApp->installEventFilter(keeperSlot());
}

FocusRing *FocusRing::shown()
{
    FocusRingKeeper *k = keeperSlot();
    return k && k->ring && k->ring->isVisible() && k->ring->control() ? k->ring.data() : nullptr;
}

FocusRing::FocusRing(QWidget *host)
    : QWidget(host)
{
    setObjectName(QStringLiteral("VxFocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    subscribeTheme(this, [this] {
        if (m_control) {
            pickColour();
            update();
        }
    });
}

void FocusRing::unwatch()
{
    for (const QPointer<QWidget> &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
}

void FocusRing::follow(QWidget *control)
{
    unwatch();
    m_control = control;
    for (QWidget *w = control; w && w != parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched << w;
    }
    place();
    pickColour();
    update();
}

void FocusRing::place()
{
    QWidget *host = parentWidget();
    if (!m_control || !host || !m_control->isVisibleTo(host)) {
        hide();
        return;
    }
    constexpr int out = kGap + kWidth;
    const QRect box(m_control->mapTo(host, QPoint(0, 0)), m_control->size());
    // Where the window's edge (or the view of a scroll area) leaves no room round the
    // control, the ring runs along that edge, over the control's own.
    const QRect ring = box.adjusted(-out, -out, out, out).intersected(host->rect());
    if (ring.width() <= 2 * kWidth || ring.height() <= 2 * kWidth) {
        hide();
        return;
    }
    setGeometry(ring);
    raise();
    show();
}

void FocusRing::pickColour()
{
    if (!m_control)
        return;
    // What the ring will lie on: the commonest colour of the band round the control, as
    // the window paints it.
    QWidget *window = m_control->window();
    constexpr int out = kGap + kWidth;
    const QRect box(m_control->mapTo(window, QPoint(0, 0)), m_control->size());
    const QRect band = box.adjusted(-out, -out, out, out).intersected(window->rect());
    m_sampling = true;
    const QImage shot = window->grab(band).toImage().convertToFormat(QImage::Format_ARGB32);
    m_sampling = false;
    const qreal dpr = shot.devicePixelRatio();
    const QRect inner(QPoint(qRound((box.x() - band.x()) * dpr), qRound((box.y() - band.y()) * dpr)), box.size() * dpr);
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (!inner.contains(x, y) && qAlpha(p) >= 128)
                ++counts[p | 0xff000000];
        }
    }
    QColor ground = Color::SurfaceBase;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = QColor::fromRgb(it.key());
        }
    }
    // The brand's orange as it reads on that ground: the bright one on dark grounds,
    // the deep one on light grounds, lighter or darker still where it must be.
    const QColor accent = ringLuminance(ground) < 0.18 ? Color::BrandBright : Light::BrandText;
    m_colour = readableOn(accent, ground, 3.0);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    if (m_sampling || !m_control)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(m_colour, kWidth));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0);
    // The control's own rounding, where it says it; a soft corner otherwise.
    const QVariant own = m_control->property("vxFocusRadius");
    const qreal radius = std::min(ring.height() / 2, (own.isValid() ? own.toReal() : 4.0) + kGap + kWidth / 2.0);
    p.drawRoundedRect(ring, radius, radius);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        if (m_control)
            QTimer::singleShot(0, this, [this] { place(); });
        break;
    case QEvent::ParentChange:
        if (m_control && keeperSlot() && keeperSlot()->focused && keeperSlot()->focused->hasFocus()) {
            QPointer<QWidget> control(keeperSlot()->focused);
            QTimer::singleShot(0, keeperSlot(), [control] {
                if (control && keeperSlot())
                    keeperSlot()->showFor(control);
            });
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vorpix::ui
