// The clipboard service on a real X server: what another program finds on the
// clipboard after each kind of write.
#include "capture/grab/clipboardservice.h"
#include "desktopsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageWriter>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QUrl>

using namespace vorpix;

namespace {

QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < h / 4; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0)); // a red band along the top
    return img;
}

// Every pixel different, so a swapped channel or a shifted row shows.
QImage gradient(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13) % 256));
    return img;
}

// What xclip, another program, reads from the clipboard as `target`. This program
// serves the request from its event loop, so the wait keeps that running.
QByteArray readClipboardElsewhere(const QString &target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    if (!xclip.waitForStarted(test::scaledMs(30000)))
        return {};
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(test::scaledMs(20000), &loop, &QEventLoop::quit);
    if (xclip.state() != QProcess::NotRunning)
        loop.exec();
    if (xclip.state() != QProcess::NotRunning || xclip.exitCode() != 0)
        return {};
    return xclip.readAllStandardOutput();
}

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT
private:
    ClipboardService &service() { return ClipboardService::instance(); }
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // What the other program reads, once it reports the expected line (it hears of a
    // new clipboard owner through an event of its own, so it may need a moment).
    static QStringList clipboardSeenElsewhere(test::ProbeProcess &probe, const QString &expected,
                                              const QString &expectedFormat = {})
    {
        QStringList seen;
        QElapsedTimer t;
        t.start();
        do {
            probe.clearLines();
            probe.send("clipboard");
            if (!probe.waitForLine(QStringLiteral("clipboard image")))
                return {};
            seen = probe.linesStartingWith(QStringLiteral("clipboard "));
            if (expected.isEmpty() || (seen.contains(expected) && seen.value(0).contains(expectedFormat)))
                return seen;
            QTest::qWait(50);
        } while (t.elapsed() < test::scaledMs(3000));
        return seen;
    }

private Q_SLOTS:
    void textAndPictureReachOtherPrograms()
    {
        test::ProbeProcess probe({QStringLiteral("--caption"), QStringLiteral("clipboard reader")});
        QVERIFY(probe.waitReady());
        test::MessageCapture log;
        service().setText(QStringLiteral("捕获 ok"));
        QCOMPARE(service().text(), QStringLiteral("捕获 ok"));
        const QString textLine = QStringLiteral("clipboard text ") + QString::fromLatin1(QStringLiteral("捕获 ok").toUtf8().toHex());
        QStringList seen = clipboardSeenElsewhere(probe, textLine);
        QVERIFY(seen.contains(textLine));
        QVERIFY(log.contains(QStringLiteral("Text copied to clipboard · chars = 5")));

        service().setImage(QPixmap::fromImage(pattern(64, 48)));
        seen = clipboardSeenElsewhere(probe, QStringLiteral("clipboard image 64x48"));
        QVERIFY2(seen.contains(QStringLiteral("clipboard image 64x48")), qPrintable(seen.join(u'\n')));

        // A null pixmap leaves the picture in place.
        service().setImage(QPixmap());
        QVERIFY(log.contains(QStringLiteral("Refuse to copy null pixmap to clipboard")));
        QVERIFY(clipboardSeenElsewhere(probe, {}).contains(QStringLiteral("clipboard image 64x48")));

        // So does a file that is not there.
        service().setImageFile(path(QStringLiteral("missing.png")));
        QVERIFY(log.contains(QStringLiteral("Refuse to copy missing image file to clipboard:")));
        QVERIFY(clipboardSeenElsewhere(probe, {}).contains(QStringLiteral("clipboard image 64x48")));

        // An image file goes as a reference, as its bytes and as a picture.
        const QString png = path(QStringLiteral("shot.png"));
        QVERIFY(pattern(30, 20).save(png));
        service().setImageFile(png);
        seen = clipboardSeenElsewhere(probe, QStringLiteral("clipboard image 30x20"), QStringLiteral("text/uri-list"));
        QVERIFY(seen.contains(QStringLiteral("clipboard image 30x20")));
        const QString formats = seen.value(0);
        QVERIFY2(formats.contains(QStringLiteral("text/uri-list")) && formats.contains(QStringLiteral("image/png")),
                 qPrintable(formats));
        QVERIFY(log.contains(QStringLiteral("Image file copied to clipboard · shot.png · bytes =")));
        QVERIFY(log.contains(QStringLiteral("· inlined = true · firstFrame = true")));
    }

    // A copied picture is kept as PNG bytes once encoded; another program still gets the
    // exact pixels in every format it asks for, and so does this program itself.
    void copiedPictureReachesOtherProgramsFromItsPng_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("png") << QStringLiteral("image/png");
        QTest::newRow("bmp (made from the PNG on request)") << QStringLiteral("image/bmp");
    }
    void copiedPictureReachesOtherProgramsFromItsPng()
    {
        QFETCH(QString, format);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(),
                 "xclip is missing (scripts/setup.sh installs it)");
        const QImage original = gradient(97, 61);
        QPixmap copied = QPixmap::fromImage(original);
        copied.setDevicePixelRatio(2.0);
        service().setImage(copied);
        QTRY_VERIFY(ClipboardService::holdsEncodedImage());

        const QByteArray targets = readClipboardElsewhere(QStringLiteral("TARGETS"));
        QVERIFY2(targets.contains("image/png") && targets.contains("image/bmp"), targets.constData());
        const QImage seen = QImage::fromData(readClipboardElsewhere(format));
        QCOMPARE(seen.size(), original.size());
        QCOMPARE(seen.convertToFormat(QImage::Format_RGB32), original);

        QImage own = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(own.devicePixelRatio(), 2.0);
        own.setDevicePixelRatio(1.0);
        QCOMPARE(own, original);
    }

    // Asked for before the worker is done, the PNG is made at once and kept.
    void pictureAskedForAtOnceIsEncodedThen()
    {
        const QImage original = gradient(40, 30);
        service().setImage(QPixmap::fromImage(original));
        // The worker's result arrives through the event loop, which has not run yet.
        QVERIFY(!ClipboardService::holdsEncodedImage());
        const QByteArray png = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png"));
        QVERIFY(ClipboardService::holdsEncodedImage());
        QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32), original);
        QVERIFY(test::settleBackgroundWork());
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), png);
    }

    void rotatedPhotoIsUprightButItsBytesAreNot()
    {
        const QString jpg = path(QStringLiteral("photo.jpg"));
        QImageWriter writer(jpg);
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(pattern(40, 20)));
        bool inlined = false, firstFrame = false;
        std::unique_ptr<QMimeData> data(ClipboardService::mimeDataForFile(jpg, &inlined, &firstFrame));
        QVERIFY(data);
        QVERIFY(inlined && firstFrame);
        const QImage upright = qvariant_cast<QImage>(data->imageData());
        QCOMPARE(upright.size(), QSize(20, 40));
        QVERIFY(qRed(upright.pixel(upright.width() - 2, upright.height() / 2)) > 200); // the band now on the right
        QCOMPARE(data->data(QStringLiteral("image/jpeg")), test::readFile(jpg));
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(jpg)});
    }

    void sizeLimitOfTheBytes_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("inlined");
        QTest::newRow("exactly 24 MiB") << ClipboardService::kInlineLimit << true;
        QTest::newRow("one byte more") << ClipboardService::kInlineLimit + 1 << false;
    }
    void sizeLimitOfTheBytes()
    {
        QFETCH(qint64, size);
        QFETCH(bool, inlined);
        const QString file = path(QStringLiteral("recording.mp4"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromHex("0000001866747970") + QByteArray("mp42"));
        QVERIFY(f.resize(size));
        f.close();
        bool bytes = !inlined, first = true;
        std::unique_ptr<QMimeData> data(ClipboardService::mimeDataForFile(file, &bytes, &first));
        QVERIFY(data);
        QCOMPARE(bytes, inlined);
        QVERIFY(!first); // a video has no first frame to decode
        QCOMPARE(data->hasFormat(QStringLiteral("video/mp4")), inlined);
        QCOMPARE(data->urls().size(), 1);
        QVERIFY(!data->hasImage());
    }
};

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
