// The settings page of the real program, driven from outside over the accessibility
// bus by accessible names, as a screen reader would: what is applied takes effect at
// once (the next capture is a JPEG; the overlay's upload goes to the storage filled
// in), and Cancel leaves the settings file as it was.
#include "desktop/uia.h"
#include "e2eprogram.h"
#include "overlayupload.h"
#include "s3rverpeer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

// The hub window of the program, once it shows.
quint64 hubWindow()
{
    quint64 id = 0;
    QTest::qWaitFor(
        [&] {
            QByteArray out;
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     QStringLiteral("^控制中心$")},
                    &out);
            const QList<QByteArray> ids = out.trimmed().split('\n');
            id = ids.size() == 1 ? ids.first().trimmed().toULongLong() : 0;
            return id != 0;
        },
        10000);
    return id;
}

// The one element of the hub with exactly this name that is in sight, waited for.
uia::UiElement element(quint64 hub, const QString &name)
{
    uia::UiElement found;
    QTest::qWaitFor(
        [&] {
            QString err;
            for (const uia::UiElement &e : uia::findElements(hub, name, QString(), QString(), 400, &err)) {
                if (e.name == name) {
                    found = e;
                    return true;
                }
            }
            return false;
        },
        15000);
    return found;
}

bool press(quint64 hub, const QString &name)
{
    const uia::UiElement e = element(hub, name);
    if (e.id.isEmpty())
        return false;
    QString method, err;
    bool timedOut = false;
    const bool ok = uia::invokeElementById(e.id, &method, &err, &timedOut);
    qInfo().noquote() << "pressed" << name << e.controlType << method << err;
    return ok;
}

bool type(quint64 hub, const QString &name, const QString &text)
{
    const uia::UiElement e = element(hub, name);
    if (e.id.isEmpty())
        return false;
    QString err;
    bool timedOut = false;
    return uia::setElementValueById(e.id, text, &err, &timedOut);
}

QString fileType(const QString &path)
{
    QProcess file;
    file.start(QStringLiteral("file"), {QStringLiteral("-b"), path});
    return file.waitForFinished(10000) ? QString::fromUtf8(file.readAllStandardOutput()) : QString();
}

} // namespace

class TestSettingsE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatAndSavingTakeEffectAtOnce()
    {
        Program vorpix;
        const QString config = vorpix.dataDir() + QStringLiteral("/config.ini");
        // Saving starts off; the user turns it on.
        QVERIFY(test::writeFile(config, "[capture]\nsaveAfter=false\nsaveAfterDefaultVersion=2\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("2")}), 0);
        QVERIFY2(vorpix.waitFor("Control center · page settings", 10000), vorpix.out.constData());
        const quint64 hub = hubWindow();
        QVERIFY(hub);

        QVERIFY(press(hub, QStringLiteral("JPG")));
        // The saving switch is further down: the search finds its row and shows it.
        QVERIFY(type(hub, QStringLiteral("搜索设置项"), QStringLiteral("自动保存到磁盘")));
        QVERIFY(press(hub, QStringLiteral("截图后自动保存到磁盘")));
        QVERIFY(press(hub, QStringLiteral("capture-save-after")));
        QVERIFY(press(hub, QStringLiteral("settings-apply")));
        QVERIFY2(vorpix.waitFor("Settings applied", 10000), vorpix.out.constData());
        QCOMPARE(QSettings(config, QSettings::IniFormat).value(QStringLiteral("capture/defaultFormat")).toString(),
                 QStringLiteral("jpg"));

        // The next capture, without a restart, is a JPEG file.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        QVERIFY(test::dragWithXdotool(QPoint(300, 300), QPoint(600, 500)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QStringList files;
        QVERIFY(QTest::qWaitFor(
            [&] {
                files = QDir(vorpix.screenshots()).entryList({QStringLiteral("Vorpix_Region_*")}, QDir::Files);
                return files.size() == 1 && fileType(vorpix.screenshots() + u'/' + files.first()).startsWith(QLatin1String("JPEG"));
            },
            15000));
        QVERIFY2(files.first().endsWith(QLatin1String(".jpg")), qPrintable(files.first()));

        // Another change, then Cancel: the file stays as it is and the hub leaves the page.
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("0")}), 0);
        const QByteArray before = test::readFile(config);
        QVERIFY(press(hub, QStringLiteral("暗色")));
        QVERIFY(press(hub, QStringLiteral("settings-cancel")));
        QVERIFY2(vorpix.waitFor("Control center · page start", 10000), vorpix.out.constData());
        QCOMPARE(test::readFile(config), before);
    }

    // The upload card filled in with the storage's address and keys and applied: the
    // overlay's upload button stores the capture there.
    void uploadCardFeedsTheOverlaysUpload()
    {
        const QString missing = test::S3rverPeer::missingReason();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        test::S3rverPeer s3;
        QString error;
        QVERIFY2(s3.start({QStringLiteral("shots")}, &error), qPrintable(error));

        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--settings"), QStringLiteral("2")}), 0);
        const quint64 hub = hubWindow();
        QVERIFY(hub);
        QVERIFY(press(hub, QStringLiteral("分享 · 上传"))); // the card's entry in the navigation
        QVERIFY(press(hub, QStringLiteral("upload-enabled")));
        QVERIFY(type(hub, QStringLiteral("upload-endpoint"), s3.endpoint()));
        QVERIFY(type(hub, QStringLiteral("upload-bucket"), QStringLiteral("shots")));
        QVERIFY(type(hub, QStringLiteral("upload-access-key"), QString::fromLatin1(test::S3rverPeer::kAccessKeyId)));
        QVERIFY(type(hub, QStringLiteral("upload-secret-key"), QString::fromLatin1(test::S3rverPeer::kSecret)));
        QVERIFY(type(hub, QStringLiteral("upload-prefix"), QStringLiteral("from-settings")));
        QVERIFY(press(hub, QStringLiteral("upload-path-style")));
        QVERIFY(press(hub, QStringLiteral("upload-https")));
        QVERIFY(press(hub, QStringLiteral("settings-ok")));
        QVERIFY2(vorpix.waitFor("Settings applied", 10000), vorpix.out.constData());
        QVERIFY(QFileInfo::exists(vorpix.dataDir() + QStringLiteral("/upload-secrets.ini")));

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        const QRect selection(QPoint(300, 200), QPoint(700, 500));
        const QPoint button = test::uploadButtonFor(selection);
        QVERIFY(!button.isNull());
        const QColor dimmed = test::screenPixel(button);
        QVERIFY(test::dragWithXdotool(selection.topLeft(), selection.bottomRight()));
        QTRY_VERIFY_WITH_TIMEOUT(test::screenPixel(button) != dimmed, 10000);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(vorpix.waitFor("S3 上传成功", 15000), vorpix.out.right(3000).constData());
        const QStringList keys = s3.keys(QStringLiteral("shots"));
        QCOMPARE(keys.size(), 1);
        QVERIFY2(keys.first().startsWith(QStringLiteral("from-settings/")), qPrintable(keys.first()));
        QCOMPARE(QImage::fromData(s3.object(QStringLiteral("shots"), keys.first()), "PNG").size(), QSize(401, 301));
    }
};

QTEST_MAIN(TestSettingsE2E)
#include "tst_settings_e2e.moc"
