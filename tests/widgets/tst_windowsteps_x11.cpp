// The program's windows on their screen under a window manager that answers in steps
// (tests/widgets/steppedwm.cpp): a new window's frame first comes up at the screen's
// lower right corner, mostly off it, and reaches its place a few milliseconds later; a resize first takes its size
// where the window was. The places passed through are not where the window stays: a
// window fitted on one of them would be left off the screen's edge.
#include "platform/windowfunctions.h"
#include "widgets/vorpixmessagebox.h"
#include "widgets/windowkeeper.h"
#include "widgettest.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <memory>

using namespace vorpix;

using Maker = std::function<QWidget *()>;
Q_DECLARE_METATYPE(Maker)

namespace {

QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString placeOf(QWidget *window)
{
    const QRect f = platform::frameOf(window);
    return QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
        .arg(QLatin1String(window->metaObject()->className()))
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height())
        .arg(area().width())
        .arg(area().height());
}

// Notes when the window last moved or changed its size.
class PlaceWatch : public QObject {
public:
    explicit PlaceWatch(QWidget *window) { window->installEventFilter(this); clock.start(); }
    // The window has kept its place for `ms`.
    bool stillFor(int ms) const { return clock.elapsed() >= ms; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            clock.restart();
        return false;
    }

private:
    QElapsedTimer clock;
};

} // namespace

class TestWindowSteps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { windowkeeper::install(); }

    // Asked to show with its top left near the screen's lower right corner, a window
    // lies wholly on the screen once its frame has reached its place; grown past the
    // lower edge afterwards, it comes back onto it.
    void windowsEndOnTheScreen_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("window") << Maker([] {
            auto *w = new QWidget;
            w->resize(420, 260);
            return w;
        });
        QTest::newRow("message box") << Maker([] {
            return new VorpixMessageBox(nullptr, VorpixMessageBox::Question, QStringLiteral("问题"),
                                        QStringLiteral("要继续吗？"), QStringLiteral("继续"), QStringLiteral("取消"));
        });
    }
    void windowsEndOnTheScreen()
    {
        QFETCH(Maker, make);
        std::unique_ptr<QWidget> window(make());
        const QRect a = area();
        window->move(a.right() - 60, a.bottom() - 60);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test::scaledMs(5000)));
        // The frame is known and the window manager's steps are over.
        QTRY_VERIFY(platform::frameOf(window.get()) != window->geometry());
        QTRY_VERIFY2(a.contains(platform::frameOf(window.get())), qPrintable(placeOf(window.get())));

        window->resize(window->width() + 200, a.height() + 200);
        QTRY_VERIFY2(window->height() < a.height() && a.contains(platform::frameOf(window.get())), qPrintable(placeOf(window.get())));
    }
    // A window asked to show wholly on the screen stays where it asked: the window
    // manager's first answer, with the frame mostly off the screen, is a place it passes
    // through, not one to fit the window from.
    void aWindowStaysWhereItAsked_data() { windowsEndOnTheScreen_data(); }
    void aWindowStaysWhereItAsked()
    {
        QFETCH(Maker, make);
        std::unique_ptr<QWidget> window(make());
        const QPoint asked = area().topLeft() + QPoint(120, 90);
        window->move(asked);
        PlaceWatch watch(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test::scaledMs(5000)));
        QTRY_VERIFY(platform::frameOf(window.get()) != window->geometry());
        // Settled: the window manager's steps and any fitting after them are over.
        QTRY_VERIFY_WITH_TIMEOUT(watch.stillFor(test::scaledMs(400)), test::scaledMs(10000));
        QVERIFY2(platform::frameOf(window.get()).topLeft() == asked,
                 qPrintable(QStringLiteral("asked for %1,%2; ").arg(asked.x()).arg(asked.y()) + placeOf(window.get())));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestWindowSteps)
#include "tst_windowsteps_x11.moc"
