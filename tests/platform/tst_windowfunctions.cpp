// Platform window, cursor and process functions that need no desktop.
#include "platform/processfunctions.h"
#include "platform/windowfunctions.h"
#include "platform/windowsystem.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace vorpix;

namespace {

QImage filled(QColor c, QSize s = QSize(4, 1))
{
    QImage img(s, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace

class TestWindowFunctions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The size a window manager gives a window with size steps, as the ICCCM has it: held
    // within the least and largest sizes, then rounded down to whole steps above the base.
    void sizeStepsRoundDown_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("increment");
        QTest::addColumn<QSize>("base");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<QSize>("given");
        // An xterm of 6 × 13 cells with a border of 4 on each side.
        QTest::newRow("between cells") << QSize(400, 300) << QSize(6, 13) << QSize(8, 8) << QSize(14, 21) << QSize()
                                       << QSize(398, 294);
        QTest::newRow("on a cell") << QSize(398, 294) << QSize(6, 13) << QSize(8, 8) << QSize(14, 21) << QSize()
                                   << QSize(398, 294);
        QTest::newRow("below the least") << QSize(5, 5) << QSize(6, 13) << QSize(8, 8) << QSize(14, 21) << QSize()
                                         << QSize(14, 21);
        QTest::newRow("above the largest") << QSize(900, 900) << QSize(6, 13) << QSize(8, 8) << QSize(14, 21)
                                           << QSize(500, 400) << QSize(500, 398);
        QTest::newRow("no steps") << QSize(401, 301) << QSize() << QSize() << QSize() << QSize() << QSize(401, 301);
        QTest::newRow("one pixel at least") << QSize(0, -3) << QSize() << QSize() << QSize() << QSize() << QSize(1, 1);
    }
    void sizeStepsRoundDown()
    {
        QFETCH(QSize, asked);
        QFETCH(QSize, increment);
        QFETCH(QSize, base);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        QFETCH(QSize, given);
        QCOMPARE(platform::steppedSize(asked, platform::SizeSteps{increment, base, minimum, maximum}), given);
    }

    // One pixel per column: transparent, opaque white, an inverting pixel, a soft
    // shadow (black at 25 %) and a half-transparent red.
    void cursorAlphaFromTwoBackgrounds()
    {
        QImage onBlack(5, 1, QImage::Format_RGB32), onWhite(5, 1, QImage::Format_RGB32);
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        const QRgb b[5] = {black, white, white, black, qRgb(128, 0, 0)};
        const QRgb w[5] = {white, white, black, qRgb(191, 191, 191), qRgb(255, 127, 127)};
        for (int x = 0; x < 5; ++x) {
            onBlack.setPixel(x, 0, b[x]);
            onWhite.setPixel(x, 0, w[x]);
        }
        const QImage out = platform::cursorFromBlackAndWhite(onBlack, onWhite);
        QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(out.pixel(0, 0), 0x00000000u);            // fully transparent
        QCOMPARE(out.pixel(1, 0), 0xffffffffu);            // opaque white
        QCOMPARE(out.pixel(2, 0), 0xff000000u);            // inverting: opaque black
        QCOMPARE(qAlpha(out.pixel(3, 0)), 64);             // the shadow keeps its alpha
        QCOMPARE(qRed(out.pixel(3, 0)), 0);
        QCOMPARE(qAlpha(out.pixel(4, 0)), 128);
        QCOMPARE(qRed(out.pixel(4, 0)), 128);
        QVERIFY(platform::cursorFromBlackAndWhite(filled(Qt::black), filled(Qt::white, QSize(3, 1))).isNull());
    }

    void configRoot()
    {
        {
            test::ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/some/config");
            QCOMPARE(platform::userConfigRoot(), QStringLiteral("/tmp/some/config"));
        }
        test::ScopedEnv xdg("XDG_CONFIG_HOME", QByteArray());
        QCOMPARE(platform::userConfigRoot(), QDir::homePath() + QStringLiteral("/.config"));
    }

    void dpiDescriptionNamesTheScale()
    {
        test::ScopedEnv scale("QT_SCALE_FACTOR", "1.50");
        QVERIFY(platform::dpiAwarenessDescription().contains(QStringLiteral("QT_SCALE_FACTOR=1.50")));
    }

    void installerIsStartedSilently()
    {
        QTemporaryDir dir;
        const QString installer = dir.filePath(QStringLiteral("vorpix-setup"));
        const QString out = dir.filePath(QStringLiteral("args"));
        QVERIFY(test::writeFile(installer, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$VORPIX_INSTALLER_OUT\"\n"));
        QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner); // as downloaded: not executable
        test::ScopedEnv env("VORPIX_INSTALLER_OUT", out.toLocal8Bit());
        QCOMPARE(platform::launchDownloadedInstaller(installer), 0);
        // The test is no installed program: the installer's own default place, and the
        // new version starts once this process has ended.
        const QByteArray expected = "--silent|--restart-after|" + QByteArray::number(QCoreApplication::applicationPid()) + '|';
        QTRY_COMPARE(test::readFile(out), expected);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("install.log"))));

        test::MessageCapture log;
        QVERIFY(platform::launchDownloadedInstaller(dir.filePath(QStringLiteral("missing"))) != 0);
        QVERIFY(log.contains(QStringLiteral("silent installer launch failed · the installer cannot be read")));
    }

    void exclusionRegistry()
    {
        platform::setExcludedFromCapture(nullptr, true); // nothing happens
        auto *hud = new QWidget;
        hud->setGeometry(10, 20, 100, 50);
        platform::setExcludedFromCapture(hud, true);
        platform::setExcludedFromCapture(hud, true);
        QVERIFY(platform::visibleExcludedWindows().isEmpty()); // not shown yet
        hud->show();
        QVERIFY(QTest::qWaitForWindowExposed(hud, test::scaledMs(5000)));
        const QList<platform::ExcludedWindow> list = platform::visibleExcludedWindows();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().id, quint64(hud->winId()));
        platform::setExcludedFromCapture(hud, false);
        QVERIFY(platform::visibleExcludedWindows().isEmpty());
        platform::setExcludedFromCapture(hud, true);
        delete hud; // a deleted window leaves the registry by itself
        QVERIFY(platform::visibleExcludedWindows().isEmpty());
        platform::setMousePassthrough(nullptr, true);
    }
};

QTEST_MAIN(TestWindowFunctions)
#include "tst_windowfunctions.moc"
