#pragma once

// Helpers of the end-to-end tests: the real program in a home of its own, driven
// from outside; xdotool; the history as another reader sees it; the tray icon as the
// tray host shows it.

#include "desktopsupport.h"
#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include <xcb/xcb_keysyms.h>

namespace vorpix::test {

// How long the control center may take to open. It builds every page at its first
// opening, about a second of work, which a loaded two-core machine running several
// programs at once stretches many times over.
inline const int kHubOpenMs = scaledMs(30000);

// A search walks every window of the display, and xdotool stops with an X error when
// one of them goes away during the walk (another program's menu, tool tip or dialog
// closing): such a search says nothing about the windows asked for, so it is made again.
inline bool xdotool(const QStringList &args, QByteArray *out = nullptr)
{
    const bool search = args.value(0) == QLatin1String("search");
    for (int attempt = 1;; ++attempt) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        const bool ok = p.waitForFinished(test::scaledMs(10000)) && p.exitCode() == 0;
        if (!ok && search && attempt < 20 && p.readAllStandardError().contains("X Error"))
            continue;
        if (out)
            *out = p.readAllStandardOutput();
        return ok;
    }
}

// A drag with the left button, from one point to another through the middle.
inline bool dragWithXdotool(QPoint from, QPoint to)
{
    const QPoint mid = (from + to) / 2;
    return xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())})
        && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")})
        && xdotool({QStringLiteral("mousemove"), QString::number(mid.x()), QString::number(mid.y())})
        && xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())})
        && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Whether a client may grab this key on the root window now, that is whether no
// other client (the program) holds it. A grab that succeeds ends with the connection.
inline bool keyIsFree(xcb_keysym_t keysym, uint16_t modifiers)
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    if (!c)
        return false;
    xcb_key_symbols_t *syms = xcb_key_symbols_alloc(c->get());
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, keysym);
    xcb_generic_error_t *err = xcb_request_check(
        c->get(), xcb_grab_key_checked(c->get(), 0, c->root(), modifiers, codes ? codes[0] : 0, XCB_GRAB_MODE_ASYNC,
                                       XCB_GRAB_MODE_ASYNC));
    std::free(codes);
    xcb_key_symbols_free(syms);
    const bool free = !err;
    std::free(err);
    return free;
}

// A window's frame on screen, as xdotool reports it; empty when it cannot.
inline QRect windowGeometry(const QString &id)
{
    QByteArray out;
    if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}, &out))
        return {};
    QHash<QString, int> v;
    for (const QString &line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts))
        v.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    return QRect(v.value(QStringLiteral("X")), v.value(QStringLiteral("Y")), v.value(QStringLiteral("WIDTH")),
                 v.value(QStringLiteral("HEIGHT")));
}

// Where a window's own area starts on the screen (inside any frame the window manager
// drew), as xwininfo reads it from the X server; null when it cannot.
inline QPoint windowOrigin(const QString &id)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    if (!info.waitForFinished(test::scaledMs(5000)) || info.exitCode() != 0)
        return {};
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(out);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(out);
    return x.hasMatch() && y.hasMatch() ? QPoint(x.captured(1).toInt(), y.captured(1).toInt()) : QPoint();
}

// The program started with `env` makes no automatic update check, which would go to
// the real download host: its config.ini gets "checkUpdate=false" in [startup], as a
// user who turned the check off has, unless the test chose a value there itself. The
// test's own lines stay as written. False when the file cannot be written.
inline bool switchOffUpdateChecks(const QProcessEnvironment &env)
{
    QString dataHome = env.value(QStringLiteral("XDG_DATA_HOME"));
    if (dataHome.isEmpty())
        dataHome = env.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share");
    const QString path = dataHome + QStringLiteral("/VorpixQt/Vorpix/config.ini");
    QList<QByteArray> lines = readFile(path).split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    qsizetype section = -1; // the line of the [startup] header
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            if (section >= 0)
                break; // past the section
            if (line == "[startup]")
                section = i;
        } else if (section >= 0 && line.split('=').constFirst().trimmed() == "checkUpdate") {
            return true;
        }
    }
    if (section < 0)
        lines << "[startup]" << "checkUpdate=false";
    else
        lines.insert(section + 1, "checkUpdate=false");
    return writeFile(path, lines.join('\n') + '\n');
}

// The ids of a process's windows that are on screen now.
inline QStringList visibleWindows(qint64 pid)
{
    QByteArray ids;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)},
            &ids); // fails when there is none
    return QString::fromLatin1(ids).split(u'\n', Qt::SkipEmptyParts);
}

// An X server of the test's own (Xvfb, without a window manager or tray): a program
// started on it loses its display when the test ends the server, as programs do when
// a session ends.
class OwnDisplay {
public:
    OwnDisplay()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("1280x720x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        QByteArray number;
        // Xvfb writes the number of the display it took once it accepts clients.
        (void)QTest::qWaitFor(
            [&] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n') || m_server.state() == QProcess::NotRunning;
            },
            scaledMs(20000));
        if (number.trimmed().toInt() > 0 || number.trimmed() == "0")
            m_name = u':' + QString::fromLatin1(number.trimmed());
    }
    ~OwnDisplay() { end(); }
    bool ok() const { return !m_name.isEmpty() && m_server.state() == QProcess::Running; }
    QString name() const { return m_name; }
    // `env` with this display in place of the test's.
    QProcessEnvironment environment(QProcessEnvironment env) const
    {
        env.insert(QStringLiteral("DISPLAY"), m_name);
        env.remove(QStringLiteral("XAUTHORITY"));
        return env;
    }
    // Runs xdotool against this display; true when it succeeded.
    bool xdotool(const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
        p.start(QStringLiteral("xdotool"), args);
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }
    // The server ends (SIGTERM), as the X server of a session that ends.
    void end()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QProcess m_server;
    QString m_name;
};

// The real program, in a home of its own.
class Program {
public:
    Program()
    {
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_PICTURES_DIR"), home.filePath(QStringLiteral("Pictures")));
        env.remove(QStringLiteral("VORPIX_DEV"));
        env.remove(QStringLiteral("VORPIX_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~Program()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        run({QStringLiteral("--quit")});
        if (!process.waitForFinished(scaledMs(10000)))
            process.kill();
    }

    QString dataDir() const { return home.filePath(QStringLiteral("share/VorpixQt/Vorpix")); }
    QString screenshots() const { return home.filePath(QStringLiteral("Pictures/Vorpix/Screenshots")); }

    // Starts the program as the autostart does (minimised: no hub in front) unless
    // other arguments are given.
    bool start(const QStringList &args = {QStringLiteral("--minimized")})
    {
        if (!switchOffUpdateChecks(env))
            return false;
        process.start(program, args);
        return process.waitForStarted(test::scaledMs(30000)) && waitFor("Vorpix ready", scaledMs(20000));
    }
    // Reads the program's output until `marker` shows up `times` times.
    bool waitFor(const QByteArray &marker, int ms, int times = 1)
    {
        QElapsedTimer t;
        t.start();
        while (out.count(marker) < times && t.elapsed() < ms && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            out += process.readAll();
        }
        out += process.readAll();
        return out.count(marker) >= times;
    }
    // Another start of the program with these arguments; its exit code.
    int run(const QStringList &args)
    {
        QProcess other;
        if (!switchOffUpdateChecks(env))
            return -1;
        other.setProcessEnvironment(env);
        other.start(program, args);
        return other.waitForFinished(scaledMs(20000)) ? other.exitCode() : -1;
    }
    // The program's state for input once a capture was asked for: `count` overlays of
    // `size` are on the screen, and one of them holds the keyboard.
    bool waitForOverlays(int count, QSize size, int ms = scaledMs(10000))
    {
        const auto shown = [&] {
            int n = 0;
            for (const QString &id : visibleWindows(process.processId())) {
                QByteArray shell;
                if (xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}, &shell)
                    && shell.contains(QByteArray("WIDTH=" + QByteArray::number(size.width()) + '\n'))
                    && shell.contains(QByteArray("HEIGHT=" + QByteArray::number(size.height()) + '\n')))
                    ++n;
            }
            return n;
        };
        return QTest::qWaitFor([&] { return shown() >= count && keyboardHeldElsewhere(); }, ms);
    }
    // The one capture file of the screenshot folder, once it is written.
    QImage waitForScreenshot()
    {
        QStringList files;
        const bool written = QTest::qWaitFor(
            [&] {
                files = QDir(screenshots()).entryList({QStringLiteral("Vorpix_Region_*.png")}, QDir::Files);
                return files.size() == 1 && !QImage(screenshots() + u'/' + files.first()).isNull();
            },
            test::scaledMs(10000));
        return written ? QImage(screenshots() + u'/' + files.first()) : QImage();
    }

    QTemporaryDir home;
    QProcessEnvironment env;
    QProcess process;
    QByteArray out;
    // The program started: the built one, unless a test installed one elsewhere.
    QString program = builtProgram(QStringLiteral("src/vorpix"));
};

// What the probe program finds on the clipboard ("clipboard image WxH"), asked until
// it is `expected` or a few seconds have passed.
inline QString probeClipboardImage(ProbeProcess &probe, const QString &expected)
{
    QString seen;
    for (int attempt = 0; attempt < 60 && seen != expected; ++attempt) {
        probe.clearLines();
        probe.send("clipboard");
        if (!probe.waitForLine(QStringLiteral("clipboard image")))
            return QString();
        seen = probe.linesStartingWith(QStringLiteral("clipboard image")).value(0);
        if (seen != expected)
            QTest::qWait(50);
    }
    return seen;
}

// Runs `sql` on a history database opened read-only, as another program would, and
// hands each row to `row`; false when the database or the query fails.
inline bool readHistory(const QString &db, const QString &sql, const std::function<void(const QSqlQuery &)> &row)
{
    bool ok = false;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-history"));
        c.setDatabaseName(db);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (c.open()) {
            QSqlQuery q(c);
            ok = q.exec(sql);
            while (ok && q.next())
                row(q);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-history"));
    return ok;
}

// Adds a workflow through the sqlite3 shell, as another program writing the file would.
inline bool insertWorkflow(const QString &db, const QString &name, const QJsonArray &steps, const QString &hotkey = {})
{
    const auto quoted = [](QString text) -> QString { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; };
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {db});
    if (!shell.waitForStarted(test::scaledMs(30000)))
        return false;
    shell.write(QStringLiteral("PRAGMA busy_timeout = 5000;\nINSERT INTO workflows (name, steps_json, created_at, "
                               "updated_at, hotkey) VALUES (%1, %2, '2025-01-01T00:00:00', '2025-01-01T00:00:00', %3);\n")
                    .arg(quoted(name), quoted(QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact))),
                         quoted(hotkey))
                    .toUtf8());
    shell.closeWriteChannel();
    return shell.waitForFinished(test::scaledMs(10000)) && shell.exitCode() == 0;
}

// The rows of a table of the history database ("shots" unless named); -1 when
// unreadable.
inline int historyRows(const QString &db, const QString &table = QStringLiteral("shots"))
{
    int rows = -1;
    readHistory(db, QStringLiteral("SELECT COUNT(*) FROM ") + table, [&](const QSqlQuery &q) { rows = q.value(0).toInt(); });
    return rows;
}

// The centre of a program's icon in the tray host (root coordinates): the small
// window of the program's class in the window tree; null while it is not there.
inline QPoint trayIconCentre(const QString &windowClass)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!info.waitForFinished(test::scaledMs(5000)))
        return {};
    // 0x600006 "Vorpix": ("vorpix" "Vorpix")  22x22+0+0  +1897+1
    const QRegularExpression row(
        QStringLiteral("\\(\"[^\"]*\" \"%1\"\\)\\s+(\\d+)x(\\d+)[+-]+\\d+[+-]+\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)")
            .arg(QRegularExpression::escape(windowClass)));
    QRegularExpressionMatchIterator it = row.globalMatch(QString::fromUtf8(info.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
        if (w >= 8 && w <= 64 && h >= 8 && h <= 64)
            return QPoint(m.captured(3).toInt() + w / 2, m.captured(4).toInt() + h / 2);
    }
    return {};
}

// Waits until a window of the program that was not among `before` is on screen (the
// menu that was just asked for), then until it holds the keyboard. The keyboard is
// probed only once the menu shows: a probe takes the keyboard for a moment, and one
// that met the menu's own grab would leave the menu without the keyboard for good.
inline bool waitForMenu(qint64 pid, const QStringList &before, int ms = test::scaledMs(5000))
{
    const auto shown = [&] {
        const QStringList now = visibleWindows(pid);
        return std::any_of(now.begin(), now.end(), [&](const QString &id) { return !before.contains(id); });
    };
    return QTest::qWaitFor(shown, ms) && QTest::qWaitFor([] { return keyboardHeldElsewhere(); }, test::scaledMs(5000));
}

// Opens the program's tray menu with the right button on its icon; true once the
// menu is up and holds the keyboard. Just after the start the icon can still be on
// its way into the tray host (listed, but not yet where the host puts it), and a
// click there opens nothing: the icon is looked up and clicked again while no menu
// has come up.
inline bool openTrayMenu(qint64 pid, int ms = test::scaledMs(30000))
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QPoint icon;
        if (!QTest::qWaitFor([&] { return !(icon = trayIconCentre(QStringLiteral("Vorpix"))).isNull(); }, test::scaledMs(1000)))
            continue;
        const QStringList before = visibleWindows(pid);
        if (!xdotool({QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y())})
            || !xdotool({QStringLiteral("click"), QStringLiteral("3")}))
            return false;
        if (waitForMenu(pid, before))
            return true;
        if (visibleWindows(pid).size() > before.size())
            break; // the menu is up without the keyboard: another click would not mend that
    }
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    tree.waitForFinished(test::scaledMs(5000));
    qWarning().noquote() << "no tray menu with the keyboard came up from the program's tray icon; the windows:\n"
                         << QString::fromUtf8(tree.readAllStandardOutput());
    return false;
}

// The children of a process that run the given program (by its file name).
inline QList<qint64> childrenRunning(qint64 parent, const QString &program)
{
    QList<qint64> out;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const int close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.value(1).toLongLong() == parent
            && QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName() == program)
            out << pid;
    }
    return out;
}

// What a window shows on screen ("root": the whole screen), read by ImageMagick's
// import. A small window's own area is read much quicker than the whole screen.
inline QImage windowImage(const QString &id)
{
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), id, QStringLiteral("png:-")});
    if (!import.waitForFinished(test::scaledMs(15000)))
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// The whole screen as another program sees it.
inline QImage screenImage()
{
    return windowImage(QStringLiteral("root"));
}

// True once a small window of the program shows near the bottom of the screen (the
// bottom right of its monitor) with at least `minimum` pixels of exactly `colour` inside
// it (a thumbnail toast of a capture of that colour), within `ms`.
inline bool thumbnailToastShows(qint64 pid, QColor colour, int minimum = 400, int ms = test::scaledMs(5000))
{
    QByteArray size; // "width height" of the X screen
    xdotool({QStringLiteral("getdisplaygeometry")}, &size);
    const int screenHeight = QString::fromLatin1(size).simplified().section(u' ', 1, 1).toInt();
    return QTest::qWaitFor(
        [&] {
            for (const QString &id : visibleWindows(pid)) {
                const QRect frame = windowGeometry(id);
                if (frame.isEmpty() || frame.width() > 640 || frame.height() > 320
                    || frame.bottom() < screenHeight * 3 / 4)
                    continue;
                const QImage shown = windowImage(id);
                int n = 0;
                for (int y = 0; y < shown.height(); ++y) {
                    const QRgb *line = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
                    for (int x = 0; x < shown.width(); ++x)
                        n += (line[x] & 0xffffff) == (colour.rgb() & 0xffffff);
                }
                if (n >= minimum)
                    return true;
            }
            return false;
        },
        ms);
}

// With the program's overlay up: drags from (350, 250) to (550, 350) over the probe's
// window, gives the focus to the probe and confirms with Return, which the overlay
// still receives. Then checks the file (201 x 101 of the probe's colour), the
// clipboard as the probe reads it, the history row and the thumbnail toast.
inline void captureTheProbeRegion(Program &vorpix, ProbeProcess &probe, quint64 probeWindow, QColor colour)
{
    QVERIFY(dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
    probe.clearLines();
    // xdotool waits until the server has moved the focus; the overlay's grab still
    // holds the keyboard.
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)}));
    QVERIFY(keyboardHeldElsewhere());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    QVERIFY2(vorpix.waitFor("Post-capture · clipboard", test::scaledMs(10000)), vorpix.out.constData());
    QVERIFY(probe.linesStartingWith(QStringLiteral("key ")).isEmpty());
    // The thumbnail toast, as another X client sees it: a small window of the program at
    // the bottom of the screen that shows the captured colour.
    const bool toastShown = thumbnailToastShows(vorpix.process.processId(), colour);
    if (!toastShown)
        qWarning().noquote() << "the program's last lines:\n" << vorpix.out.right(3000);
    QVERIFY2(toastShown, "no thumbnail toast of the capture on screen");

    // The file in the screenshot folder: the dragged region of the probe.
    const QImage saved = vorpix.waitForScreenshot();
    QCOMPARE(saved.size(), QSize(201, 101));
    QCOMPARE(saved.pixelColor(100, 50), colour);

    // Another program finds it on the clipboard.
    QCOMPARE(probeClipboardImage(probe, QStringLiteral("clipboard image 201x101")),
             QStringLiteral("clipboard image 201x101"));

    // One history record.
    QVERIFY(QTest::qWaitFor([&] { return historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1; }, test::scaledMs(10000)));
}

// The centre of the pixels of exactly `colour` inside `area` (the whole screen when
// null), once at least `minimum` of them show; null when they do not.
inline QPoint findColour(QColor colour, int minimum, QRect area = {})
{
    QPoint found;
    // After a time-out the point stays null, which the callers check.
    (void)QTest::qWaitFor(
        [&] {
            const QImage screen = screenImage();
            const QRect box = area.isNull() ? screen.rect() : area.intersected(screen.rect());
            qint64 sx = 0, sy = 0, n = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
                for (int x = box.left(); x <= box.right(); ++x) {
                    if ((line[x] & 0xffffff) == (colour.rgb() & 0xffffff)) {
                        sx += x;
                        sy += y;
                        ++n;
                    }
                }
            }
            if (n < minimum)
                return false;
            found = QPoint(int(sx / n), int(sy / n));
            return true;
        },
        test::scaledMs(10000));
    return found;
}

// One frame of a video as the ffmpeg program decodes it.
inline QImage frameAt(const QString &video, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
                                            QString::number(seconds), QStringLiteral("-i"), video,
                                            QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                                            QStringLiteral("image2pipe"), QStringLiteral("-vcodec"), QStringLiteral("png"),
                                            QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(test::scaledMs(30000)))
        return {};
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG");
}

// The program's output until `marker` shows up, the test's event loop running
// meanwhile (it serves the test's own servers).
inline bool waitOutServing(Program &vorpix, const QByteArray &marker, int ms)
{
    return QTest::qWaitFor(
        [&] {
            vorpix.out += vorpix.process.readAll();
            return vorpix.out.contains(marker);
        },
        ms);
}

// The desktop's work area (the screen without the tray panel) as the window manager
// publishes it; null when it cannot be read.
inline QRect workArea()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    if (!xprop.waitForFinished(test::scaledMs(5000)))
        return {};
    // _NET_WORKAREA(CARDINAL) = 0, 24, 1920, 1056
    const QStringList v = QString::fromUtf8(xprop.readAllStandardOutput()).section(u'=', 1).split(u',');
    return v.size() < 4 ? QRect()
                        : QRect(v[0].trimmed().toInt(), v[1].trimmed().toInt(), v[2].trimmed().toInt(), v[3].trimmed().toInt());
}

// Whether the pins stored in the history database `db` are stored as hidden by the user.
inline bool storedPinsHidden(const QString &db)
{
    bool hidden = false;
    readHistory(db, QStringLiteral("SELECT hidden FROM pinned_sessions"),
                [&](const QSqlQuery &q) { hidden = q.value(0).toInt() == 1; });
    return hidden;
}

// Whether the clipboard offers the type to another program asking for it, waited for: a
// program that takes the clipboard does so a moment after it starts.
inline bool clipboardOffers(const QByteArray &type, int ms = test::scaledMs(10000))
{
    return QTest::qWaitFor(
        [&] {
            QProcess targets;
            targets.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                    QStringLiteral("TARGETS"), QStringLiteral("-o")});
            return targets.waitForFinished(test::scaledMs(5000)) && targets.readAllStandardOutput().split('\n').contains(type);
        },
        ms);
}

// Another program (xclip, run by `holder`) holds a PNG picture of `size` in `colour`
// on the clipboard, written to `file`; true once the clipboard offers it.
inline bool holdPictureOnClipboard(QProcess &holder, const QString &file, QSize size, QColor colour)
{
    QImage pixels(size, QImage::Format_RGB32);
    pixels.fill(colour);
    if (!pixels.save(file))
        return false;
    holder.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                           QStringLiteral("image/png"), QStringLiteral("-i"), file});
    return holder.waitForStarted(test::scaledMs(5000)) && clipboardOffers("image/png");
}

inline bool clickAt(QPoint p)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())})
        && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Within 12 of each other in every channel (video and GIF coding moves colours a little).
inline bool nearColour(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

} // namespace vorpix::test
