// A pin's round trip through a restart, on the real program driven only from
// outside: a captured region is pinned with F7 where it was taken, it shows above
// another program, the wheel zooms it and its menu rotates it; after "--quit" and a
// new start it is back at the same place with the same (rotated) image, and closing
// it with Esc removes its stored row. The editor opened from a pin in the screen's
// corner lies wholly on the screen.
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "testsupport.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

// The visible windows of the program with their root geometry.
QList<QRect> visibleProgramWindows()
{
    QByteArray ids;
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                  QStringLiteral("vorpix")},
                 &ids))
        return {};
    QList<QRect> out;
    for (const QByteArray &id : ids.split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        QByteArray geometry;
        if (!xdotool({QStringLiteral("getwindowgeometry"), QString::fromLatin1(id.trimmed())}, &geometry))
            continue;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(QString::fromUtf8(geometry));
        if (m.hasMatch())
            out.append(QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                             m.captured(4).toInt()));
    }
    return out;
}

// The one visible window of the program with this size; null until it shows.
QRect waitForWindowOfSize(QSize size, int ms = test::scaledMs(10000))
{
    QRect found;
    // After a time-out the rectangle stays null, which the callers check.
    (void)QTest::qWaitFor(
        [&] {
            for (const QRect &r : visibleProgramWindows()) {
                if (r.size() == size) {
                    found = r;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

// A pixel of the screen as another program reads it.
QColor screenPixel(QPoint p)
{
    QProcess grab;
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                         QStringLiteral("1x1+%1+%2").arg(p.x()).arg(p.y()), QStringLiteral("png:-")});
    if (!grab.waitForFinished(test::scaledMs(10000)))
        return {};
    return QImage::fromData(grab.readAllStandardOutput()).pixelColor(0, 0);
}

// The X id of the one visible window of the program with this size; 0 when none.
quint64 windowIdOfSize(QSize size)
{
    QByteArray ids;
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                  QStringLiteral("vorpix")},
                 &ids))
        return 0;
    for (const QByteArray &id : ids.split('\n')) {
        if (!id.trimmed().isEmpty() && test::windowGeometry(QString::fromLatin1(id.trimmed())).size() == size)
            return id.trimmed().toULongLong();
    }
    return 0;
}

// Whether `window` is the uppermost of the shown top-level windows at `point`, in the
// stacking order the X server keeps (each window by the frame the window manager put
// round it), whatever any window has painted yet.
bool uppermostAt(quint64 window, QPoint point)
{
    const std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    if (!c)
        return false;
    // The window's top-level ancestor: the child of the root it lies in.
    xcb_window_t top = xcb_window_t(window);
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c->get(), xcb_query_tree(c->get(), top), nullptr);
        if (!tree)
            return false;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == c->root() || parent == XCB_NONE)
            break;
        top = parent;
    }
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c->get(), xcb_query_tree(c->get(), c->root()), nullptr);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    xcb_window_t uppermost = XCB_NONE;
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && uppermost == XCB_NONE; --i) { // top first
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(c->get(), xcb_get_window_attributes(c->get(), children[i]), nullptr);
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c->get(), xcb_get_geometry(c->get(), children[i]), nullptr);
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && QRect(g->x, g->y, g->width, g->height).contains(point))
            uppermost = children[i];
        std::free(a);
        std::free(g);
    }
    std::free(tree);
    return uppermost == top;
}

// The place of the one stored pin (x, y, w, h of its row); null when there is none.
QRect storedPlace(const QString &db)
{
    QRect place;
    test::readHistory(db, QStringLiteral("SELECT x, y, w, h FROM pinned_sessions"), [&](const QSqlQuery &q) {
        place = QRect(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt());
    });
    return place;
}

// The active window's root geometry; null when none.
QRect activeWindowPlace()
{
    QByteArray id;
    if (!xdotool({QStringLiteral("getactivewindow")}, &id))
        return {};
    QByteArray geometry;
    if (!xdotool({QStringLiteral("getwindowgeometry"), QString::fromLatin1(id.trimmed())}, &geometry))
        return {};
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(QString::fromUtf8(geometry));
    return m.hasMatch() ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                        : QRect();
}

int pinRows(const QString &db)
{
    return test::historyRows(db, QStringLiteral("pinned_sessions"));
}

bool key(const QString &keys)
{
    return xdotool(QStringList{QStringLiteral("key")} + keys.split(u' '));
}

bool pointAt(QPoint p)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

// F6, a drag from `from` to `to` on the overlay and F7: true once the selection is
// pinned where it was taken.
bool pinTheRegion(Program &vorpix, QPoint from, QPoint to)
{
    return key(QStringLiteral("F6")) && vorpix.waitForOverlays(1, QSize(1920, 1080)) && test::dragWithXdotool(from, to)
        && key(QStringLiteral("F7"))
        && vorpix.waitFor(QStringLiteral("Pin created at (%1,%2)").arg(from.x()).arg(from.y()).toUtf8(), test::scaledMs(10000));
}

} // namespace

class TestPinsE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A pin put in the screen's lower right corner and opened in the editor (its
    // double-click set to edit): the editor, larger than the room right of and below
    // the pin, opens wholly on the screen, its tool bar included.
    void editorFromAPinInTheCorner()
    {
        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[pin]\ndefaultPosition=bottomRight\ndoubleClickAction=edit\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QTemporaryDir folder;
        QProcess holder;
        QVERIFY(test::holdPictureOnClipboard(holder, folder.filePath(QStringLiteral("pin.png")), QSize(160, 90),
                                             QColor(0x20, 0x60, 0xc0)));
        QVERIFY(key(QStringLiteral("F7")));
        QVERIFY2(vorpix.waitFor("Pin created", test::scaledMs(15000)), vorpix.out.constData());
        const QRect pin = waitForWindowOfSize(QSize(160, 90));
        const QRect work = test::workArea();
        QVERIFY2(pin.isValid() && work.isValid(), vorpix.out.constData());
        // Too little room right of and below it for an editor of 1040 × 720.
        QVERIFY(work.right() - pin.left() < 1040 && work.bottom() - pin.top() < 720);

        QVERIFY(pointAt(pin.center()));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
        QRect editor;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const QRect &r : visibleProgramWindows())
                             if (r.width() > 600 && r.height() > 400)
                                 editor = r;
                         return editor.isValid();
                     },
                     test::scaledMs(15000)),
                 vorpix.out.constData());
        // Its place settles once the window manager has it.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const QRect &r : visibleProgramWindows())
                             if (r.width() > 600 && r.height() > 400)
                                 editor = r;
                         return work.contains(editor);
                     },
                     test::scaledMs(10000)),
                 qPrintable(QStringLiteral("editor at %1,%2 %3x%4, work area %5,%6 %7x%8")
                                .arg(editor.x())
                                .arg(editor.y())
                                .arg(editor.width())
                                .arg(editor.height())
                                .arg(work.x())
                                .arg(work.y())
                                .arg(work.width())
                                .arg(work.height())));
        holder.kill();
        holder.waitForFinished(test::scaledMs(5000));
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(20000)));
    }


    void pinComesBackAfterARestart()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#2060c0")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);

        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");

        // A region of the probe, captured and confirmed with Return.
        QCOMPARE(vorpix.run({}), 0);
        QVERIFY2(vorpix.waitFor("Region capture · spawning", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        QVERIFY(test::dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY2(vorpix.waitFor("Post-capture · clipboard", test::scaledMs(10000)), vorpix.out.constData());

        // F7 pins the clipboard's capture where it was taken, above the probe.
        QVERIFY(xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)}));
        QVERIFY(key(QStringLiteral("F7")));
        QVERIFY2(vorpix.waitFor("Pin created at (350,250)", test::scaledMs(10000)), vorpix.out.constData());
        QRect pin = waitForWindowOfSize(QSize(201, 101));
        QCOMPARE(pin.topLeft(), QPoint(350, 250));
        QVERIFY(QTest::qWaitFor([&] { return pinRows(db) == 1; }, test::scaledMs(10000)));
        // Its idle border is drawn over the probe: the pin is in front.
        const quint64 pinWindow = windowIdOfSize(QSize(201, 101));
        QVERIFY(pinWindow);
        QVERIFY(uppermostAt(pinWindow, QPoint(350, 300)));
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(QPoint(350, 300)), QColor(0xFF, 0x9F, 0x45), test::scaledMs(10000));
        // The window manager raises and activates the probe (xdotool waits until it is
        // active, so the raise is done): the pin stays in front. The stacking order
        // says so at once; the pixels once the windows have painted what was exposed.
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(probeWindow)}));
        QVERIFY(uppermostAt(pinWindow, QPoint(350, 300)));
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(QPoint(350, 300)), QColor(0xFF, 0x9F, 0x45), test::scaledMs(10000));

        // One wheel notch up zooms by 5 % around the centre.
        QVERIFY(pointAt(pin.center()));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("4")}));
        pin = waitForWindowOfSize(QSize(211, 106));
        QVERIFY2(!pin.isNull(), qPrintable(QStringLiteral("%1").arg(visibleProgramWindows().size())));

        // The menu's transform row turns it clockwise around the same centre.
        QVERIFY(pointAt(pin.center()));
        const QStringList before = test::visibleWindows(vorpix.process.processId());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QVERIFY(test::waitForMenu(vorpix.process.processId(), before));
        QVERIFY(key(QStringLiteral("Down Down Down Down Down")));
        const QStringList withMenu = test::visibleWindows(vorpix.process.processId());
        QVERIFY(key(QStringLiteral("Right")));
        QVERIFY(test::waitForMenu(vorpix.process.processId(), withMenu)); // the submenu is up
        QVERIFY(key(QStringLiteral("Return")));
        const QRect turned = waitForWindowOfSize(QSize(106, 211));
        QVERIFY(!turned.isNull());
        QVERIFY(qAbs(turned.center().x() - pin.center().x()) <= 1);
        QVERIFY(qAbs(turned.center().y() - pin.center().y()) <= 1);

        // The stored row follows within its debounce; then the program quits.
        QVERIFY2(QTest::qWaitFor([&] { return storedPlace(db) == turned; }, test::scaledMs(10000)),
                 qPrintable(QStringLiteral("stored %1,%2 %3x%4")
                                .arg(storedPlace(db).x())
                                .arg(storedPlace(db).y())
                                .arg(storedPlace(db).width())
                                .arg(storedPlace(db).height())));
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(pinRows(db), 1);

        // A new start brings it back at the same place, turned.
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Restored 1 pin sessions", test::scaledMs(10000)), vorpix.out.constData());
        const QRect back = waitForWindowOfSize(QSize(106, 211));
        QCOMPARE(back, turned);
        QVERIFY(pointAt(back.center()));
        // The probe's colour, turned with the image: the pin shows the capture.
        QCOMPARE(screenPixel(back.center()), QColor(0x20, 0x60, 0xc0));

        // Closing it by the user forgets it: a click gives it the keyboard, Esc closes it.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(QTest::qWaitFor([&] { return activeWindowPlace() == back; }, test::scaledMs(10000)),
                 "the pin did not become the active window");
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(QTest::qWaitFor([&] { return visibleProgramWindows().isEmpty() || pinRows(db) == 0; }, test::scaledMs(10000)));
        QVERIFY(QTest::qWaitFor([&] { return pinRows(db) == 0; }, test::scaledMs(10000)));
    }

    // Hiding all pins is the user's state: a capture cancelled with Esc, and a restart,
    // leave the hidden pin hidden; the show-all key brings it back where it was. The
    // control center the user brings forward then stays under the pin.
    void hiddenPinsStayHiddenAndAboveTheHub()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#2060c0")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QVERIFY2(pinTheRegion(vorpix, QPoint(350, 250), QPoint(550, 350)), vorpix.out.constData());
        const QSize pinSize(201, 101);
        QCOMPARE(waitForWindowOfSize(pinSize).topLeft(), QPoint(350, 250));
        QVERIFY(QTest::qWaitFor([&] { return pinRows(db) == 1; }, test::scaledMs(10000)));
        // The control center's window, once it shows.
        const auto hubWindow = [] {
            QByteArray ids;
            (void)QTest::qWaitFor(
                [&] {
                    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QStringLiteral("^控制中心$")},
                                   &ids);
                },
                test::kHubOpenMs);
            return QString::fromLatin1(ids.split('\n').value(0).trimmed());
        };
        // Whether a window of the pin's size shows once the program has worked through
        // what it was asked before: the control center it is asked for next comes up
        // after it.
        const auto pinShowsAfterARoundTrip = [&] {
            if (vorpix.run({QStringLiteral("--hub")}) != 0 || hubWindow().isEmpty())
                return true; // counts as a failure below
            return !waitForWindowOfSize(pinSize, 100).isNull();
        };

        QVERIFY(key(QStringLiteral("F8")));
        QVERIFY(QTest::qWaitFor([&] { return waitForWindowOfSize(pinSize, 100).isNull(); }, test::scaledMs(10000)));
        // A capture cancelled with Esc gives back only what showed before it.
        QVERIFY(key(QStringLiteral("F6")));
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(vorpix.waitFor("Capture cancelled by user", test::scaledMs(10000)));
        QVERIFY(!pinShowsAfterARoundTrip());

        // A restart keeps it hidden.
        QVERIFY(QTest::qWaitFor([&] { return test::storedPinsHidden(db); }, test::scaledMs(10000)));
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Restored 1 pin sessions", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(!pinShowsAfterARoundTrip());
        QVERIFY(key(QStringLiteral("F9")));
        const QRect back = waitForWindowOfSize(pinSize);
        QCOMPARE(back.topLeft(), QPoint(350, 250));

        // The control center, brought forward from another program over the pin, comes
        // above that program; the pin, which stays on top, stays above it.
        QString hub = hubWindow();
        QVERIFY(!hub.isEmpty());
        QVERIFY(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), hub, QStringLiteral("300"),
                         QStringLiteral("200")}));
        // The pin's idle border, drawn over the other program: the pin is in front.
        const QPoint border(350, 300);
        // A point of the hub outside the pin, over the other program.
        const QPoint beside(310, 210);
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(probeWindow)}));
        QVERIFY(QTest::qWaitFor([&] { return uppermostAt(probeWindow, beside); }, test::scaledMs(10000)));
        QCOMPARE(screenPixel(border), QColor(0xFF, 0x9F, 0x45));
        QCOMPARE(vorpix.run({QStringLiteral("--hub")}), 0);
        hub = hubWindow();
        QVERIFY(test::windowGeometry(hub).contains(border) && test::windowGeometry(hub).contains(beside));
        QVERIFY(QTest::qWaitFor([&] { return uppermostAt(hub.toULongLong(), beside); }, test::scaledMs(10000)));
        QVERIFY(uppermostAt(windowIdOfSize(pinSize), border));
        QCOMPARE(screenPixel(border), QColor(0xFF, 0x9F, 0x45));
    }

    // A pin follows a drag exactly after its menu's text recognition (whose result
    // window belongs to the pin) and a hide and show with F8 and F9: it jumped to
    // about twice its coordinates before. The text recognised on the pin is kept in its
    // capture's history row, where the History's search finds its words.
    void dragAfterRecognitionAndHideShow()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#ffffff"), QStringLiteral("--text"),
                                  QStringLiteral("HELLO 123")});
        QVERIFY(probe.waitReady());
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(pinTheRegion(vorpix, QPoint(350, 250), QPoint(650, 400)), vorpix.out.constData());
        const QRect pin = waitForWindowOfSize(QSize(301, 151));
        QCOMPARE(pin.topLeft(), QPoint(350, 250));

        // "本地识别文字", the tenth row of its menu.
        QVERIFY(pointAt(pin.center()));
        const QStringList before = test::visibleWindows(vorpix.process.processId());
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QVERIFY(test::waitForMenu(vorpix.process.processId(), before));
        QVERIFY(key(QStringLiteral("Down Down Down Down Down Down Down Down Down Down Return")));
        QVERIFY2(!waitForWindowOfSize(QSize(480, 380), test::scaledMs(60000)).isNull(), vorpix.out.constData());
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QStringList kept;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT COALESCE(ocr_text, '') FROM shots"),
                                  [&](const QSqlQuery &q) { kept << q.value(0).toString(); }));
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept.first().contains(QStringLiteral("HELLO")), qPrintable(kept.first()));
        int found = 0;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT COUNT(*) FROM shot_search WHERE shot_search MATCH 'HELLO'"),
                                  [&](const QSqlQuery &q) { found = q.value(0).toInt(); }));
        QCOMPARE(found, 1);

        QVERIFY(key(QStringLiteral("F8")));
        QVERIFY(QTest::qWaitFor([&] { return waitForWindowOfSize(QSize(301, 151), 100).isNull(); }, test::scaledMs(10000)));
        QVERIFY(key(QStringLiteral("F9")));
        QCOMPARE(waitForWindowOfSize(QSize(301, 151)).topLeft(), QPoint(350, 250));

        // Hover, then drag it by 40 × 30 from a point away from its tool bar. The first
        // step of the drag hands the move to the window manager (which then holds the
        // keyboard and the pointer); from there the pin follows the pointer.
        const QPoint from = pin.topLeft() + QPoint(60, 60);
        QVERIFY(pointAt(from));
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        // When the window manager does not hold the drag after a while, the pointer keeps
        // moving by a pixel, as a hand does: on a loaded machine the first small step can
        // arrive before the pin has taken the press. The drag then starts a pixel off.
        // Either way the drag has begun once the window manager holds it or the pin has
        // moved with the pointer.
        int nudge = 0;
        const auto dragging = [&] {
            return test::keyboardHeldElsewhere() || waitForWindowOfSize(QSize(301, 151), 100).topLeft() != pin.topLeft();
        };
        QVERIFY(QTest::qWaitFor(dragging, test::scaledMs(3000)) || QTest::qWaitFor(
                                                       [&] {
                                                           if (dragging())
                                                               return true;
                                                           (void)pointAt(from + QPoint(1 + (++nudge % 2), 1));
                                                           return false;
                                                       },
                                                       test::scaledMs(20000)));
        QVERIFY(pointAt(from + QPoint(41, 31)));
        // The window manager moves the pin by the pointer's way from where it took the
        // drag (a nudge a pixel or two off); a pin whose move request the manager dropped
        // follows by itself, keeping the pressed point under the pointer.
        QRect moved;
        const bool followed = QTest::qWaitFor(
            [&] {
                moved = waitForWindowOfSize(QSize(301, 151), 100);
                return (moved.topLeft() - QPoint(390, 280)).manhattanLength() <= (nudge > 0 ? 1 : 0)
                       || (nudge > 0 && moved.topLeft() == pin.topLeft() + QPoint(41, 31));
            },
            test::scaledMs(5000));
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QVERIFY2(followed, qPrintable(QStringLiteral("the pin is at (%1, %2)").arg(moved.x()).arg(moved.y())));
    }
};

QTEST_MAIN(TestPinsE2E)
#include "tst_pins_e2e.moc"
