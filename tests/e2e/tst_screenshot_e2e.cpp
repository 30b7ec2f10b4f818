// "vorpix --screenshot" from outside, on a desktop of two monitors: the whole virtual
// desktop ends up in the file, with the result line and exit code of each outcome.
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

using namespace vorpix;

const QColor kRootColour(0x3a, 0x6e, 0xa5);

class TestScreenshotE2e : public QObject {
    Q_OBJECT
private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // `fileSizeLimit` (bytes, when set): no file of the run may grow beyond it, as on a
    // full disk.
    static Run runScreenshot(const QTemporaryDir &home, const QStringList &args, std::optional<rlim_t> fileSizeLimit = {})
    {
        QProcess p;
        if (fileSizeLimit) {
            const rlim_t bytes = *fileSizeLimit;
            p.setChildProcessModifier([bytes] {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit {};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = bytes;
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(test::builtProgram(QStringLiteral("src/vorpix")), QStringList{QStringLiteral("--screenshot")} + args);
        if (!p.waitForFinished(test::scaledMs(30000)))
            return {};
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

private Q_SLOTS:
    // The whole desktop shows one known colour.
    void initTestCase()
    {
        QProcess xsetroot;
        xsetroot.start(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), kRootColour.name()});
        QVERIFY(xsetroot.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(xsetroot.exitCode(), 0);
    }

    void wholeDesktopToAFile()
    {
        QTemporaryDir home;
        const QString out = home.filePath(QStringLiteral("out.png"));
        const Run run = runScreenshot(home, {QStringLiteral("full"), out});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("OK: ") + out);
        // The terminal shows the result alone; the log keeps the rest.
        QCOMPARE(run.err, QString());
        QCOMPARE(QImageReader(out).format(), QByteArray("png"));
        const QImage shot(out);
        QCOMPARE(shot.size(), QSize(3840, 1080)); // both monitors side by side
        // The desktop's own colour, read on both monitors (away from the tray host).
        for (const QPoint p : {QPoint(100, 900), QPoint(1919, 540), QPoint(1920, 540), QPoint(3800, 1000)})
            QCOMPARE(shot.pixelColor(p), kRootColour);
    }

    void defaultFileInTheScreenshotFolder()
    {
        QTemporaryDir home;
        const Run run = runScreenshot(home, {QStringLiteral("full")});
        QCOMPARE(run.exitCode, 0);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^OK: (.*/Pictures/Vorpix/Screenshots/Vorpix_\\d{8}_\\d{6}\\.png)$"))
                .match(run.out);
        QVERIFY2(m.hasMatch(), qPrintable(run.out));
        QVERIFY(m.captured(1).startsWith(home.path()));
        QCOMPARE(QImage(m.captured(1)).size(), QSize(3840, 1080));
    }

    // Two runs at once without an output name, in the same second: two files.
    void parallelRunsKeepBothFiles()
    {
        QTemporaryDir home;
        QList<QProcess *> runs;
        for (int i = 0; i < 2; ++i) {
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home.path());
            env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
            p->setProcessEnvironment(env);
            runs << p;
        }
        for (QProcess *p : std::as_const(runs))
            p->start(test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--screenshot"), QStringLiteral("full")});
        QStringList written;
        for (QProcess *p : std::as_const(runs)) {
            QVERIFY(p->state() == QProcess::NotRunning || p->waitForFinished(test::scaledMs(30000)));
            QCOMPARE(p->exitCode(), 0);
            written << QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed().mid(4);
        }
        QVERIFY2(written.at(0) != written.at(1), qPrintable(written.join(u' ')));
        const QDir folder(home.filePath(QStringLiteral("Pictures/Vorpix/Screenshots")));
        QCOMPARE(folder.entryList({QStringLiteral("Vorpix_*.png")}, QDir::Files).size(), 2);
        for (const QString &path : std::as_const(written))
            QCOMPARE(QImage(path).size(), QSize(3840, 1080));
        qDeleteAll(runs);
    }

    // On a full disk (a small tmpfs filled up, or a limit on the size of the run's
    // files) the run fails, says so, and the file it would replace stays whole.
    void fullDiskKeepsTheExistingFile_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::newRow("small tmpfs") << true;
        QTest::newRow("file size limit") << false;
    }
    void fullDiskKeepsTheExistingFile()
    {
        QFETCH(bool, tmpfs);
        QTemporaryDir home;
        std::unique_ptr<test::SmallTmpfs> disk;
        QString folder = home.filePath(QStringLiteral("shots"));
        if (tmpfs) {
            disk = std::make_unique<test::SmallTmpfs>(home.filePath(QStringLiteral("small")));
            if (!disk->isMounted())
                QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
            folder = disk->path();
        }
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + QStringLiteral("/out.png");
        QVERIFY(test::writeFile(out, "the previous picture"));
        if (tmpfs)
            QVERIFY(disk->fill());
        const Run run = runScreenshot(home, {QStringLiteral("full"), out}, tmpfs ? std::nullopt : std::optional<rlim_t>(4096));
        QCOMPARE(run.exitCode, 1);
        // The reason follows on the same line: no space (the tmpfs) or a file too large
        // (the size limit).
        QVERIFY2(run.out.startsWith(QStringLiteral("FAIL: ") + out + QStringLiteral(" · "))
                     && run.out.contains(QString::fromLocal8Bit(std::strerror(tmpfs ? ENOSPC : EFBIG))),
                 qPrintable(run.out));
        QCOMPARE(test::readFile(out), QByteArray("the previous picture"));
        // Nothing else is left beside it (the filler of the full tmpfs aside).
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), tmpfs ? 2 : 1);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("unknown mode") << QStringList{QStringLiteral("window"), QStringLiteral("HOME/x.png")} << 2
                                      << QString() << QStringLiteral("Usage: vorpix --screenshot full <output.png>\n");
        // A failure names its reason on its one line, and on standard error.
        const QString why = QStringLiteral("Cannot create a file in \"/nonexistent/dir\": ")
                            + QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("unwritable output")
            << QStringList{QStringLiteral("full"), QStringLiteral("/nonexistent/dir/x.png")} << 1
            << QStringLiteral("FAIL: /nonexistent/dir/x.png · ") + why
            << QStringLiteral("vorpix: the screenshot was not saved to \"/nonexistent/dir/x.png\": ") + why + u'\n';
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir home;
        args.replaceInStrings(QStringLiteral("HOME"), home.path());
        const Run run = runScreenshot(home, args);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, err);
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("x.png"))));
    }
};

QTEST_GUILESS_MAIN(TestScreenshotE2e)
#include "tst_screenshot_e2e.moc"
