// The history library driven from outside: three captures made with F6, the history
// hotkey opens the hub at the history page, typed search words leave one shot, its
// menu copies it to the clipboard as another program reads it and, once the user
// confirms the question that names the file staying on disk, deletes it with its
// internal copy.
#include "e2edesktop.h"
#include "e2eprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <utility>

using namespace vorpix;

namespace {

struct StoredShot {
    QString filename;
    QSize size;
};

QList<StoredShot> storedShots(const QString &db)
{
    QList<StoredShot> shots;
    test::readHistory(db, QStringLiteral("SELECT filename, width, height FROM shots ORDER BY id"), [&](const QSqlQuery &q) {
        shots.append({q.value(0).toString(), QSize(q.value(1).toInt(), q.value(2).toInt())});
    });
    return shots;
}

bool waitForCount(test::Program &vorpix, const QByteArray &marker, int count, int ms)
{
    return QTest::qWaitFor(
        [&] {
            vorpix.process.waitForReadyRead(20);
            vorpix.out += vorpix.process.readAll();
            return vorpix.out.count(marker) >= count;
        },
        ms);
}

// The bounding box of the green pixels in `area` of a full screenshot: the probe's
// colour, also under the tint of a selected tile.
QRect greenBox(test::Program &vorpix, const QRect &area)
{
    const QString shot = vorpix.home.filePath(QStringLiteral("screen.png"));
    if (vorpix.run({QStringLiteral("--screenshot"), QStringLiteral("full"), shot}) != 0)
        return {};
    const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = area.top(); y <= area.bottom() && y < screen.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < screen.width(); ++x)
            if (const QColor c = screen.pixelColor(x, y); c.green() >= 120 && c.green() - c.red() >= 60
                                                          && c.green() - c.blue() >= 20)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool rightClickAndKeys(const test::Program &vorpix, QPoint at, const QStringList &keys)
{
    const QStringList before = test::visibleWindows(vorpix.process.processId());
    if (!test::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})
        || !test::xdotool({QStringLiteral("click"), QStringLiteral("3")})
        || !test::waitForMenu(vorpix.process.processId(), before))
        return false;
    return test::xdotool(QStringList{QStringLiteral("key")} + keys);
}

// The probe's green window that the captures are made in.
const QColor kGreen(0x30, 0xa0, 0x50);
QStringList greenProbe()
{
    return {QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
            QStringLiteral("--colour"), kGreen.name()};
}

// F6 over the probe's window, a drag from `from` to `to` and Return: the `nth` capture
// of the run, once it is in the history.
bool captureInProbe(test::Program &vorpix, quint64 probeWindow, QPoint from, QPoint to, int nth)
{
    const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
    return test::xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)})
        && test::xdotool({QStringLiteral("key"), QStringLiteral("F6")})
        && waitForCount(vorpix, "Region capture · spawning 1 overlay(s)", nth, test::scaledMs(10000))
        && vorpix.waitForOverlays(1, QSize(1920, 1080)) && test::dragWithXdotool(from, to)
        && test::xdotool({QStringLiteral("key"), QStringLiteral("Return")})
        && waitForCount(vorpix, "Post-capture · clipboard", nth, test::scaledMs(10000))
        && QTest::qWaitFor([&] { return test::historyRows(db) == nth; }, test::scaledMs(10000));
}

// What the sqlite3 program prints for `sql` on the database, one row a line; empty with
// its error on the test's output when it fails.
QStringList sqlite3(const QString &db, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), db, sql});
    if (!p.waitForFinished(test::scaledMs(30000)) || p.exitCode() != 0) {
        qWarning().noquote() << "sqlite3:" << p.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// `count` captures made with F6 and a drag, each one more row in the history (`db`
// when the program's data folder is not its own home's).
void captureTimes(test::Program &vorpix, int count, QString db = {})
{
    if (db.isEmpty())
        db = vorpix.dataDir() + QStringLiteral("/history.db");
    for (int i = 0; i < count; ++i) {
        const int before = test::historyRows(db);
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080), test::scaledMs(30000)));
        QVERIFY(test::dragWithXdotool(QPoint(300 + 20 * i, 200), QPoint(500, 400 + 10 * i)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(QTest::qWaitFor([&] { return test::historyRows(db) == before + 1; }, test::scaledMs(15000)),
                 vorpix.out.right(3000).constData());
        QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(15000)));
    }
}

void quit(test::Program &vorpix)
{
    QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
    QVERIFY(vorpix.process.waitForFinished(test::scaledMs(20000)));
    vorpix.out.clear();
}

} // namespace

class TestHistoryE2E : public QObject {
    Q_OBJECT

    // A data folder of three captures saved nowhere else, made once for the rows that
    // break its history in their ways, and the names of its copies.
    std::unique_ptr<QTemporaryDir> m_pristine;
    QStringList m_names;

private Q_SLOTS:
    // Five captures, two of them saved nowhere but in the history's own copies; their
    // copies long settled; then history.db's first bytes overwritten, so that it is no
    // database. The next start keeps the file aside as it was and says so, and takes no
    // copy for an orphan: once the file is mended and back in its place, sqlite3 reads
    // every shot and each one's copy is there.
    void anUnreadableHistoryKeepsEveryCopy()
    {
        test::Program vorpix;
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        const QString copies = vorpix.dataDir() + QStringLiteral("/thumbnails");
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        captureTimes(vorpix, 3);
        quit(vorpix);
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), "[capture]\nsaveAfter=false\nsaveAfterDefaultVersion=2\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        captureTimes(vorpix, 2);
        quit(vorpix);
        QCOMPARE(QDir(vorpix.screenshots()).entryList(QDir::Files).size(), 3);
        const QStringList names = sqlite3(db, QStringLiteral("SELECT filename FROM shots ORDER BY id"));
        QCOMPARE(names.size(), 5);
        QStringList ages{QStringLiteral("-d"), QStringLiteral("2 hours ago")};
        for (const QString &name : names) {
            QVERIFY2(QFileInfo::exists(copies + u'/' + name), qPrintable(name));
            ages << copies + u'/' + name;
        }
        QProcess touch;
        touch.start(QStringLiteral("touch"), ages);
        QVERIFY(touch.waitForFinished(test::scaledMs(30000)) && touch.exitCode() == 0);

        QByteArray bytes = test::readFile(db);
        const QByteArray header = bytes.left(16);
        QCOMPARE(header, QByteArrayLiteral("SQLite format 3\0"));
        bytes.replace(0, 16, "not a database!!");
        QVERIFY(test::writeFile(db, bytes));
        QVERIFY(sqlite3(db, QStringLiteral("SELECT COUNT(*) FROM shots")).isEmpty());

        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Start · removed what ended runs left", test::scaledMs(30000)), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 历史", test::scaledMs(10000)), vorpix.out.right(3000).constData());
        // Kept aside with its log of writes beside it, as SQLite names that.
        QStringList aside = QDir(vorpix.dataDir()).entryList({QStringLiteral("history.db.unreadable-*")}, QDir::Files);
        aside.removeIf([](const QString &name) { return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")); });
        QCOMPARE(aside.size(), 1);
        QVERIFY2(vorpix.out.contains(aside.first().toUtf8()), vorpix.out.right(3000).constData());
        QCOMPARE(test::readFile(vorpix.dataDir() + u'/' + aside.first()), bytes);
        for (const QString &name : names)
            QVERIFY2(QFileInfo::exists(copies + u'/' + name), qPrintable(name));
        quit(vorpix);

        // Mended and put back: every shot is there with its copy.
        bytes.replace(0, 16, header);
        for (const QString &part : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(db + part);
        QVERIFY(test::writeFile(db, bytes));
        QCOMPARE(sqlite3(db, QStringLiteral("SELECT filename FROM shots ORDER BY id")), names);
        for (const QString &name : names)
            QVERIFY2(QFileInfo::exists(copies + u'/' + name), qPrintable(name));
    }


    // Three captures saved nowhere but in the history's own copies, long settled; then
    // history.db in each state a user or the system can leave it in. The next start
    // removes none of the copies; a new history says it keeps them; where the history
    // is still there (or once it is put back), sqlite3 reads every shot.
    void aHistoryInAnyStateKeepsEveryCopy_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("garbage header") << "garbage header";
        QTest::newRow("malformed page") << "malformed page";
        QTest::newRow("0 bytes") << "empty";
        QTest::newRow("missing") << "missing";
        QTest::newRow("missing with its log left") << "missing with log";
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("locked by another process") << "locked";
    }
    void aHistoryInAnyStateKeepsEveryCopy()
    {
        QFETCH(QString, state);
        if (!m_pristine) {
            m_pristine = std::make_unique<QTemporaryDir>();
            test::Program vorpix;
            QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                    "[capture]\nsaveAfter=false\nsaveAfterDefaultVersion=2\n"));
            QVERIFY2(vorpix.start(), vorpix.out.constData());
            captureTimes(vorpix, 3);
            quit(vorpix);
            QVERIFY(!QDir(vorpix.screenshots()).exists() || QDir(vorpix.screenshots()).isEmpty());
            m_names = sqlite3(vorpix.dataDir() + QStringLiteral("/history.db"), QStringLiteral("SELECT filename FROM shots ORDER BY id"));
            QCOMPARE(m_names.size(), 3);
            QProcess copy;
            copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), vorpix.dataDir() + QStringLiteral("/."), m_pristine->path()});
            QVERIFY(copy.waitForFinished(30000) && copy.exitCode() == 0);
        }
        test::Program vorpix;
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        const QString copies = vorpix.dataDir() + QStringLiteral("/thumbnails");
        QVERIFY(QDir().mkpath(vorpix.dataDir()));
        QProcess copy;
        copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), m_pristine->path() + QStringLiteral("/."), vorpix.dataDir()});
        QVERIFY(copy.waitForFinished(30000) && copy.exitCode() == 0);
        // Settled long ago: no start takes them for copies still being written.
        QStringList ages{QStringLiteral("-d"), QStringLiteral("2 hours ago")};
        for (const QString &name : std::as_const(m_names))
            ages << copies + u'/' + name;
        QProcess touch;
        touch.start(QStringLiteral("touch"), ages);
        QVERIFY(touch.waitForFinished() && touch.exitCode() == 0);

        const QByteArray bytes = test::readFile(db);
        QVERIFY(bytes.startsWith("SQLite format 3"));
        for (const QString &part : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(db + part);
        QProcess holder;
        bool readOnly = false;
        const auto releaseAll = [&] {
            if (std::exchange(readOnly, false))
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), db});
            if (holder.state() != QProcess::NotRunning) {
                holder.write("ROLLBACK;\n.quit\n");
                holder.closeWriteChannel();
                if (!holder.waitForFinished(5000))
                    holder.kill();
            }
        };
        const auto release = qScopeGuard(releaseAll);
        if (state == QLatin1String("garbage header")) {
            QVERIFY(test::writeFile(db, QByteArray("not a database!!") + bytes.mid(16)));
        } else if (state == QLatin1String("malformed page")) {
            QByteArray broken = bytes;
            const int page = 4096;
            QVERIFY(broken.size() >= 3 * page);
            for (int i = page; i < broken.size(); i += 7)
                broken[i] = char(0xa5);
            QVERIFY(test::writeFile(db, broken));
            QVERIFY(sqlite3(db, QStringLiteral("SELECT filename FROM shots")).size() < m_names.size());
        } else if (state == QLatin1String("empty")) {
            QVERIFY(test::writeFile(db, {}));
        } else if (state == QLatin1String("missing")) {
            QVERIFY(QFile::remove(db));
        } else if (state == QLatin1String("missing with log")) {
            QVERIFY(QFile::remove(db));
            QVERIFY(test::writeFile(db + QStringLiteral("-wal"), bytes));
        } else if (state == QLatin1String("read-only")) {
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), db}) != 0)
                QSKIP("this file system cannot make a file read-only for root (chattr +i)");
            readOnly = true;
            QFile probe(db);
            QVERIFY(!probe.open(QIODevice::ReadWrite));
        } else if (state == QLatin1String("locked")) {
            holder.start(QStringLiteral("sqlite3"), {db});
            QVERIFY(holder.waitForStarted());
            holder.write("PRAGMA busy_timeout = 10000;\nBEGIN IMMEDIATE;\nSELECT 'held';\n");
            QVERIFY(QTest::qWaitFor([&] {
                holder.waitForReadyRead(50);
                return holder.peek(4096).contains("held");
            }, 10000));
        }

        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Start · removed what ended runs left", test::scaledMs(30000)), vorpix.out.constData());
        for (const QString &name : std::as_const(m_names))
            QVERIFY2(QFileInfo::exists(copies + u'/' + name), qPrintable(state + QStringLiteral(": ") + name));
        if (state == QLatin1String("empty") || state == QLatin1String("missing")) {
            // The new history says that it keeps the copies it finds, and where.
            QVERIFY2(vorpix.waitFor("Start · the history is new while 3 earlier history copy(ies) lie in", 10000),
                     vorpix.out.right(3000).constData());
            QVERIFY2(vorpix.waitFor("Toast · Vorpix · 历史", test::scaledMs(10000)), vorpix.out.right(3000).constData());
        }
        if (state == QLatin1String("missing with log")) {
            QStringList aside = QDir(vorpix.dataDir()).entryList({QStringLiteral("history.db.unreadable-*")}, QDir::Files);
            QCOMPARE(aside.size(), 1);
            QVERIFY(aside.first().endsWith(QLatin1String("-wal")));
            QCOMPARE(test::readFile(vorpix.dataDir() + u'/' + aside.first()), bytes);
            QVERIFY2(vorpix.waitFor("Toast · Vorpix · 历史", test::scaledMs(10000)), vorpix.out.right(3000).constData());
        }
        quit(vorpix);
        for (const QString &name : std::as_const(m_names))
            QVERIFY2(QFileInfo::exists(copies + u'/' + name), qPrintable(state + QStringLiteral(": ") + name));

        // Put back as it was where it was lost or broken: sqlite3 reads every shot.
        releaseAll();
        if (state != QLatin1String("read-only") && state != QLatin1String("locked")) {
            for (const QString &part : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(db + part);
            QVERIFY(test::writeFile(db, bytes));
        }
        QCOMPARE(sqlite3(db, QStringLiteral("SELECT filename FROM shots ORDER BY id")), m_names);
    }

    // Two instances of one user (two data folders) save into one Pictures folder, where
    // the user also keeps a large picture of the program's name. Over the folder's size
    // cap, the sweep takes nothing it cannot show it wrote: neither the user's picture
    // nor the other instance's screenshots, which that instance's history still names;
    // the log says how much it kept, and the trash stays empty.
    void sweepsTakeOnlyWhatThisInstanceWrote()
    {
        test::Program vorpix;
        test::Program other;
        other.env.insert(QStringLiteral("HOME"), vorpix.home.path());
        other.env.insert(QStringLiteral("XDG_PICTURES_DIR"), vorpix.home.filePath(QStringLiteral("Pictures")));
        other.env.insert(QStringLiteral("XDG_DATA_HOME"), vorpix.home.filePath(QStringLiteral("other-share")));
        other.env.insert(QStringLiteral("XDG_CONFIG_HOME"), vorpix.home.filePath(QStringLiteral("other-config")));
        other.process.setProcessEnvironment(other.env);
        const QString otherDb = vorpix.home.filePath(QStringLiteral("other-share/VorpixQt/Vorpix/history.db"));
        QVERIFY2(other.start(), other.out.constData());
        captureTimes(other, 2, otherDb);
        quit(other);
        const QStringList theirs = sqlite3(otherDb, QStringLiteral("SELECT path FROM shots ORDER BY id"));
        QCOMPARE(theirs.size(), 2);
        const QString folder = vorpix.screenshots();
        QStringList ages{QStringLiteral("-d"), QStringLiteral("2 hours ago")};
        for (const QString &path : theirs) {
            QVERIFY2(QFileInfo(path).absolutePath() == folder, qPrintable(path));
            ages << path;
        }
        QProcess touch;
        touch.start(QStringLiteral("touch"), ages);
        QVERIFY(touch.waitForFinished() && touch.exitCode() == 0);
        // The user's own picture, larger than the cap (sparse: it takes no room).
        const QString usersOwn = folder + QStringLiteral("/Vorpix_trip_photo.png");
        {
            QFile f(usersOwn);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("\x89PNG") == 4 && f.resize(qint64(1200) << 20));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }

        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), "[history]\nscreenshotDirCapGb=1\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        captureTimes(vorpix, 1);
        QVERIFY2(vorpix.waitFor("only with files this program did not write: nothing moved · kept because this program "
                                "did not write them = 3 (",
                                test::scaledMs(40000)),
                 vorpix.out.right(3000).constData());
        quit(vorpix);
        QCOMPARE(QFileInfo(usersOwn).size(), qint64(1200) << 20);
        QCOMPARE(sqlite3(otherDb, QStringLiteral("SELECT path FROM shots ORDER BY id")), theirs);
        for (const QString &path : theirs)
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("Vorpix_*")}, QDir::Files).size(), 4);
        const QString trash = vorpix.home.filePath(QStringLiteral("share/Trash/files"));
        QVERIFY2(!QDir(trash).exists() || QDir(trash).isEmpty(), qPrintable(QDir(trash).entryList().join(u' ')));
    }

    void searchCopyAndDeleteFromTheLibrary()
    {
        test::ProbeProcess probe(greenProbe());
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");

        // Three captures of different sizes inside the probe's window.
        const QList<QPair<QPoint, QPoint>> drags = {{{350, 250}, {550, 350}},
                                                    {{320, 220}, {420, 300}},
                                                    {{400, 260}, {640, 440}}};
        for (int i = 0; i < drags.size(); ++i)
            QVERIFY2(captureInProbe(vorpix, probeWindow, drags[i].first, drags[i].second, i + 1),
                     (vorpix.out += vorpix.process.readAll()).constData());
        const QList<StoredShot> shots = storedShots(db);
        QCOMPARE(shots.size(), 3);
        // The first shot's time of day and milliseconds, a word only its file name holds.
        const QRegularExpressionMatch stamp =
            QRegularExpression(QStringLiteral("_(\\d{6}_\\d{3})\\.")).match(shots.first().filename);
        QVERIFY2(stamp.hasMatch(), qPrintable(shots.first().filename));
        const QString word = stamp.captured(1);
        for (int i = 1; i < shots.size(); ++i)
            QVERIFY(!shots[i].filename.contains(word));
        const QString internalCopy = vorpix.dataDir() + QStringLiteral("/thumbnails/") + shots.first().filename;
        QVERIFY(QFile::exists(internalCopy));

        // The history hotkey opens the hub at the history page, with the search field
        // taking what is typed.
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+h")}));
        QVERIFY2(vorpix.waitFor("Control center · page history", test::kHubOpenMs), vorpix.out.constData());
        QByteArray found;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                      QStringLiteral("^控制中心$")},
                                     &found)
                    && !found.trimmed().isEmpty();
            },
            test::scaledMs(5000)));
        const QString hubId = QString::fromUtf8(found).split(u'\n', Qt::SkipEmptyParts).first();
        const QRect hub = test::windowGeometry(hubId);
        QVERIFY(hub.width() > 700);
        QByteArray active;
        QVERIFY(QTest::qWaitFor(
            [&] { return test::xdotool({QStringLiteral("getactivewindow")}, &active) && active.trimmed() == hubId.toLatin1(); },
            test::scaledMs(5000)));
        // The list: three tiles side by side, left of the detail pane.
        const QRect listArea(hub.left(), hub.top(), hub.width() - 340, hub.height());
        QRect tiles;
        QVERIFY(QTest::qWaitFor([&] { return (tiles = greenBox(vorpix, listArea)).width() > 400; }, test::scaledMs(10000)));

        QVERIFY(test::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), word}));
        QRect tile;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         tile = greenBox(vorpix, listArea);
                         return tile.isValid() && tile.width() <= 150 && tile.height() <= 100;
                     },
                     test::scaledMs(10000)),
                 qPrintable(QStringLiteral("tiles %1x%2").arg(tile.width()).arg(tile.height())));

        // Its menu's copy puts the first shot on the clipboard, as another program reads it.
        const QString expected =
            QStringLiteral("clipboard image %1x%2").arg(shots.first().size.width()).arg(shots.first().size.height());
        QVERIFY(test::probeClipboardImage(probe, expected) != expected); // the last capture is there now
        QVERIFY(rightClickAndKeys(vorpix, tile.center(), {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
        QCOMPARE(test::probeClipboardImage(probe, expected), expected);

        // The record points at the user's saved file, and "定位原文件" shows that file;
        // with no file manager on the session bus a notice names its path, and the
        // clipboard keeps what the user put there (the path goes on it only when the
        // notice is clicked).
        QString savedPath;
        test::readHistory(db, QStringLiteral("SELECT path FROM shots ORDER BY id LIMIT 1"),
                          [&](const QSqlQuery &q) { savedPath = q.value(0).toString(); });
        QVERIFY2(savedPath.startsWith(vorpix.screenshots() + u'/') && QFile::exists(savedPath), qPrintable(savedPath));
        QVERIFY(rightClickAndKeys(vorpix, tile.center(), {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
                                                          QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 没有可用的文件管理器", test::scaledMs(10000)), vorpix.out.constData());
        QCOMPARE(test::probeClipboardImage(probe, expected), expected);

        // Its menu's last entry asks first, saying that the saved file stays on disk and
        // where; confirmed, the row and the internal copy go, the saved file stays.
        const int savedFiles = QDir(vorpix.screenshots()).entryList(QDir::Files).size();
        QVERIFY(rightClickAndKeys(vorpix, tile.center(), {QStringLiteral("Up"), QStringLiteral("Return")}));
        const quint64 question = test::waitForWindowTitled(QStringLiteral("Vorpix · 删除记录"));
        QVERIFY2(question, vorpix.out.constData());
        QString asked;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         asked = test::a11y().names(vorpix.process.processId()).join(u'\n');
                         return asked.contains(QStringLiteral("文件本身留在磁盘上"));
                     },
                     test::scaledMs(10000)),
                 qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral("~/Pictures/Vorpix/Screenshots/") + QFileInfo(savedPath).fileName()),
                 qPrintable(asked));
        QCOMPARE(test::historyRows(db), 3);
        QVERIFY(test::pressControl(question, QStringLiteral("删除")));
        QVERIFY2(QTest::qWaitFor([&] { return test::historyRows(db) == 2; }, test::scaledMs(10000)), vorpix.out.constData());
        const QList<StoredShot> left = storedShots(db);
        for (const StoredShot &s : left)
            QVERIFY(s.filename != shots.first().filename);
        QVERIFY(QTest::qWaitFor([&] { return !QFile::exists(internalCopy); }, test::scaledMs(5000)));
        QCOMPARE(QDir(vorpix.screenshots()).entryList(QDir::Files).size(), savedFiles);
        // Nothing matches the word any more: no tile is left in the list.
        QVERIFY(QTest::qWaitFor([&] { return !greenBox(vorpix, listArea).isValid(); }, test::scaledMs(5000)));
    }

    // The detail pane's Export under a name typed without an extension writes the
    // shot as the chosen format (PNG, the dialog's first), named so; with the shot's
    // own file gone, the export fails and its notice says why, not only that it did.
    void exportUnderATypedNameAndWhyItFails()
    {
        test::ProbeProcess probe(greenProbe());
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QVERIFY2(captureInProbe(vorpix, probeWindow, QPoint(350, 250), QPoint(550, 350), 1), vorpix.out.constData());
        QString savedPath;
        test::readHistory(db, QStringLiteral("SELECT path FROM shots"), [&](const QSqlQuery &q) { savedPath = q.value(0).toString(); });
        QVERIFY2(QFile::exists(savedPath), qPrintable(savedPath));

        const quint64 hub = test::showHubPage(vorpix, QStringLiteral("history"));
        QVERIFY2(hub, vorpix.out.constData());
        const QRect frame = test::windowGeometry(QString::number(hub));
        const QRect listArea(frame.left(), frame.top(), frame.width() - 340, frame.height());
        QRect tile;
        QVERIFY(QTest::qWaitFor([&] { return (tile = greenBox(vorpix, listArea)).width() >= 40; }, test::scaledMs(10000)));
        QVERIFY(test::clickAt(tile.center()));

        const auto exportAs = [&](const QString &name) {
            if (!test::pressControl(hub, QStringLiteral("导出")) || !test::waitForWindowTitled(QStringLiteral("导出截图")))
                return false;
            return test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")})
                && test::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), name})
                && test::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        };
        QVERIFY(exportAs(QStringLiteral("exported1")));
        const QString exported = vorpix.home.filePath(QStringLiteral("exported1.png"));
        QVERIFY2(QTest::qWaitFor([&] { return test::readFile(exported).startsWith("\x89PNG"); }, test::scaledMs(10000)),
                 vorpix.out.constData());
        QCOMPARE(QImage(exported).size(), QImage(savedPath).size());
        QVERIFY(!QFileInfo::exists(vorpix.home.filePath(QStringLiteral("exported1"))));

        QVERIFY(QFile::remove(savedPath));
        QVERIFY(exportAs(QStringLiteral("exported2")));
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 导出失败", test::scaledMs(10000)), vorpix.out.constData());
        const QString said = QStringLiteral("没有保存 exported2.png：原文件读不出来（已不在或已损坏）");
        QVERIFY(!test::a11y().waitFor(vorpix.process.processId(), said, QStringLiteral("label")).isNull());
        QVERIFY(!QFileInfo::exists(vorpix.home.filePath(QStringLiteral("exported2.png"))));
    }
};

QTEST_GUILESS_MAIN(TestHistoryE2E)
#include "tst_history_e2e.moc"
