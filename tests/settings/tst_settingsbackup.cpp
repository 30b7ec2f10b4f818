#include "app/singleinstance.h"
#include "config/configmanager.h"
#include "settings/settingsbackup.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <memory>
#include <optional>

using namespace vorpix;

class TestSettingsBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The same data directory as the program's.
        QCoreApplication::setOrganizationName(QStringLiteral("VorpixQt"));
        QCoreApplication::setApplicationName(QStringLiteral("Vorpix"));
    }

    // A staged import waits for the start that becomes the running program. With a
    // program running (this test holds its place), a start on the desktop hands its
    // command over and ends, and a one-shot start ("--quit" with no instance to quit)
    // reads the settings: neither applies the import, or the running program would
    // save over it.
    void stagedImportWaitsForTheRunningProgram()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "runs on a desktop (the test's own X server)");
        test::ScopedDataHome home;
        const QString data = home.dataDir();
        QVERIFY(QDir().mkpath(data));
        QVERIFY(test::writeFile(data + "/config.ini", "[ui]\ntheme=light\n"));
        QVERIFY(!settingsbackup::hasPendingImport());
        QVERIFY(settingsbackup::stageConfig("[ui]\ntheme=dark\nlanguage=en_US\n"));
        QVERIFY(settingsbackup::hasPendingImport());
        QCOMPARE(settingsbackup::pendingConfigPath(), data + QStringLiteral("/config.ini.import-pending"));
        const auto untouched = [&] {
            QVERIFY(settingsbackup::hasPendingImport());
            QCOMPARE(test::readFile(settingsbackup::pendingConfigPath()), QByteArray("[ui]\ntheme=dark\nlanguage=en_US\n"));
            // (A start fills in what the file lacks, the import aside.)
            const QSettings config(data + "/config.ini", QSettings::IniFormat);
            QCOMPARE(config.value(QStringLiteral("ui/theme")).toString(), QStringLiteral("light"));
            QVERIFY(config.value(QStringLiteral("ui/language")).toString() != QLatin1String("en_US"));
            QVERIFY(QDir(data).entryList({QStringLiteral("config.ini.bak-*")}).isEmpty());
        };
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.root());
        const auto run = [&env](const QStringList &arguments, QStringList *received = nullptr, SingleInstance *running = nullptr) {
            QProcess vorpix;
            vorpix.setProcessEnvironment(env);
            vorpix.setStandardInputFile(QProcess::nullDevice());
            if (running)
                QObject::connect(running, &SingleInstance::messageReceived, &vorpix,
                                 [received](const QString &message) { received->append(message); });
            vorpix.start(test::builtProgram(QStringLiteral("src/vorpix")), arguments);
            // This process answers the hand-over meanwhile.
            if (!vorpix.waitForStarted(test::scaledMs(10000))
                || !QTest::qWaitFor([&vorpix] { return vorpix.state() == QProcess::NotRunning; }, test::scaledMs(60000)))
                return -1;
            return vorpix.exitStatus() == QProcess::NormalExit ? vorpix.exitCode() : -1;
        };
        {
            SingleInstance running;
            QVERIFY(running.tryAcquire(QStringList{}));
            QVERIFY(running.isOwner());
            running.setCommandHandler([](const QString &) { return QString(); });
            QStringList received;
            QCOMPARE(run({QStringLiteral("--hub")}, &received, &running), 0);
            QCOMPARE(received, QStringList{QStringLiteral("hub:")});
            untouched();
        }
        QCOMPARE(run({QStringLiteral("--quit")}), 1); // no instance to quit; the settings were loaded all the same
        untouched();
    }

    // A staged import beyond what an import stages is not read at the start, whatever
    // its line ends: it is kept aside under another name, and the settings stay.
    void stagedImportOverTheLimitsIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("staged");
        const auto settings = [](int count, const QByteArray &end) {
            QByteArray text = "[ui]" + end + "theme=dark" + end + "[junk]" + end;
            for (int i = 0; i < count; ++i)
                text += "k" + QByteArray::number(i) + "=v" + end;
            return text;
        };
        QTest::newRow("settings on LF lines") << settings(ConfigManager::kMaxStagedSettings, "\n");
        QTest::newRow("settings on CR lines") << settings(3000, "\r");
        QTest::newRow("settings on CRLF lines") << settings(ConfigManager::kMaxStagedSettings, "\r\n");
        QTest::newRow("bytes") << QByteArray("[ui]\ntheme=dark\nnote=" + QByteArray(ConfigManager::kMaxForeignBytes, 'x') + "\n");
    }
    void stagedImportOverTheLimitsIsKeptAside()
    {
        QFETCH(QByteArray, staged);
        test::ScopedDataHome home;
        const QString data = home.dataDir();
        QVERIFY(QDir().mkpath(data));
        const QString config = data + QStringLiteral("/config.ini");
        QVERIFY(test::writeFile(config, "[ui]\ntheme=light\n"));
        QVERIFY(test::writeFile(config + QStringLiteral(".import-pending"), staged));
        test::MessageCapture log;
        ConfigManager::applyPendingImport(config);
        QCOMPARE(test::readFile(config), QByteArray("[ui]\ntheme=light\n"));
        QVERIFY(!QFileInfo::exists(config + QStringLiteral(".import-pending")));
        QCOMPARE(test::readFile(config + QStringLiteral(".import-refused")), staged);
        QVERIFY(QDir(data).entryList({QStringLiteral("config.ini.bak-*")}).isEmpty());
        QVERIFY(log.contains(QStringLiteral("Pending settings import NOT applied")));

        // Within the limits, the same lines are applied.
        QVERIFY(test::writeFile(config + QStringLiteral(".import-pending"), staged.left(200)));
        ConfigManager::applyPendingImport(config);
        QCOMPARE(QSettings(config, QSettings::IniFormat).value(QStringLiteral("ui/theme")).toString(), QStringLiteral("dark"));
    }

    // An import that does not fit (a small tmpfs, or a limit on the size of this
    // process's files) is not staged at all, so no cut file is ever applied.
    void importCutShortIsNeverStaged_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("small tmpfs") << true << QStringLiteral("space");
        QTest::newRow("file size limit") << false << QStringLiteral("too large");
    }
    void importCutShortIsNeverStaged()
    {
        QFETCH(bool, tmpfs);
        QFETCH(QString, reason);
        test::ScopedDataHome home;
        std::unique_ptr<test::SmallTmpfs> disk;
        if (tmpfs) {
            disk = std::make_unique<test::SmallTmpfs>(home.dataDir(), 64);
            if (!disk->isMounted())
                QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
        }
        QVERIFY(test::writeFile(home.dataDir() + "/config.ini", "[ui]\ntheme=light\n"));
        QByteArray big = "[ui]\n";
        for (int i = 0; big.size() < 200 * 1024; ++i)
            big += "key" + QByteArray::number(i) + "=" + QByteArray(60, 'v') + "\n";
        QString error;
        {
            std::optional<test::ScopedFileSizeLimit> limit;
            if (!tmpfs)
                limit.emplace(64 * 1024);
            QVERIFY(!settingsbackup::stageConfig(big + "theme=dark\n", &error));
        }
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!settingsbackup::hasPendingImport());
        QCOMPARE(QDir(home.dataDir()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("config.ini")});
    }

    // Each applied import keeps the file it replaced, also a second one within the same
    // second, and only the newest five such backups stay; files of other names stay.
    void appliedImportsKeepTheNewestBackups()
    {
        test::ScopedDataHome home;
        const QString data = home.dataDir();
        QVERIFY(QDir().mkpath(data));
        const QString config = data + QStringLiteral("/config.ini");
        // Backups of every second around now: the next one's plain name is taken.
        const QDateTime now = QDateTime::currentDateTime();
        QStringList old;
        for (int s = -1; s <= 5; ++s) {
            const QString name = QStringLiteral("config.ini.bak-") + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
            QVERIFY(test::writeFile(data + u'/' + name, "[ui]\ntheme=old\n"));
            old.append(name);
        }
        QVERIFY(test::writeFile(data + QStringLiteral("/config.ini.bak-mine"), "a file of the user's"));
        QVERIFY(test::writeFile(config, "[ui]\ntheme=light\n"));
        QVERIFY(test::writeFile(data + QStringLiteral("/config.ini.import-pending"), "[ui]\ntheme=dark\n"));

        ConfigManager::applyPendingImport(config);

        QCOMPARE(test::readFile(config), QByteArray("[ui]\ntheme=dark\n"));
        QStringList backups = QDir(data).entryList({QStringLiteral("config.ini.bak-*")}, QDir::Files, QDir::Name);
        QVERIFY(backups.removeOne(QStringLiteral("config.ini.bak-mine")));
        QCOMPARE(backups.size(), ConfigManager::kKeptImportBackups);
        QStringList replaced;
        for (const QString &name : std::as_const(backups))
            if (test::readFile(data + u'/' + name) == "[ui]\ntheme=light\n")
                replaced.append(name);
        QCOMPARE(replaced.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^config\\.ini\\.bak-\\d{8}-\\d{6}-\\d+$")).match(replaced.first()).hasMatch(),
                 qPrintable(replaced.first()));
        // The oldest went: the first of the seconds around now.
        QVERIFY(!backups.contains(old.first()));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/config.ini.import-pending")));
    }

    void unwritableDataFolderStagesNothing()
    {
        test::ScopedDataHome home;
        QVERIFY(test::writeFile(home.root() + "/VorpixQt", "a file where the folder should be"));
        QString error;
        QVERIFY(!settingsbackup::stageConfig("[ui]\n", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!settingsbackup::hasPendingImport());
    }
};

QTEST_GUILESS_MAIN(TestSettingsBackup)
#include "tst_settingsbackup.moc"
