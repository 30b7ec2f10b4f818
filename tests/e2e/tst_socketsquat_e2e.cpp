// A squatted socket folder, with a second local user as MCP clients start our programs:
// someone else made /tmp/vorpix-<uid> first, the program refuses it and falls back;
// the sidecar vorpix-mcp and "vorpix --mcp", started with only the six variables an MCP
// client passes (no XDG_RUNTIME_DIR), must reach the same program and never become a
// second instance. Creating the user needs root (CI runs as root).
#include "e2eprogram.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace vorpix;

namespace {

bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool ok = p.waitForFinished(test::scaledMs(20000)) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out)
        *out = p.readAllStandardOutput();
    return ok;
}

// One JSON-RPC exchange with a stdio MCP server: initialize, then one tool call; the
// call's result text.
QString callOverStdio(QProcess &server, const QString &tool)
{
    const auto send = [&](const QJsonObject &message) {
        server.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    };
    send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"},
          {"params", QJsonObject{{"protocolVersion", "2025-03-26"}, {"capabilities", QJsonObject()},
                                 {"clientInfo", QJsonObject{{"name", "squat-test"}, {"version", "1"}}}}}});
    send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
    send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/call"},
          {"params", QJsonObject{{"name", tool}, {"arguments", QJsonObject()}}}});
    QByteArray buffer;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < test::scaledMs(60000)) {
        server.waitForReadyRead(100);
        buffer += server.readAllStandardOutput();
        for (const QByteArray &line : buffer.split('\n')) {
            const QJsonObject reply = QJsonDocument::fromJson(line).object();
            if (reply.value(QStringLiteral("id")).toInt() == 2)
                return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        }
    }
    return QStringLiteral("no answer: ") + QString::fromUtf8(buffer);
}

} // namespace

class TestSocketSquatE2E : public QObject {
    Q_OBJECT
private:
    QString m_user;
    QString m_uid;
    QString m_home;
    QString m_squat;

    // A process of the second user with exactly `env`.
    void startAs(QProcess &p, const QString &program, const QStringList &args, const QProcessEnvironment &env)
    {
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid"), m_uid, QStringLiteral("--regid"), m_uid,
                                                       QStringLiteral("--clear-groups"), QStringLiteral("--")}
                                               + QStringList{program} + args);
    }
    // The six variables an MCP client hands to the server it starts.
    QProcessEnvironment clientEnv() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("LOGNAME"), m_user);
        env.insert(QStringLiteral("USER"), m_user);
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
        env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        env.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
        return env;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("creating a second local user needs root (CI runs as root)");
        m_user = QStringLiteral("vxsq%1").arg(QRandomGenerator::global()->bounded(100000, 999999));
        m_home = QStringLiteral("/tmp/%1-home").arg(m_user);
        QVERIFY(run(QStringLiteral("useradd"), {QStringLiteral("--user-group"), QStringLiteral("--no-create-home"),
                                                QStringLiteral("--home-dir"), m_home, QStringLiteral("--shell"),
                                                QStringLiteral("/bin/sh"), m_user}));
        QByteArray id;
        QVERIFY(run(QStringLiteral("id"), {QStringLiteral("-u"), m_user}, &id));
        m_uid = QString::fromLatin1(id.trimmed());
        QVERIFY(QDir().mkpath(m_home));
        QVERIFY(test::switchOffUpdateChecks(clientEnv()));
        QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("-R"), m_uid + u':' + m_uid, m_home}));
        // Someone else (root here) made the user's shared socket folder first.
        m_squat = QStringLiteral("/tmp/vorpix-") + m_uid;
        QVERIFY(QDir().mkpath(m_squat));
        QVERIFY(QFile::setPermissions(m_squat, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void sidecarAndMcpReachTheOneInstance()
    {
        // The program, started in a session with its own runtime folder.
        const QString runtime = m_home + QStringLiteral("/run");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(run(QStringLiteral("chown"), {m_uid + u':' + m_uid, runtime}));
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QProcessEnvironment session = clientEnv();
        session.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
        session.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcess gui;
        gui.setProcessChannelMode(QProcess::MergedChannels);
        startAs(gui, test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--minimized")}, session);
        QByteArray out;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         gui.waitForReadyRead(50);
                         out += gui.readAll();
                         return out.contains("Vorpix ready") || gui.state() == QProcess::NotRunning;
                     },
                     test::scaledMs(30000))
                     && out.contains("Vorpix ready"),
                 out.constData());
        const QString fallback = m_home + QStringLiteral("/.cache/vorpix-");
        QVERIFY2(out.contains(QStringLiteral("/tmp/vorpix-%1 refused").arg(m_uid).toUtf8())
                     && out.contains(("using " + fallback).toUtf8()),
                 out.constData());
        const QString token = m_home + QStringLiteral("/.local/share/VorpixQt/Vorpix/mcp-bridge.token");
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(token); }, test::scaledMs(10000)));
        const QByteArray tokenBefore = test::readFile(token);

        // The sidecar, with only the client's six variables, reaches it.
        QProcess sidecar;
        startAs(sidecar, test::builtProgram(QStringLiteral("src/vorpix-mcp")), {}, clientEnv());
        const QString bySidecar = callOverStdio(sidecar, QStringLiteral("get_presence_state"));
        sidecar.closeWriteChannel();
        sidecar.waitForFinished(test::scaledMs(10000));
        QVERIFY2(bySidecar.contains(QStringLiteral("\"result\"")) && !bySidecar.contains(QStringLiteral("need_gui")),
                 qPrintable(bySidecar));

        // So does "vorpix --mcp", without starting a second instance: the bridge keeps
        // its token and the program is the only one of the user.
        QProcess headless;
        startAs(headless, test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--mcp")}, clientEnv());
        const QString byMcp = callOverStdio(headless, QStringLiteral("get_presence_state"));
        headless.closeWriteChannel();
        headless.waitForFinished(test::scaledMs(10000));
        QVERIFY2(byMcp.contains(QStringLiteral("\"result\"")) && !byMcp.contains(QStringLiteral("need_gui")), qPrintable(byMcp));
        QCOMPARE(test::readFile(token), tokenBefore);
        // setpriv became the program, so the one process is the one started first.
        QByteArray programs;
        QVERIFY(run(QStringLiteral("pgrep"), {QStringLiteral("-u"), m_uid, QStringLiteral("-x"), QStringLiteral("vorpix")},
                    &programs));
        QCOMPARE(programs.trimmed(), QByteArray::number(gui.processId()));

        gui.terminate();
        QVERIFY(gui.waitForFinished(test::scaledMs(15000)));
    }

    void cleanupTestCase()
    {
        if (m_user.isEmpty())
            return;
        run(QStringLiteral("userdel"), {m_user});
        QDir(m_home).removeRecursively();
        QDir().rmdir(m_squat);
    }
};

QTEST_GUILESS_MAIN(TestSocketSquatE2E)
#include "tst_socketsquat_e2e.moc"
