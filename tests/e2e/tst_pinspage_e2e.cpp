// The hub's pins page driven from outside on the real program, its buttons pressed by
// accessible name as a screen reader would: pin from the clipboard, hide and show
// all, a card's copy, edit, locate and close, the session's auto-restore switch,
// restore and clear, and the empty page's way to the history. What they do is read
// where a user or another program sees it: pin windows and their pixels, the
// clipboard as another program reads it, the stored sessions in history.db, the
// settings file.
#include "e2edesktop.h"
#include "e2eprogram.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

const QColor kBlue(0x20, 0x60, 0xc0);
// The capture: a drag from (350, 250) to (550, 350) over the probe.
const QSize kShot(201, 101);

// The centre of the desktop's work area as the window manager publishes it.
QPoint workAreaCentre()
{
    const QRect area = test::workArea();
    return area.isNull() ? QPoint() : QPoint((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
}

} // namespace

class TestPinsPageE2E : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProbeProcess> probe;
    quint64 probeWindow = 0;
    std::unique_ptr<Program> vorpix;
    QString db;
    quint64 hub = 0;

    qint64 pid() const { return vorpix->process.processId(); }
    int storedPins() const { return test::historyRows(db, QStringLiteral("pinned_sessions")); }

    // The managed windows from the bottom up, as the window manager publishes them.
    static QStringList stacking()
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        if (!xprop.waitForFinished(test::scaledMs(5000)))
            return {};
        // _NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x600007, 0xa00003
        QStringList ids;
        for (const QString &hex : QString::fromLatin1(xprop.readAllStandardOutput()).section(u'#', 1).split(u','))
            ids << QString::number(hex.trimmed().toULongLong(nullptr, 16));
        return ids;
    }
    // The stacking with the pin and the hub named, and the program's last lines.
    QString whatShows(const QString &pin, const QString &hubId) const
    {
        QString log;
        for (const QString &f : QDir(vorpix->dataDir() + QStringLiteral("/logs")).entryList(QDir::Files))
            log += QString::fromUtf8(test::readFile(vorpix->dataDir() + QStringLiteral("/logs/") + f));
        return QStringLiteral("stacking %1 (pin %2, hub %3); the program's last lines:\n%4")
            .arg(stacking().join(u' '), pin, hubId, log.right(3000));
    }
    // Whether window `upper` is stacked above window `lower`, both shown.
    static bool stackedAbove(const QString &upper, const QString &lower)
    {
        const QStringList order = stacking();
        return order.contains(upper) && order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
    }

    // What the window manager keeps of a window's state (_NET_WM_STATE), for messages.
    static QString windowState(const QString &id)
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")});
        return xprop.waitForFinished(test::scaledMs(5000)) ? QString::fromLatin1(xprop.readAllStandardOutput()).trimmed() : QString();
    }
    // Whether the window manager keeps the window above every other one.
    static bool keptAbove(const QString &id) { return windowState(id).contains(QLatin1String("_NET_WM_STATE_ABOVE")); }

    // The program's pin window on screen (a visible window of the shot's size); empty
    // while there is none. The hub is on screen all along.
    QString pinWindow() const
    {
        for (const QString &id : test::shownWindows(pid())) {
            if (test::windowGeometry(id).size() == kShot)
                return id;
        }
        return {};
    }
    QString waitForPin() const
    {
        QString id;
        // After a time-out the id stays empty, which the callers check.
        (void)QTest::qWaitFor([&] { return !(id = pinWindow()).isEmpty(); }, test::scaledMs(15000));
        return id;
    }
    // The pin shows the capture: nearly all of it is the probe's blue.
    static bool showsTheShot(const QString &pin)
    {
        const QRect frame = test::windowGeometry(pin);
        return frame.size() == kShot && test::pixelsNear(kBlue, frame) >= kShot.width() * kShot.height() * 3 / 4;
    }

    // The pin on screen: the one there is, else the capture on the clipboard pinned
    // from the page. Empty when none shows.
    QString ensurePin()
    {
        if (const QString pin = pinWindow(); !pin.isEmpty())
            return pin;
        // The capture on the clipboard went with an earlier run of the program: taken again.
        const QString shot = QStringLiteral("clipboard image %1x%2").arg(kShot.width()).arg(kShot.height());
        // The probe in front, so that the capture shows it.
        if (test::probeClipboardImage(*probe, shot) != shot
            && !(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(probeWindow)})
                 && test::captureWithF6(*vorpix, probeWindow, QPoint(350, 250), QPoint(550, 350))))
            return {};
        if (!openPinsPage() || !test::pressControl(hub, QStringLiteral("从剪贴板钉图")))
            return {};
        const QString pin = waitForPin();
        return !pin.isEmpty() && QTest::qWaitFor([&] { return showsTheShot(pin); }, test::scaledMs(10000)) ? pin : QString();
    }

    bool openPinsPage()
    {
        hub = test::showHubPage(*vorpix, QStringLiteral("pins"));
        return hub != 0;
    }

private Q_SLOTS:
    // A capture of the probe is on the clipboard; the hub shows the pins page.
    void initTestCase()
    {
        probe = std::make_unique<test::ProbeProcess>(
            QStringList{QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                        QStringLiteral("--colour"), kBlue.name()});
        probeWindow = probe->waitReady();
        QVERIFY(probeWindow);
        vorpix = std::make_unique<Program>();
        QVERIFY2(vorpix->start(), vorpix->out.constData());
        db = vorpix->dataDir() + QStringLiteral("/history.db");
        QVERIFY2(test::captureWithF6(*vorpix, probeWindow, QPoint(350, 250), QPoint(550, 350)), vorpix->out.constData());
        QCOMPARE(test::probeClipboardImage(*probe, QStringLiteral("clipboard image 201x101")),
                 QStringLiteral("clipboard image 201x101"));
        QVERIFY(openPinsPage());
    }

    void cleanupTestCase()
    {
        vorpix.reset();
        probe.reset();
    }

    // "从剪贴板钉图" pins the capture; "全部隐藏" takes it off the screen and "全部显示"
    // brings it back, as does the hidden pin's own card; the card's copy puts its image
    // on the clipboard.
    void pasteHideShowAndCopy()
    {
        QVERIFY(pinWindow().isEmpty());
        QVERIFY(test::pressControl(hub, QStringLiteral("从剪贴板钉图")));
        const QString pin = waitForPin();
        QVERIFY2(!pin.isEmpty(), vorpix->out.constData());
        QVERIFY(QTest::qWaitFor([&] { return showsTheShot(pin); }, test::scaledMs(10000)));
        QVERIFY(QTest::qWaitFor([&] { return storedPins() == 1; }, test::scaledMs(10000)));

        // Hidden, a pin's card offers to show that one pin.
        QVERIFY(test::pressControl(hub, QStringLiteral("全部隐藏钉图")));
        QVERIFY(QTest::qWaitFor([&] { return pinWindow().isEmpty(); }, test::scaledMs(10000)));
        QVERIFY(test::pressControl(hub, QStringLiteral("显示钉图 "), true));
        QVERIFY(QTest::qWaitFor([&] { return pinWindow() == pin && showsTheShot(pin); }, test::scaledMs(10000)));
        QVERIFY(test::pressControl(hub, QStringLiteral("全部隐藏钉图")));
        QVERIFY(QTest::qWaitFor([&] { return pinWindow().isEmpty(); }, test::scaledMs(10000)));
        QVERIFY(test::pressControl(hub, QStringLiteral("全部显示钉图")));
        QVERIFY(QTest::qWaitFor([&] { return pinWindow() == pin && showsTheShot(pin); }, test::scaledMs(10000)));

        // Another program's text on the clipboard first, so the image can only come
        // from the card.
        probe->send("clipboard set some text");
        QCOMPARE(test::probeClipboardImage(*probe, QStringLiteral("clipboard image 0x0")), QStringLiteral("clipboard image 0x0"));
        QVERIFY(test::pressControl(hub, QStringLiteral("复制钉图 "), true));
        QCOMPARE(test::probeClipboardImage(*probe, QStringLiteral("clipboard image 201x101")),
                 QStringLiteral("clipboard image 201x101"));
    }

    // The hub comes forward above other programs, from them as from a dialog of its own
    // and a click into it, but in its own layer: the pin, which stays on top, stays
    // above it, and so does a notice it raises. The window manager is never asked to
    // keep the hub above everything. A question the program asks (a confirmation, the
    // pin's own file dialog) waits above the pin, whose buttons it would cover.
    void hubComesForwardUnderOnTopPins()
    {
        const QString pin = ensurePin();
        QVERIFY2(!pin.isEmpty(), vorpix->out.constData());
        QVERIFY(openPinsPage());
        const QString hubId = QString::number(hub);
        const QString probeId = QString::number(probeWindow);
        // Side by side, so that a click lands on the one meant.
        QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), hubId, QStringLiteral("0"), QStringLiteral("0")}));
        QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), pin, QStringLiteral("1700"), QStringLiteral("960")}));
        QVERIFY(!test::windowGeometry(hubId).intersects(test::windowGeometry(pin)));

        // From another program: the hub comes above it, the pin stays above the hub.
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), probeId}));
        QVERIFY2(QTest::qWaitFor([&] { return stackedAbove(probeId, hubId) && stackedAbove(pin, probeId); }, test::scaledMs(10000)),
                 qPrintable(whatShows(pin, hubId)));
        QVERIFY(openPinsPage());
        QVERIFY2(QTest::qWaitFor([&] { return stackedAbove(hubId, probeId); }, test::scaledMs(10000)), qPrintable(whatShows(pin, hubId)));
        QVERIFY2(stackedAbove(pin, hubId), qPrintable(whatShows(pin, hubId)));
        QVERIFY2(!keptAbove(hubId), qPrintable(windowState(hubId)));

        // A question of the hub's own, the pin moved over where it shows: above the hub
        // and above the pin while it waits; the hub stays in its own layer.
        QVERIFY(test::pressControl(hub, QStringLiteral("清空会话记录")));
        const quint64 confirm = test::waitForWindowTitled(QStringLiteral("Vorpix · 清空会话记录"));
        QVERIFY(confirm);
        const QString confirmId = QString::number(confirm);
        const QRect question = test::windowGeometry(confirmId);
        QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), pin, QString::number(question.x()),
                         QString::number(question.y())}));
        QVERIFY2(QTest::qWaitFor([&] { return stackedAbove(confirmId, hubId) && stackedAbove(confirmId, pin); }, test::scaledMs(10000)),
                 qPrintable(whatShows(pin, hubId)));
        QVERIFY2(!keptAbove(hubId), qPrintable(windowState(hubId)));
        // Esc cancels it.
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), confirmId}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(QTest::qWaitFor([&] { return !test::shownWindows(pid()).contains(confirmId); }, test::scaledMs(10000)));

        // The pin's own "save as" (Ctrl+S on it): its file dialog waits above the pin.
        QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), pin, QStringLiteral("860"),
                         QStringLiteral("440")}));
        const QStringList beforeSave = test::shownWindows(pid());
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), pin}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
        QString saveDialog;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const QString &id : test::shownWindows(pid()))
                             if (!beforeSave.contains(id) && test::windowGeometry(id).width() > 300)
                                 saveDialog = id;
                         return !saveDialog.isEmpty();
                     },
                     test::scaledMs(10000)),
                 qPrintable(whatShows(pin, hubId)));
        QVERIFY2(test::windowGeometry(saveDialog).intersects(test::windowGeometry(pin)), qPrintable(whatShows(pin, hubId)));
        QVERIFY2(QTest::qWaitFor([&] { return stackedAbove(saveDialog, pin); }, test::scaledMs(10000)), qPrintable(whatShows(pin, hubId)));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), saveDialog}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(QTest::qWaitFor([&] { return !test::shownWindows(pid()).contains(saveDialog); }, test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), pin, QStringLiteral("1700"),
                         QStringLiteral("960")}));

        // Back from the other program with a click into the hub (a card's title, where a
        // click does nothing else): the hub comes above it, under the pin.
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), probeId}));
        QVERIFY2(QTest::qWaitFor([&] { return stackedAbove(probeId, hubId); }, test::scaledMs(10000)), qPrintable(whatShows(pin, hubId)));
        const test::A11yNode title = test::waitForControl(hub, QStringLiteral("钉图会话"));
        QVERIFY(!title.isNull());
        QVERIFY(test::clickAt(title.rect.center()));
        QVERIFY2(QTest::qWaitFor([&] { return stackedAbove(hubId, probeId); }, test::scaledMs(10000)), qPrintable(whatShows(pin, hubId)));
        QVERIFY2(stackedAbove(pin, hubId) && !keptAbove(hubId), qPrintable(whatShows(pin, hubId) + windowState(hubId)));

        // A notice the hub raises stays above it, also after another click into it.
        const QStringList before = test::shownWindows(pid());
        QVERIFY(test::pressControl(hub, QStringLiteral("立即保存当前布局")));
        QString notice;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const QString &id : test::shownWindows(pid())) {
                             if (!before.contains(id) && test::windowGeometry(id).width() == 360)
                                 notice = id;
                         }
                         return !notice.isEmpty();
                     },
                     test::scaledMs(10000)),
                 qPrintable(whatShows(pin, hubId)));
        QVERIFY(test::clickAt(title.rect.center()));
        QVERIFY2(stackedAbove(notice, hubId), qPrintable(whatShows(pin, hubId)));
    }

    // The card's locate brings a pin that was moved aside back to the middle of the
    // screen under the mouse; its edit hides the pin and opens its image in an editor,
    // and the pin comes back when the editor is left with Esc.
    void locateAndEdit()
    {
        const QString pin = ensurePin();
        QVERIFY2(!pin.isEmpty(), vorpix->out.constData());
        QVERIFY(openPinsPage());
        QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), pin, QStringLiteral("40"), QStringLiteral("800")}));
        QVERIFY(QTest::qWaitFor([&] { return test::windowGeometry(pin).topLeft() == QPoint(40, 800); }, test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("100")}));
        const QPoint centre = workAreaCentre();
        QVERIFY(!centre.isNull());
        QRect frame;
        const auto centred = [&] {
            frame = test::windowGeometry(pin);
            return qAbs(frame.center().x() - centre.x()) <= 1 && qAbs(frame.center().y() - centre.y()) <= 1;
        };
        // The move makes the page build its cards again; a press that met the card
        // being replaced (gone before the press came, or pressed on its way out) is
        // made again.
        (void)QTest::qWaitFor(
            [&] { return test::pressControl(hub, QStringLiteral("定位到屏幕 "), true) && QTest::qWaitFor(centred, test::scaledMs(5000)); },
            test::scaledMs(30000));
        QVERIFY2(centred(),
                 qPrintable(QStringLiteral("pin at %1,%2, work area centre %3,%4")
                                .arg(frame.center().x())
                                .arg(frame.center().y())
                                .arg(centre.x())
                                .arg(centre.y())));
        QVERIFY(showsTheShot(pin));

        const QStringList before = test::shownWindows(pid());
        QVERIFY(test::pressControl(hub, QStringLiteral("编辑钉图 "), true));
        QString editor;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         if (!pinWindow().isEmpty())
                             return false;
                         for (const QString &id : test::shownWindows(pid())) {
                             const QRect area = test::windowGeometry(id);
                             if (!before.contains(id) && area.width() > kShot.width()
                                 && test::pixelsNear(kBlue, area) >= kShot.width() * kShot.height() / 2)
                                 editor = id;
                         }
                         return !editor.isEmpty();
                     },
                     test::scaledMs(15000)),
                 vorpix->out.constData());
        // Esc leaves the editor (a first one may only end a tool's mode).
        for (int i = 0; i < 3 && test::shownWindows(pid()).contains(editor); ++i) {
            QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor}));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
            (void)QTest::qWaitFor([&] { return !test::shownWindows(pid()).contains(editor); }, test::scaledMs(3000));
        }
        QVERIFY(!test::shownWindows(pid()).contains(editor));
        QVERIFY(QTest::qWaitFor([&] { return pinWindow() == pin && showsTheShot(pin); }, test::scaledMs(10000)));
    }

    // With the auto-restore switch off a new start shows no pin; "恢复上次会话" brings
    // it back; "清空会话记录" (confirmed) forgets it while it stays on screen; the
    // card's close takes it off; the empty page leads to the history.
    void sessionButtons()
    {
        QVERIFY2(!ensurePin().isEmpty(), vorpix->out.constData());
        QVERIFY(openPinsPage());
        // The switch takes a click, which must land on the hub.
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(hub)}));
        QVERIFY(test::pressControl(hub, QStringLiteral("启动时自动恢复上次会话")));
        const QString config = vorpix->dataDir() + QStringLiteral("/config.ini");
        QVERIFY(QTest::qWaitFor(
            [&] {
                QFile f(config);
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("restoreOnStart=false");
            },
            test::scaledMs(10000)));
        QVERIFY(QTest::qWaitFor([&] { return storedPins() == 1; }, test::scaledMs(10000)));
        QCOMPARE(vorpix->run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix->process.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(storedPins(), 1);

        // No pin comes back by itself: the button finds the stored pin still to restore
        // (a restore of the start's own, done or under way, would hold it). What stays
        // of it is read, not its passing notice: the run's one restore, which follows the
        // press, and the notice raised with it.
        vorpix->out.clear();
        QVERIFY2(vorpix->start(), vorpix->out.constData());
        QVERIFY(openPinsPage());
        const QByteArray restored = "pin sessions from DB";
        vorpix->out += vorpix->process.readAll();
        QVERIFY2(!vorpix->out.contains(restored), vorpix->out.constData());
        const qsizetype pressedAt = vorpix->out.size();
        QVERIFY(test::pressControl(hub, QStringLiteral("恢复上次会话")));
        QVERIFY2(vorpix->waitFor(restored, test::scaledMs(15000)), vorpix->out.constData());
        QCOMPARE(vorpix->out.count(restored), 1);
        QVERIFY(vorpix->out.contains(QByteArray("Restored 1 " + restored)));
        QVERIFY2(vorpix->out.indexOf("Toast · Vorpix · 钉图会话\n", pressedAt) > 0, vorpix->out.constData());
        // The notice says what comes: the one pin.
        QVERIFY(!test::a11y().waitFor(pid(), QStringLiteral("正在还原 1 张钉图"), QStringLiteral("label")).isNull());
        const QString pin = waitForPin();
        QVERIFY2(!pin.isEmpty(), vorpix->out.constData());
        QVERIFY(QTest::qWaitFor([&] { return showsTheShot(pin); }, test::scaledMs(10000)));

        // Aside first: the pin stays in front of everything, the question too.
        QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), pin, QStringLiteral("40"), QStringLiteral("800")}));
        QVERIFY(test::pressControl(hub, QStringLiteral("清空会话记录")));
        const quint64 confirm = test::waitForWindowTitled(QStringLiteral("Vorpix · 清空会话记录"));
        QVERIFY(confirm);
        // Its default button is "清空记录": Return confirms.
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(confirm)}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY(QTest::qWaitFor([&] { return storedPins() == 0; }, test::scaledMs(10000)));
        QCOMPARE(pinWindow(), pin);

        QVERIFY(test::pressControl(hub, QStringLiteral("关闭钉图 "), true));
        QVERIFY(QTest::qWaitFor([&] { return pinWindow().isEmpty(); }, test::scaledMs(10000)));
        vorpix->out.clear();
        QVERIFY(test::pressControl(hub, QStringLiteral("从历史里挑一张钉图")));
        QVERIFY2(vorpix->waitFor("Control center · page history\n", test::kHubOpenMs), vorpix->out.constData());
    }

    // Pins the user hid before quitting come back hidden, and the start's notice and
    // the hub's start page say so and how to show them; the show-all key brings them
    // back.
    void hiddenPinsComeBackSaidSo()
    {
        const QString config = vorpix->dataDir() + QStringLiteral("/config.ini");
        const auto restoresOnStart = [&] {
            QFile f(config);
            return !f.open(QIODevice::ReadOnly) || !f.readAll().contains("restoreOnStart=false");
        };
        QVERIFY2(!ensurePin().isEmpty(), vorpix->out.constData());
        if (!restoresOnStart()) {
            QVERIFY(openPinsPage());
            QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(hub)}));
            QVERIFY(test::pressControl(hub, QStringLiteral("启动时自动恢复上次会话")));
            QVERIFY(QTest::qWaitFor(restoresOnStart, test::scaledMs(10000)));
        }
        QVERIFY(QTest::qWaitFor([&] { return storedPins() == 1; }, test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F8")}));
        QVERIFY(QTest::qWaitFor([&] { return pinWindow().isEmpty(); }, test::scaledMs(10000)));
        QVERIFY(QTest::qWaitFor([&] { return test::storedPinsHidden(db); }, test::scaledMs(10000)));
        QCOMPARE(vorpix->run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix->process.waitForFinished(test::scaledMs(10000)));

        // A plain start (a start in the background says nothing of the pins).
        vorpix->out.clear();
        QVERIFY2(vorpix->start({}), vorpix->out.constData());
        const test::A11yNode notice = test::a11y().waitFor(
            pid(), QStringLiteral("按 F6 截图 · 已还原 1 个钉图 · 都还隐藏着，按 F9 显示"), QStringLiteral("label"));
        vorpix->out += vorpix->process.readAll();
        QVERIFY2(!notice.isNull(), vorpix->out.right(3000).constData());
        QVERIFY2(vorpix->waitFor("Restored 1 pin sessions", test::scaledMs(10000)), vorpix->out.constData());
        QVERIFY(pinWindow().isEmpty());
        // The hub counts the pin as hidden and says how to show it.
        const quint64 start = test::showHubPage(*vorpix, QStringLiteral("start"));
        QVERIFY(start);
        QString startPage;
        QVERIFY2(QTest::qWaitFor(
                     [&] { return (startPage = test::shownIn(start)).contains(QStringLiteral("1 个钉图都隐藏着，按 F9 显示")); },
                     test::scaledMs(10000)),
                 qPrintable(startPage));
        QVERIFY2(!startPage.contains(QStringLiteral("在桌面上")), qPrintable(startPage));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F9")}));
        const QString pin = waitForPin();
        QVERIFY2(!pin.isEmpty(), vorpix->out.constData());
        QVERIFY(QTest::qWaitFor([&] { return showsTheShot(pin); }, test::scaledMs(10000)));
        QVERIFY(openPinsPage());
    }
};

QTEST_MAIN(TestPinsPageE2E)
#include "tst_pinspage_e2e.moc"
