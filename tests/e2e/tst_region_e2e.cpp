// Region captures on the real program, driven from outside on a desktop of two
// monitors. A second start asks the running instance for a region capture, the
// pointer drags a selection over another program's window and Return confirms it
// although that program holds the input focus: the region ends up on the clipboard,
// in a file of the screenshot folder and in the history, and the toast shows. With
// mouse gestures on, Alt and a middle-button drag select the region in one stroke.
#include "desktopsupport.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// Reads the program's output until `marker` shows up; everything read so far.
bool waitForOutput(QProcess &process, QByteArray &out, const QByteArray &marker, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!out.contains(marker) && t.elapsed() < ms && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        out += process.readAll();
    }
    return out.contains(marker);
}

int historyRows(const QString &db)
{
    int rows = -1;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-history"));
        c.setDatabaseName(db);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (c.open()) {
            QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM shots"), c);
            if (q.next())
                rows = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-history"));
    return rows;
}

} // namespace

class TestRegionE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragAndReturnCapturesTheRegion()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_PICTURES_DIR"), home.filePath(QStringLiteral("Pictures")));
        env.remove(QStringLiteral("VORPIX_DEV"));
        env.remove(QStringLiteral("VORPIX_PLATFORM"));

        // Another program on the left monitor, in one colour.
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#c04020")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);

        QProcess vorpix;
        vorpix.setProcessEnvironment(env);
        vorpix.setProcessChannelMode(QProcess::MergedChannels);
        vorpix.start(test::builtProgram(QStringLiteral("src/vorpix")), {});
        QVERIFY(vorpix.waitForStarted());
        QByteArray out;
        QVERIFY2(waitForOutput(vorpix, out, "Vorpix ready", 20000), out.constData());
        const QString data = home.filePath(QStringLiteral("share/VorpixQt/Vorpix"));
        const int rowsBefore = historyRows(data + QStringLiteral("/history.db"));
        QCOMPARE(rowsBefore, 0);

        // A second start hands its command to the running instance: a region capture.
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(test::builtProgram(QStringLiteral("src/vorpix")), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(waitForOutput(vorpix, out, "Region capture · spawning 2 overlay(s)", 10000), out.constData());
        QTest::qWait(700); // the window manager maps and activates the overlays

        // Drag over the probe's window, then give the focus back to the probe: the
        // overlay holds the keyboard, so Return still reaches it.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("350"), QStringLiteral("250")}));
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("450"), QStringLiteral("300")}));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("550"), QStringLiteral("350")}));
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTest::qWait(200);
        probe.clearLines();
        QVERIFY(xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)}));
        QTest::qWait(200);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

        QVERIFY2(waitForOutput(vorpix, out, "Post-capture · clipboard", 10000), out.constData());
        QVERIFY(probe.linesStartingWith(QStringLiteral("key ")).isEmpty());

        // The file in the screenshot folder: the dragged 201 x 101 region of the probe.
        const QString folder = home.filePath(QStringLiteral("Pictures/Vorpix/Screenshots"));
        QStringList files;
        QVERIFY(QTest::qWaitFor(
            [&] {
                files = QDir(folder).entryList({QStringLiteral("Vorpix_Region_*.png")}, QDir::Files);
                return !files.isEmpty() && !QImage(folder + u'/' + files.first()).isNull();
            },
            10000));
        QCOMPARE(files.size(), 1);
        const QImage saved(folder + u'/' + files.first());
        QCOMPARE(saved.size(), QSize(201, 101));
        QCOMPARE(saved.pixelColor(100, 50), QColor(0xc0, 0x40, 0x20));

        // Another program finds it on the clipboard.
        QString seen;
        for (int attempt = 0; attempt < 60 && seen != QLatin1String("clipboard image 201x101"); ++attempt) {
            probe.clearLines();
            probe.send("clipboard");
            QVERIFY(probe.waitForLine(QStringLiteral("clipboard image")));
            seen = probe.linesStartingWith(QStringLiteral("clipboard image")).value(0);
            if (seen != QLatin1String("clipboard image 201x101"))
                QTest::qWait(50);
        }
        QCOMPARE(seen, QStringLiteral("clipboard image 201x101"));

        // One history record, and the thumbnail toast was shown.
        QVERIFY(QTest::qWaitFor([&] { return historyRows(data + QStringLiteral("/history.db")) == 1; }, 10000));
        QVERIFY(out.contains("thumbnail toast"));

        QProcess quit;
        quit.setProcessEnvironment(env);
        quit.start(test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--quit")});
        QVERIFY(quit.waitForFinished(20000));
        QVERIFY(vorpix.waitForFinished(10000));
        QCOMPARE(vorpix.exitCode(), 0);
    }
    void altMiddleDragSelectsInOneStroke()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_PICTURES_DIR"), home.filePath(QStringLiteral("Pictures")));
        env.remove(QStringLiteral("VORPIX_DEV"));
        env.remove(QStringLiteral("VORPIX_PLATFORM"));
        const QString data = home.filePath(QStringLiteral("share/VorpixQt/Vorpix"));
        QVERIFY(test::writeFile(data + QStringLiteral("/config.ini"),
                                "[globalMouse]\nenabled=true\nonboardingShown=true\n"));

        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("2300,300,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#2080c0")});
        QVERIFY(probe.waitReady());
        QProcess vorpix;
        vorpix.setProcessEnvironment(env);
        vorpix.setProcessChannelMode(QProcess::MergedChannels);
        vorpix.start(test::builtProgram(QStringLiteral("src/vorpix")), {});
        QVERIFY(vorpix.waitForStarted());
        QByteArray out;
        QVERIFY2(waitForOutput(vorpix, out, "Vorpix ready", 20000), out.constData());

        // On the right monitor: the overlay there takes the drag over from the press.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("2350"), QStringLiteral("350")}));
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("alt")}));
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("2")}));
        QVERIFY2(waitForOutput(vorpix, out, "beginDragFromExternalPress", 10000), out.constData());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("2450"), QStringLiteral("400")}));
        QTest::qWait(100);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("2549"), QStringLiteral("429")}));
        QTest::qWait(100);
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("2")}));
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}));
        QVERIFY2(waitForOutput(vorpix, out, "synthesized release sent to grabber", 10000), out.constData());
        QTest::qWait(200);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(waitForOutput(vorpix, out, "Post-capture · clipboard", 10000), out.constData());

        const QString folder = home.filePath(QStringLiteral("Pictures/Vorpix/Screenshots"));
        QStringList files;
        QVERIFY(QTest::qWaitFor(
            [&] {
                files = QDir(folder).entryList({QStringLiteral("Vorpix_Region_*.png")}, QDir::Files);
                return !files.isEmpty() && !QImage(folder + u'/' + files.first()).isNull();
            },
            10000));
        const QImage saved(folder + u'/' + files.first());
        QCOMPARE(saved.size(), QSize(200, 80));
        QCOMPARE(saved.pixelColor(100, 40), QColor(0x20, 0x80, 0xc0));

        QProcess quit;
        quit.setProcessEnvironment(env);
        quit.start(test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--quit")});
        QVERIFY(quit.waitForFinished(20000));
        QVERIFY(vorpix.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestRegionE2E)
#include "tst_region_e2e.moc"
