// Starts the real program on a private X desktop with a tray host, as a user would,
// and quits it from its tray menu; started with descriptors of its starter open, it
// hands none of them on.
#include "e2eprogram.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(vorpix::test::scaledMs(10000));
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

class TestStartupE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsToTrayAndQuitsFromItsMenu()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("VORPIX_DEV"));
        QProcess vorpix;
        vorpix.setProcessEnvironment(env);
        vorpix.setProcessChannelMode(QProcess::MergedChannels);
        QVERIFY(vorpix::test::switchOffUpdateChecks(env));
        vorpix.start(vorpix::test::builtProgram(QStringLiteral("src/vorpix")), {});
        QVERIFY(vorpix.waitForStarted(vorpix::test::scaledMs(30000)));

        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("Vorpix ready") && t.elapsed() < vorpix::test::scaledMs(20000) && vorpix.state() == QProcess::Running) {
            vorpix.waitForReadyRead(vorpix::test::scaledMs(100));
            out += vorpix.readAll();
        }
        QVERIFY2(out.contains("Vorpix ready"), out.constData());

        const QString data = home.filePath(QStringLiteral("share/VorpixQt/Vorpix"));
        QVERIFY(QFileInfo(data).isDir());
        QCOMPARE(QFileInfo(data).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        const QString logPath = data + QStringLiteral("/logs/app-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                                + QStringLiteral(".log");
        const QStringList lines = QString::fromUtf8(vorpix::test::readFile(logPath)).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first().section(QStringLiteral("] "), 2),
                 QStringLiteral("Logger initialized → ") + logPath);
        const QRegularExpression format(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\.\d{3} \d+\] [DIWCF] \[[a-z.]+\] .+$)"));
        for (const QString &line : lines)
            QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
        // The start wrote its settings beside the one line the test gave it.
        QVERIFY(QTest::qWaitFor(
            [&] { return QSettings(data + QStringLiteral("/config.ini"), QSettings::IniFormat).childGroups().size() > 1; },
            vorpix::test::scaledMs(10000)));
        // The history manager opened the history database at start.
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/history.db")));
        QVERIFY(QFileInfo(data + QStringLiteral("/thumbnails")).isDir());
        QVERIFY(lines.filter(QStringLiteral("StorageService initialized · db = ")).size() == 1);

        // What only barcodes, printing or the update check's secure connection need is
        // opened on first use: the program at rest has not mapped it.
        const QString maps =
            QString::fromUtf8(vorpix::test::readFile(QStringLiteral("/proc/%1/maps").arg(vorpix.processId())));
        QVERIFY(maps.contains(QLatin1String("libQt6Core")));
        for (const char *library : {"libZXing", "libQt6PrintSupport", "libcrypto"})
            QVERIFY2(!maps.contains(QLatin1String(library)), library);

        // The tray icon is on the tray host; its menu's quit row (the last) ends the program.
        QVERIFY(vorpix::test::openTrayMenu(vorpix.processId()));
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
        QVERIFY(vorpix.waitForFinished(vorpix::test::scaledMs(10000)));
        QCOMPARE(vorpix.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorpix.exitCode(), 0);

        // The exit-time save wrote the whole configuration.
        QSettings config(data + QStringLiteral("/config.ini"), QSettings::IniFormat);
        QCOMPARE(config.value(QStringLiteral("hotkey/captureRegion")).toString(), QStringLiteral("F6"));
        QCOMPARE(config.value(QStringLiteral("ui/theme")).toString(), QStringLiteral("light"));
    }

    // What whoever started the program left open for it (the pipe of a terminal or of
    // a parent program, a file at a high number) stays out of what the program starts,
    // also of a start a library makes for it: here the desktop's opener, which Qt starts
    // for a video the built-in player cannot play. The opener is a probe that writes the
    // descriptors it was given.
    void inheritedDescriptorsStayOutOfWhatItStarts()
    {
        vorpix::test::Program vorpix;
        const QString bin = vorpix.home.filePath(QStringLiteral("bin"));
        const QString opener = bin + QStringLiteral("/xdg-open");
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QFile::copy(QStringLiteral(VORPIX_FDPROBE), opener));
        QVERIFY(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        vorpix.env.insert(QStringLiteral("PATH"), bin + u':' + vorpix.env.value(QStringLiteral("PATH")));
        vorpix.process.setProcessEnvironment(vorpix.env);

        // Kept above the numbers they get in the program: a dup2 onto its own number would
        // leave the descriptor close-on-exec, and one onto the other's would replace it.
        const auto movedUp = [](int fd) {
            const int up = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 100);
            if (fd >= 0)
                ::close(fd);
            return up;
        };
        int pipe[2];
        QCOMPARE(::pipe2(pipe, O_CLOEXEC), 0);
        pipe[0] = movedUp(pipe[0]);
        pipe[1] = movedUp(pipe[1]);
        const QString heldPath = vorpix.home.filePath(QStringLiteral("held.txt"));
        const int held = movedUp(::open(QFile::encodeName(heldPath).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        QVERIFY(pipe[0] >= 0 && pipe[1] >= 0 && held >= 0);
        const auto closeOurs = qScopeGuard([&] {
            ::close(pipe[0]);
            ::close(pipe[1]);
            ::close(held);
        });
        constexpr int kPipeAt = 7, kFileAt = 1500;
        // In the child before it runs the program: both open across its exec, as a
        // starter that made them so would leave them.
        vorpix.process.setChildProcessModifier([writeEnd = pipe[1], held] {
            rlimit files{};
            if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur <= rlim_t(kFileAt)
                && (files.rlim_max == RLIM_INFINITY || files.rlim_max > rlim_t(kFileAt))) {
                files.rlim_cur = kFileAt + 1;
                ::setrlimit(RLIMIT_NOFILE, &files);
            }
            if (::dup2(writeEnd, kPipeAt) != kPipeAt || ::dup2(held, kFileAt) != kFileAt)
                ::_exit(127);
        });
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        // What a descriptor is, as the system names it ("pipe:[…]", a file's path).
        const auto targetOf = [](qint64 pid, int fd) {
            char target[4096];
            const ssize_t n = ::readlink(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd).toLatin1().constData(), target,
                                         sizeof target);
            return n > 0 ? QString::fromLocal8Bit(target, n) : QString();
        };
        const QString pipeName = targetOf(::getpid(), pipe[1]);
        const QString heldName = targetOf(::getpid(), held);
        QVERIFY(pipeName.startsWith(QLatin1String("pipe:")));
        // The program holds both (it may use them; it only hands none on).
        QCOMPARE(targetOf(vorpix.process.processId(), kPipeAt), pipeName);
        QCOMPARE(targetOf(vorpix.process.processId(), kFileAt), heldName);

        const QString video = vorpix.home.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(vorpix::test::writeFile(video, QByteArray("not a video at all\n").repeated(64)));
        QCOMPARE(vorpix.run({video}), 0);
        const QString listing = opener + QStringLiteral(".fds");
        QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(listing); }, vorpix::test::scaledMs(20000)),
                 vorpix.out.constData());
        const QStringList given = QString::fromLocal8Bit(vorpix::test::readFile(listing)).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(given.size() >= 3, qPrintable(given.join(u'\n'))); // its standard streams
        for (const QString &line : given) {
            const QString target = line.section(u' ', 1);
            QVERIFY2(target != pipeName && target != heldName, qPrintable(line));
        }
    }
};

QTEST_GUILESS_MAIN(TestStartupE2E)
#include "tst_startup_e2e.moc"
