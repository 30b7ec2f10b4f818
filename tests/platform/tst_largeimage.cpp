// Large images on their own mappings: the same pixels as Qt's conversion, and they
// behave as ordinary images when shared, changed and freed.
#include "platform/largeimage.h"

#include <QFile>
#include <QTest>

#include <algorithm>

using namespace vorpix;

namespace {

// The flags the system lists for the mapping holding `address` ("rd wr mr mw me ac"),
// empty when no mapping holds it.
QByteArrayList vmFlagsOf(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = quintptr(address);
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool ok1 = false, ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok1, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2) {
                inside = from <= at && at < to;
                continue;
            }
        }
        if (inside && line.startsWith("VmFlags:"))
            return line.mid(8).simplified().split(' ');
    }
    return {};
}

} // namespace

class TestLargeImage : public QObject
{
    Q_OBJECT

private slots:
    void copyEqualsQtsConversion_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::newRow("small RGB32") << QSize(33, 17) << int(QImage::Format_RGB32);
        QTest::newRow("large RGB32, odd width") << QSize(4801, 1800) << int(QImage::Format_RGB32);
        QTest::newRow("large premultiplied") << QSize(4096, 2100) << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("other format") << QSize(640, 480) << int(QImage::Format_RGB888);
    }

    void copyEqualsQtsConversion()
    {
        QFETCH(QSize, size);
        QFETCH(int, format);
        QImage source(size, QImage::Format(format));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                source.setPixel(x, y, qRgba(x & 0xff, y & 0xff, (x * y) & 0xff, format == QImage::Format_RGB32 ? 255 : 200));
        source.setDevicePixelRatio(1.5);
        const QImage copy = platform::premultipliedCopy(source);
        QCOMPARE(copy.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(copy.devicePixelRatio(), 1.5);
        QVERIFY(copy == source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // A shared large image detaches on write; the original keeps its pixels.
    void sharedLargeImageDetaches()
    {
        QImage big = platform::newLargeImage(QSize(5000, 2000), QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!big.isNull());
        QCOMPARE(big.size(), QSize(5000, 2000));
        QVERIFY(quintptr(big.constBits()) % (2 << 20) == 0); // starts on a large page
        big.fill(Qt::red);
        QImage other = big;
        other.setPixelColor(10, 10, Qt::blue);
        QCOMPARE(big.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(other.pixelColor(10, 10), QColor(Qt::blue));
        big = QImage(); // the mapping goes with the last user
        QCOMPARE(other.pixelColor(4999, 1999), QColor(Qt::red));
    }

    // A clear image is clear whether it is small (cleared) or large (a fresh mapping),
    // and each one is a new image of its own.
    void clearImagesAreZero_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(37, 21);
        QTest::newRow("large") << QSize(3001, 2999);
        QTest::newRow("4K screen") << QSize(3840, 2160);
    }
    void clearImagesAreZero()
    {
        QFETCH(QSize, size);
        for (int round = 0; round < 2; ++round) {
            QImage image = platform::newClearImage(size, QImage::Format_ARGB32);
            QCOMPARE(image.size(), size);
            QCOMPARE(image.format(), QImage::Format_ARGB32);
            if (size.width() > 1000) // from 16 MiB up: a mapping of its own, on a large page
                QVERIFY(quintptr(image.constBits()) % (2 << 20) == 0);
            for (int y = 0; y < image.height(); ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                QVERIFY(std::all_of(row, row + image.width(), [](QRgb p) { return p == 0; }));
            }
            image.fill(0xff123456u); // the next round must not see this
        }
        QVERIFY(platform::newClearImage(QSize(), QImage::Format_ARGB32).isNull());
    }

    // Scratch memory is zero each time (from the heap below 1 MiB, a mapping of its own
    // above, starting on a large page), moves without copying and frees once.
    // Large pages are not asked for: where the system hands them out only on request, it
    // gathers them at the first write while the caller waits (tens to hundreds of ms for
    // a 4K screen on a busy machine). The mapping stays aligned for a system that uses
    // them unasked.
    void largeMappingsDoNotAskForLargePages()
    {
        const QImage image = platform::newLargeImage(QSize(3840, 2160), QImage::Format_RGB32);
        const QImage clear = platform::newClearImage(QSize(3840, 2160), QImage::Format_ARGB32_Premultiplied);
        platform::ScratchMemory scratch{size_t(9) << 20};
        for (const void *data : {static_cast<const void *>(image.constBits()), static_cast<const void *>(clear.constBits()),
                                 static_cast<const void *>(scratch.data())}) {
            QVERIFY(quintptr(data) % (2 << 20) == 0);
            const QByteArrayList flags = vmFlagsOf(data);
            QVERIFY2(flags.contains("rd") && flags.contains("wr"), flags.join(' ').constData());
            QVERIFY2(!flags.contains("hg"), flags.join(' ').constData());
        }
    }

    void scratchMemoryIsZero_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("small") << 4099;
        QTest::newRow("large") << (9 << 20) + 17;
    }
    void scratchMemoryIsZero()
    {
        QFETCH(int, bytes);
        for (int round = 0; round < 2; ++round) {
            platform::ScratchMemory memory{size_t(bytes)};
            QCOMPARE(memory.size(), size_t(bytes));
            auto *data = static_cast<unsigned char *>(memory.data());
            QVERIFY(data);
            if (bytes >= (1 << 20))
                QVERIFY(quintptr(data) % (2 << 20) == 0);
            QVERIFY(std::all_of(data, data + bytes, [](unsigned char b) { return b == 0; }));
            std::fill_n(data, bytes, 0xab); // the next round must not see this
            platform::ScratchMemory moved(std::move(memory));
            QCOMPARE(moved.data(), static_cast<void *>(data));
            QVERIFY(!memory.data());
            QCOMPARE(memory.size(), size_t(0));
            memory = std::move(moved);
            QCOMPARE(memory.data(), static_cast<void *>(data));
        }
        QCOMPARE(platform::ScratchMemory(0).size(), size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestLargeImage)
#include "tst_largeimage.moc"
