// Autostart and file association through the user's desktop entries.
#include "platform/shellintegration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

    void executablePart_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("exe");
        QTest::newRow("quoted with arguments") << QStringLiteral(" \"/opt/My Apps/vorpix\" --minimized") << QStringLiteral("/opt/My Apps/vorpix");
        QTest::newRow("unquoted with arguments") << QStringLiteral("/opt/vorpix --minimized") << QStringLiteral("/opt/vorpix");
        QTest::newRow("path alone") << QStringLiteral("/opt/vorpix") << QStringLiteral("/opt/vorpix");
        QTest::newRow("lone quote") << QStringLiteral("\"") << QStringLiteral("\"");
    }

    void executablePart()
    {
        QFETCH(QString, command);
        QFETCH(QString, exe);
        QCOMPARE(AutoStart::executablePart(command), exe);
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
        QVERIFY(test::writeFile(autostartFile(),
                                QStringLiteral("[Desktop Entry]\nExec=%1 --minimized\n")
                                    .arg(QCoreApplication::applicationFilePath())
                                    .toUtf8()));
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
