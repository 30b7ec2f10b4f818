/*
 * Checks the GIF encoder by writing small files into temporary directories and reading them back
 * in three ways. A block walker takes delays and colour tables straight from the bytes, QMovie
 * shows that a decoder gets the pixels back, and ffprobe confirms frame count, size and duration.
 * Palette building and LZW coding are also called directly, without a file. Tests that inspect a
 * file do so after the encoder has been closed or destroyed, since the trailer is the last byte
 * written.
 */
#include "recording/gifencoder.h"
#include "recording/mediainterfaces.h"

#include "mediatesting.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

// What a GIF holds, read by walking its blocks (independent of the encoder).
struct GifFrameInfo {
    // Stays -1 when no graphic control extension came before the image, so a missing delay cannot
    // pass for a written 0.
    int delay = -1;
    QByteArray localTable;
    int lzwBytes = 0;
};
struct GifInfo {
    bool wellFormed = false; // ends with the trailer right after the last block
    QList<GifFrameInfo> frames;
};

// Expects a 256-entry global table and a 256-entry local table per image, without reading the size
// flags. Every exit other than a trailer on the last byte leaves wellFormed false, while the
// frames read so far are still returned.
GifInfo walkGif(const QByteArray &d)
{
    GifInfo info;
    // Reading past the end gives -1 instead of going out of bounds; the "> 0" loops below rely on
    // that to stop on a truncated file.
    auto u8 = [&](qsizetype i) { return i < d.size() ? int(uchar(d[i])) : -1; };
    auto le16 = [&](qsizetype i) { return u8(i) | (u8(i + 1) << 8); };
    // The first block starts at byte 781: 13 bytes of header and screen descriptor, then 256 × 3
    // bytes of global table.
    qsizetype at = 13 + 768;
    GifFrameInfo frame;
    while (at < d.size()) {
        const int b = u8(at);
        if (b == 0x3B) {
            info.wellFormed = at == d.size() - 1;
            return info;
        }
        // An extension is 0x21, a label, then length-prefixed sub-blocks up to a zero length. For
        // label 0xF9 the length byte sits at +2 and the flags at +3, which puts the little-endian
        // delay at +4.
        if (b == 0x21) {
            const int label = u8(at + 1);
            if (label == 0xF9)
                frame.delay = le16(at + 4);
            at += 2;
            while (u8(at) > 0)
                at += u8(at) + 1;
            at += 1;
        } else if (b == 0x2C) {
            // The image descriptor takes 10 bytes including its 0x2C, so the local table starts at
            // +10. The extra 1 skipped after the table is the LZW minimum code size.
            frame.localTable = d.mid(at + 10, 768);
            at += 10 + 768 + 1;
            while (u8(at) > 0) {
                frame.lzwBytes += u8(at);
                at += u8(at) + 1;
            }
            at += 1;
            info.frames.append(frame);
            // The delay comes in an extension ahead of its image, so the record is reset here;
            // otherwise an image without its own extension would inherit the previous delay.
            frame = GifFrameInfo();
        } else {
            return info;
        }
    }
    // Reached when the data ends without a trailer, and at once for input of 781 bytes or less,
    // such as the empty array readAll() gives for a file that won't open.
    return info;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Stops at the first frame that cannot be reached, so a damaged file shows up as a short list in
// the callers' size checks. Frames are converted to RGB32 because comparing two QImages also
// compares their formats.
QList<QImage> decodeWithQMovie(const QString &path)
{
    QMovie movie(path);
    QList<QImage> frames;
    for (int i = 0; i < movie.frameCount(); ++i) {
        if (!movie.jumpToFrame(i))
            break;
        frames.append(movie.currentImage().convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

// Pixels drawn from 256 colours that lie in distinct 5-bit bins: exact mode, and noise
// that fills the LZW dictionary many times over.
QImage noiseFrame(int width, int height, quint32 seed)
{
    // Red and green step by 32 and blue by 64, so neighbouring values are at least four 5-bit bins
    // apart. Index 255 gives (229, 229, 197), which is bins 28, 28 and 24.
    QList<QRgb> colors;
    for (int i = 0; i < 256; ++i)
        colors.append(qRgb((i & 7) * 32 + 5, ((i >> 3) & 7) * 32 + 5, ((i >> 6) & 3) * 64 + 5));
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    QRandomGenerator rng(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = colors[rng.bounded(256)];
    }
    return image;
}

} // namespace

class TestGifEncoder : public QObject
{
    Q_OBJECT

private slots:
    // With no frame added, the file consists of just the fixed parts: 13 header bytes, the
    // 768-byte table, the 19-byte loop extension and the trailer, 801 bytes in all.
    void headerBytesAreExact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.gif"));
        {
            // 0x0134 is 308 and has two different bytes, so a swapped byte order in the width
            // would show up as 01 34 instead of 34 01.
            GifEncoder gif(path, 0x0134, 0x00C9);
            QVERIFY(gif.open());
            QVERIFY(gif.close());
        }
        const QByteArray d = readAll(path);
        QCOMPARE(d.size(), 13 + 768 + 19 + 1);
        QCOMPARE(d.left(13), QByteArrayLiteral("GIF89a\x34\x01\xC9\x00\xF7\x00\x00"));
        // The sampled entries fit a table indexed by 3 bits of red, 3 of green and 2 of blue.
        // Index 0x49 is 010 010 01: red and green are 2 × 255 / 7, rounded to 0x49, and blue is 1
        // × 255 / 3 = 0x55.
        auto entry = [&](int i) { return d.mid(13 + 3 * i, 3); };
        QCOMPARE(entry(0), QByteArrayLiteral("\x00\x00\x00"));
        QCOMPARE(entry(0xE0), QByteArrayLiteral("\xFF\x00\x00"));
        QCOMPARE(entry(0x49), QByteArrayLiteral("\x49\x49\x55"));
        QCOMPARE(entry(0xFF), QByteArrayLiteral("\xFF\xFF\xFF"));
        // The two zero bytes before the terminator are the loop count, and 0 means repeat without
        // end. QByteArrayLiteral takes its length from the literal, so embedded zeros are compared
        // too.
        QCOMPARE(d.mid(781, 19), QByteArrayLiteral("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"));
        QCOMPARE(d.back(), char(0x3B));
    }

    void delaysCarryTheirRounding_data()
    {
        QTest::addColumn<QList<int>>("delaysMs");
        QTest::addColumn<QList<int>>("hundredths");
        QTest::newRow("100 ms") << QList<int>{100, 100, 100} << QList<int>{10, 10, 10};
        // Parentheses make ten copies of 33, whereas braces would make the two values 10 and 33.
        // The remainder carries over: 33 writes 3 and keeps 3 ms, then 36 and 39 write 3, and 42
        // writes 4 and keeps 2. The ten delays sum to 33 hundredths, exactly 330 ms.
        QTest::newRow("ten of 33 ms") << QList<int>(10, 33) << QList<int>{3, 3, 3, 4, 3, 3, 4, 3, 3, 4};
        QTest::newRow("15 ms") << QList<int>{15, 15, 15, 15} << QList<int>{1, 2, 1, 2};
        // A delay is at least 1 hundredth, and what it overdraws is taken from the next one: 5 ms
        // written as 10 leaves -5, so 100 becomes 95 and gives 9.
        QTest::newRow("5 then 100") << QList<int>{5, 100} << QList<int>{1, 9};
        // Three zero delays borrow 30 ms in total, so the last frame is written as 7 instead of
        // 10.
        QTest::newRow("zeros") << QList<int>{0, 0, 0, 100} << QList<int>{1, 1, 1, 7};
    }

    void delaysCarryTheirRounding()
    {
        QFETCH(QList<int>, delaysMs);
        QFETCH(QList<int>, hundredths);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.gif"));
        {
            GifEncoder gif(path, 16, 16);
            QVERIFY(gif.open());
            QImage frame(16, 16, QImage::Format_RGB32);
            frame.fill(Qt::darkCyan);
            for (int delay : delaysMs)
                QVERIFY(gif.addFrame(frame, delay));
        } // destroyed without close: still a complete file
        const GifInfo info = walkGif(readAll(path));
        QVERIFY(info.wellFormed);
        QList<int> written;
        for (const GifFrameInfo &f : info.frames)
            written.append(f.delay);
        QCOMPARE(written, hundredths);
    }

    void flatFrameUsesOneExactColour()
    {
        QImage flat(40, 30, QImage::Format_RGB32);
        flat.fill(qRgb(12, 200, 77));
        const GifPalette palette = buildPalette(flat.convertToFormat(QImage::Format_RGB888));
        QVERIFY(palette.exact);
        QCOMPARE(palette.count, 1);
        QCOMPARE(palette.colors[0], qRgb(12, 200, 77));
        QCOMPARE(palette.indexes, QByteArray(40 * 30, '\0'));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("flat.gif"));
        {
            GifEncoder gif(path, 40, 30);
            QVERIFY(gif.open());
            QVERIFY(gif.addFrame(flat, 100));
            QVERIFY(gif.close());
        }
        const GifInfo info = walkGif(readAll(path));
        QCOMPARE(info.frames.size(), 1);
        QCOMPARE(info.frames[0].localTable.left(3), QByteArrayLiteral("\x0C\xC8\x4D"));
        // The 255 unused entries, 765 bytes, are written as zeros, so the table keeps its full
        // size even for one colour.
        QCOMPARE(info.frames[0].localTable.mid(3), QByteArray(765, '\0'));
        const QList<QImage> decoded = decodeWithQMovie(path);
        QCOMPARE(decoded.size(), 1);
        // The bottom right pixel is the last one decoded, so it is right only if the code stream
        // covers the whole image.
        QCOMPARE(decoded[0].pixel(39, 29), qRgb(12, 200, 77));
    }

    void fineGradientFallsBackToOneEntryPerBin()
    {
        // 512 exact colours that share 64 five-bit bins.
        QImage image(512, 4, QImage::Format_RGB888);
        // Red takes 256 values and blue alternates between 90 and 91, which makes 512 colours, too
        // many for an exact table. Both blues fall in bin 11 and green 40 in bin 5, so red alone
        // separates the bins.
        for (int x = 0; x < 512; ++x)
            for (int y = 0; y < 4; ++y)
                image.setPixel(x, y, qRgb(x / 2, 40, 90 + (x & 1)));
        const GifPalette palette = buildPalette(image);
        QVERIFY(!palette.exact);
        QCOMPARE(palette.count, 32); // red 0..255 in 5-bit steps
        QList<QRgb> colors(palette.colors, palette.colors + palette.count);
        for (int r5 = 0; r5 < 32; ++r5) {
            // A 5-bit value is widened by repeating its top bits, so 31 becomes 255, not 248.
            // Green bin 5 gives 41 and blue bin 11 gives 90, so the entry need not equal a source
            // colour.
            const QRgb widened = qRgb((r5 << 3) | (r5 >> 2), (5 << 3) | (5 >> 2), (11 << 3) | (11 >> 2));
            QVERIFY2(colors.contains(widened), qPrintable(QString::number(r5)));
        }
    }

    void manyColoursGiveExactly256Entries()
    {
        QImage image(256, 256, QImage::Format_RGB888);
        // Red and green alone make 65536 different colours in 32 × 32 = 1024 bins, so even one
        // entry per bin would not fit and the palette has to be reduced to its full 256.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                image.setPixel(x, y, qRgb(x, y, (x * 7 + y * 3) & 255));
        const GifPalette palette = buildPalette(image);
        QVERIFY(!palette.exact);
        QCOMPARE(palette.count, 256);
    }

    void decodesWithQMovieAndFfprobe()
    {
        VORPIX_REQUIRE_FFPROBE();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.gif"));
        QImage gradient(320, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                gradient.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 199, 128));
        const QImage noise = noiseFrame(160, 100, 7); // stretched to 320 × 200
        {
            GifEncoder gif(path, 320, 200);
            QVERIFY(gif.open());
            for (int i = 0; i < 20; ++i)
                QVERIFY(gif.addFrame(i % 2 ? noise : gradient, 100));
            QVERIFY(gif.close());
        }
        const QList<QImage> frames = decodeWithQMovie(path);
        QCOMPARE(frames.size(), 20);
        QCOMPARE(frames[0].size(), QSize(320, 200));
        // Median cut: every decoded colour lies within one 5-bit step of the source.
        for (const QPoint p : {QPoint(0, 0), QPoint(319, 199), QPoint(160, 100), QPoint(17, 181)}) {
            // Frame 0 is the gradient at the encoder's own size, so points map one to one; the
            // noise frames are stretched and have no such direct match.
            const QRgb a = frames[0].pixel(p), b = gradient.pixel(p);
            QVERIFY2(qAbs(qRed(a) - qRed(b)) <= 12 && qAbs(qGreen(a) - qGreen(b)) <= 12
                         && qAbs(qBlue(a) - qBlue(b)) <= 12,
                     qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        }
        const QJsonObject probe = test::ffprobe(path);
        const QJsonObject video = test::probedStream(probe, QStringLiteral("video"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("gif"));
        QCOMPARE(test::probedFrames(video), 20);
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
        // 20 frames of 100 ms make 2.0 s.
        QVERIFY2(qAbs(test::probedDuration(probe) - 2.0) < 0.05, qPrintable(QString::number(test::probedDuration(probe))));
    }

    void forcedDictionaryClearStillDecodes()
    {
        // Random indexes over 256 symbols make a new string at almost every pixel, so
        // 240 × 180 pixels fill the 4096-code dictionary about ten times over.
        const QImage noise = noiseFrame(240, 180, 42);
        const QByteArray codes = gifLzwCodes(buildPalette(noise.convertToFormat(QImage::Format_RGB888)).indexes);
        // Codes are at most 12 bits, so 4096 of them fill no more than 6144 bytes. A stream above
        // 12288 bytes therefore holds more than two dictionaries' worth of codes.
        QVERIFY(codes.size() > 4096 * 12 / 8 * 2);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("noise.gif"));
        {
            GifEncoder gif(path, 240, 180);
            QVERIFY(gif.open());
            QVERIFY(gif.addFrame(noise, 50));
            QVERIFY(gif.close());
        }
        const QList<QImage> frames = decodeWithQMovie(path);
        QCOMPARE(frames.size(), 1);
        // Full equality is possible because the 256 noise colours fit the palette exactly. A
        // decoder that lost step with the encoder after a clear would produce different pixels.
        QCOMPARE(frames[0], noise.convertToFormat(QImage::Format_RGB32));
    }

    // Worked out in bits: 256 fills byte 0 with zeros and sets bit 0 of byte 1. Then 257 sets bit
    // 1 of byte 1, making 0x03, and its top bit lands on bit 1 of byte 2, making 0x02.
    void emptyIndexStreamIsClearThenEnd()
    {
        // 9-bit clear (256) then 9-bit end (257), least significant bit first.
        QCOMPARE(gifLzwCodes(QByteArray()), QByteArrayLiteral("\x00\x03\x02"));
    }

    void framesOnlyBetweenOpenAndClose()
    {
        QTemporaryDir dir;
        GifEncoder gif(dir.filePath(QStringLiteral("o.gif")), 8, 8);
        QImage frame(8, 8, QImage::Format_RGB32);
        frame.fill(Qt::red);
        QVERIFY(!gif.addFrame(frame, 100));
        QVERIFY(gif.open());
        // A null image is refused without spoiling the recording: the next frame is still
        // accepted, and the file ends up with that single frame.
        QVERIFY(!gif.addFrame(QImage(), 100));
        QVERIFY(gif.addFrame(frame, 100));
        QVERIFY(gif.close());
        QVERIFY(!gif.addFrame(frame, 100));
        QVERIFY(gif.close());
        QCOMPARE(walkGif(readAll(dir.filePath(QStringLiteral("o.gif")))).frames.size(), 1);
    }

    void fullDiskIsReportedNotFinished()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("full.gif"));
        std::unique_ptr<VideoSink> sink = makeGifSink(path, 240, 180);
        QString error;
        {
            test::ScopedFileSizeLimit limit(20000);
            QVERIFY(sink->open(&error));
            // Results of single writes are not looked at here; the failure has to come out of
            // close(), with its message.
            for (int i = 0; i < 5; ++i)
                sink->writeFrame(noiseFrame(240, 180, i), 100);
            QVERIFY(!sink->close(&error));
        }
        QVERIFY2(error.startsWith(QStringLiteral("写入 GIF 文件失败：") + path), qPrintable(error));
        // The truncated file may stay on disk, but it must not end in a trailer that would make it
        // look complete.
        QVERIFY(!walkGif(readAll(path)).wellFormed);
    }

    void unwritablePathFailsToOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/x.gif"));
        std::unique_ptr<VideoSink> sink = makeGifSink(path, 8, 8);
        QString error;
        QVERIFY(!sink->open(&error));
        QCOMPARE(error, QStringLiteral("无法写入 GIF 文件：") + path);
        // Closing after a failed open succeeds, since there is nothing to finish.
        QVERIFY(sink->close(&error));
    }
};

QTEST_MAIN(TestGifEncoder)
#include "tst_gifencoder.moc"
