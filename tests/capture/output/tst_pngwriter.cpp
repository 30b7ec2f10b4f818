// The PNG encoder, checked by decoders that are not ours: ImageMagick reads every file
// back to pixels, and Python's zlib checks every chunk's CRC and the joined deflate
// stream with its checksum.

#include "base/checkedfile.h"
#include "capture/output/postcapture.h"
#include "capture/output/pngwriter.h"
#include "testsupport.h"

#include <QColorSpace>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorpix;

namespace {

// A desktop-like picture: flat areas, gradients, text and noise (a photo's worth of it).
QImage desktopLike(int width, int height, QImage::Format format)
{
    // Painted as ARGB32 whatever format is asked for, because the loops below write QRgb values
    // straight into the rows. The conversion comes last.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(30, 60, 90, 255));
    // Seeded from the size, so the same size gives the same noise in each run and a failure can be
    // repeated.
    QRandomGenerator random(width * 7919 + height);
    {
        // The painter lives in its own block and has ended before the rows are written directly.
        QPainter p(&image);
        p.fillRect(0, 0, width / 2, height / 3, QColor(240, 240, 240));
        QLinearGradient gradient(0, 0, width, height);
        gradient.setColorAt(0, QColor(255, 0, 0, 40));
        gradient.setColorAt(1, QColor(0, 0, 255, 220));
        // The + 1 keeps the rectangle from being empty at width or height 1, where 1 / 2 is 0. The
        // translucent gradient over an opaque ground leaves the pixels opaque.
        p.fillRect(width / 3, height / 3, width / 2 + 1, height / 2 + 1, gradient);
        p.setPen(Qt::black);
        for (int y = 10; y < height / 3; y += 14)
            p.drawText(4, y, QStringLiteral("The quick brown fox 0123456789 截图"));
    }
    // Noise fills the left half of the bottom third. The OR sets alpha to 255, so the random bits
    // change just the colour.
    for (int y = height * 2 / 3; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width / 2; ++x)
            row[x] = random.generate() | 0xff000000u;
    }
    // Some translucency, so alpha images carry more than 0 and 255.
    for (int y = 0; y < height; y += 3) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Touches the right quarter of every third row. At x = 100, y = 3 alpha is 3703 & 0xff =
        // 119. In a 1x1 image the single pixel gets alpha 0 and keeps its colour, which an encoder
        // must not lose.
        for (int x = width - 1; x >= width * 3 / 4; --x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), (x * 37 + y) & 0xff);
    }
    return image.convertToFormat(format);
}

// Raw RGBA bytes of a PNG file decoded by ImageMagick; empty when it refuses the file.
QByteArray decodeWithImageMagick(const QString &path, QString *complaint)
{
    QProcess convert;
    // Asks for headerless RGBA, 8 bits a channel, on standard output: the byte order of QImage's
    // Format_RGBA8888, so the caller can compare the bytes directly.
    convert.start(QStringLiteral("convert"), {QStringLiteral("-regard-warnings"), path, QStringLiteral("-depth"),
                                             QStringLiteral("8"), QStringLiteral("rgba:-")});
    // The wait also fails when the program cannot be started. In that case the complaint may be
    // empty, and the empty result is what marks the failure.
    if (!convert.waitForFinished(test::scaledMs(120000)) || convert.exitCode() != 0) {
        *complaint = QString::fromLocal8Bit(convert.readAllStandardError());
        return {};
    }
    *complaint = QString::fromLocal8Bit(convert.readAllStandardError());
    return convert.readAllStandardOutput();
}

// Checks the chunk sequence and CRCs, inflates the IDAT stream with its Adler-32 check
// and compares its length to height × (1 + width × channels). Prints "ok" or the fault.
const char *const kPythonCheck = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
pos, idat, types = 8, [], []
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
    assert zlib.crc32(kind + body) == crc, 'CRC of %s' % kind
    types.append(kind)
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
    if kind == b'IDAT':
        idat.append(body)
    pos += 12 + length
assert types[0] == b'IHDR' and types[-1] == b'IEND', types
d = zlib.decompressobj()
raw = d.decompress(b''.join(idat)) + d.flush()
assert d.eof and not d.unused_data, 'stream not ended exactly'
channels = {2: 3, 6: 4}[colour]
assert depth == 8 and len(raw) == height * (1 + width * channels), 'length'
print('ok')
)";

QString checkWithPython(const QString &path)
{
    QProcess python;
    // The script is a raw string literal, so its backslash escapes reach Python untouched. The
    // path after -c and the script arrives as sys.argv[1].
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kPythonCheck), path});
    if (!python.waitForFinished(test::scaledMs(120000)))
        return QStringLiteral("python3 did not finish");
    // Both outputs are joined so that a failed assertion's traceback appears in the caller's
    // comparison with "ok". Trimming removes the newline of print.
    return QString::fromLocal8Bit(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

} // namespace

class TestPngWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips all tests of the class, also those that do not call
        // convert.
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            QSKIP("ImageMagick's convert is not installed (scripts/setup.sh installs it)");
        QVERIFY(m_dir.isValid());
    }

    void decodesToTheSourcePixels_data()
    {
        QTest::addColumn<QImage>("image");
        // The number of bands to ask the encoder for; 0 leaves the choice to it.
        QTest::addColumn<int>("bands");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("1x1 rgb") << desktopLike(1, 1, QImage::Format_RGB32) << 0 << false;
        QTest::newRow("1x1 alpha") << desktopLike(1, 1, QImage::Format_ARGB32) << 0 << true;
        // More bands than rows: the encoder has to cope with 8 bands for a single row.
        QTest::newRow("1 row, many bands asked") << desktopLike(97, 1, QImage::Format_RGB32) << 8 << false;
        QTest::newRow("odd width, a band per row") << desktopLike(13, 9, QImage::Format_RGB32) << 9 << false;
        // 101 rows do not divide by 7 (7 × 14 = 98), so the bands differ in height.
        QTest::newRow("odd width alpha, uneven bands") << desktopLike(333, 101, QImage::Format_ARGB32) << 7 << true;
        QTest::newRow("premultiplied alpha") << desktopLike(257, 63, QImage::Format_ARGB32_Premultiplied) << 3 << true;
        QTest::newRow("rgb888") << desktopLike(31, 17, QImage::Format_RGB888) << 2 << false;
        QTest::newRow("grayscale") << desktopLike(45, 33, QImage::Format_Grayscale8) << 4 << false;
        // Reducing to a palette loses colours, but that happens before encoding. The indexed image
        // is the source here, so the comparison is still exact.
        QImage indexed = desktopLike(64, 40, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
        QTest::newRow("indexed") << indexed << 5 << false;
        QTest::newRow("4K automatic bands") << desktopLike(3840, 2160, QImage::Format_RGB32) << 0 << false;
        QTest::newRow("8K rgb") << desktopLike(7680, 4320, QImage::Format_RGB32) << 0 << false;
        // 7681 × 4321 pixels at 4 bytes are about 133 MB raw, with both sides odd.
        QTest::newRow("odd 8K alpha") << desktopLike(7681, 4321, QImage::Format_ARGB32) << 0 << true;
    }

    void decodesToTheSourcePixels()
    {
        QFETCH(QImage, image);
        QFETCH(int, bands);
        QFETCH(bool, alpha);
        const QByteArray png = pngwriter::encode(image, pngwriter::kDefaultLevel, bands);
        QVERIFY(!png.isEmpty());
        // The row's tag makes the file name, so rows do not overwrite each other's files in the
        // shared folder.
        const QString path = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        QString error;
        QVERIFY2(checkedfile::write(path, png, &error), qPrintable(error));

        QCOMPARE(checkWithPython(path), QStringLiteral("ok"));
        // 8 bytes of signature, 8 of chunk length and type, then 9 into IHDR past width, height
        // and depth. Type 6 is RGB with alpha, 2 is RGB, so an opaque source must not be written
        // with an alpha channel.
        QCOMPARE(png.at(8 + 8 + 9), char(alpha ? 6 : 2)); // IHDR colour type

        QString complaint;
        const QByteArray decoded = decodeWithImageMagick(path, &complaint);
        QVERIFY2(!decoded.isEmpty(), qPrintable(complaint));
        // A warning can come together with decoded pixels, so the complaint is checked separately
        // from the result.
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
        const QImage expected = image.convertToFormat(QImage::Format_RGBA8888);
        QByteArray expectedBytes;
        // Copies exactly width × 4 bytes of each row, as decoded output has no padding between
        // rows.
        for (int y = 0; y < expected.height(); ++y)
            expectedBytes.append(reinterpret_cast<const char *>(expected.constScanLine(y)), expected.width() * 4);
        QCOMPARE(decoded.size(), expectedBytes.size());
        QVERIFY2(decoded == expectedBytes, "ImageMagick decodes other pixels than the source's");
    }

    void keepsTheResolution()
    {
        QImage image = desktopLike(20, 10, QImage::Format_RGB32);
        // The two axes differ, so swapping them or writing one value twice would be noticed.
        image.setDotsPerMeterX(5669); // 144 dpi
        image.setDotsPerMeterY(3780);
        QImage back;
        QVERIFY(back.loadFromData(pngwriter::encode(image), "PNG"));
        QCOMPARE(back.dotsPerMeterX(), 5669);
        QCOMPARE(back.dotsPerMeterY(), 3780);
        // A null image gives empty data, which is how encode() reports that there is nothing to
        // write.
        QVERIFY(pngwriter::encode(QImage()).isEmpty());
    }

    // Deep images and those with a colour profile keep them.
    void keepsDepthAndProfile()
    {
        QImage deep(3, 2, QImage::Format_RGBA64);
        deep.fill(Qt::white);
        // The high and low byte of each colour differ. Going through 8 bits would turn 0x1234 into
        // 0x1212 and fail the comparison.
        deep.setPixelColor(1, 1, QColor::fromRgba64(0x1234, 0x5678, 0x9abc, 0xffff));
        QImage back;
        QVERIFY(back.loadFromData(pngwriter::encode(deep), "PNG"));
        QCOMPARE(back.pixelColor(1, 1).rgba64(), QRgba64::fromRgba64(0x1234, 0x5678, 0x9abc, 0xffff));

        QImage tagged = desktopLike(8, 8, QImage::Format_RGB32);
        // Setting the colour space tags the image without changing pixel values. The checks below
        // want the tag back and the values unchanged, so the profile must be stored and not
        // applied.
        tagged.setColorSpace(QColorSpace::DisplayP3);
        QVERIFY(back.loadFromData(pngwriter::encode(tagged), "PNG"));
        QCOMPARE(back.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), tagged);
    }

    // Every level writes a valid file; a higher level is never larger on a desktop.
    void levelsAreValid()
    {
        const QImage image = desktopLike(640, 360, QImage::Format_RGB32);
        const QByteArray fast = pngwriter::encode(image, 1), best = pngwriter::encode(image, 9);
        QVERIFY(best.size() <= fast.size());
        // 42 lies beyond zlib's highest level, 9, and must still give a readable file with the
        // same pixels.
        for (const QByteArray &png : {fast, best, pngwriter::encode(image, 42)}) {
            QImage back;
            QVERIFY(back.loadFromData(png, "PNG"));
            QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
        }
    }

    // The save road writes through this encoder and hands the file's bytes on for reuse.
    void saveRoadUsesTheEncoder()
    {
        const QImage image = desktopLike(301, 77, QImage::Format_ARGB32_Premultiplied);
        const QString path = m_dir.filePath(QStringLiteral("saved.png"));
        QString error;
        QByteArray encoded;
        QVERIFY2(postcapture::writeImageFile(image, path, QByteArray(), 80, &error, checkedfile::Existing::Replace,
                                             &encoded),
                 qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), encoded);
        // Encoding the same image again gives identical bytes, so the output must not depend on
        // timing or on how the work was split.
        QCOMPARE(encoded, pngwriter::encode(image));
        QCOMPARE(checkWithPython(path), QStringLiteral("ok"));

        // Another format hands on its own bytes, so the caller can say what the file holds.
        const QString jpg = m_dir.filePath(QStringLiteral("saved.jpg"));
        // Filled beforehand to show that the call replaces old content; bytes left from an earlier
        // save would be taken for this file's.
        QByteArray written("stale");
        QVERIFY(postcapture::writeImageFile(image, jpg, QByteArray(), 80, &error, checkedfile::Existing::Replace,
                                            &written));
        QFile jpgFile(jpg);
        QVERIFY(jpgFile.open(QIODevice::ReadOnly));
        QCOMPARE(written, jpgFile.readAll());
        // FF D8 is the marker that opens a JPEG file.
        QVERIFY(written.startsWith("\xFF\xD8"));
    }

private:
    // Shared by the tests that write files. The folder and its contents are removed when the test
    // object is destroyed.
    QTemporaryDir m_dir;
};

// Starts an application with GUI support, which drawing text in desktopLike needs for its fonts.
QTEST_MAIN(TestPngWriter)
#include "tst_pngwriter.moc"
