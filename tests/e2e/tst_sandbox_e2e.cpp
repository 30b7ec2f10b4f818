// The isolated-desktop page of the real program, driven from outside over the
// accessibility bus as a screen reader would: a program typed into its path field and
// launched shows nowhere on the user's display, runs against the hidden desktop's own
// server, and ends with that server when the program quits.
#include "desktop/uia.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"
#include "e2eprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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

uia::UiElement findOne(const QList<uia::UiElement> &elements, const QString &name, const QString &type)
{
    for (const uia::UiElement &e : elements) {
        if (e.name == name && e.controlType == type)
            return e;
    }
    return {};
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

        // The hub on the accessibility bus: the path field and the launch button.
        uia::UiElement edit, launch;
        quint64 hub = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const quint64 w : platform::windows().topLevelWindows()) {
                    const auto props = platform::windows().properties(w);
                    if (props && props->mapped && props->pid == quint32(program))
                        hub = w;
                }
                if (!hub)
                    return false;
                QString listError;
                const QList<uia::UiElement> elements = uia::listClickableElements(hub, 0, &listError);
                edit = findOne(elements, QStringLiteral("要在隔离桌面里启动的程序"), QStringLiteral("Edit"));
                launch = findOne(elements, QStringLiteral("在隔离桌面启动"), QStringLiteral("Button"));
                return !edit.id.isEmpty() && !launch.id.isEmpty();
            },
            20000));
        const QString peer = QStringLiteral(VORPIX_DESKPEER);
        QString err;
        bool timedOut = false;
        QVERIFY2(uia::setElementValueById(edit.id, peer, &err, &timedOut),
                 qPrintable(err + u' ' + edit.controlType + u' ' + edit.patterns.join(u',') + u' ' + edit.name));
        QString method;
        QVERIFY2(uia::invokeElementById(launch.id, &method, &err, &timedOut), qPrintable(err));

        QVERIFY2(vorpix.waitFor("Sandbox · launched ·", 20000), vorpix.out.constData());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Sandbox · launched · \"[^\"]*\" pid (\\d+)")).match(QString::fromUtf8(vorpix.out));
        QVERIFY2(m.hasMatch(), vorpix.out.constData());
        const qint64 launched = m.captured(1).toLongLong();
        QVERIFY(test::processAlive(launched));
        const QList<qint64> servers = childrenRunning(program, QStringLiteral("Xvfb"));
        QCOMPARE(servers.size(), 1);

        // It runs against the hidden desktop's server, and nothing of it shows here.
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
