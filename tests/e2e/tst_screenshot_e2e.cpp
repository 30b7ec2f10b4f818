// "vorpix --screenshot full <file>" from outside, on a desktop of two monitors: the
// screen under the cursor ends up in the file.
#include "testsupport.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

class TestScreenshotE2e : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullScreenToAFile()
    {
        QTemporaryDir home;
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("2500"), QStringLiteral("300")});
        QVERIFY(xdotool.waitForFinished(5000));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        const QString out = home.filePath(QStringLiteral("shot.png"));
        p.start(test::builtProgram(QStringLiteral("src/vorpix")), {QStringLiteral("--screenshot"), QStringLiteral("full"), out});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(), QStringLiteral("OK: ") + out);
        const QImage shot(out);
        QCOMPARE(shot.size(), QSize(1920, 1080)); // the right-hand monitor, where the cursor is
    }
};

QTEST_GUILESS_MAIN(TestScreenshotE2e)
#include "tst_screenshot_e2e.moc"
