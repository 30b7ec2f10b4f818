// What other programs on the desktop hand the real program, from outside: X windows
// with properties made to be large and a root list of a million windows, a window
// that names the program's own process as its own, an accessibility app with a
// hundred thousand children, a tree that leads back into itself and a text of twenty
// million characters, a program that owns the desktop portal's name and floods
// colour-scheme changes, a file manager that never answers, and programs started on the
// isolated desktop that look for the user's display and buses. The program's window
// keeps answering the window manager's ping (measured from outside every 50 ms), the
// AI client (the official SDK client) gets bounded, truthful answers in bounded time,
// and nothing on the isolated desktop reaches the user's session.

#include "answeringhub.h"
#include "buspeers.h"
#include "e2edesktop.h"
#include "hostilea11y.h"
#include "mcpe2e.h"
#include "pingwatch.h"
#include "procstatus.h"
#include "xclient.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QJsonArray>
#include <QRegularExpression>

#include <atomic>
#include <thread>

using namespace vorpix;
using test::AnsweringHub;
using test::HostileA11yApp;
using test::openHub;
using test::waited;
using test::XClient;

namespace {

// How long the window may keep a ping waiting: a page that opens on a machine busy with
// other builds keeps one up to about 3 s on its own.
const qint64 kAnswerMs = test::scaledMs(5000);

// The line of a window listing that names `title`, and the record of its JSON.
QString listingLine(const QString &listing, const QString &title)
{
    const QString text = listing.left(listing.indexOf(QStringLiteral("\nJSON: ")));
    return text.split(u'\n').filter(title).value(0);
}

QJsonObject listingRecord(const QString &listing, const QString &title)
{
    const QJsonArray records = QJsonDocument::fromJson(listing.mid(listing.indexOf(QStringLiteral("\nJSON: ")) + 7).toUtf8()).array();
    for (const QJsonValue &v : records)
        if (v.toObject().value(QStringLiteral("title")).toString() == title)
            return v.toObject();
    return {};
}

// A file manager on the session bus that takes ShowItems and never answers it.
class SilentFileManager : public QDBusVirtualObject {
public:
    SilentFileManager()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_registered = bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))
                    && bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), this);
    }
    ~SilentFileManager() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    bool registered() const { return m_registered; }
    int asked() const { return m_asked.load(); }
    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.FileManager1\"><method name=\"ShowItems\">"
                              "<arg name=\"uris\" type=\"as\" direction=\"in\"/><arg name=\"startupId\" type=\"s\" "
                              "direction=\"in\"/></method></interface>");
    }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        ++m_asked;
        return true; // taken, and never answered
    }

private:
    bool m_registered = false;
    std::atomic<int> m_asked{0};
};

} // namespace

class TestDesktopDoorsE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Twenty windows whose _NET_WM_WINDOW_TYPE holds 4,096 atoms with names of 8 KB,
    // and one that names the program's own process as its own: the listing an AI client
    // gets names that window's real program, the region overlay opens at once on F6,
    // and the window answers throughout.
    void windowPropertiesMadeToBeLarge()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        AnsweringHub hub = openHub(vorpix, QStringLiteral("start"));
        QVERIFY2(hub.watch, vorpix.out.constData());
        XClient x;
        QVERIFY(x.ok());
        QList<quint32> types;
        for (int i = 0; i < 4096; ++i)
            types << x.atom("hostile-type-" + QByteArray::number(i) + '-' + QByteArray(8 * 1024, 'n'));
        types << x.atom("_NET_WM_WINDOW_TYPE_NORMAL");
        for (int i = 0; i < 20; ++i)
            x.window("typed window " + QByteArray::number(i), types);
        const quint32 programPid = quint32(vorpix.process.processId());
        x.window("spoofed pid window", {x.atom("_NET_WM_WINDOW_TYPE_NORMAL")}, programPid);
        QVERIFY(test::waitForWindowTitled(QStringLiteral("spoofed pid window")));
        QVERIFY(test::waitForWindowTitled(QStringLiteral("typed window 19")));
        hub.watch->reset();

        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        const QString listing = test::textOf(mcp.call(QStringLiteral("list_visible_windows")));
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
        QVERIFY2(listingLine(listing, QStringLiteral("typed window 7")).contains(QStringLiteral("class=")), qPrintable(listing.left(3000)));
        // The X server says who made the window: this test, not the program it names.
        const QString spoofed = listingLine(listing, QStringLiteral("spoofed pid window"));
        QVERIFY2(!spoofed.isEmpty(), qPrintable(listing.left(3000)));
        QVERIFY2(!spoofed.contains(QStringLiteral("\"vorpix\"")), qPrintable(spoofed));
        QCOMPARE(listingRecord(listing, QStringLiteral("spoofed pid window")).value(QStringLiteral("pid")).toInteger(),
                 QCoreApplication::applicationPid());

        // F6: the overlay opens, and its snapping knows the spoofing window (it is not
        // skipped as the program's own).
        hub.watch->reset();
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    }

    // The root's stacking list holding a million window ids (any client may write it):
    // a listing and F6 take its top only, and the window answers.
    void aRootListOfAMillionWindows()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        AnsweringHub hub = openHub(vorpix, QStringLiteral("start"));
        QVERIFY2(hub.watch, vorpix.out.constData());
        XClient x;
        QVERIFY(x.ok());
        x.window("listed window");
        QVERIFY(test::waitForWindowTitled(QStringLiteral("listed window")));
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        // The junk lies below the real windows, as the bottom of the stacking order.
        QList<quint32> ids;
        ids.reserve(1000000);
        for (quint32 i = 0; i < 1000000; ++i)
            ids << (0x7f000000u + i);
        const QList<quint32> real = x.rootList("_NET_CLIENT_LIST_STACKING");
        QVERIFY(!real.isEmpty());
        ids.erase(ids.begin(), ids.begin() + real.size());
        ids += real;
        hub.watch->reset();
        x.setRootList("_NET_CLIENT_LIST_STACKING", ids);
        const QString listing = test::textOf(mcp.call(QStringLiteral("list_visible_windows")));
        QVERIFY2(listing.contains(QStringLiteral("\"listed window\"")), qPrintable(listing.left(2000)));
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    }

    // A window with a hundred thousand children: list_ui_elements reads the first of
    // them and answers, the window answers throughout, and the program keeps no more
    // memory than the bound of what it read.
    void anElementWithAHundredThousandChildren()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        AnsweringHub hub = openHub(vorpix, QStringLiteral("start"));
        QVERIFY2(hub.watch, vorpix.out.constData());
        HostileA11yApp app(QStringLiteral("Crowded window"), {QStringLiteral("--children"), QStringLiteral("100000")});
        QVERIFY(app.window());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        const QString pid = QString::number(vorpix.process.processId());
        const long before = test::procStatusKiB(pid, "VmRSS:");
        hub.watch->reset();
        const QString listing =
            test::textOf(mcp.call(QStringLiteral("list_ui_elements"), {{"hwnd", double(app.window())}, {"max", 400}}));
        QVERIFY2(listing.startsWith(QStringLiteral("400 interactive element(s)")), qPrintable(listing.left(600)));
        QVERIFY(listing.contains(QStringLiteral("\"Child 399\"")));
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
        const long kept = test::procStatusKiB(pid, "VmRSS:") - before;
        QVERIFY2(kept < 64 * 1024, qPrintable(QStringLiteral("kept %1 KiB").arg(kept)));

        // A wait for an element that never comes keeps its own time, however slow the
        // window's program is to list.
        hub.watch->reset();
        QElapsedTimer clock;
        clock.start();
        const QString wait = test::textOf(mcp.call(QStringLiteral("wait_for_element"),
                                                   {{"hwnd", double(app.window())}, {"text", "never there"},
                                                    {"timeout_ms", 3000}}));
        QVERIFY2(wait.startsWith(QStringLiteral("TIMEOUT: condition 'appear' NOT met")), qPrintable(wait));
        QVERIFY2(clock.elapsed() < 3000 + test::scaledMs(3000), qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
    }

    // A tree that leads back into itself (a child whose child is the window, a parent
    // chain in a circle): the listing ends, and the window answers.
    void aTreeThatLeadsBackIntoItself()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        AnsweringHub hub = openHub(vorpix, QStringLiteral("start"));
        QVERIFY2(hub.watch, vorpix.out.constData());
        HostileA11yApp app(QStringLiteral("Circular window"), {QStringLiteral("--cycle")});
        QVERIFY(app.window());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        hub.watch->reset();
        QElapsedTimer clock;
        clock.start();
        const QString listing = test::textOf(mcp.call(QStringLiteral("list_ui_elements"), {{"hwnd", double(app.window())}}));
        QVERIFY2(listing.contains(QStringLiteral("interactive element(s)")), qPrintable(listing.left(600)));
        QVERIFY2(clock.elapsed() < test::scaledMs(10000), qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
    }

    // A text field of twenty million characters, from a program that answers honestly
    // and from one that sends all of it whatever was asked: get_element_state answers
    // with its start and its length, and the client's connection stays.
    void aTextOfTwentyMillionCharacters_data()
    {
        QTest::addColumn<bool>("liar");
        QTest::newRow("honest") << false;
        QTest::newRow("sends it all") << true;
    }
    void aTextOfTwentyMillionCharacters()
    {
        QFETCH(bool, liar);
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        AnsweringHub hub = openHub(vorpix, QStringLiteral("start"));
        QVERIFY2(hub.watch, vorpix.out.constData());
        QStringList mode{QStringLiteral("--text"), QStringLiteral("20000000")};
        if (liar)
            mode << QStringLiteral("--liar");
        HostileA11yApp app(QStringLiteral("Long text window"), mode);
        QVERIFY(app.window());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        const QString listing =
            test::textOf(mcp.call(QStringLiteral("list_ui_elements"), {{"hwnd", double(app.window())}, {"detail", true}}));
        const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("\\[(el_\\d+)\\][^\\n]*Huge text")).match(listing);
        QVERIFY2(id.hasMatch(), qPrintable(listing.left(1000)));
        hub.watch->reset();
        const QJsonObject state = mcp.call(QStringLiteral("get_element_state"), {{"id", id.captured(1)}});
        const QString text = test::textOf(state);
        QVERIFY2(!text.contains(QStringLiteral("Connection closed")), qPrintable(text.left(300)));
        QVERIFY2(text.size() < 128 * 1024, qPrintable(QString::number(text.size())));
        if (!liar) {
            QVERIFY2(text.contains(QStringLiteral("a text of 20000000 characters")), qPrintable(text.left(600)));
            QVERIFY(text.contains(QStringLiteral("\"valueLength\":20000000")));
        } else {
            // Twenty megabytes are past what is taken from the bus: the answer says so.
            QVERIFY2(state.value(QStringLiteral("isError")).toBool()
                         && text.contains(QStringLiteral("answered with more than is taken from the accessibility bus")),
                     qPrintable(text.left(600)));
        }
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
        // The client is still connected, and the program still lists.
        QVERIFY(test::textOf(mcp.call(QStringLiteral("list_visible_windows"))).contains(QStringLiteral("Long text window")));
    }

    // A program owning the desktop portal's name floods colour-scheme changes, 2,000 a
    // second for five seconds: the window answers throughout, re-colours itself a few
    // times at most, and ends in the scheme the flood ended on.
    void aFloodOfColourSchemeChanges()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ui]\ntheme=auto\n"), vorpix.out.constData());
        AnsweringHub hub = openHub(vorpix, QStringLiteral("start"));
        QVERIFY2(hub.watch, vorpix.out.constData());
        test::BusPeer flood(QStringLiteral("portal-flood"));
        QVERIFY(flood.own(QStringLiteral("org.freedesktop.portal.Desktop")));
        vorpix.waitFor("never", 200); // the output so far
        const int appliedBefore = int(vorpix.out.count("Theme applied"));
        hub.watch->reset();
        // Dark and light by turns, the last one dark.
        flood.flood(2000, 5, [](int i) { return test::colourSchemeChange(uint(1 + i % 2)); }, test::colourSchemeChange(1u));
        QVERIFY(QTest::qWaitFor([&] { return flood.done(); }, test::scaledMs(30000)));
        QVERIFY2(QTest::qWaitFor([&] {
            vorpix.waitFor("never", 50);
            return vorpix.out.mid(vorpix.out.lastIndexOf("Theme applied")).contains("effective = dark");
        }, test::scaledMs(10000)), vorpix.out.right(2000).constData());
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
        const int applied = int(vorpix.out.count("Theme applied")) - appliedBefore;
        QVERIFY2(applied >= 1 && applied <= 8, qPrintable(QStringLiteral("%1 of %2 changes applied").arg(applied).arg(flood.sent())));
    }

    // Any program may tell the desktop that a tray host took over (MANAGER on the root
    // window): 2,000 such messages a second for five seconds hold neither the window nor
    // the tray icon, which stays docked in the real tray host.
    void aFloodOfTrayHostMessages()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        AnsweringHub hub = openHub(vorpix, QStringLiteral("start"));
        QVERIFY2(hub.watch, vorpix.out.constData());
        QVERIFY(QTest::qWaitFor([] { return !test::trayIconCentre(QStringLiteral("Vorpix")).isNull(); },
                                test::scaledMs(20000)));
        XClient x;
        QVERIFY(x.ok());
        const xcb_atom_t manager = x.atom("MANAGER");
        const xcb_atom_t selection = x.atom("_NET_SYSTEM_TRAY_S0");
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(x.c(), xcb_get_selection_owner(x.c(), selection), nullptr);
        QVERIFY(owner && owner->owner);
        const xcb_window_t host = owner->owner;
        std::free(owner);
        hub.watch->reset();
        std::atomic<bool> done{false};
        std::thread flood([&] {
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < 10000; ++i) {
                const xcb_client_message_event_t ev = platform::xcb::clientMessage(x.root(), manager, {0, selection, host});
                xcb_send_event(x.c(), 0, x.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&ev));
                xcb_flush(x.c());
                while (clock.elapsed() < qint64(i + 1) / 2)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return done.load(); }, test::scaledMs(60000)));
        flood.join();
        QVERIFY2(hub.watch->longestWaitMs() < kAnswerMs, qPrintable(waited(hub)));
        QVERIFY(QTest::qWaitFor([] { return !test::trayIconCentre(QStringLiteral("Vorpix")).isNull(); },
                                test::scaledMs(10000)));
    }

    // A file manager that takes the request to show config.ini and never answers: the
    // window answers all along, and when the file manager's time is over the folder is
    // opened with the default handler instead.
    void aFileManagerThatNeverAnswers()
    {
        SilentFileManager manager;
        QVERIFY(manager.registered());
        test::Program vorpix;
        const QString opened = vorpix.home.filePath(QStringLiteral("opened.log"));
        QVERIFY(test::recordDefaultHandler(vorpix, opened));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        AnsweringHub hub = openHub(vorpix, QStringLiteral("settings"));
        QVERIFY2(hub.watch, vorpix.out.constData());
        hub.watch->reset();
        QVERIFY(test::pressControl(hub.window, QStringLiteral("打开 config.ini 所在文件夹")));
        QVERIFY(QTest::qWaitFor([&] { return manager.asked() == 1; }, test::scaledMs(10000)));
        QVERIFY2(QTest::qWaitFor([&] { return !test::openedFiles(opened).isEmpty(); }, test::scaledMs(20000)),
                 vorpix.out.right(2000).constData());
        QCOMPARE(test::openedFiles(opened).value(0), vorpix.dataDir());
        QVERIFY2(hub.watch->longestWaitMs() < 1000, qPrintable(waited(hub)));
    }

    // Programs started on the isolated desktop look for the user's display, session
    // bus, runtime folder and X credentials, by the names the user's session uses: they
    // reach none of them, while their own desktop answers them. The start's answer says
    // what is isolated.
    void theIsolatedDesktopKeepsItsProgramsApart()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\n" VORPIX_AUTOMATION_ALLOWED), vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        const QString started = test::textOf(mcp.call(QStringLiteral("background_start")));
        QVERIFY2(started.startsWith(QStringLiteral("Background mode started")), qPrintable(started));
        const QString report = vorpix.home.filePath(QStringLiteral("reach.txt"));
        const QString userDisplay = qEnvironmentVariable("DISPLAY");
        const QString userBus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        const QString userRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QVERIFY(!userRuntime.isEmpty() && !QDir(userRuntime).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        // Each line: what was tried, and its exit code (0: reached). The user's runtime
        // folder shows the desktop's own folder in it, and nothing else.
        const QString script =
            QStringLiteral("try() { name=\"$1\"; shift; \"$@\" >/dev/null 2>&1; echo \"$name $?\" >> '%1'; }\n"
                           "try own-display xdpyinfo\n"
                           "try user-display env DISPLAY='%2' XAUTHORITY= xdpyinfo\n"
                           "try user-display-socket test -S /tmp/.X11-unix/X%3\n"
                           "try user-bus gdbus call --address '%4' --dest org.freedesktop.DBus --object-path "
                           "/org/freedesktop/DBus --method org.freedesktop.DBus.ListNames\n"
                           "try user-runtime ls '%5/'\n"
                           "try user-runtime-entries sh -c 'test -n \"$(ls -A %5 | grep -v ^vorpix-desk-)\"'\n"
                           "echo \"home $HOME\" >> '%1'\n"
                           "echo \"bus $DBUS_SESSION_BUS_ADDRESS\" >> '%1'\n"
                           "echo done >> '%1'\n")
                .arg(report, userDisplay, userDisplay.mid(userDisplay.indexOf(u':') + 1).section(u'.', 0, 0), userBus,
                     userRuntime);
        const QString launched = test::textOf(
            mcp.call(QStringLiteral("background_launch"), {{"path", "/bin/sh"}, {"args", QJsonArray{"-c", script}}}));
        QVERIFY2(launched.startsWith(QStringLiteral("Started")), qPrintable(launched));
        QVERIFY2(QTest::qWaitFor([&] { return test::readFile(report).contains("done"); }, test::scaledMs(30000)),
                 test::readFile(report).constData());
        const QString lines = QString::fromUtf8(test::readFile(report));
        QVERIFY2(lines.contains(QStringLiteral("own-display 0\n")), qPrintable(lines));
        for (const char *name : {"user-display", "user-display-socket", "user-bus", "user-runtime-entries"})
            QVERIFY2(!lines.contains(QLatin1String(name) + QStringLiteral(" 0\n")), qPrintable(lines));
        QVERIFY2(lines.contains(QStringLiteral("home ") + test::mcpDataDir(vorpix) + QStringLiteral("/isolated-desktop/home\n")),
                 qPrintable(lines));
        QVERIFY2(!lines.contains(QStringLiteral("bus ") + userBus), qPrintable(lines));
        // What the start answered says so.
        QVERIFY2(started.contains(QStringLiteral("They cannot reach the user's display, session bus or accessibility bus")),
                 qPrintable(started));
        QVERIFY(!isError(mcp.call(QStringLiteral("background_stop"))));
    }

private:
    static bool isError(const QJsonObject &r) { return r.value(QStringLiteral("isError")).toBool(); }
};

QTEST_MAIN(TestDesktopDoorsE2E)
#include "tst_desktopdoors_e2e.moc"
