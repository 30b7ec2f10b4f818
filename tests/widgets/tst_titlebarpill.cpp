/*
 * Drives a title bar pill through its setters and through hover events, then checks both the
 * numbers it reports and the pixels it paints. The pills are never shown: render() paints one into
 * a transparent image and hover() sends the events directly, so no real pointer is needed. SpyPill
 * adds a record of the hover notices. The progress test steps animations by hand, while the
 * breathing test waits in real time.
 */
#include "widgets/titlebarpill.h"
#include "widgettest.h"

#include <QEnterEvent>
#include <QVariantAnimation>

#include <cmath>

using namespace vorpix;
using namespace vorpix::ui;

namespace {

class SpyPill : public TitlebarPill {
public:
    using TitlebarPill::TitlebarPill;
    QList<bool> hoverCalls;
    // Notes what isHovered() says inside the notice, which shows that the state is changed before
    // onHoverChanged() runs.
    bool hoveredAtCall = false;

protected:
    void onHoverChanged(bool hovered) override
    {
        hoverCalls << hovered;
        hoveredAtCall = isHovered();
    }
};

QImage render(TitlebarPill &pill)
{
    QImage image(pill.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's background out, so the alpha
    // read from the image comes from the pill's own painting. The pill needs a size beforehand,
    // since the image takes it over.
    pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void hover(QWidget &w, bool on)
{
    if (on) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // sendEvent() delivers before it returns, so the event can live on the stack and its
        // effect can be checked at once.
        QCoreApplication::sendEvent(&w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&w, &leave);
    }
}

} // namespace

class TestTitlebarPill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { test::useTheme(false); }

    void progressJumpsThenAnimates()
    {
        // Animation time moves here by advanceBy() alone, so exact positions can be compared
        // without waiting.
        test::ManualAnimationClock clock;
        TitlebarPill pill;
        pill.resize(120, 24);
        QCOMPARE(pill.height(), 24);
        pill.setAccent(QColor(0x35, 0x61, 0x8E), false);
        // The first fill after None is shown without animation. Only a later change of the target
        // runs from the old value to the new.
        pill.setProgressFill(TitlebarPill::Fill::Active, 0.3);
        QCOMPARE(pill.shownFraction(), 0.3); // at once
        QVERIFY(pill.isShineRunning());

        pill.setProgressFill(TitlebarPill::Fill::Active, 0.5);
        QCOMPARE(pill.shownFraction(), 0.3);
        QCOMPARE(pill.targetFraction(), 0.5);
        QVariantAnimation *fill = nullptr;
        // The pill can own more than one animation, such as the running shine, so the fill is
        // picked by its length of 600 ms.
        for (auto *animation : pill.findChildren<QVariantAnimation *>())
            if (animation->duration() == 600)
                fill = animation;
        QVERIFY(fill);
        QCOMPARE(fill->easingCurve().type(), QEasingCurve::OutCubic);
        clock.advanceBy(100);
        QCOMPARE(fill->currentTime(), 100);
        pill.setProgressFill(TitlebarPill::Fill::Active, 0.5); // the same target: not restarted
        QCOMPARE(fill->currentTime(), 100);
        // After 100 of 600 ms the OutCubic curve is at 1 - (5/6)³ = 0.42, so about 0.3 + 0.2 ×
        // 0.42 = 0.38 is shown.
        QVERIFY(pill.shownFraction() > 0.3 && pill.shownFraction() < 0.5);
        // 100 + 500 ms reaches the full 600. Had the repeated call restarted the animation, it
        // would still be short of 0.5.
        clock.advanceBy(500);
        QCOMPARE(pill.shownFraction(), 0.5);

        // None disregards the fraction passed with it: the fill drops to 0 at once and the shine
        // stops.
        pill.setProgressFill(TitlebarPill::Fill::None, 0.9);
        QCOMPARE(pill.shownFraction(), 0.0);
        QVERIFY(!pill.isShineRunning());
    }

    void pausedAndClamped()
    {
        TitlebarPill pill;
        pill.resize(100, 24);
        pill.setAccent(QColor(0x35, 0x61, 0x8E), false);
        // A fraction above 1 is cut to 1, and a paused fill has no shine.
        pill.setProgressFill(TitlebarPill::Fill::Paused, 1.7);
        QCOMPARE(pill.shownFraction(), 1.0);
        QVERIFY(!pill.isShineRunning());
        // A paused fill is the grey secondary text colour at alpha 56 over the track.
        const QColor inside = render(pill).pixelColor(50, 12);
        QVERIFY(inside.alpha() > 0);
        // The accent's blue is 142 - 53 = 89 above its red, far over the limit of 40. The
        // secondary text colour #6b6255 differs by 107 - 85 = 22.
        QVERIFY(qAbs(inside.red() - inside.blue()) < 40); // grey, not the blue accent

        TitlebarPill tiny;
        tiny.resize(100, 24);
        tiny.setAccent(QColor(0x35, 0x61, 0x8E), false);
        // 0.004 × 100 px = 0.4 px, which is too little to paint.
        tiny.setProgressFill(TitlebarPill::Fill::Paused, 0.004); // under half a pixel
        QVERIFY(render(tiny).pixelColor(1, 12).alpha() < 30); // only the faint track
        // Comparisons with NaN are false, so a plain range check need not catch it.
        tiny.setProgressFill(TitlebarPill::Fill::Paused, std::nan(""));
        QCOMPARE(tiny.targetFraction(), 0.0); // not a number counts as nothing
    }

    void breathing()
    {
        TitlebarPill pill;
        pill.setAccent(QColor(0xFF, 0x9F, 0x45), false);
        pill.setEmphasis(TitlebarPill::Emphasis::Breathing);
        auto *animation = pill.findChild<QVariantAnimation *>();
        QVERIFY(animation);
        QCOMPARE(animation->duration(), 1200);
        QCOMPARE(animation->loopCount(), -1);
        // There is no manual clock here, so this waits for the event loop to move the animation.
        QTRY_VERIFY(pill.breath() > 0.2);
        QVERIFY(pill.breath() <= 1.0);
        pill.setEmphasis(TitlebarPill::Emphasis::Normal);
        // Leaving Breathing resets the value at once, without playing the cycle to its end.
        QCOMPARE(pill.breath(), 0.0);
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    }

    void hoverTintsAndNotifies()
    {
        SpyPill pill;
        pill.resize(80, 24);
        const QImage rest = render(pill);
        QCOMPARE(rest.pixelColor(40, 12).alpha(), 0); // neutral and not hovered: transparent inside
        hover(pill, true);
        QCOMPARE(pill.hoverCalls, QList<bool>{true});
        QVERIFY(pill.hoveredAtCall);
        const QColor tinted = render(pill).pixelColor(40, 12);
        QCOMPARE(tinted.alpha(), hoverOverlay().alpha()); // the theme's hover overlay, alpha 15
        hover(pill, false);
        QCOMPARE(pill.hoverCalls, (QList<bool>{true, false}));

        pill.setAccent(QColor(0x37, 0xB3, 0x4A), false);
        hover(pill, true);
        QColor expected(0x37, 0xB3, 0x4A, 31);
        const QColor accentTint = render(pill).pixelColor(40, 12);
        QCOMPARE(accentTint.alpha(), 31);
        // Blending uses premultiplied colour, which is coarse at alpha 31: green 179 is stored as
        // 22 and comes back as 181, hence the tolerance.
        QVERIFY(qAbs(accentTint.green() - expected.green()) <= 3);
        // The outline turns opaque on hover.
        QCOMPARE(render(pill).pixelColor(40, 0).alpha() > 100, true);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestTitlebarPill)

#include "tst_titlebarpill.moc"
