// What a killed run leaves, finished or removed at the next start: only the working
// files that runs of this data folder marked and that no running process holds, never
// a user's file, never another instance's.
#include "app/startcleanup.h"
#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "base/workingfiles.h"
#include "recording/recordingfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace vorpix;

namespace {

const char *const kWriterEnv = "VORPIX_TEST_WRITER";    // what the child writes
const char *const kFolderEnv = "VORPIX_TEST_FOLDER";    // where it writes it
const char *const kStayEnv = "VORPIX_TEST_WRITER_STAYS"; // it runs on until its input closes

// In the child: one writer of the program starts its working file as it does in a run,
// says so, and the process is killed (or, asked to stay, waits as a running one would).
int writeAndDie(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    datapaths::applyApplicationIdentity();
    datapaths::ensureAppDataDir();
    const QByteArray writer = qgetenv(kWriterEnv);
    const QString folder = qEnvironmentVariable(kFolderEnv);
    std::unique_ptr<checkedfile::Stream> stream;
    std::unique_ptr<workingfiles::TemporaryDir> dir;
    if (writer == "zip") {
        // The ZIP export of the history: a stream into the chosen folder.
        stream = std::make_unique<checkedfile::Stream>(folder + QStringLiteral("/history.zip"));
        if (!stream->write(QByteArray(64 * 1024, 'z')))
            return 2;
    } else if (writer == "recording") {
        const QString path = recordingfiles::reserveRecordingPath(folder, QStringLiteral("20260101_101010"),
                                                                  QStringLiteral("mp4"));
        if (path.isEmpty() || !test::writeFile(recordingfiles::workingPath(path), "plays, then half a fragment"))
            return 2;
    } else if (writer == "gif frames") {
        const QString gif = recordingfiles::reserveRecordingPath(folder, QStringLiteral("20260101_101011"),
                                                                 QStringLiteral("gif"));
        dir = std::make_unique<workingfiles::TemporaryDir>(workingfiles::Kind::Frames,
                                                           QLatin1String(recordingfiles::kFramesFolderTemplate));
        if (gif.isEmpty() || !dir->isValid()
            || !test::writeFile(dir->filePath(QLatin1String(recordingfiles::kFramesOutputFile)), gif.toUtf8())
            || !test::writeFile(dir->filePath(QStringLiteral("frame_000000.png")), "frame")
            || !test::writeFile(dir->filePath(QStringLiteral("frame_000001.png")), "frame"))
            return 2;
    } else if (writer == "trimmed copy") {
        const QString source = folder + QStringLiteral("/Vorpix_20260101_101012.mp4");
        if (!test::writeFile(source, "a recording"))
            return 2;
        const QString copy = recordingfiles::claimTrimmedCopy(source);
        if (copy.isEmpty() || !test::writeFile(recordingfiles::workingPath(copy), "half a trimmed copy"))
            return 2;
    } else if (writer == "scratch folder") {
        dir = std::make_unique<workingfiles::TemporaryDir>();
        if (!dir->isValid() || !test::writeFile(dir->filePath(QStringLiteral("bundle.ini")), "[a]\nb=1\n"))
            return 2;
    } else if (writer.startsWith("mark ")) {
        // A mark naming a file the test made (what no writer of the program marks).
        const workingfiles::Kind kind = writer == "mark recording" ? workingfiles::Kind::Recording
                                        : writer == "mark frames"  ? workingfiles::Kind::Frames
                                                                   : workingfiles::Kind::Temporary;
        if (!workingfiles::mark(kind, folder))
            return 2;
    } else {
        return 3;
    }
    std::printf("written\n");
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet(kStayEnv)) {
        char c;
        while (std::fread(&c, 1, 1, stdin) == 1) {
        }
        return 0;
    }
    std::raise(SIGKILL);
    return 4;
}

// A recovery that reads the fixtures' contents: a working file "that plays" is cut to
// "what plays"; frames become "a GIF of <n> frames".
startcleanup::Recovery fakeRecovery()
{
    startcleanup::Recovery recovery;
    recovery.cutToWhatPlays = [](const QString &path) {
        return test::readFile(path).startsWith("plays") && test::writeFile(path, "what plays");
    };
    recovery.playable = [](const QString &path) { return test::readFile(path).startsWith("what plays"); };
    recovery.gifFromFrames = [](const QString &framesDir, const QString &gif) {
        const int frames = int(QDir(framesDir).entryList({QStringLiteral("frame_*.png")}, QDir::Files).size());
        if (frames == 0)
            return startcleanup::Recovery::Frames::NoFrame;
        return test::writeFile(gif, "a GIF of " + QByteArray::number(frames) + " frames")
                   ? startcleanup::Recovery::Frames::Made
                   : startcleanup::Recovery::Frames::Failed;
    };
    return recovery;
}

// The program's folders as a run that writes into `folder`, with `tmp` as its
// temporary folder, has them.
startcleanup::Places placesOf(const QString &folder, const QString &tmp)
{
    startcleanup::Places places;
    places.roots = {folder, tmp};
    places.temporary = tmp;
    places.runtime = tmp;
    places.recordings = folder;
    return places;
}

// Everything below `root`, files and folders, hidden ones too, by path below it.
QStringList listing(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next().mid(root.size() + 1);
    found.sort();
    return found;
}

} // namespace

class TestStartCleanup : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

    QString folder(const QString &name) const
    {
        const QString path = m_root.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Runs the child writer; with `dataHome` it writes as an instance of another data
    // folder. Killed unless `stay`, in which case the running process is returned.
    std::unique_ptr<QProcess> runWriter(const QByteArray &writer, const QString &where, const QString &tmp,
                                        const QString &dataHome = {}, bool stay = false)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kWriterEnv), QString::fromUtf8(writer));
        env.insert(QLatin1String(kFolderEnv), where);
        env.insert(QStringLiteral("TMPDIR"), tmp);
        if (!dataHome.isEmpty())
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        if (stay)
            env.insert(QLatin1String(kStayEnv), QStringLiteral("1"));
        child->setProcessEnvironment(env);
        child->start(QCoreApplication::applicationFilePath(), {});
        if (!child->waitForStarted(test::scaledMs(10000)))
            return {};
        if (stay) {
            if (!QTest::qWaitFor([&] { return child->readAllStandardOutput().contains("written"); }, test::scaledMs(30000)))
                return {};
            return child;
        }
        if (!child->waitForFinished(test::scaledMs(30000)) || child->exitStatus() != QProcess::CrashExit
            || !child->readAllStandardOutput().contains("written"))
            return {};
        return child;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    // Each writer of the program, killed half way: the next start of its data folder
    // finishes or removes what it left; a start of another data folder (another
    // instance of the same user, writing to the same shared folders) touches nothing of
    // it, and nothing is touched while the writer still runs.
    void killedWritersWorkingFiles_data()
    {
        QTest::addColumn<QByteArray>("writer");
        QTest::addColumn<QString>("ours");   // files and folders after this data folder's start
        QTest::addColumn<QString>("others"); // after a start of another data folder
        QTest::addColumn<QString>("shown");  // the recording made to play, under the shared folder
        const QString none;
        QTest::newRow("ZIP export") << QByteArray("zip") << none << ".history.zip.tmp-?" << none;
        QTest::newRow("MP4 recording") << QByteArray("recording") << "Vorpix_20260101_101010.mp4"
                                       << ".Vorpix_20260101_101010.mp4" << "Vorpix_20260101_101010.mp4";
        QTest::newRow("GIF recording's frames")
            << QByteArray("gif frames") << "Vorpix_20260101_101011.gif"
            << ".Vorpix_20260101_101011.gif tmp/vorpix-rec-? tmp/vorpix-rec-?/.vorpix-output "
               "tmp/vorpix-rec-?/frame_000000.png tmp/vorpix-rec-?/frame_000001.png"
            << "Vorpix_20260101_101011.gif";
        QTest::newRow("trimmed copy") << QByteArray("trimmed copy") << "Vorpix_20260101_101012.mp4"
                                      << ".Vorpix_20260101_101012_trimmed.mp4 Vorpix_20260101_101012.mp4" << none;
        QTest::newRow("scratch folder") << QByteArray("scratch folder") << none
                                        << "tmp/vorpix-? tmp/vorpix-?/bundle.ini" << none;
    }
    void killedWritersWorkingFiles()
    {
        QFETCH(QByteArray, writer);
        QFETCH(QString, ours);
        QFETCH(QString, others);
        QFETCH(QString, shown);
        // The listing with random letters made "?" and the frame folder's and the
        // shared folder's paths made relative.
        const auto shape = [](const QString &root) {
            QStringList names = listing(root);
            for (QString &name : names)
                name.replace(QRegularExpression(QStringLiteral("(^|/)(vorpix(-rec)?)-[A-Za-z0-9]{6}(?=/|$)")), QStringLiteral("\\1\\2-?"))
                    .replace(QRegularExpression(QStringLiteral("\\.tmp-[A-Za-z0-9]{6}$")), QStringLiteral(".tmp-?"));
            names.removeAll(QStringLiteral("tmp"));
            return names.join(u' ');
        };

        // Another instance's run, killed: a start of this data folder leaves it all.
        QTemporaryDir shared;
        const QString tmp = shared.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        QTemporaryDir otherHome;
        QVERIFY(runWriter(writer, shared.path(), tmp, otherHome.path()));
        const QString left = shape(shared.path());
        QCOMPARE(left, others);
        const startcleanup::Places sharedPlaces = placesOf(shared.path(), tmp);
        startcleanup::Report report = startcleanup::finishWorkingFiles(datapaths::appDataDir(), fakeRecovery(), sharedPlaces);
        QCOMPARE(report.total(), 0);
        QVERIFY(report.shown.isEmpty());
        QCOMPARE(shape(shared.path()), left);
        // Its own start finishes it.
        {
            test::ScopedEnv home("XDG_DATA_HOME", QFile::encodeName(otherHome.path()));
            report = startcleanup::finishWorkingFiles(datapaths::appDataDir(), fakeRecovery(), sharedPlaces);
        }
        QCOMPARE(shape(shared.path()), ours);
        QCOMPARE(report.shown, shown.isEmpty() ? QStringList() : QStringList{shared.filePath(shown)});

        // The same writer of this data folder while it runs: nothing is touched; once
        // killed, the same as its own start above.
        QTemporaryDir mine;
        const QString myTmp = mine.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(myTmp));
        const std::unique_ptr<QProcess> running = runWriter(writer, mine.path(), myTmp, {}, true);
        QVERIFY(running);
        const startcleanup::Places myPlaces = placesOf(mine.path(), myTmp);
        report = startcleanup::finishWorkingFiles(datapaths::appDataDir(), fakeRecovery(), myPlaces);
        QCOMPARE(report.total(), 0);
        QCOMPARE(shape(mine.path()), others);
        running->kill();
        QVERIFY(running->waitForFinished(test::scaledMs(10000)));
        report = startcleanup::finishWorkingFiles(datapaths::appDataDir(), fakeRecovery(), myPlaces);
        QCOMPARE(shape(mine.path()), ours);
        if (shown.endsWith(QLatin1String(".mp4")))
            QCOMPARE(test::readFile(mine.filePath(shown)), QByteArray("what plays"));
        if (shown.endsWith(QLatin1String(".gif")))
            QCOMPARE(test::readFile(mine.filePath(shown)), QByteArray("a GIF of 2 frames"));
        // Nothing is left to do for a later start.
        QVERIFY(workingfiles::leftBehind(datapaths::appDataDir()).isEmpty());
    }

    // This process's own recording, started after the start: its working file, under
    // way and already holding what plays, is neither cut nor renamed.
    void aRecordingOfThisRunIsLeftAlone()
    {
        const QString rec = folder(QStringLiteral("live"));
        const QString path = recordingfiles::reserveRecordingPath(rec, QStringLiteral("20260101_101013"), QStringLiteral("mp4"));
        QVERIFY(!path.isEmpty());
        const QString working = recordingfiles::workingPath(path);
        QVERIFY(test::writeFile(working, "plays, then half a fragment"));
        const startcleanup::Report report =
            startcleanup::finishWorkingFiles(datapaths::appDataDir(), fakeRecovery(), placesOf(rec, rec));
        QCOMPARE(report.total(), 0);
        QVERIFY(report.shown.isEmpty());
        QCOMPARE(test::readFile(working), QByteArray("plays, then half a fragment"));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(recordingfiles::publish(working, path), path);
    }

    // A mark proves a working file only where it names one: a file with a visible name,
    // or a link (to whatever it points at), stays whole even when a killed run of this
    // data folder marked it; the mark goes.
    void markedButNotAWorkingFileStays_data()
    {
        QTest::addColumn<QString>("name");     // what the mark names
        QTest::addColumn<QByteArray>("marked"); // as what
        QTest::newRow("visible recording") << "Vorpix_20260101_101015.mp4" << QByteArray("mark recording");
        QTest::newRow("visible file") << "holiday.mp4" << QByteArray("mark temporary");
        QTest::newRow("hidden link to a visible file") << ".Vorpix_20260101_101016.mp4" << QByteArray("mark recording");
        QTest::newRow("hidden link as a working file") << ".notes.tmp-Ab12Cd" << QByteArray("mark temporary");
    }
    void markedButNotAWorkingFileStays()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, marked);
        QTemporaryDir rec;
        const QString users = rec.filePath(QStringLiteral("holiday.mp4"));
        QVERIFY(test::writeFile(users, "plays, the user's own"));
        const QString path = rec.filePath(name);
        if (path != users)
            QVERIFY(name.startsWith(u'.') ? QFile::link(users, path) : test::writeFile(path, "plays, the user's own"));
        QVERIFY(runWriter(marked, path, rec.path()));
        const startcleanup::Report report =
            startcleanup::finishWorkingFiles(datapaths::appDataDir(), fakeRecovery(), placesOf(rec.path(), rec.path()));
        QCOMPARE(report.total(), 0);
        QVERIFY(report.shown.isEmpty());
        QCOMPARE(report.kept, QStringList{path});
        QCOMPARE(report.keptCount, 1);
        QCOMPARE(test::readFile(users), QByteArray("plays, the user's own"));
        QCOMPARE(test::readFile(path), QByteArray("plays, the user's own"));
        QCOMPARE(QDir(rec.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), path == users ? 1 : 2);
        QVERIFY(workingfiles::leftBehind(datapaths::appDataDir()).isEmpty());
    }

    // A mark is acted on only for a working file of this user, in the working-name form
    // of its kind, inside the folders the program writes to, reached without a link on
    // the way. Crafted marks (restored from elsewhere, or written by another program)
    // naming anything else leave it as it is, and the mark goes.
    void craftedMarksTouchNothingElse_data()
    {
        QTest::addColumn<QString>("marked"); // below the test's root; "vorpix-…" names are folders
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("link");     // a folder on the way that is a link to "elsewhere"
        QTest::addColumn<bool>("otherOwner"); // the file is nobody's, not this user's
        QTest::addColumn<bool>("removed");
        QTest::newRow("a hidden file of the home") << "home/.myrc" << QByteArray("mark temporary") << "" << false << false;
        QTest::newRow("a vorpix- folder outside the temporary folder")
            << "home/vorpix-notes1" << QByteArray("mark temporary") << "" << false << false;
        QTest::newRow("a working name through a linked folder")
            << "home/linked/.notes.txt.tmp-Ab12Cd" << QByteArray("mark temporary") << "home/linked" << false << false;
        QTest::newRow("a hidden video in the recordings folder")
            << "home/Videos/.holiday.mp4" << QByteArray("mark recording") << "" << false << false;
        QTest::newRow("a recording's working name outside the recordings folder")
            << "home/.Vorpix_20260101_101010.mp4" << QByteArray("mark recording") << "" << false << false;
        QTest::newRow("a working name outside the program's folders")
            << "outside/.notes.txt.tmp-Ab12Cd" << QByteArray("mark temporary") << "" << false << false;
        QTest::newRow("a working name of another owner")
            << "tmp/.notes.txt.tmp-Ab12Cd" << QByteArray("mark temporary") << "" << true << false;
        QTest::newRow("a frame folder of another owner")
            << "tmp/vorpix-rec-Ab12Cd" << QByteArray("mark frames") << "" << true << false;
        QTest::newRow("a scratch folder of another owner")
            << "tmp/vorpix-Ab12Cd" << QByteArray("mark temporary") << "" << true << false;
        // What the program does write there goes, as before.
        QTest::newRow("a working name below the home")
            << "home/docs/.report.pdf.tmp-Ab12Cd" << QByteArray("mark temporary") << "" << false << true;
        QTest::newRow("a scratch folder in the temporary folder")
            << "tmp/vorpix-Cd34Ef" << QByteArray("mark temporary") << "" << false << true;
    }
    void craftedMarksTouchNothingElse()
    {
        QFETCH(QString, marked);
        QFETCH(QByteArray, kind);
        QFETCH(QString, link);
        QFETCH(bool, otherOwner);
        QFETCH(bool, removed);
        if (otherOwner && ::geteuid() != 0)
            QSKIP("a file of another owner can only be made by root");
        QTemporaryDir root;
        for (const char *folder : {"home/Videos", "home/docs", "tmp", "outside", "elsewhere"})
            QVERIFY(QDir().mkpath(root.filePath(QLatin1String(folder))));
        if (!link.isEmpty())
            QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere")), root.filePath(link)));
        const QString path = root.filePath(marked);
        const bool folder = QFileInfo(path).fileName().startsWith(QLatin1String("vorpix-"));
        const QString content = folder ? path + QStringLiteral("/inside.txt") : path;
        if (folder)
            QVERIFY(QDir().mkpath(path));
        QVERIFY(test::writeFile(content, "the user's own"));
        if (otherOwner) {
            QVERIFY(::chown(QFile::encodeName(content).constData(), 65534, 65534) == 0);
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        }
        QVERIFY(runWriter(kind, path, root.filePath(QStringLiteral("tmp"))));

        startcleanup::Places places;
        places.roots = {root.filePath(QStringLiteral("home")), root.filePath(QStringLiteral("tmp"))};
        places.temporary = places.runtime = root.filePath(QStringLiteral("tmp"));
        places.recordings = root.filePath(QStringLiteral("home/Videos"));
        const QStringList before = listing(root.path());
        const startcleanup::Report report = startcleanup::finishWorkingFiles(datapaths::appDataDir(), fakeRecovery(), places);
        QVERIFY(workingfiles::leftBehind(datapaths::appDataDir()).isEmpty());
        QVERIFY(report.shown.isEmpty());
        if (removed) {
            QCOMPARE(report.total(), 1);
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        QCOMPARE(report.total(), 0);
        QCOMPARE(report.keptCount, 1);
        QCOMPARE(listing(root.path()), before);
        QCOMPARE(test::readFile(content), QByteArray("the user's own"));
    }

    // A frame folder of the program whose recording file names a hidden video of the
    // user's (a crafted or stale ".vorpix-output"): the frames go, the user's video is
    // neither written over nor renamed.
    void framesNeverBecomeAFileOfTheUsers()
    {
        QTemporaryDir root;
        const QString videos = root.filePath(QStringLiteral("Videos"));
        const QString tmp = root.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(videos) && QDir().mkpath(tmp));
        const QString users = videos + QStringLiteral("/.holiday.gif");
        QVERIFY(test::writeFile(users, "the user's own"));
        const QString frames = tmp + QStringLiteral("/vorpix-rec-Ab12Cd");
        QVERIFY(QDir().mkpath(frames));
        QVERIFY(test::writeFile(frames + u'/' + QLatin1String(recordingfiles::kFramesOutputFile),
                                QFile::encodeName(videos + QStringLiteral("/holiday.gif"))));
        QVERIFY(test::writeFile(frames + QStringLiteral("/frame_000000.png"), "frame"));
        QVERIFY(runWriter("mark frames", frames, tmp));
        const startcleanup::Report report =
            startcleanup::finishWorkingFiles(datapaths::appDataDir(), fakeRecovery(), placesOf(videos, tmp));
        QVERIFY(report.shown.isEmpty());
        QCOMPARE(test::readFile(users), QByteArray("the user's own"));
        QCOMPARE(QDir(videos).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".holiday.gif")});
    }

    // Tens of thousands of junk marks (unreadable, naming what is gone, naming files
    // that are no working files) are gone through in steps, each looked at a bounded
    // number of times: the clean-up ends in seconds, not minutes, takes nothing that
    // is not its own, and names at most a few of them in its log.
    void manyJunkMarksAreGoneThroughInSteps()
    {
        const QString folder = workingfiles::markFolder(datapaths::appDataDir());
        QVERIFY(QDir().mkpath(folder));
        QTemporaryDir users;
        const QString notes = users.filePath(QStringLiteral("notes.txt"));
        QVERIFY(test::writeFile(notes, "the user's own"));
        constexpr int kJunk = 20000;
        for (int i = 0; i < kJunk; ++i) {
            const QByteArray named = i % 4 == 0   ? QByteArray("garbage")
                                     : i % 4 == 1 ? QByteArray("vorpix-working 1\nT\n") + QFile::encodeName(notes)
                                                  : QByteArray("vorpix-working 1\nT\n/gone/") + QByteArray::number(i);
            QFile mark(folder + QStringLiteral("/junk%1.mark").arg(i));
            QVERIFY(mark.open(QIODevice::WriteOnly) && mark.write(named) == named.size());
        }
        startcleanup::Report report;
        QThread *worker = QThread::create([&report, this] {
            report = startcleanup::finishWorkingFiles(datapaths::appDataDir(), fakeRecovery(), placesOf(m_root.path(), m_root.path()));
        });
        worker->start();
        const bool ended = QTest::qWaitFor([worker] { return worker->isFinished(); }, test::scaledMs(30000));
        if (!ended)
            worker->requestInterruption();
        worker->wait();
        delete worker;
        QVERIFY2(ended, "the clean-up of 20,000 marks did not end within 30 s");
        QCOMPARE(report.total(), 0);
        QCOMPARE(report.keptCount, kJunk / 4);
        QCOMPARE(report.kept.size(), 20);
        QCOMPARE(test::readFile(notes), QByteArray("the user's own"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }

    // The history's own copies go only on the history's word that it dropped them: the
    // names it lists, as plain files of this user in the copies folder. A copy it does
    // not list, a link of a listed name, and a name that is no copy's stay.
    void onlyCopiesTheHistoryDroppedGo()
    {
        const QString copies = folder(QStringLiteral("thumbnails"));
        const QString dropped = copies + QStringLiteral("/Vorpix_20260101_101017_000.png");
        const QString unlisted = copies + QStringLiteral("/Vorpix_20260101_101018_000.png");
        const QString outside = m_root.filePath(QStringLiteral("elsewhere.png"));
        const QString linked = copies + QStringLiteral("/Vorpix_20260101_101019_000.png");
        for (const QString &path : {dropped, unlisted, outside})
            QVERIFY(test::writeFile(path, "copy"));
        QVERIFY(QFile::link(outside, linked));
        startcleanup::Report report;
        const QStringList gone = startcleanup::removeDroppedCopies(
            copies,
            {QFileInfo(dropped).fileName(), QFileInfo(linked).fileName(), QStringLiteral("../elsewhere.png"),
             QStringLiteral("Vorpix_20260101_101020_000.png")},
            &report);
        QCOMPARE(gone, (QStringList{QFileInfo(dropped).fileName(), QStringLiteral("Vorpix_20260101_101020_000.png")}));
        QCOMPARE(report.droppedCopies, 1);
        QVERIFY(!QFileInfo::exists(dropped));
        QVERIFY(QFileInfo::exists(unlisted) && QFileInfo::exists(outside) && QFileInfo(linked).isSymLink());
        QCOMPARE(startcleanup::countCopies(copies, 100), 2);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kWriterEnv))
        return writeAndDie(argc, argv);
    vorpix::test::ScopedDataHome home;
    QCoreApplication app(argc, argv);
    vorpix::datapaths::applyApplicationIdentity();
    vorpix::datapaths::ensureAppDataDir();
    TestStartCleanup tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_startcleanup.moc"
