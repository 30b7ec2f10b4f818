// Uploading a region from the real program to s3rver, driven from outside: F6, a drag,
// a click on the overlay's upload button; the object lands in s3rver's folder and
// another program finds the link on the clipboard. The upload secret starts as a
// plain value in the side file and ends protected.
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "overlayupload.h"
#include "s3rverpeer.h"
#include "testsupport.h"

#include <QApplication>
#include <QScreen>

#include <QSettings>
#include <QTest>
#include <QToolButton>

using namespace vorpix;

using test::Program;
using test::screenPixel;
using test::uploadButtonFor;
using test::xdotool;

namespace {

const QString kBucket = QStringLiteral("e2e");

} // namespace

class TestUploadE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void regionUploadPutsTheLinkOnTheClipboard()
    {
        const QString missing = test::S3rverPeer::missingReason();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        test::S3rverPeer s3;
        QString error;
        QVERIFY2(s3.start({kBucket}, &error), qPrintable(error));

        // Another program, for the clipboard.
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("1500,700,200,150"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#3060a0")});
        QVERIFY(probe.waitReady());

        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                QStringLiteral("[capture]\ns3Enabled=true\ns3Endpoint=%1\ns3Bucket=%2\ns3PathStyle=true\n"
                                               "s3UseHttps=false\ns3AccessKeyId=S3RVER\ns3Prefix=/from-e2e/\n")
                                    .arg(s3.endpoint(), kBucket)
                                    .toUtf8()));
        const QString secrets = vorpix.dataDir() + QStringLiteral("/upload-secrets.ini");
        QVERIFY(test::writeFile(secrets, "[s3]\nsecretKeyPlain=S3RVER\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitFor("Region capture · spawning", 10000), vorpix.out.constData());
        // The overlay is up once it dims the probe's window.
        QTRY_VERIFY_WITH_TIMEOUT(screenPixel(QPoint(1600, 775)) != QColor(0x30, 0x60, 0xa0), 10000);
        const QRect selection(QPoint(300, 200), QPoint(700, 500));
        const QPoint button = uploadButtonFor(selection);
        QVERIFY(!button.isNull());
        const QColor dimmed = screenPixel(button);
        QVERIFY(test::dragWithXdotool(selection.topLeft(), selection.bottomRight()));
        // The tool bar shows under the selection.
        QVERIFY(test::waitForSteadyChange(button, dimmed, 10000));

        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(vorpix.waitFor("S3 upload done", 15000), vorpix.out.right(3000).constData());

        // The object in s3rver's folder: the 401 x 301 region as a PNG.
        const QStringList keys = s3.keys(kBucket);
        QCOMPARE(keys.size(), 1);
        const QString key = keys.first();
        QVERIFY2(key.startsWith(QStringLiteral("from-e2e/Vorpix_Upload_")) && key.endsWith(QStringLiteral(".png")),
                 qPrintable(key));
        QCOMPARE(QImage::fromData(s3.object(kBucket, key), "PNG").size(), QSize(401, 301));

        // Another program reads the link from the clipboard.
        const QString link = QStringLiteral("http://%1/%2/%3").arg(s3.endpoint(), kBucket, key);
        const QString expected = QStringLiteral("clipboard text ") + QString::fromLatin1(link.toUtf8().toHex());
        QString seen;
        for (int attempt = 0; attempt < 60 && seen != expected; ++attempt) {
            probe.clearLines();
            probe.send("clipboard");
            QVERIFY(probe.waitForLine(QStringLiteral("clipboard text")));
            seen = probe.linesStartingWith(QStringLiteral("clipboard text")).value(0);
            if (seen != expected)
                QTest::qWait(100);
        }
        QCOMPARE(seen, expected);

        // The plain secret now lives only in protected form.
        const QSettings side(secrets, QSettings::IniFormat);
        QVERIFY(side.contains(QStringLiteral("s3/secretKey")));
        QVERIFY(!side.contains(QStringLiteral("s3/secretKeyPlain")));
        QVERIFY(!test::readFile(secrets).contains("S3RVER"));
    }
};

QTEST_MAIN(TestUploadE2E)
#include "tst_upload_e2e.moc"
