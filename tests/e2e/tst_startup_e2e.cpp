// Starts the real program on a private X desktop with a tray host, as a user would,
// and quits it from its tray menu.
#include "e2eprogram.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

class TestStartupE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsToTrayAndQuitsFromItsMenu()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("VORPIX_DEV"));
        QProcess vorpix;
        vorpix.setProcessEnvironment(env);
        vorpix.setProcessChannelMode(QProcess::MergedChannels);
        QVERIFY(vorpix::test::switchOffUpdateChecks(env));
        vorpix.start(vorpix::test::builtProgram(QStringLiteral("src/vorpix")), {});
        QVERIFY(vorpix.waitForStarted());

        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("Vorpix ready") && t.elapsed() < 20000 && vorpix.state() == QProcess::Running) {
            vorpix.waitForReadyRead(100);
            out += vorpix.readAll();
        }
        QVERIFY2(out.contains("Vorpix ready"), out.constData());

        const QString data = home.filePath(QStringLiteral("share/VorpixQt/Vorpix"));
        QVERIFY(QFileInfo(data).isDir());
        QCOMPARE(QFileInfo(data).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        const QString logPath = data + QStringLiteral("/logs/app-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                                + QStringLiteral(".log");
        const QStringList lines = QString::fromUtf8(vorpix::test::readFile(logPath)).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first().section(QStringLiteral("] "), 2),
                 QStringLiteral("Logger initialized → ") + logPath);
        const QRegularExpression format(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\.\d{3} \d+\] [DIWCF] \[[a-z.]+\] .+$)"));
        for (const QString &line : lines)
            QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
        // The start wrote its settings beside the one line the test gave it.
        QVERIFY(QTest::qWaitFor(
            [&] { return QSettings(data + QStringLiteral("/config.ini"), QSettings::IniFormat).childGroups().size() > 1; },
            10000));
        // The history manager opened the history database at start.
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/history.db")));
        QVERIFY(QFileInfo(data + QStringLiteral("/thumbnails")).isDir());
        QVERIFY(lines.filter(QStringLiteral("StorageService initialized · db = ")).size() == 1);

        // What only barcodes, printing or the update check's secure connection need is
        // opened on first use: the program at rest has not mapped it.
        const QString maps =
            QString::fromUtf8(vorpix::test::readFile(QStringLiteral("/proc/%1/maps").arg(vorpix.processId())));
        QVERIFY(maps.contains(QLatin1String("libQt6Core")));
        for (const char *library : {"libZXing", "libQt6PrintSupport", "libcrypto"})
            QVERIFY2(!maps.contains(QLatin1String(library)), library);

        // The tray icon is on the tray host; its menu's quit row (the last) ends the program.
        QVERIFY(vorpix::test::openTrayMenu(vorpix.processId()));
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
        QVERIFY(vorpix.waitForFinished(10000));
        QCOMPARE(vorpix.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vorpix.exitCode(), 0);

        // The exit-time save wrote the whole configuration.
        QSettings config(data + QStringLiteral("/config.ini"), QSettings::IniFormat);
        QCOMPARE(config.value(QStringLiteral("hotkey/captureRegion")).toString(), QStringLiteral("F6"));
        QCOMPARE(config.value(QStringLiteral("ui/theme")).toString(), QStringLiteral("light"));
    }
};

QTEST_GUILESS_MAIN(TestStartupE2E)
#include "tst_startup_e2e.moc"
