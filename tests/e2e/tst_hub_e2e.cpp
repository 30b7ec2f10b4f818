// The control center driven from outside: the tray's control-center row opens it, a
// later start with "--settings 3" brings the same window forward on the settings
// page, and its start page shows the capture just made with F6.
#include "e2eprogram.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <memory>

using namespace vorpix;

namespace {

// The visible top-level windows titled "控制中心".
QStringList hubWindows()
{
    QByteArray out;
    test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                   QStringLiteral("^控制中心$")},
                  &out);
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

// The one hub window once exactly one is on screen, read in the same look; empty when
// none or several show within `ms`.
QString waitForOneHub(int ms)
{
    QStringList hubs;
    return QTest::qWaitFor([&] { return (hubs = hubWindows()).size() == 1; }, ms) ? hubs.first() : QString();
}

} // namespace

class TestHubE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trayRowAndLaterStartShowOneHub()
    {
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(hubWindows().isEmpty());

        // The first row the keyboard reaches is the control center.
        QVERIFY(test::openTrayMenu(vorpix.process.processId()));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
        const QString hub = waitForOneHub(test::kHubOpenMs);
        QVERIFY2(!hub.isEmpty(), vorpix.out.constData());
        QVERIFY(vorpix.waitFor("Control center · page start", test::kHubOpenMs));

        // Hidden again (its close button hides it), then a later start asks for the
        // settings at the pins tab: the same window comes forward on the settings page.
        const QRect frame = test::windowGeometry(hub);
        QVERIFY(test::xdotool({QStringLiteral("mousemove"), QString::number(frame.right() - 22),
                               QString::number(frame.top() + 28)}));
        QVERIFY(test::xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY(QTest::qWaitFor([] { return hubWindows().isEmpty(); }, test::scaledMs(5000)));
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("3")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page settings", test::kHubOpenMs), vorpix.out.constData());
        QCOMPARE(waitForOneHub(test::kHubOpenMs), hub);
        QByteArray active;
        QVERIFY(QTest::qWaitFor(
            [&] { return test::xdotool({QStringLiteral("getactivewindow")}, &active) && active.trimmed() == hub.toLatin1(); },
            test::scaledMs(5000)));

        // Quitting from outside ends the program although the hub is open.
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(vorpix.process.exitCode(), 0);
        QVERIFY2(!vorpix.out.contains("quitting anyway"), vorpix.out.constData());
    }

    void startPageListsTheLastCapture()
    {
        const QColor colour(0x30, 0xa0, 0x50);
        auto probe = std::make_unique<test::ProbeProcess>(
            QStringList{QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                        QStringLiteral("--colour"), colour.name()});
        const quint64 probeWindow = probe->waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        QVERIFY(test::xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)}));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitFor("Region capture · spawning 1 overlay(s)", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        QVERIFY(test::dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY(QTest::qWaitFor(
            [&] { return test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1; }, test::scaledMs(10000)));
        // The probe goes: the only green on screen afterwards is the hub's thumbnail.
        probe.reset();

        QCOMPARE(vorpix.run({QStringLiteral("--hub")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page start", test::kHubOpenMs), vorpix.out.constData());
        const QString hubWindow = waitForOneHub(test::kHubOpenMs);
        QVERIFY2(!hubWindow.isEmpty(), qPrintable(QStringLiteral("hub windows: %1").arg(hubWindows().join(u' '))));
        const QRect hub = test::windowGeometry(hubWindow);
        QVERIFY(hub.width() > 600);

        const QString shot = vorpix.home.filePath(QStringLiteral("screen.png"));
        int green = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (vorpix.run({QStringLiteral("--screenshot"), QStringLiteral("full"), shot}) != 0)
                    return false;
                const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
                green = 0;
                for (int y = hub.top(); y <= hub.bottom() && y < screen.height(); ++y)
                    for (int x = hub.left(); x <= hub.right() && x < screen.width(); ++x)
                        green += screen.pixelColor(x, y) == colour ? 1 : 0;
                // A recent card is some 230 × 160 px.
                return green > 20000;
            },
            test::scaledMs(10000)));
        // The card sits in the hub's lower left half, where the recent pane is.
        const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
        const QPoint cardProbe(hub.left() + hub.width() / 6, hub.top() + hub.height() * 6 / 10);
        QCOMPARE(screen.pixelColor(cardProbe), colour);
    }

    // The start page's window card opens the window picker at the pointer; typing
    // filters it by title, and the chosen program's window is captured into the
    // screenshot folder, though the hub covers part of it.
    void windowCardCapturesAChosenWindow()
    {
        const QColor colour(0xc0, 0x30, 0x90);
        test::ProbeProcess probe({QStringLiteral("--caption"), QStringLiteral("Picker target"), QStringLiteral("--rect"),
                                  QStringLiteral("100,500,500,300"), QStringLiteral("--solid"), QStringLiteral("--colour"),
                                  colour.name()});
        QVERIFY(probe.waitReady());
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--hub")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page start", test::kHubOpenMs), vorpix.out.constData());
        const QString hubWindow = waitForOneHub(test::kHubOpenMs);
        QVERIFY2(!hubWindow.isEmpty(), qPrintable(QStringLiteral("hub windows: %1").arg(hubWindows().join(u' '))));
        const QRect hub = test::windowGeometry(hubWindow);
        QVERIFY(hub.width() > 1000);

        // The window card is the capture grid's third card, at the page's top right.
        const QPoint card(hub.right() - 250, hub.top() + 140);
        QVERIFY(test::xdotool({QStringLiteral("mousemove"), QString::number(card.x()), QString::number(card.y())}));
        const QStringList before = test::visibleWindows(vorpix.process.processId());
        QVERIFY(test::xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(vorpix.waitFor("Window picker · ", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(test::waitForMenu(vorpix.process.processId(), before));
        QVERIFY(test::xdotool({QStringLiteral("type"), QStringLiteral("picker target")}));
        // The menu opens at the pointer: the filter line, then the one entry left.
        QVERIFY(test::xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("60"), QStringLiteral("50")}));
        QVERIFY(test::xdotool({QStringLiteral("click"), QStringLiteral("1")}));

        QStringList files;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         files = QDir(vorpix.screenshots()).entryList({QStringLiteral("*.png")}, QDir::Files);
                         return files.size() == 1 && !QImage(vorpix.screenshots() + u'/' + files.first()).isNull();
                     },
                     test::scaledMs(10000)),
                 vorpix.out.constData());
        const QImage saved(vorpix.screenshots() + u'/' + files.first());
        QVERIFY2(saved.width() >= 500 && saved.height() >= 300,
                 qPrintable(QStringLiteral("%1x%2").arg(saved.width()).arg(saved.height())));
        QCOMPARE(saved.pixelColor(saved.width() / 2, saved.height() / 2), colour);
    }
};

QTEST_GUILESS_MAIN(TestHubE2E)
#include "tst_hub_e2e.moc"
