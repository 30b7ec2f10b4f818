// What a program started by this one holds: its standard streams and nothing else.
// This test process holds descriptors a started program must not get (a pipe at 251,
// as a pipe of whoever started the program would be, and a file and a pipe of its own
// opened without close-on-exec, as a library may open them); then every way the program
// starts another process starts the fd probe in the place of that process, and the
// probe tells which descriptors it was started with.
#include "app/application.h"
#include "capture/input/automation.h"
#include "capture/output/postcapture.h"
#include "config/configmanager.h"
#include "desktop/hiddendesktopservice.h"
#include "hub/recordpagewiring.h"
#include "mcp/setup/mcpsetup.h"
#include "ocr/ocrservice.h"
#include "platform/childprocess.h"
#include "platform/processfunctions.h"
#include "platform/shell.h"
#include "platform/shellintegration.h"
#include "recording/recordpanel.h"
#include "testsupport.h"
#include "update/manifestfetch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace vorpix;

namespace {

// The descriptors a probe listed, by number, with what each is.
QMap<int, QString> descriptorsOf(const QString &listing)
{
    QMap<int, QString> out;
    for (const QString &line : listing.split(u'\n', Qt::SkipEmptyParts))
        out.insert(line.section(u' ', 0, 0).toInt(), line.section(u' ', 1));
    return out;
}

// Each way of starting a program, given the folder of probes named after the programs
// it looks for (first on PATH) and the probe it is to start by path.
using Starter = std::function<void(const QString &folder, const QString &probe)>;

} // namespace

class TestChildProcess : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_path;
    QList<int> m_held;

    // A copy of the probe at `path` (a copy, not a link: it names itself by the file it runs).
    static bool placeProbe(const QString &path)
    {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".fds"));
        return QFile::copy(QStringLiteral(VORPIX_FDPROBE), path)
            && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = qgetenv("PATH");
        // Open across exec, as a library's or a starting program's descriptors may be.
        int pipe[2];
        QVERIFY(::pipe(pipe) == 0);
        QCOMPARE(::dup2(pipe[1], 251), 251);
        const int file = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("held"))).constData(),
                                O_WRONLY | O_CREAT, 0600);
        QVERIFY(file >= 0);
        m_held = {251, pipe[0], pipe[1], file};
        for (int fd : std::as_const(m_held))
            QCOMPARE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    }

    void cleanupTestCase()
    {
        for (int fd : std::as_const(m_held))
            ::close(fd);
    }

    void cleanup()
    {
        qputenv("PATH", m_path);
        HiddenDesktopService::instance().stop();
        LocalOcrEngine::instance().shutdown();
        LocalOcrEngine::instance().setEnginePath(QString());
    }

    void holdsOnlyItsStandardStreams_data()
    {
        QTest::addColumn<QString>("program"); // the name the probe has
        QTest::addColumn<bool>("systemPath"); // the starter needs the system's programs too
        QTest::addColumn<Starter>("start");

        QTest::newRow("launch_app") << "app" << false << Starter([](const QString &, const QString &probe) {
            QString error;
            QVERIFY2(automation::launchApp(probe, {}, &error), qPrintable(error));
        });
        QTest::newRow("launch_app, the opener's query of a document's type")
            << "xdg-mime" << false << Starter([](const QString &folder, const QString &) {
                   QVERIFY(placeProbe(folder + QStringLiteral("/xdg-open")));
                   QVERIFY(test::writeFile(folder + QStringLiteral("/notes.txt"), "notes\n"));
                   QString error;
                   automation::launchApp(folder + QStringLiteral("/notes.txt"), {}, &error); // no handler: refused
               });
        QTest::newRow("the opener of addresses") << "xdg-open" << false << Starter([](const QString &, const QString &) {
            platform::linuxshell::createShell()->openWithOpener(QUrl(QStringLiteral("https://example.org/")), [](bool) {});
        });
        QTest::newRow("the external program after a capture")
            << "viewer" << false << Starter([](const QString &folder, const QString &probe) {
                   QString error;
                   QVERIFY2(postcapture::startExternalProgram(probe, QString(), folder + QStringLiteral("/shot.png"), &error),
                            qPrintable(error));
               });
        QTest::newRow("the default applications settings")
            << "xfce4-mime-settings" << false << Starter([](const QString &, const QString &) {
                   QVERIFY(FileAssociation::openSystemDefaultAppsSettings());
               });
        QTest::newRow("the update installer") << "installer.run" << false << Starter([](const QString &, const QString &probe) {
            QCOMPARE(platform::launchDownloadedInstaller(probe), 0);
        });
        QTest::newRow("the update check's child") << "vorpix" << false << Starter([](const QString &, const QString &probe) {
            auto *context = new QObject;
            manifestfetch::fetchInChild(probe, {}, 30000, context, [context](const manifestfetch::Answer &) {
                context->deleteLater();
            });
        });
        QTest::newRow("the OCR engine") << "vorpix-ocr" << false << Starter([](const QString &, const QString &probe) {
            LocalOcrEngine &engine = LocalOcrEngine::instance();
            engine.setEnginePath(probe);
            QPixmap image(40, 20);
            image.fill(Qt::white);
            engine.recognize(image, [](const QString &, const QList<LocalOcrEngine::Box> &) {}, [](const QString &) {});
        });
        QTest::newRow("gifski's version") << "gifski" << false << Starter([](const QString &, const QString &) {
            auto *page = new RecordPanel;
            app::probeGifski(page, page);
            QTimer::singleShot(30000, page, [page] { delete page; });
        });
        QTest::newRow("the sidecar's self-test") << "vorpix-mcp" << false << Starter([](const QString &, const QString &probe) {
            mcpsetup::setSidecarExePathForTesting(probe);
            const auto reset = qScopeGuard([] { mcpsetup::setSidecarExePathForTesting(QString()); });
            mcpsetup::probeMcpServer(3000);
        });
        QTest::newRow("a program on the hidden desktop")
            << "deskprogram" << true << Starter([](const QString &, const QString &probe) {
                   HiddenDesktopService &desk = HiddenDesktopService::instance();
                   QString error;
                   QVERIFY2(desk.start(&error), qPrintable(error));
                   QVERIFY2(desk.launchAppSync(probe, {}, &error), qPrintable(error));
               });
        // Last: a restart ends this process's event loops soon after.
        QTest::newRow("a restart") << "vorpix" << false << Starter([](const QString &, const QString &probe) {
            ConfigManager &config = ConfigManager::instance();
            const auto thaw = qScopeGuard([&config] { config.thawAfterFailedRestart(); });
            QVERIFY(Application::restartWith(probe));
        });
    }

    void holdsOnlyItsStandardStreams()
    {
        QFETCH(QString, program);
        QFETCH(bool, systemPath);
        QFETCH(Starter, start);
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u'/', u'-'));
        QVERIFY(QDir().mkpath(folder));
        const QString probe = folder + u'/' + program;
        QVERIFY(placeProbe(probe));
        // Programs a starter looks for are found among the probes only.
        qputenv("PATH", QFile::encodeName(folder) + (systemPath ? ':' + m_path : QByteArray()));

        start(folder, probe);
        if (QTest::currentTestFailed())
            return;
        const QString seen = probe + QStringLiteral(".fds");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(seen), test::scaledMs(30000));
        const QMap<int, QString> descriptors = descriptorsOf(QString::fromLocal8Bit(test::readFile(seen)));
        QVERIFY2(descriptors.keys() == (QList<int>{0, 1, 2}), qPrintable(QString::fromLocal8Bit(test::readFile(seen))));
    }

    // The programs of the hidden desktop itself (its X server and window manager) hold
    // none of this process's descriptors either.
    void hiddenDesktopServersHoldNoneOfOurs()
    {
        HiddenDesktopService &desk = HiddenDesktopService::instance();
        QString error;
        QVERIFY2(desk.start(&error), qPrintable(error));
        const auto stop = qScopeGuard([&desk] { desk.stop(); });
        QStringList ours;
        for (int fd : std::as_const(m_held))
            ours << QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        QStringList held;
        int servers = 0;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QByteArray stat = test::readFile(QStringLiteral("/proc/%1/stat").arg(entry));
            if (stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong() != QCoreApplication::applicationPid())
                continue;
            const QString exe = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry))).fileName();
            if (exe != QLatin1String("Xvfb") && exe != QLatin1String("openbox"))
                continue;
            ++servers;
            const QDir fds(QStringLiteral("/proc/%1/fd").arg(entry));
            for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
                if (ours.contains(QFile::symLinkTarget(fds.filePath(fd))))
                    held << exe + QStringLiteral(" holds ") + QFile::symLinkTarget(fds.filePath(fd)) + QStringLiteral(" at ") + fd;
            }
        }
        QVERIFY(servers >= 1);
        QVERIFY2(held.isEmpty(), qPrintable(held.join(u'\n')));
    }

    // What whoever started the program left open stays out of every program it starts
    // once it has said so at its start, also of starts it does not make itself (a
    // library's): here a plain detached start stands for those.
    void inheritedDescriptorsStayOutOfLibraryStarts()
    {
        const QString probe = m_dir.filePath(QStringLiteral("library-start"));
        QVERIFY(placeProbe(probe));
        platform::closeInheritedOnExec();
        QVERIFY(QProcess::startDetached(probe, {}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probe + QStringLiteral(".fds")), test::scaledMs(30000));
        const QMap<int, QString> descriptors =
            descriptorsOf(QString::fromLocal8Bit(test::readFile(probe + QStringLiteral(".fds"))));
        for (int fd : std::as_const(m_held))
            QVERIFY2(!descriptors.contains(fd), qPrintable(QString::number(fd)));
    }

    // The program raises its own limit of open descriptors as far as the hard limit
    // allows (so that peers holding connections leave it room for its own work); what it
    // starts gets the limit it was started with, a QProcess start as a detached one.
    void childrenGetTheDescriptorLimitThisProgramWasStartedWith()
    {
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
        if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 2048)
            QSKIP("the hard limit of open descriptors leaves nothing to raise");
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &saved); });
        const rlimit usual{1024, saved.rlim_max};
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &usual) == 0);
        const quint64 raised = platform::raiseDescriptorLimit();
        const quint64 expected = saved.rlim_max == RLIM_INFINITY ? platform::kDescriptorLimit
                                                                  : std::min<quint64>(saved.rlim_max, platform::kDescriptorLimit);
        QCOMPARE(raised, expected);
        rlimit now{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &now) == 0);
        QCOMPARE(quint64(now.rlim_cur), expected);

        QProcess child;
        platform::prepareChild(child);
        child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -n")});
        QVERIFY(child.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("1024"));
        const QString out = m_dir.filePath(QStringLiteral("limit.txt"));
        platform::DetachedStart detached;
        detached.program = QStringLiteral("/bin/sh");
        detached.arguments = {QStringLiteral("-c"), QStringLiteral("ulimit -n")};
        detached.outputFile = out;
        QCOMPARE(platform::startDetached(detached), 0);
        QTRY_COMPARE(test::readFile(out).trimmed(), QByteArray("1024"));
    }

    // A start that fails says why in the user's words, never with a number of the system.
    void startFailuresInWords_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not installed") << "no-such-program" << "「no-such-program」没有安装";
        QTest::newRow("not in that folder") << "/no/such/folder/tool" << "「tool」没有安装";
        QTest::newRow("not allowed to run") << "plain.txt" << "「plain.txt」没有运行的权限";
        QTest::newRow("a folder") << "folder" << "「folder」是文件夹，不是程序";
    }
    void startFailuresInWords()
    {
        QFETCH(QString, program);
        QFETCH(QString, expected);
        QString path = program;
        if (program == QLatin1String("plain.txt")) {
            path = m_dir.filePath(program);
            QVERIFY(test::writeFile(path, "text\n"));
        } else if (program == QLatin1String("folder")) {
            path = m_dir.filePath(program);
            QVERIFY(QDir().mkpath(path));
        }
        // A program that outlives this one…
        const int failed = platform::startDetached({path, {}, {}, {}});
        QVERIFY(failed != 0);
        QCOMPARE(platform::startFailureText(path, failed), expected);
        // …and one started with QProcess.
        QProcess process;
        platform::prepareChild(process);
        process.start(path, {});
        QVERIFY(!process.waitForStarted(test::scaledMs(10000)));
        QCOMPARE(process.error(), QProcess::FailedToStart);
        QCOMPARE(platform::startFailureText(process), expected);
    }
};

QTEST_MAIN(TestChildProcess)
#include "tst_childprocess.moc"
