// The real program on a desktop without a tray host (a window manager only, as many
// minimal X11 sessions are): it keeps running, says once how to reach it (read from
// the accessibility bus by an independent client), its hotkeys work, and "--quit"
// from another start ends it.
#include "a11yclient.h"
#include "e2eprogram.h"

#include <QTest>

using namespace vorpix;

using test::A11yClient;
using test::A11yNode;
using test::A11yQuery;
using test::Program;
using test::xdotool;

class TestNoTrayE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsAndSaysHowToReachIt()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(vorpix.out.contains("No tray host"));
        A11yClient a11y;
        QVERIFY(a11y.start());
        const qint64 pid = vorpix.process.processId();

        // One notice with the region hotkey and the command line.
        const A11yNode notice = a11y.waitFor(pid, A11yQuery{QStringLiteral("这个桌面没有托盘区"), QString(), true});
        QVERIFY2(!notice.isNull(), qPrintable(a11y.names(pid).join(u'|')));
        QVERIFY2(notice.name.contains(QStringLiteral("按 F6 截图")) && notice.name.contains(QStringLiteral("vorpix --hub"))
                     && notice.name.contains(QStringLiteral("vorpix --quit")),
                 qPrintable(notice.name));
        QCOMPARE(vorpix.out.count("No tray host · notice shown"), 1);

        // The hotkeys work.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(vorpix.waitFor("Capture cancelled by user", 10000));

        // Another start's "--quit" ends it.
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(20000));
        QCOMPARE(vorpix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorpix.process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNoTrayE2E)
#include "tst_notray_e2e.moc"
