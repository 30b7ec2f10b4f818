// The isolated-desktop page of the real program, driven from outside over the
// accessibility bus as a screen reader would: a program typed into its path field and
// launched shows nowhere on the user's display, runs against the hidden desktop's own
// server, and ends with that server when the program quits.
#include "e2edesktop.h"
#include "e2eprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

QByteArray environmentValue(qint64 pid, const QByteArray &name)
{
    QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &entry : f.readAll().split('\0')) {
        if (entry.startsWith(QByteArray(name + '=')))
            return entry.mid(name.size() + 1);
    }
    return {};
}

// The children of a process that run the given program (by its file name).
QList<qint64> childrenRunning(qint64 parent, const QString &program)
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

// The processes that run `path` with the key to an X server kept in this test's
// runtime folder (where the program started here writes the hidden desktop's key).
QList<qint64> launchedHere(const QString &path)
{
    // The program finds its runtime folder as this process does: the same environment.
    const QByteArray runtime = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)) + '/';
    QList<qint64> out;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok && QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).canonicalFilePath()
                          == QFileInfo(path).canonicalFilePath()
            && environmentValue(pid, "XAUTHORITY").startsWith(runtime))
            out << pid;
    }
    return out;
}

} // namespace

class TestSandboxE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void launchFromThePageAndQuitEndsIt()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("sandbox")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page sandbox", test::kHubOpenMs), vorpix.out.constData());
        const qint64 program = vorpix.process.processId();

        // The hub on the accessibility bus, as a screen reader finds it: the path field
        // filled in and the launch button pressed.
        const test::A11yNode edit =
            test::a11y().waitFor(program, test::A11yQuery{QStringLiteral("要在隔离桌面里启动的程序"), QStringLiteral("text")}, 20000);
        QVERIFY(!edit.isNull());
        QVERIFY2(test::a11y().setText(edit, QStringLiteral(VORPIX_DESKPEER)), qPrintable(test::a11y().lastError()));
        QVERIFY(test::a11y().press(program, test::A11yQuery{QStringLiteral("在隔离桌面启动"), QStringLiteral("push button")}));

        // The hidden desktop is an X server the program started; the program launched
        // runs against it (with the key the program wrote into its own runtime folder),
        // and nothing of it shows here.
        QList<qint64> servers;
        QVERIFY(QTest::qWaitFor([&] { return !(servers = childrenRunning(program, QStringLiteral("Xvfb"))).isEmpty(); }, 20000));
        QCOMPARE(servers.size(), 1);
        QList<qint64> peers;
        QVERIFY(QTest::qWaitFor([&] { return !(peers = launchedHere(QStringLiteral(VORPIX_DESKPEER))).isEmpty(); }, 20000));
        QCOMPARE(peers.size(), 1);
        const qint64 launched = peers.first();
        const QByteArray display = environmentValue(launched, "DISPLAY");
        QVERIFY(!display.isEmpty());
        QVERIFY(display != qgetenv("DISPLAY"));
        // Its window is on that server (xdotool there, with the key the program gave it)…
        QProcessEnvironment hidden = QProcessEnvironment::systemEnvironment();
        hidden.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display));
        hidden.insert(QStringLiteral("XAUTHORITY"), QString::fromLocal8Bit(environmentValue(launched, "XAUTHORITY")));
        QVERIFY(QTest::qWaitFor(
            [&] {
                QProcess search;
                search.setProcessEnvironment(hidden);
                search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                         QStringLiteral("--pid"), QString::number(launched)});
                return search.waitForFinished(5000) && !search.readAllStandardOutput().trimmed().isEmpty();
            },
            15000));
        // …and not on this one.
        QByteArray found;
        xdotool({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(launched)}, &found);
        QVERIFY2(found.trimmed().isEmpty(), found.constData());

        // Quitting ends the program on the hidden desktop and the desktop's server.
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(15000));
        QVERIFY(QTest::qWaitFor([&] { return !test::processAlive(launched) && !test::processAlive(servers.first()); }, 10000));
    }
};

QTEST_MAIN(TestSandboxE2E)
#include "tst_sandbox_e2e.moc"
