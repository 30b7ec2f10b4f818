// Autostart and file association through the user's desktop entries.
#include "platform/desktopentry.h"
#include "platform/shellintegration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include "testsupport.h"

using namespace vorpix;

class TestShellIntegration : public QObject
{
    Q_OBJECT

    QString autostartFile() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QStringLiteral("/autostart/vorpix.desktop");
    }
    QString openerFile() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
               + QStringLiteral("/applications/vorpix-image.desktop");
    }

private slots:
    void cleanup()
    {
        QFile::remove(autostartFile());
        QFile::remove(openerFile());
    }

    void executableOf_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("exe");
        QTest::newRow("quoted with arguments") << QByteArray("[Desktop Entry]\nExec= \"/opt/My Apps/vorpix\" --minimized\n")
                                               << QStringLiteral("/opt/My Apps/vorpix");
        QTest::newRow("unquoted with arguments") << QByteArray("[Desktop Entry]\nExec=/opt/vorpix --minimized\n")
                                                 << QStringLiteral("/opt/vorpix");
        QTest::newRow("path alone, CR LF") << QByteArray("[Desktop Entry]\r\nExec = /opt/vorpix\r\n")
                                           << QStringLiteral("/opt/vorpix");
        QTest::newRow("escapes of both layers") << QByteArray("[Desktop Entry]\nExec=\"/opt/a\\\\\"b\\\\$c\\\\\\\\d\"\n")
                                                << QStringLiteral("/opt/a\"b$c\\d");
        QTest::newRow("lone quote") << QByteArray("[Desktop Entry]\nExec=\"\n") << QString();
        QTest::newRow("another group's Exec") << QByteArray("[Desktop Action x]\nExec=/opt/other\n") << QString();
        QTest::newRow("translated key only") << QByteArray("[Desktop Entry]\nExec[de]=/opt/other\n") << QString();
    }

    void executableOf()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, exe);
        QCOMPARE(AutoStart::executableOf(entry), exe);
    }

    // A path with what the Exec key and the entry format escape reads back as written.
    void entryOfAnyPath_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::newRow("quote") << QStringLiteral("/opt/a\"b/vorpix");
        QTest::newRow("dollar and backtick") << QStringLiteral("/home/$USER/`x`/vorpix");
        QTest::newRow("backslash") << QStringLiteral("/opt/a\\b/vorpix");
        QTest::newRow("line break") << QStringLiteral("/opt/a\nHidden=true/vorpix");
        QTest::newRow("blanks at the ends") << QStringLiteral(" /opt/vorpix\t ");
    }

    void entryOfAnyPath()
    {
        QFETCH(QString, exe);
        const QString entry = AutoStart::entryText(exe);
        QCOMPARE(entry.count(u'\n'), 6); // the path never starts a line of its own
        QCOMPARE(AutoStart::executableOf(entry.toUtf8()), exe);
    }

    // On and off leave exactly the entry, then none; another copy's entry reads as off.
    void autostartRoundTrip()
    {
        QVERIFY(!AutoStart::isEnabled());
        QVERIFY(AutoStart::setEnabled(true));
        QVERIFY(AutoStart::isEnabled());
        const QString text = QString::fromUtf8(test::readFile(autostartFile()));
        QVERIFY2(text.startsWith(QStringLiteral("[Desktop Entry]\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nExec=\"%1\" --minimized\n").arg(QCoreApplication::applicationFilePath())),
                 qPrintable(text));
        QVERIFY(AutoStart::setEnabled(false));
        QVERIFY(!QFile::exists(autostartFile()));
        QVERIFY(!AutoStart::isEnabled());

        QVERIFY(test::writeFile(autostartFile(), "[Desktop Entry]\nType=Application\nExec=\"/opt/other copy/vorpix\" --minimized\n"));
        QVERIFY(!AutoStart::isEnabled());
        // Unquoted, the path names this program only while it holds no space: by the
        // desktop-entry rules a space ends the program's name there.
        const QString program = QCoreApplication::applicationFilePath();
        QVERIFY(test::writeFile(autostartFile(), QStringLiteral("[Desktop Entry]\nExec=%1 --minimized\n").arg(program).toUtf8()));
        QCOMPARE(AutoStart::isEnabled(), !program.contains(QLatin1Char(' ')));
        const QString spaced = QFileInfo(program).absolutePath() + QStringLiteral("/odd dir/") + QFileInfo(program).fileName();
        QVERIFY(test::writeFile(autostartFile(), QStringLiteral("[Desktop Entry]\nExec=%1 --minimized\n").arg(spaced).toUtf8()));
        QVERIFY(!AutoStart::isEnabled());
        // An entry larger than any entry is (someone else's doing) is not read at all.
        const QByteArray ours = QStringLiteral("[Desktop Entry]\nExec=\"%1\" --minimized\n").arg(program).toUtf8();
        QVERIFY(test::writeFile(autostartFile(), ours + "Comment=" + QByteArray(desktopentry::kMaxEntryBytes, 'c') + '\n'));
        QVERIFY(!AutoStart::isEnabled());
        QVERIFY(test::writeFile(autostartFile(), ours));
        QVERIFY(AutoStart::isEnabled());
    }

    void associationRoundTrip()
    {
        QVERIFY(!FileAssociation::isRegistered());
        QVERIFY(FileAssociation::registerForImages({QStringLiteral(".PNG"), QStringLiteral("jpg"), QStringLiteral(".jpeg")}));
        QVERIFY(FileAssociation::isRegistered());
        QCOMPARE(FileAssociation::registeredExtensions(), (QStringList{".png", ".jpeg"}));
        const QString text = QString::fromUtf8(test::readFile(openerFile()));
        QVERIFY2(text.contains(QStringLiteral("\nMimeType=image/png;image/jpeg;\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nExec=\"%1\" --edit %f\n").arg(QCoreApplication::applicationFilePath())),
                 qPrintable(text));

        QVERIFY(FileAssociation::registerForImages());
        // Every image type the program opens, in its order.
        QCOMPARE(FileAssociation::registeredExtensions(),
                 (QStringList{".png", ".jpg", ".jpeg", ".bmp", ".gif", ".webp", ".tif", ".tiff"}));
        QVERIFY(FileAssociation::unregister());
        QVERIFY(!QFile::exists(openerFile()));
        QVERIFY(FileAssociation::registeredExtensions().isEmpty());
        QVERIFY(!FileAssociation::isRegistered());
    }

    void elevationIsNotOffered()
    {
        QVERIFY(!Elevation::isSupported());
        QVERIFY(!Elevation::relaunchAsAdmin({QStringLiteral("--elevated-restart")}));
    }
};

QTEST_GUILESS_MAIN(TestShellIntegration)
#include "tst_shellintegration.moc"
