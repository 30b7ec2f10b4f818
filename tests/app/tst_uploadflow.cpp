// Uploading a capture from the settings to s3rver: the set-up check, the object's
// name and encoding, the link on the clipboard or in a clickable toast, and the
// failure toast that leaves the clipboard alone.
#include "app/appcallbacks.h"
#include "app/uploadflow.h"
#include "capture/grab/clipboardservice.h"
#include "config/configmanager.h"
#include "s3rverpeer.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>

using namespace vorpix;

namespace {

const QString kBucket = QStringLiteral("caps");

QPixmap capture()
{
    QImage image(64, 40, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 6, (x + y) % 256));
    return QPixmap::fromImage(image);
}

// The toast on screen now (closed ones linger until deleted).
ToastNotification *shownToast()
{
    ToastNotification *t = ToastNotification::current();
    return t && t->isVisible() ? t : nullptr;
}

QString toastTitle()
{
    return shownToast() ? shownToast()->title() : QString();
}

QString toastBody()
{
    return shownToast() ? shownToast()->body() : QString();
}

} // namespace

class TestUploadFlow : public QObject {
    Q_OBJECT
private:
    test::ScopedDataHome m_home;
    test::S3rverPeer m_s3;
    QList<int> m_settingsOpened;

    ConfigManager &cfg() { return ConfigManager::instance(); }

    // The one object the flow stored since the bucket was last looked at.
    QString waitForNewKey(const QStringList &before)
    {
        QString key;
        // After a time-out the key stays empty, which the callers check.
        (void)QTest::qWaitFor(
            [&] {
                for (const QString &k : m_s3.keys(kBucket)) {
                    if (!before.contains(k))
                        key = k;
                }
                return !key.isEmpty();
            },
            test::scaledMs(10000));
        return key;
    }

    // A later upload, fully set up, that lands in the bucket: an upload an earlier call
    // had started would have landed before it. Returns the keys added since `before`
    // besides the later upload's own.
    QStringList keysAddedBesidesALaterUpload(const QStringList &before)
    {
        ConfigManager &c = cfg();
        c.setS3Enabled(true);
        c.setS3Endpoint(m_s3.endpoint());
        c.setS3SecretKey(QString::fromLatin1(test::S3rverPeer::kSecret));
        c.setDefaultFormat(QStringLiteral("png"));
        c.setNameTemplate(QStringLiteral("later_%seq%"));
        uploadflow::uploadCapture(capture(), false, false);
        QStringList added;
        const bool landed = QTest::qWaitFor(
            [&] {
                added.clear();
                bool later = false;
                for (const QString &k : m_s3.keys(kBucket)) {
                    if (before.contains(k))
                        continue;
                    if (k.startsWith(QLatin1String("later_")))
                        later = true;
                    else
                        added.append(k);
                }
                return later;
            },
            test::scaledMs(10000));
        return landed ? added : QStringList{QStringLiteral("(the later upload never landed)")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = test::S3rverPeer::missingReason();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QString error;
        QVERIFY2(m_s3.start({kBucket}, &error), qPrintable(error));
        app::g_openSettingsPage = [this](int tab) { m_settingsOpened << tab; };
    }
    void cleanupTestCase() { app::g_openSettingsPage = nullptr; }

    void init()
    {
        ConfigManager &c = cfg();
        c.setS3Enabled(true);
        c.setS3Endpoint(m_s3.endpoint());
        c.setS3Bucket(kBucket);
        c.setS3Region(QStringLiteral("us-east-1"));
        c.setS3Prefix(QString());
        c.setS3PublicBaseUrl(QString());
        c.setS3PathStyle(true);
        c.setS3UseHttps(false);
        c.setS3AccessKeyId(QString::fromLatin1(test::S3rverPeer::kAccessKeyId));
        c.setS3SecretKey(QString::fromLatin1(test::S3rverPeer::kSecret));
        c.setNameTemplate(QString());
        c.setDefaultFormat(QStringLiteral("png"));
        c.setJpgQuality(90);
        m_settingsOpened.clear();
        if (ToastNotification *t = ToastNotification::current())
            t->close();
        QTRY_VERIFY(!shownToast());
        ClipboardService::instance().setText(QStringLiteral("before"));
    }

    void notSetUp_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString setUpTitle = QStringLiteral("先配一下上传去哪");
        const QString setUpText =
            QStringLiteral("支持 S3 / R2 / 阿里云 OSS / MinIO —— 填好 endpoint、bucket 和密钥就能一键上传并复制链接");
        const QString skippedTitle = QStringLiteral("截图后自动上传已跳过");
        const QString skippedText = QStringLiteral("上传还没配好（设置 · 截图 · 分享上传）");
        QTest::newRow("explicit, no secret") << true << "secret" << setUpTitle << setUpText;
        QTest::newRow("explicit, switch off") << true << "switch" << setUpTitle << setUpText;
        QTest::newRow("after capture, no secret") << false << "secret" << skippedTitle << skippedText;
        QTest::newRow("after capture, no endpoint") << false << "endpoint" << skippedTitle << skippedText;
    }
    void notSetUp()
    {
        QFETCH(bool, interactive);
        QFETCH(QString, missing);
        if (missing == QLatin1String("secret"))
            cfg().setS3SecretKey(QString());
        else if (missing == QLatin1String("switch"))
            cfg().setS3Enabled(false);
        else
            cfg().setS3Endpoint(QString());
        const QStringList before = m_s3.keys(kBucket);

        uploadflow::uploadCapture(capture(), interactive, true);
        QTEST(toastTitle(), "title");
        QTEST(toastBody(), "text");
        QCOMPARE(m_settingsOpened, interactive ? QList<int> {2} : QList<int> {});
        QCOMPARE(keysAddedBesidesALaterUpload(before), QStringList());
        QCOMPARE(ClipboardService::instance().text(), QStringLiteral("before"));
    }

    void nullImageDoesNothing()
    {
        uploadflow::uploadCapture(QPixmap(), true, true);
        QVERIFY(!shownToast());
        QVERIFY(m_settingsOpened.isEmpty());
    }

    // The overlay's upload: the default name with the source "Upload", PNG bytes of the
    // capture, then the link replaces the clipboard.
    void explicitUploadCopiesTheLink()
    {
        cfg().setNameTemplate(QStringLiteral("   "));
        const QStringList before = m_s3.keys(kBucket);
        uploadflow::uploadCapture(capture(), true, true);
        QCOMPARE(toastTitle(), QStringLiteral("正在上传…"));
        QVERIFY2(QRegularExpression(QStringLiteral("^Vorpix_Upload_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.png · \\d+(\\.\\d)? (B|KB)$"))
                     .match(toastBody())
                     .hasMatch(),
                 qPrintable(toastBody()));

        // The link arrives once s3rver has stored the object.
        QTRY_VERIFY_WITH_TIMEOUT(ClipboardService::instance().text().startsWith(QStringLiteral("http://")), test::scaledMs(10000));
        const QString key = waitForNewKey(before);
        QVERIFY2(key.startsWith(QStringLiteral("Vorpix_Upload_")) && key.endsWith(QStringLiteral(".png")), qPrintable(key));
        const QString link = QStringLiteral("http://%1/%2/%3").arg(m_s3.endpoint(), kBucket, key);
        QCOMPARE(ClipboardService::instance().text(), link);
        QCOMPARE(QImage::fromData(m_s3.object(kBucket, key), "PNG"), capture().toImage());
        QCOMPARE(toastTitle(), QStringLiteral("已上传 · 链接已复制"));
        QCOMPARE(toastBody(), link);
    }

    // After a capture the clipboard holds the image: with copy-link off it stays, and a
    // click on the toast copies the link; with it on, the link replaces the image.
    void uploadAfterCapture_data()
    {
        QTest::addColumn<bool>("copyLink");
        QTest::newRow("link offered") << false;
        QTest::newRow("link copied") << true;
    }
    void uploadAfterCapture()
    {
        QFETCH(bool, copyLink);
        cfg().setNameTemplate(QStringLiteral("after_%seq%"));
        ClipboardService::instance().setImage(capture());
        const QStringList before = m_s3.keys(kBucket);
        uploadflow::uploadCapture(capture(), false, copyLink);
        QVERIFY(!shownToast()); // no "uploading" toast after a capture
        QTRY_VERIFY_WITH_TIMEOUT(shownToast(), test::scaledMs(10000));
        const QString key = waitForNewKey(before);
        QVERIFY(!key.isEmpty());
        const QString link = QStringLiteral("http://%1/%2/%3").arg(m_s3.endpoint(), kBucket, key);
        QCOMPARE(toastBody(), link);
        if (copyLink) {
            QCOMPARE(toastTitle(), QStringLiteral("已上传 · 链接已复制（替换了剪贴板里的图片）"));
            QCOMPARE(ClipboardService::instance().text(), link);
            return;
        }
        QCOMPARE(toastTitle(), QStringLiteral("已上传 · 点这里复制链接"));
        QVERIFY2(QGuiApplication::clipboard()->mimeData()->hasImage(),
                 qPrintable(QGuiApplication::clipboard()->mimeData()->formats().join(u' ')));
        QVERIFY(ClipboardService::instance().text().isEmpty());
        QTest::mouseClick(shownToast(), Qt::LeftButton);
        QTRY_COMPARE(ClipboardService::instance().text(), link);
    }

    // The default format decides the encoding and the declared type; a JPEG uses the
    // quality setting.
    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("contentType");
        QTest::newRow("png") << "png" << "image/png";
        QTest::newRow("jpg") << "jpg" << "image/jpeg";
        QTest::newRow("JPEG upper case") << "JPEG" << "image/jpeg";
        QTest::newRow("bmp") << "bmp" << "image/bmp";
    }
    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QString, contentType);
        cfg().setDefaultFormat(format);
        cfg().setJpgQuality(37);
        cfg().setNameTemplate(QStringLiteral("shot_%source%"));
        const QStringList before = m_s3.keys(kBucket);
        uploadflow::uploadCapture(capture(), false, true);
        QTRY_VERIFY_WITH_TIMEOUT(shownToast(), test::scaledMs(10000));
        QCOMPARE(toastTitle(), QStringLiteral("已上传 · 链接已复制（替换了剪贴板里的图片）"));
        const QString key = waitForNewKey(before);
        const QString extension = format.toLower();
        QCOMPARE(key, QStringLiteral("shot_Upload.") + extension);

        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(capture().save(&buffer, extension.toUpper().toLatin1().constData(),
                               contentType == QLatin1String("image/jpeg") ? 37 : -1));
        QCOMPARE(m_s3.object(kBucket, key), expected);
        const QByteArray metadata = test::readFile(m_s3.objectFile(kBucket, key).replace(
            QStringLiteral("._S3rver_object"), QStringLiteral("._S3rver_metadata.json")));
        QCOMPARE(QJsonDocument::fromJson(metadata).object().value(QStringLiteral("content-type")).toString(), contentType);
    }

    void encodingFailure()
    {
        cfg().setDefaultFormat(QStringLiteral("nosuchformat"));
        const QStringList before = m_s3.keys(kBucket);
        uploadflow::uploadCapture(capture(), true, true);
        QCOMPARE(toastTitle(), QStringLiteral("上传失败"));
        QCOMPARE(toastBody(), QStringLiteral("图片编码失败"));
        QCOMPARE(keysAddedBesidesALaterUpload(before), QStringList());
    }

    // A blank region (the set-up check allows it) signs for us-east-1, which s3rver
    // takes, instead of an empty region that every server refuses.
    void blankRegionSignsForTheDefault()
    {
        cfg().setS3Region(QStringLiteral("  "));
        QCOMPARE(s3ConfigFromSettings(cfg()).region, QStringLiteral("us-east-1"));
        cfg().setS3Region(QStringLiteral("auto"));
        QCOMPARE(s3ConfigFromSettings(cfg()).region, QStringLiteral("auto"));
        cfg().setS3Region(QString());
        cfg().setNameTemplate(QStringLiteral("blank_region"));
        uploadflow::uploadCapture(capture(), true, true);
        QTRY_COMPARE_WITH_TIMEOUT(toastTitle(), QStringLiteral("已上传 · 链接已复制"), test::scaledMs(10000));
        QVERIFY(!m_s3.object(kBucket, QStringLiteral("blank_region.png")).isEmpty());
    }

    // The uploader's reason in the toast; the clipboard keeps what it had.
    void failedUpload()
    {
        cfg().setS3SecretKey(QStringLiteral("wrong secret"));
        uploadflow::uploadCapture(capture(), true, true);
        QTRY_COMPARE_WITH_TIMEOUT(toastTitle(), QStringLiteral("上传失败"), test::scaledMs(10000));
        QCOMPARE(toastBody(), QStringLiteral("密钥不对（SecretAccessKey 或 AccessKeyId 有误）"));
        QCOMPARE(ClipboardService::instance().text(), QStringLiteral("before"));
    }
};

QTEST_MAIN(TestUploadFlow)
#include "tst_uploadflow.moc"
