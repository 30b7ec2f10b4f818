// The main program as a person or a script starts it: two real processes on one data
// directory, under a private X session with a tray.

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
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

    QProcess *start(const QStringList &args)
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("VORPIX_SOCKET_DIR"), m_sockets.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

        // "--quit" ends the instance gracefully.
        QProcess *quitter = start({QStringLiteral("--quit")});
        QVERIFY(finishedCleanly(quitter, 15000));
        QVERIFY(finishedCleanly(first, 5000));
        QVERIFY(!linesOf(first).filter(QStringLiteral("收到 quit 命令")).isEmpty());
        // Its log is complete now: each of the two earlier commands came once.
        QStringList received = linesOf(first).filter(QStringLiteral("command received"));
        received.removeIf([](const QString &l) { return l.contains(QLatin1String("quit")); });
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.filter(QStringLiteral("command received · capture-region")).size(), 1);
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
