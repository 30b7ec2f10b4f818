// Uploading a region from the real program to s3rver, driven from outside: F6, a drag,
// a click on the overlay's upload button; the object lands in s3rver's folder and
// another program finds the link on the clipboard. The upload secret starts as a
// plain value in the side file and ends protected. A hostile service that answers the
// upload with an endless body ends that upload with its reason while the program's
// memory stays, and the next upload goes out. An upload the endpoint refuses (a
// wrong secret) is the last thing the capture's notice says, however soon the refusal
// comes: the capture's "saved" never covers it, and the notice stays.
#include "e2edesktop.h"
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "hostilehttp.h"
#include "overlayupload.h"
#include "s3rverpeer.h"
#include "testsupport.h"

#include "../ai/hostileservice.h"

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

// F6, a drag over a region and a click on the overlay's upload button, as a user does.
// The probe's window shows where the overlay dims the screen.
// Uploads to `endpoint` (plain HTTP, path style) with the key `key`, its secret given
// in the clear as a user writes it by hand; `more` adds settings of the capture group.
bool setUpUploads(Program &vorpix, const QString &endpoint, const QString &key, const QString &more = {})
{
    return test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                           QStringLiteral("[capture]\ns3Enabled=true\ns3Endpoint=%1\ns3Bucket=%2\ns3PathStyle=true\n"
                                          "s3UseHttps=false\ns3AccessKeyId=%3\n%4")
                               .arg(endpoint, kBucket, key, more)
                               .toUtf8())
        && test::writeFile(vorpix.dataDir() + QStringLiteral("/upload-secrets.ini"),
                           QStringLiteral("[s3]\nsecretKeyPlain=%1\n").arg(key).toUtf8());
}

bool uploadARegion(Program &vorpix, int times)
{
    if (!xdotool({QStringLiteral("key"), QStringLiteral("F6")}) || !vorpix.waitFor("Region capture · spawning", test::scaledMs(10000), times))
        return false;
    // The overlay is up once it dims the probe's window.
    if (!QTest::qWaitFor([] { return screenPixel(QPoint(1600, 775)) != QColor(0x30, 0x60, 0xa0); }, test::scaledMs(10000)))
        return false;
    const QRect selection(QPoint(300, 200), QPoint(700, 500));
    const QPoint button = uploadButtonFor(selection);
    if (button.isNull())
        return false;
    const QColor dimmed = screenPixel(button);
    // The tool bar shows under the selection.
    if (!test::dragWithXdotool(selection.topLeft(), selection.bottomRight()) || !test::waitForSteadyChange(button, dimmed, test::scaledMs(10000)))
        return false;
    return xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y())})
           && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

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
        QVERIFY(setUpUploads(vorpix, s3.endpoint(), QStringLiteral("S3RVER"), QStringLiteral("s3Prefix=/from-e2e/\n")));
        const QString secrets = vorpix.dataDir() + QStringLiteral("/upload-secrets.ini");
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        QVERIFY2(uploadARegion(vorpix, 1), vorpix.out.right(3000).constData());
        QVERIFY2(vorpix.waitFor("S3 upload done", test::scaledMs(15000)), vorpix.out.right(3000).constData());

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

    // s3rver checks the request's signature: with a wrong secret every upload is refused.
    // The region's own outcomes (copied, saved) come from a worker and the refusal from
    // the endpoint, in either order; what shows at the end says both, the refusal last,
    // and stays on the screen as a screen reader reads it.
    void aRefusedUploadIsNotCoveredBySaved()
    {
        const QString missing = test::S3rverPeer::missingReason();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        test::S3rverPeer s3;
        QString error;
        QVERIFY2(s3.start({kBucket}, &error), qPrintable(error));
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("1500,700,200,150"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#3060a0")});
        QVERIFY(probe.waitReady());

        Program vorpix;
        QVERIFY(setUpUploads(vorpix, s3.endpoint(), QStringLiteral("S3RVER")));
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/upload-secrets.ini"), "[s3]\nsecretKeyPlain=NOT-THE-SECRET\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        test::A11yClient &a11y = test::a11y();
        const auto shown = [&] { return a11y.names(pid).join(u'\n'); };
        for (int round = 1; round <= 2; ++round) {
            QVERIFY2(uploadARegion(vorpix, round), vorpix.out.right(3000).constData());
            QVERIFY2(vorpix.waitFor("S3 upload failed", 15000, round), vorpix.out.right(3000).constData());
            QVERIFY2(vorpix.waitFor("Auto-saved to", 15000, round), vorpix.out.right(3000).constData());
            // Both outcomes are in: the notice says the refusal, after what went well.
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             const QString now = shown();
                             return now.contains(QStringLiteral("上传失败"))
                                    && now.contains(QStringLiteral("密钥不对（SecretAccessKey 或 AccessKeyId 有误）"))
                                    && now.contains(QStringLiteral("已保存"));
                         },
                         test::scaledMs(15000)),
                     qPrintable(shown()));
            QVERIFY(s3.keys(kBucket).isEmpty());
        }
        // Nothing of the earlier rounds went: each refusal is still there to read.
        QCOMPARE(shown().count(QStringLiteral("密钥不对（SecretAccessKey 或 AccessKeyId 有误）")), 2);
    }

    // A service that answers the upload with "200" and a body without end, never closing:
    // the upload ends at once with the reason (the answer's bound), the program's memory
    // stays where it was, the service sees the connection closed, and the next upload
    // goes out and succeeds.
    void anEndlessAnswerEndsTheUploadAndTheNextGoesOut()
    {
        test::HostileHttpPeer service;
        QVERIFY(service.start(QStringLiteral("body"), {QStringLiteral("--first")}));
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("1500,700,200,150"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#3060a0")});
        QVERIFY(probe.waitReady());

        Program vorpix;
        QVERIFY(setUpUploads(vorpix, service.endpoint(), QStringLiteral("HOSTILE")));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        const long before = test::procStatusKiB(QString::number(pid), "VmRSS:");
        QVERIFY(before > 0);
        // Far above what the upload holds, far below what the service sends in the
        // seconds it may take when nothing bounds it (gigabytes).
        const long guard = before + test::memoryBoundKiB(512 * 1024);
        const test::MemoryGuard killer(pid, guard);

        QVERIFY2(uploadARegion(vorpix, 1), vorpix.out.right(3000).constData());
        QVERIFY2(vorpix.waitFor("S3 upload failed", test::scaledMs(30000)), vorpix.out.right(3000).constData());
        QVERIFY2(vorpix.out.contains(QStringLiteral("服务器的回答超过了 1 MB 还没有结束，上传已停止").toUtf8()),
                 vorpix.out.right(3000).constData());
        QVERIFY(service.waitFor(QStringLiteral("CLOSED"), test::scaledMs(10000)));
        const long peak = test::procStatusKiB(QString::number(pid), "VmHWM:");
        QVERIFY2(!killer.tripped() && peak <= guard, qPrintable(QStringLiteral("grew from %1 MiB to %2 MiB").arg(before / 1024).arg(peak / 1024)));

        // The next upload has a connection of its own and succeeds.
        QVERIFY2(uploadARegion(vorpix, 2), vorpix.out.right(3000).constData());
        QVERIFY2(vorpix.waitFor("S3 upload done", test::scaledMs(30000)), vorpix.out.right(3000).constData());
        QVERIFY2(service.waitFor(QStringLiteral("REQUEST PUT /e2e/"), test::scaledMs(10000), 2), qPrintable(service.lines().join(u'|')));
    }
};

QTEST_MAIN(TestUploadE2E)
#include "tst_upload_e2e.moc"
