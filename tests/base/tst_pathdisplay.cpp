/*
 * Checks how paths are shortened for display and how the name filters of file dialogs are put
 * together. The path tests set the environment variables first and then ask for the folds, so they
 * do not depend on the machine's real folders. The filter test passes fixed format sets to the
 * builders and afterwards asks the public functions, which answer from the installed plug-ins.
 */
#include "base/imagefilters.h"
#include "base/pathdisplay.h"
#include "testsupport.h"

#include <QDir>
#include <QTest>

using namespace vorpix;

class TestPathDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forDisplay_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // The path lies in the profile folder as well, but the deeper folder has to win over
        // %USERPROFILE%.
        QTest::newRow("inner profile folder wins") << "/home/u/AppData/Local/x/y.txt" << "%LOCALAPPDATA%/x/y.txt";
        QTest::newRow("roaming") << "/home/u/AppData/Roaming/a" << "%APPDATA%/a";
        QTest::newRow("profile itself") << "/home/u" << "%USERPROFILE%";
        // A fold ends at a folder boundary: "/home/u2" begins with "/home/u" but is another
        // folder.
        QTest::newRow("only a shared prefix") << "/home/u2/file" << "/home/u2/file";
        QTest::newRow("home folder") << "/home/h/Pictures/Vorpix" << "~/Pictures/Vorpix";
        QTest::newRow("elsewhere") << "/opt/x" << "/opt/x";
        QTest::newRow("empty") << "" << "";
    }
    void forDisplay()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        // The trailing slash is deliberate: the result must still be "%LOCALAPPDATA%/x/y.txt",
        // with a single slash after the token.
        test::ScopedEnv local("LOCALAPPDATA", "/home/u/AppData/Local/");
        test::ScopedEnv roaming("APPDATA", "/home/u/AppData/Roaming");
        test::ScopedEnv profile("USERPROFILE", "/home/u");
        test::ScopedEnv home("HOME", "/home/h");
        QCOMPARE(pathdisplay::forDisplay(path), shown);
    }

    void foldsFollowTheEnvironment()
    {
        test::ScopedEnv local("LOCALAPPDATA", QByteArray());
        test::ScopedEnv roaming("APPDATA", QByteArray());
        test::ScopedEnv profile("USERPROFILE", "/home/h");
        test::ScopedEnv home("HOME", "/home/h");
        const QList<pathdisplay::Fold> folds = pathdisplay::folds();
        QCOMPARE(folds.size(), 1); // unset variables add nothing; the same folder once
        QCOMPARE(folds.first().token, QStringLiteral("%USERPROFILE%"));
        QCOMPARE(pathdisplay::forDisplay(QStringLiteral("/home/h/a")), QStringLiteral("%USERPROFILE%/a"));
    }

    void imageFilters()
    {
        using detail::openFilterFor;
        using detail::saveFilterFor;
        const QSet<QString> all = detail::toLowerSet({"PNG", "jpg", "jpeg", "webp", "bmp", "tif", "tiff", "gif"});
        QCOMPARE(openFilterFor(all),
                 QStringLiteral("所有支持的图片 (*.png *.jpg *.jpeg *.webp *.bmp *.tif *.tiff *.gif);;PNG (*.png);;JPEG (*.jpg *.jpeg);;"
                                "WebP (*.webp);;BMP (*.bmp);;TIFF (*.tif *.tiff);;GIF (*.gif);;所有文件 (*)"));
        // Having "jpeg" alone brings both JPEG patterns. The order is that of the formats, since a
        // QSet has none.
        QCOMPARE(saveFilterFor(detail::toLowerSet({"png", "jpeg", "bmp"})),
                 QStringLiteral("PNG (*.png);;JPEG (*.jpg *.jpeg);;BMP (*.bmp)"));
        // With no formats at all, PNG is still offered, so neither filter is ever empty.
        QCOMPARE(openFilterFor({}), QStringLiteral("所有支持的图片 (*.png);;PNG (*.png);;所有文件 (*)"));
        QCOMPARE(saveFilterFor({}), QStringLiteral("PNG (*.png)"));
        // The installed plug-ins give at least PNG and JPEG.
        QVERIFY(imageOpenFilter().contains(QStringLiteral("JPEG (*.jpg *.jpeg)")));
        QVERIFY(imageSaveFilter().startsWith(QStringLiteral("PNG (*.png)")));
    }
};

QTEST_MAIN(TestPathDisplay)
#include "tst_pathdisplay.moc"
