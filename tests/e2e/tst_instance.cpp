// The main program as a person or a script starts it: two real processes on one data
// directory, under a private X session with a tray.

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace vorpix;

class TestInstance : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QTemporaryDir m_sockets {QStringLiteral("/tmp/vxe2e-XXXXXX")};
    QList<QProcess *> m_started;

    QString dataDir() const { return m_home.filePath(QStringLiteral("share/VorpixQt/Vorpix")); }

    // Starts the program on the private X display, or, with `display` other than
    // "keep", on that display ("" = DISPLAY unset) with its output kept for reading.
    QProcess *start(const QStringList &args, const QByteArray &display = "keep")
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("VORPIX_SOCKET_DIR"), m_sockets.path());
        if (display.isEmpty())
            env.remove(QStringLiteral("DISPLAY"));
        else if (display != "keep")
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(display == "keep" ? QProcess::ForwardedErrorChannel : QProcess::SeparateChannels);
        p->start(test::builtProgram(QStringLiteral("src/vorpix")), args);
        p->waitForStarted(5000);
        p->setProperty("pid", p->processId()); // processId() is 0 once it has ended
        m_started << p;
        return p;
    }

    QString log() const
    {
        const QString logs = dataDir() + QStringLiteral("/logs");
        QString text;
        for (const QString &f : QDir(logs).entryList({QStringLiteral("app-*.log")}, QDir::Files, QDir::Name))
            text += QString::fromUtf8(test::readFile(logs + u'/' + f));
        return text;
    }
    // Log lines written by one process.
    QStringList linesOf(const QProcess *p) const
    {
        const QString tag = QStringLiteral(" %1] ").arg(p->property("pid").toLongLong());
        return log().split(u'\n').filter(tag);
    }
    bool waitForLine(const QProcess *p, const QString &needle, int timeoutMs = 15000) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (!linesOf(p).filter(needle).isEmpty())
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    static bool finishedCleanly(QProcess *p, int timeoutMs)
    {
        return p->waitForFinished(timeoutMs) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_sockets.isValid());
        QVERIFY(QFile::setPermissions(m_sockets.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void secondStartHandsOverItsCommand()
    {
        QProcess *first = start({});
        QVERIFY(waitForLine(first, QStringLiteral("Single instance owner · listening")));

        QProcess *second = start({});
        QVERIFY(finishedCleanly(second, 15000));
        QVERIFY(!linesOf(second).filter(QStringLiteral("Already running · forwarded command: capture-region")).isEmpty());
        QVERIFY(linesOf(second).filter(QStringLiteral("Tray")).isEmpty());

        QProcess *third = start({QStringLiteral("--settings"), QStringLiteral("3")});
        QVERIFY(finishedCleanly(third, 15000));

        QVERIFY(waitForLine(first, QStringLiteral("command received · settings:3")));
        QTest::qWait(200);
        QCOMPARE(linesOf(first).filter(QStringLiteral("command received")).size(), 2);
        QCOMPARE(linesOf(first).filter(QStringLiteral("command received · capture-region")).size(), 1);

        // "--quit" ends the instance gracefully.
        QProcess *quitter = start({QStringLiteral("--quit")});
        QVERIFY(finishedCleanly(quitter, 15000));
        QVERIFY(finishedCleanly(first, 5000));
        QVERIFY(!linesOf(first).filter(QStringLiteral("收到 quit 命令")).isEmpty());
    }

    // After the owner is killed outright, the next start takes over without retrying.
    void killedOwnerIsReplacedAtOnce()
    {
        QProcess *owner = start({QStringLiteral("--minimized")});
        QVERIFY(waitForLine(owner, QStringLiteral("Single instance owner · listening")));
        owner->kill();
        owner->waitForFinished(5000);

        QProcess *next = start({QStringLiteral("--minimized")});
        QVERIFY(waitForLine(next, QStringLiteral("Single instance owner · listening")));
        QVERIFY(!linesOf(next).filter(QStringLiteral("removed a stale socket")).isEmpty());
        QVERIFY(linesOf(next).filter(QStringLiteral("probe attempt")).isEmpty());

        // Logout or Ctrl+C ends it through the event loop, with exit code 0.
        ::kill(pid_t(next->property("pid").toLongLong()), SIGTERM);
        QVERIFY(finishedCleanly(next, 5000));
        QVERIFY(!linesOf(next).filter(QStringLiteral("Signal 15 · quitting")).isEmpty());
    }

    // The starts that only hand a command over need no display: from a terminal
    // without one they reach the instance running on the X display.
    void commandsWithoutDisplayReachTheInstance()
    {
        QProcess *first = start({QStringLiteral("--minimized")});
        QVERIFY(waitForLine(first, QStringLiteral("Single instance owner · listening")));
        const QString image = m_home.filePath(QStringLiteral("shot one.png"));
        QImage pixels(4, 4, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        QVERIFY(pixels.save(image));

        const QList<QPair<QStringList, QString>> commands = {
            {{QStringLiteral("--hub"), QStringLiteral("history")}, QStringLiteral("hub:history")},
            {{QStringLiteral("--edit"), image}, QStringLiteral("edit:") + image},
            {{QStringLiteral("--ensure-running")}, QStringLiteral("noop")},
        };
        for (const auto &[args, message] : commands) {
            QProcess *p = start(args, QByteArray());
            QVERIFY2(finishedCleanly(p, 15000), p->readAllStandardError().constData());
            QVERIFY(!linesOf(p).filter(QStringLiteral("Already running · forwarded command: ") + message).isEmpty());
        }
        QVERIFY(waitForLine(first, QStringLiteral("command received · edit:") + image));
        QVERIFY(!linesOf(first).filter(QStringLiteral("command received · hub:history")).isEmpty());

        QProcess *quitter = start({QStringLiteral("--quit")}, QByteArray());
        QVERIFY(finishedCleanly(quitter, 15000));
        QVERIFY(finishedCleanly(first, 5000));
        QVERIFY(!linesOf(first).filter(QStringLiteral("收到 quit 命令")).isEmpty());
    }

    // With no instance to take the command, and no display to become one on, each
    // start says what is missing and fails; none aborts, none takes the instance's place.
    void withoutDisplayOrInstance_data()
    {
        // A display number nobody serves.
        int n = 700;
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
               || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            ++n;
        const QByteArray stale = ':' + QByteArray::number(n);

        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode"); // -1: any, as long as the process ends normally
        QTest::addColumn<QString>("err");
        const QString noDisplay = QStringLiteral("vorpix: no X display: set DISPLAY to start Vorpix");
        const QString noCapture = QStringLiteral("Capture failed: no X display: set DISPLAY\n");
        const QStringList shot = {QStringLiteral("--screenshot"), QStringLiteral("full"), QStringLiteral("HOME/out.png")};
        QTest::newRow("plain start") << QByteArray() << QStringList() << 1 << noDisplay;
        QTest::newRow("plain start, stale DISPLAY") << stale << QStringList() << 1 << noDisplay;
        QTest::newRow("hub") << QByteArray() << QStringList{QStringLiteral("--hub")} << 1 << noDisplay;
        QTest::newRow("ensure running") << QByteArray() << QStringList{QStringLiteral("--ensure-running")} << 1
                                        << noDisplay;
        QTest::newRow("screenshot") << QByteArray() << shot << 1 << noCapture;
        QTest::newRow("screenshot, stale DISPLAY") << stale << shot << 1 << noCapture;
        QTest::newRow("quit") << QByteArray() << QStringList{QStringLiteral("--quit")} << 1
                              << QStringLiteral("vorpix: no running instance to quit\n");
        QTest::newRow("mcp") << QByteArray() << QStringList{QStringLiteral("--mcp")} << -1 << QString();
    }
    void withoutDisplayOrInstance()
    {
        QFETCH(QByteArray, display);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        args.replaceInStrings(QStringLiteral("HOME"), m_home.path());
        QProcess *p = start(args, display);
        p->closeWriteChannel(); // the MCP run reads requests until its input ends
        QVERIFY(p->waitForFinished(15000));
        const QString stderrText = QString::fromLocal8Bit(p->readAllStandardError());
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        if (exitCode >= 0)
            QCOMPARE(p->exitCode(), exitCode);
        QVERIFY2(stderrText.contains(err), qPrintable(stderrText));
        QVERIFY2(!stderrText.contains(QStringLiteral("platform plugin")), qPrintable(stderrText));
        QVERIFY(!QFileInfo::exists(m_home.filePath(QStringLiteral("out.png"))));
        QVERIFY(linesOf(p).filter(QStringLiteral("Single instance owner")).isEmpty());
        QVERIFY(!linesOf(p).isEmpty()); // it did start: its own lines are in the log
    }

    void screenshotModeUsage()
    {
        QProcess *p = start({QStringLiteral("--screenshot"), QStringLiteral("window")});
        p->setProcessChannelMode(QProcess::SeparateChannels);
        QVERIFY(p->waitForFinished(15000));
        QCOMPARE(p->exitCode(), 2);
    }

    void cleanupTestCase()
    {
        for (QProcess *p : std::as_const(m_started)) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
