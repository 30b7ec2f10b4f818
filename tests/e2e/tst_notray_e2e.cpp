// The real program on a desktop without a tray host (a window manager only, as many
// minimal X11 sessions are): it keeps running, says once how to reach it (read from
// the accessibility bus by an independent client), its hotkeys work, "--quit" from
// another start ends it, and pins hidden before a quit are said to be back hidden, with
// how to show them.
#include "a11yclient.h"
#include "e2eprogram.h"

#include <QProcess>
#include <QTemporaryDir>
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
        QVERIFY(vorpix.waitFor("Capture cancelled by user", test::scaledMs(10000)));

        // Another start's "--quit" ends it.
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(20000)));
        QCOMPARE(vorpix.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorpix.process.exitCode(), 0);
    }

    void hiddenPinsAreSaidHidden()
    {
        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        // Another program holds a picture on the clipboard; F7 pins it, F8 hides it.
        QTemporaryDir folder;
        QProcess holder;
        QVERIFY(test::holdPictureOnClipboard(holder, folder.filePath(QStringLiteral("pin.png")), QSize(160, 90), Qt::darkCyan));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F7")}));
        QVERIFY2(vorpix.waitFor("Pin created · total = 1", test::scaledMs(15000)), vorpix.out.constData());
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QVERIFY(QTest::qWaitFor([&] { return test::historyRows(db, QStringLiteral("pinned_sessions")) == 1; }, test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F8")}));
        QVERIFY(QTest::qWaitFor([&] { return test::storedPinsHidden(db); }, test::scaledMs(10000)));
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(20000)));
        holder.kill();
        holder.waitForFinished(test::scaledMs(5000));

        // Started again: the one notice there is says the pin is back, hidden, and how
        // to show it.
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        A11yClient a11y;
        QVERIFY(a11y.start());
        const A11yNode notice = a11y.waitFor(vorpix.process.processId(),
                                             A11yQuery{QStringLiteral("这个桌面没有托盘区"), QString(), true});
        QVERIFY2(!notice.isNull(), vorpix.out.constData());
        QVERIFY2(notice.name.contains(QStringLiteral("已还原 1 个钉图 · 都还隐藏着，按 F9 显示")), qPrintable(notice.name));
        QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(20000)));
    }
};

QTEST_GUILESS_MAIN(TestNoTrayE2E)
#include "tst_notray_e2e.moc"
