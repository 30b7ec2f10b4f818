/*
 * Checks the decisions made around program start and the application object's reaction to changed
 * settings. The first tests feed plain functions with paths, percentages and environment
 * variables; the later ones use the one live Application together with the shared ConfigManager,
 * so what a test leaves in the configuration is what the next one starts from. The restart tests
 * start other programs from this process and must leave the configuration writable. The main
 * function puts the data folder in a temporary place before the application exists.
 */
#include "app/application.h"
#include "base/datapaths.h"
#include "app/startup.h"
#include "config/configmanager.h"
#include "platform/colorscheme.h"
#include "testsupport.h"
#include "widgets/theme.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

class TestApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Upper or lower case does not matter, and names such as build-release and cmake-build-debug
    // count as well. The false rows mark the limit: _build and builder contain the same letters
    // but are not development folders.
    void devBuildPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("dev");
        QTest::newRow("build") << QStringLiteral("/src/app/build/bin/vorpix") << true;
        QTest::newRow("BUILD any case") << QStringLiteral("C:/Src/App/BUILD/bin/vorpix.exe") << true;
        QTest::newRow("build-release") << QStringLiteral("/x/build-release/vorpix") << true;
        QTest::newRow("cmake-build") << QStringLiteral("/x/cmake-build-debug/vorpix") << true;
        QTest::newRow("out") << QStringLiteral("/x/out/vorpix") << true;
        QTest::newRow("installed") << QStringLiteral("/usr/lib/vorpix/vorpix") << false;
        QTest::newRow("underscore build") << QStringLiteral("/work/_build/src/vorpix") << false;
        QTest::newRow("builder") << QStringLiteral("/home/builder/vorpix") << false;
    }
    void devBuildPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, dev);
        QCOMPARE(Application::looksLikeDevBuildPath(path), dev);
    }

    // A whole percentage from 100 to 300, both ends included, becomes a factor with two decimals,
    // so 150 gives 1.50. Anything else, such as 99, 301 or text with a percent sign, gives an
    // empty string, meaning no factor.
    void scaleFactor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("factor");
        QTest::newRow("100") << QStringLiteral("100") << QStringLiteral("1.00");
        QTest::newRow("150") << QStringLiteral("150") << QStringLiteral("1.50");
        QTest::newRow("300") << QStringLiteral("300") << QStringLiteral("3.00");
        QTest::newRow("99") << QStringLiteral("99") << QString();
        QTest::newRow("301") << QStringLiteral("301") << QString();
        QTest::newRow("percent") << QStringLiteral("150%") << QString();
        QTest::newRow("auto") << QStringLiteral("auto") << QString();
    }
    void scaleFactor()
    {
        QFETCH(QString, text);
        QFETCH(QString, factor);
        QCOMPARE(startup::scaleFactorForSetting(text), factor);
    }

    // Where no X server answers, the application object is built on "offscreen",
    // unless the platform was chosen by the caller; the variable is put back after.
    void platformWithoutDesktop_data()
    {
        // An empty platform or display stands for a variable that is not set. The last column says
        // whether the function itself switched to offscreen, not which platform ends up in use.
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("offscreen");
        const QByteArray stale = ":4711"; // no X server serves it (checked below)
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QStringList() << true;
        QTest::newRow("stale DISPLAY") << QByteArray() << stale << QStringList() << true;
        // Naming xcb in the variable does not protect it from being replaced, because xcb cannot
        // run without a display.
        QTest::newRow("xcb asked, no display") << QByteArray("xcb") << QByteArray() << QStringList() << true;
        QTest::newRow("-display stale") << QByteArray() << QByteArray() << QStringList{"-display", stale} << true;
        // Already offscreen by the caller's wish, so nothing is switched and the flag stays false.
        QTest::newRow("offscreen asked") << QByteArray("offscreen") << QByteArray() << QStringList() << false;
        QTest::newRow("minimal asked") << QByteArray("minimal") << stale << QStringList() << false;
        QTest::newRow("-platform given") << QByteArray() << QByteArray() << QStringList{"-platform", "minimal"} << false;
        QTest::newRow("--platform given") << QByteArray() << QByteArray() << QStringList{"--platform", "minimal"} << false;
    }
    void platformWithoutDesktop()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(QStringList, args);
        QFETCH(bool, offscreen);
        // A local X server for display N listens on the socket XN in this folder. If one existed
        // for 4711, the stale rows would test a live display.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X4711")));
        test::ScopedEnv platformVar("QT_QPA_PLATFORM", platform);
        test::ScopedEnv displayVar("DISPLAY", display);
        // Owns the argument text that argv points into, so it must be complete before the pointers
        // are taken and must outlive the call below.
        QList<QByteArray> bytes{"vorpix"};
        for (const QString &a : std::as_const(args))
            bytes << a.toLocal8Bit();
        QList<char *> argv;
        // The loop variable is a non-const reference so that data() gives a writable pointer into
        // the list's own element, not into a temporary copy.
        for (QByteArray &b : bytes)
            argv << b.data();

        const startup::PlatformChoice choice = startup::chooseOffscreenWithoutDesktop(int(argv.size()), argv.data());
        QCOMPARE(choice.offscreen, offscreen);
        // When a switch was made the variable holds offscreen until it is restored; otherwise it
        // has not been touched.
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), offscreen ? QByteArray("offscreen") : platform);
        choice.restoreEnvironment();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), platform);
        // qgetenv returns an empty array both for an unset variable and for one set to nothing, so
        // the restored state needs this separate check.
        QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !platform.isEmpty());
    }

    // With the first flag true the folder lies inside the given directory, and the second flag
    // picks data-dev over data. With the first flag false the given directory plays no part and
    // the path is built under the user's data home.
    void dataDirectoryRule()
    {
        QCOMPARE(datapaths::appDataDirFor(QStringLiteral("/opt/vx"), true, false), QStringLiteral("/opt/vx/data"));
        QCOMPARE(datapaths::appDataDirFor(QStringLiteral("/opt/vx"), true, true), QStringLiteral("/opt/vx/data-dev"));
        test::ScopedDataHome home;
        const QString normal = datapaths::appDataDirFor(QStringLiteral("/opt/vx"), false, false);
        QCOMPARE(normal, home.root() + QStringLiteral("/VorpixQt/") + QCoreApplication::applicationName());
        // An empty application name would satisfy the comparison above and still leave a slash at
        // the end; this catches it.
        QVERIFY(!normal.endsWith(u'/'));
    }

    // Looks at the permissions the folder really has on disk after creation, so the rule holds
    // whatever the process's umask is here.
    void dataDirectoryIsOwnerOnly()
    {
        test::ScopedDataHome home;
        QVERIFY(datapaths::ensureAppDataDir());
        const QFile::Permissions perms = QFileInfo(datapaths::appDataDir()).permissions();
        QVERIFY(perms.testFlag(QFileDevice::ReadOwner));
        QVERIFY(!perms.testFlag(QFileDevice::ReadGroup));
        QVERIFY(!perms.testFlag(QFileDevice::ReadOther));
    }

    void worldFollowsEnvironment()
    {
        {
            test::ScopedEnv dev("VORPIX_DEV", "0"); // non-empty selects the development world
            QVERIFY(Application::isDevInstance());
        }
        // The inner scope has ended, so its value is gone. Two different answers in one process
        // show that the variable is read again at each call and not remembered.
        test::ScopedEnv none("VORPIX_DEV", QByteArray());
        QVERIFY(!Application::isDevInstance());
    }

    void autoThemeFollowsTheSystem()
    {
        ConfigManager &config = ConfigManager::instance();
        auto *app = Application::instance();
        QVERIFY(app);
        // The system's scheme and the setting are both made light before the spy exists, so its
        // count starts from a known state.
        platform::setColorSchemeOverride(platform::ColorScheme::Light);
        config.setTheme(QStringLiteral("light"));
        app->applyTheme();
        QSignalSpy spy(app, &Application::effectiveThemeChanged);

        // With "light" chosen, the system's switch changes nothing.
        platform::setColorSchemeOverride(platform::ColorScheme::Dark);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!Application::isEffectiveDark());

        // With "auto", it is followed, once.
        platform::setColorSchemeOverride(platform::ColorScheme::Light);
        // The system is put back to light first, so moving from "light" to "auto" leaves the
        // visible theme as it was and no signal is due.
        config.setTheme(QStringLiteral("auto"));
        QCOMPARE(spy.count(), 0);
        platform::setColorSchemeOverride(platform::ColorScheme::Dark);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QVERIFY(ui::detail::darkFlag());
        QVERIFY(Application::isEffectiveDark());
        // Reporting the same scheme again is not a change, so the count stays at one.
        platform::setColorSchemeOverride(platform::ColorScheme::Dark);
        QCOMPARE(spy.count(), 1);

        // The system is still dark here, so choosing "light" turns the effective theme round and
        // gives the second signal, without a call to applyTheme.
        config.setTheme(QStringLiteral("light"));
        QCOMPARE(spy.count(), 2);
        QVERIFY(!ui::detail::darkFlag());
        // Removes the override so that later tests follow the real system scheme again.
        platform::setColorSchemeOverride(std::nullopt);
    }

    void languageSwapsQtCatalogue()
    {
        ConfigManager &config = ConfigManager::instance();
        const QString copy = QStringLiteral("&Copy");
        config.setLanguage(QStringLiteral("zh_CN"));
        // Applied by hand once to start from a known language; the switches below rely on
        // setLanguage alone.
        Application::instance()->applyLanguage();
        // This text belongs to Qt's own widgets, so it changes only when Qt's catalogue is loaded.
        // Without a translation, translate returns the source text, which is what the English
        // check relies on.
        const QString chinese = QCoreApplication::translate("QLineEdit", "&Copy");
        QVERIFY2(chinese != copy, qPrintable(chinese));
        config.setLanguage(QStringLiteral("en_US"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), copy);
        config.setLanguage(QStringLiteral("zh_CN"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), chinese);
    }

    void failedRestartKeepsRunningAndWritable()
    {
        ConfigManager &config = ConfigManager::instance();
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        test::MessageCapture log;
        // The program does not exist, so the start fails. The call must then report false and
        // leave the configuration unfrozen, because this process goes on saving settings.
        QVERIFY(!Application::restartWith(QStringLiteral("/nonexistent/vorpix")));
        QVERIFY(!config.isFrozen());
        QVERIFY(log.contains(QStringLiteral("Restart failed · the new process did not start · staying")));
        // A quit could be waiting in a queue, so counting before the queued work has run would
        // prove nothing.
        QVERIFY(test::settleBackgroundWork()); // whatever the attempt queued has run
        QCOMPARE(quitting.count(), 0);
    }

    // The program started by a restart outlives this one, so it holds none of this one's
    // standard streams: whoever reads this one's output may stop (a full pipe would hold
    // the new program's every log line).
    void relaunchedProgramHoldsNoStandardStream()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString seen = dir.filePath(QStringLiteral("streams"));
        const QString program = dir.filePath(QStringLiteral("vorpix"));
        // The script records where its own three standard streams lead. It asks through $$, the
        // script's process id, because readlink's own output is the pipe of the command
        // substitution. Writing to a .part file and renaming it means the wait below never finds a
        // half-written result.
        QVERIFY(test::writeFile(program, QStringLiteral("#!/bin/sh\nstreams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                                                        "echo \"$streams\" > '%1.part' && mv '%1.part' '%1'\n")
                                             .arg(seen)
                                             .toUtf8()));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ConfigManager &config = ConfigManager::instance();
        // Runs on every way out, including the early return of a failed QVERIFY, so the shared
        // configuration cannot stay frozen for the rest of the process.
        const auto thaw = qScopeGuard([&config] { config.thawAfterFailedRestart(); });
        QVERIFY(Application::restartWith(program));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(seen); }, test::scaledMs(10000)));
        QFile streams(seen);
        QVERIFY(streams.open(QIODevice::ReadOnly));
        // One line each for input, output and errors; all three must lead to the null device.
        QCOMPARE(QString::fromUtf8(streams.readAll()).split(u'\n', Qt::SkipEmptyParts),
                 QStringList(3, QStringLiteral("/dev/null")));
    }
};

// QTEST_MAIN would create a plain Qt application, while these tests need the real Application. The
// temporary data home is declared first, so it is in place before any path is worked out and is
// removed after the application has gone.
int main(int argc, char **argv)
{
    test::ScopedDataHome home; // never the real user's folder
    Application app(argc, argv);
    app.initialize();
    TestApplication tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_application.moc"
