// What the user keeps stays kept and findable, driven end to end on the real program:
// five captures of the user's own (region shots saved as PNG and JPG, an MP4 and a GIF
// recording, each from its hotkey), then a hundred screenshots of an AI client (the
// official MCP SDK client through the sidecar). Read from outside: sqlite3 on
// history.db, the files on disk, the History and Recording pages over the
// accessibility bus, ffprobe and stat on a recording trimmed from the Recording page.
#include "a11yclient.h"
#include "e2edesktop.h"
#include "mcpe2e.h"
#include "mediatesting.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace vorpix;
using test::textOf;

namespace {

const QColor kGreen(0x30, 0xa0, 0x50);
// The history keeps at most this many of the user's shots, and as many of the AI's.
constexpr int kCapacity = 20;
constexpr int kAiShots = 100;

// What the sqlite3 program prints for `sql` on the database, read-only, one row a line.
QStringList sqlite3(const QString &db, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QStringLiteral("-separator"), QStringLiteral("|"), db, sql});
    if (!p.waitForFinished(test::scaledMs(30000)) || p.exitCode() != 0) {
        qWarning().noquote() << "sqlite3:" << p.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// What the stat program says of a file in its `format` (%a mode, %s size).
QString stat(const QString &format, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("stat"), {QStringLiteral("-c"), format, path});
    return p.waitForFinished(test::scaledMs(10000)) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
}

QByteArray config(const QByteArray &captureFormat, const QByteArray &recordingFormat)
{
    return "[capture]\ndefaultFormat=" + captureFormat + "\n"
           "[history]\ncapacity=" + QByteArray::number(kCapacity) + "\ncapacityNoticeSeen=true\n"
           "[recording]\nformat=" + recordingFormat + "\naudio=none\nopenTrim=false\nafterAction=none\nshowCursor=false\n";
}

} // namespace

class TestKeptShotsE2E : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProbeProcess> probe;
    quint64 probeWindow = 0;
    std::unique_ptr<test::Program> vorpix;
    std::unique_ptr<test::McpDriver> mcp;
    test::A11yClient a11y;
    QString db;
    // The user's five files, as the history rows name them.
    QStringList userFiles;

    qint64 pid() const { return vorpix->process.processId(); }
    QString dataDir() const { return test::mcpDataDir(*vorpix); }

    int rows(const QString &where)
    {
        return sqlite3(db, QStringLiteral("SELECT COUNT(*) FROM shots WHERE ") + where).value(0, QStringLiteral("-1")).toInt();
    }

    // The program started (again) on the same home with this config; the SDK client
    // connected to it.
    void start(const QByteArray &configText)
    {
        mcp.reset();
        if (vorpix && vorpix->process.state() != QProcess::NotRunning) {
            QCOMPARE(vorpix->run({QStringLiteral("--quit")}), 0);
            QVERIFY(vorpix->process.waitForFinished(test::scaledMs(20000)));
            vorpix->out.clear();
        }
        if (!vorpix)
            vorpix = std::make_unique<test::Program>();
        QVERIFY(test::writeFile(dataDir() + QStringLiteral("/config.ini"), configText));
        QVERIFY2(test::startForMcp(*vorpix), vorpix->out.constData());
        db = dataDir() + QStringLiteral("/history.db");
        mcp = std::make_unique<test::McpDriver>(vorpix->home.path(), vorpix->env);
        QVERIFY(mcp->tools().contains(QStringLiteral("screenshot_fullscreen")));
    }

    // F6 over the probe and a drag: one more row in the history. (The waits are long:
    // a loaded machine takes its time to bring the overlay up.)
    void captureRegion()
    {
        const int before = rows(QStringLiteral("1"));
        QVERIFY(test::xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)}));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix->waitForOverlays(1, QSize(1920, 1080), test::scaledMs(60000)), vorpix->out.right(3000).constData());
        QVERIFY(test::dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(QTest::qWaitFor([&] { return rows(QStringLiteral("1")) == before + 1; }, test::scaledMs(60000)),
                 vorpix->out.right(3000).constData());
        QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(30000)));
    }

    // The recording hotkey, a region over the probe, `frames` frames (as the program
    // counts them), the bar's stop button: one more recording in the history.
    void record(int frames, const QByteArray &doneMarker)
    {
        const int before = rows(QStringLiteral("category = 'recording'"));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix->waitForOverlays(1, QSize(1920, 1080), test::scaledMs(60000)), vorpix->out.right(3000).constData());
        QVERIFY(test::dragWithXdotool(QPoint(320, 220), QPoint(641, 461)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(vorpix->waitFor("Recording started", test::scaledMs(30000)), vorpix->out.right(3000).constData());
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QRegularExpressionMatch running =
                    QRegularExpression(QStringLiteral("RUNNING: \\S+ elapsed, (\\d+) frame"))
                        .match(textOf(mcp->call(QStringLiteral("recording_status"))));
                return running.hasMatch() && running.captured(1).toInt() >= frames;
            },
            test::scaledMs(60000)));
        const QPoint stop = test::findColour(QColor(0xB7, 0x1C, 0x1C), 200);
        QVERIFY2(!stop.isNull(), "no stop button on the screen");
        QVERIFY(test::clickAt(stop));
        QVERIFY2(vorpix->waitFor(doneMarker, test::scaledMs(120000)), vorpix->out.right(3000).constData());
        QVERIFY(QTest::qWaitFor([&] { return rows(QStringLiteral("category = 'recording'")) == before + 1; }, test::scaledMs(30000)));
    }

    // Every name the program shows or holds, read until `wanted` is among them.
    QStringList namesOnceShown(const std::function<bool(const QStringList &)> &wanted)
    {
        QStringList names;
        // After a time-out the names read last are returned; the callers compare them.
        (void)QTest::qWaitFor([&] { return wanted(names = a11y.names(pid(), false)); }, test::scaledMs(30000));
        return names;
    }

    // The names of the History page's items (a tile is named "<file> · <time> · <size>").
    static QStringList itemFiles(const QStringList &names)
    {
        QStringList files;
        static const QRegularExpression item(QStringLiteral("^(\\S+\\.\\w+) · \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d · "));
        for (const QString &n : names) {
            const QRegularExpressionMatch m = item.match(n);
            if (m.hasMatch())
                files << m.captured(1);
        }
        return files;
    }

    QStringList userFileNames() const
    {
        QStringList names;
        for (const QString &f : userFiles)
            names << QFileInfo(f).fileName();
        return names;
    }

private Q_SLOTS:
    // The user's own five: two region shots as PNG and an MP4 recording; after a
    // restart with JPG and GIF chosen, a region shot as JPG and a GIF recording.
    void initTestCase()
    {
        VORPIX_REQUIRE_FFPROBE();
        QVERIFY(a11y.start());
        probe = std::make_unique<test::ProbeProcess>(QStringList{QStringLiteral("--rect"), QStringLiteral("300,200,400,300"),
                                                                 QStringLiteral("--solid"), QStringLiteral("--colour"),
                                                                 kGreen.name()});
        probeWindow = probe->waitReady();
        QVERIFY(probeWindow);

        start(config("png", "mp4"));
        captureRegion();
        captureRegion();
        record(45, "Recording finished (mp4");
        start(config("jpg", "gif"));
        captureRegion();
        record(15, "Trimmed GIF done");
        if (QTest::currentTestFailed())
            return;

        userFiles = sqlite3(db, QStringLiteral("SELECT path FROM shots ORDER BY id"));
        QCOMPARE(userFiles.size(), 5);
        QStringList suffixes;
        for (const QString &f : userFiles) {
            QVERIFY2(QFileInfo(f).size() > 0, qPrintable(f));
            suffixes << QFileInfo(f).suffix();
        }
        QCOMPARE(suffixes, (QStringList{"png", "png", "mp4", "jpg", "gif"}));
    }

    void cleanupTestCase()
    {
        mcp.reset();
        vorpix.reset();
        probe.reset();
    }

    // A hundred screenshots of an AI client against a capacity of twenty: the user's
    // five stay, in the database, on disk and on the History and Recording pages; the
    // AI's are trimmed among themselves to twenty, and each one trimmed took its file
    // along, so the AI folder holds exactly the twenty the history lists.
    void aiScreenshotsKeepTheUsersCaptures()
    {
        for (int i = 0; i < kAiShots; ++i) {
            const QJsonObject shot = mcp->call(QStringLiteral("screenshot_fullscreen"));
            QVERIFY2(!shot.value(QStringLiteral("isError")).toBool() && !shot.contains(QStringLiteral("error")),
                     qPrintable(QStringLiteral("call %1: %2").arg(i).arg(textOf(shot))));
        }
        QCOMPARE(textOf(mcp->call(QStringLiteral("count_shots"))), QStringLiteral("Total shots in history: %1").arg(5 + kCapacity));

        QCOMPARE(sqlite3(db, QStringLiteral("SELECT path FROM shots WHERE category <> 'ai' ORDER BY id")), userFiles);
        for (const QString &f : userFiles)
            QVERIFY2(QFileInfo(f).size() > 0, qPrintable(f));
        const QStringList aiPaths = sqlite3(db, QStringLiteral("SELECT path FROM shots WHERE category = 'ai' ORDER BY path"));
        QCOMPARE(aiPaths.size(), kCapacity);
        QDir aiFolder(vorpix->home.filePath(QStringLiteral("Pictures/Vorpix/AI")));
        QStringList onDisk;
        for (const QFileInfo &f : aiFolder.entryInfoList(QDir::Files, QDir::Name))
            onDisk << f.absoluteFilePath();
        QCOMPARE(onDisk, aiPaths);
        // No internal copy of a trimmed shot stays behind either.
        QCOMPARE(QDir(dataDir() + QStringLiteral("/thumbnails")).entryList(QDir::Files).size(), 5 + kCapacity);

        // The History page lists the user's five among the AI's twenty.
        QVERIFY(test::showHubPage(*vorpix, QStringLiteral("history")));
        const QStringList users = userFileNames();
        const QStringList shown = itemFiles(namesOnceShown([&](const QStringList &names) {
            const QStringList files = itemFiles(names);
            return files.size() == 5 + kCapacity
                && std::all_of(users.begin(), users.end(), [&](const QString &f) { return files.contains(f); });
        }));
        QCOMPARE(shown.size(), 5 + kCapacity);
        for (const QString &f : users)
            QVERIFY2(shown.contains(f), qPrintable(f + QStringLiteral(" is not on the History page: ") + shown.join(u' ')));

        // The Recording page lists both recordings.
        QVERIFY(test::showHubPage(*vorpix, QStringLiteral("record")));
        const QString mp4 = QFileInfo(userFiles[2]).fileName();
        const QString gif = QFileInfo(userFiles[4]).fileName();
        const QStringList recordPage = namesOnceShown([&](const QStringList &names) {
            return names.contains(QStringLiteral("剪辑 ") + mp4) && names.contains(gif);
        });
        QVERIFY2(recordPage.contains(QStringLiteral("剪辑 ") + mp4) && recordPage.contains(gif), qPrintable(recordPage.join(u'\n')));
    }

    // The name the user sees is the name the history knows: the History page's search
    // finds the region shots by "Region" and one of them by the time in its name; the
    // MCP client's list names each of the user's shots by its file, with its own
    // extension.
    void savedNamesAreFound()
    {
        QVERIFY(test::showHubPage(*vorpix, QStringLiteral("history")));
        const test::A11yNode search = a11y.waitFor(pid(), QStringLiteral("搜索文件名 / OCR 文本..."), QStringLiteral("text"));
        QVERIFY2(!search.isNull(), qPrintable(a11y.names(pid()).join(u'\n')));

        const QStringList regions{userFileNames()[0], userFileNames()[1], userFileNames()[3]};
        QVERIFY(a11y.setText(search, QStringLiteral("Region")));
        QStringList shown = itemFiles(namesOnceShown([&](const QStringList &names) { return itemFiles(names).size() == 3; }));
        shown.sort();
        QStringList expected = regions;
        expected.sort();
        QCOMPARE(shown, expected);

        // "Vorpix_Region_2026-12-14_23-49-18.png": its date and time, as the name writes
        // them, find it (and a shot of the same second, "…_23-49-18_2.png").
        const QString stamp = QRegularExpression(QStringLiteral("_(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)[._]"))
                                  .match(regions.first())
                                  .captured(1);
        QVERIFY2(!stamp.isEmpty(), qPrintable(regions.first()));
        QStringList sameSecond;
        for (const QString &f : userFileNames())
            if (f.startsWith(QStringLiteral("Vorpix_Region_") + stamp))
                sameSecond << f;
        sameSecond.sort();
        QVERIFY(a11y.setText(search, stamp));
        shown = itemFiles(namesOnceShown([&](const QStringList &names) { return itemFiles(names).size() == sameSecond.size(); }));
        shown.sort();
        QCOMPARE(shown, sameSecond);
        QVERIFY(a11y.setText(search, QString()));

        const QString listed = textOf(mcp->call(QStringLiteral("list_recent_shots"), {{"count", 5 + kCapacity}}));
        for (const QString &f : userFileNames())
            QVERIFY2(listed.contains(QStringLiteral(" · ") + f + u'\n'), qPrintable(f + u'\n' + listed));
    }

    // Trimming the saved MP4 from the Recording page: the dialog counts the frames the
    // file holds (as ffprobe does); the result is saved beside the original, which stays
    // as it was; the copy has the original's mode and a history entry of its own with
    // its own size, duration and first picture.
    void trimmingASavedRecordingKeepsTheOriginal()
    {
        const QString original = userFiles[2];
        const QJsonObject probedOriginal = test::ffprobe(original);
        const int originalFrames = test::probedFrames(test::probedStream(probedOriginal, QStringLiteral("video")));
        QVERIFY(originalFrames >= 45);
        const QString mode = stat(QStringLiteral("%a"), original);
        const QByteArray originalBytes = test::readFile(original);
        const QStringList originalRow = sqlite3(db, QStringLiteral("SELECT size_bytes, duration_ms FROM shots WHERE path = '%1'").arg(original));

        QVERIFY(test::showHubPage(*vorpix, QStringLiteral("record")));
        QVERIFY(a11y.press(pid(), QStringLiteral("剪辑 ") + QFileInfo(original).fileName(), QStringLiteral("push button")));
        QVERIFY(!a11y.waitFor(pid(), QStringLiteral("剪辑录制片段")).isNull());
        QVERIFY(a11y.press(pid(), QStringLiteral("剪掉选中段"), QStringLiteral("push button")));
        // "保存后得到：N 帧 · … 秒（原片 M 帧 · … 秒）  ·  已剪 1 段 …"
        const QRegularExpression counts(QStringLiteral("^保存后得到：(\\d+) 帧 · [\\d.]+ 秒（原片 (\\d+) 帧"));
        QRegularExpressionMatch said;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const QString &n : a11y.names(pid()))
                    if ((said = counts.match(n)).hasMatch() && n.contains(QStringLiteral("已剪 1 段")))
                        return true;
                return false;
            },
            test::scaledMs(15000)));
        QCOMPARE(said.captured(2).toInt(), originalFrames);
        const int kept = said.captured(1).toInt();
        QVERIFY(kept > 0 && kept < originalFrames);
        QVERIFY(a11y.press(pid(), QStringLiteral("保存"), QStringLiteral("push button")));

        const QString copy = QFileInfo(original).absolutePath() + u'/' + QFileInfo(original).completeBaseName()
                             + QStringLiteral("_trimmed.mp4");
        // The entry is written in steps (the row, then its duration, then the file's
        // facts): read it once the last step is in.
        QStringList row;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         row = sqlite3(db, QStringLiteral("SELECT size_bytes, duration_ms, width, height, filename, format "
                                                          "FROM shots WHERE path = '%1'")
                                               .arg(copy));
                         return !row.isEmpty() && row.first().endsWith(QStringLiteral("|mp4"));
                     },
                     test::scaledMs(120000)),
                 qPrintable(row.join(u'\n') + QString::fromUtf8(vorpix->out.right(3000))));

        // The original: its bytes and its history entry as they were.
        QCOMPARE(test::readFile(original), originalBytes);
        QCOMPARE(sqlite3(db, QStringLiteral("SELECT size_bytes, duration_ms FROM shots WHERE path = '%1'").arg(original)), originalRow);

        // The copy: the kept frames, the original's mode, and an entry that says what it holds.
        const QJsonObject probed = test::ffprobe(copy);
        const QJsonObject video = test::probedStream(probed, QStringLiteral("video"));
        QCOMPARE(test::probedFrames(video), kept);
        QCOMPARE(stat(QStringLiteral("%a"), copy), mode);
        const QStringList facts = row.first().split(u'|');
        QCOMPARE(facts.value(0), stat(QStringLiteral("%s"), copy));
        QVERIFY2(qAbs(facts.value(1).toDouble() - test::probedDuration(probed) * 1000) <= 50,
                 qPrintable(facts.value(1) + QStringLiteral(" ms in the history, ") + QString::number(test::probedDuration(probed)) + " s in the file"));
        const QSize size(video.value(QStringLiteral("width")).toInt(), video.value(QStringLiteral("height")).toInt());
        QCOMPARE(QSize(facts.value(2).toInt(), facts.value(3).toInt()), size);
        const QImage picture(dataDir() + QStringLiteral("/thumbnails/") + facts.value(4));
        QCOMPARE(picture.size(), size);
        QVERIFY2(test::nearColour(picture.pixelColor(size.width() / 2, size.height() / 2), kGreen),
                 qPrintable(picture.pixelColor(size.width() / 2, size.height() / 2).name()));
    }
};

QTEST_GUILESS_MAIN(TestKeptShotsE2E)
#include "tst_keptshots_e2e.moc"
