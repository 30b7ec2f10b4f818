// What the local OCR engine reads and the order of its lines, on drawn pictures: text
// on a dark block (a terminal's selection) becomes dark text on white, dark text on a
// light page and a large dark letter stay as they are, and lines found out of order
// within a column come back in reading order while columns keep theirs.
#include "ocr/engine/readingimage.h"

#include <QPainter>
#include <QTest>

using namespace vorpix;
using ocrreading::Line;

namespace {

// A white picture with `text` in 15-pixel monospaced letters at (8, 8), on `block`
// when it is valid (the block running `extra` pixels past the text on either side).
QImage picture(const QString &text, QColor ink, QColor block, int extra = 6)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 16 + 2 * extra, metrics.height() + 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QRect line(8 + extra, 8, metrics.horizontalAdvance(text), metrics.height() + 4);
    if (block.isValid())
        p.fillRect(line.adjusted(-extra, 0, extra, 0), block);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

bool darkAt(const QImage &grey, int x, int y)
{
    return grey.rect().contains(x, y) && qGray(grey.pixel(x, y)) < 128;
}

// Pixels of a grey picture darker than half.
int darkPixels(const QImage &grey)
{
    int n = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            n += darkAt(grey, x, y);
    return n;
}

// Dark pixels of `a` with no dark pixel of `b` at or next to them.
int strayDarkPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!darkAt(a, x, y))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = darkAt(b, x + dx, y + dy);
            n += !near;
        }
    }
    return n;
}

Line line(const char *text, QRect box)
{
    return {QString::fromLatin1(text), 0.9, box};
}

} // namespace

class TestOcrReading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row: ink and block colours. The page and the block end light, the letters
    // dark in their own shapes: where the same words drawn dark on white are dark, give
    // or take a pixel of their shaded edges.
    void textOnBlocksReadsDarkOnWhite_data()
    {
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("block");
        QTest::newRow("dark on white") << QColor(Qt::black) << QColor();
        QTest::newRow("dark on light blue") << QColor(Qt::black) << QColor(0xb5, 0xd5, 0xff);
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("white on blue") << QColor(Qt::white) << QColor(0x34, 0x65, 0xa4);
        QTest::newRow("light grey on dark grey") << QColor(0xdd, 0xdd, 0xdd) << QColor(0x33, 0x33, 0x33);
    }
    void textOnBlocksReadsDarkOnWhite()
    {
        QFETCH(QColor, ink);
        QFETCH(QColor, block);
        const QString words = QStringLiteral("drwxr-xr-x 2 root root 4096 build");
        const QImage read = ocrreading::readingImage(picture(words, ink, block));
        const QImage plain = ocrreading::readingImage(picture(words, Qt::black, QColor()));
        QCOMPARE(read.format(), QImage::Format_RGB888);
        QCOMPARE(read.size(), plain.size());
        // The page and the block are light; the letters are dark, as many as drawn.
        QVERIFY(qGray(read.pixel(2, 2)) > 200);
        QVERIFY2(qGray(read.pixel(9, 9)) > 200, qPrintable(QString::number(qGray(read.pixel(9, 9)))));
        QVERIFY(darkPixels(plain) > 100);
        QCOMPARE(strayDarkPixels(read, plain), 0);
        QCOMPARE(strayDarkPixels(plain, read), 0);
    }

    // Dark shapes that are not blocks of text stay as they are: a large bold letter
    // (even one with holes), a dark square holding a short word, a thick dark rule, a
    // table's grid, a dark window holding light fields.
    void darkShapesThatAreNoBlocksStay_data()
    {
        QTest::addColumn<QImage>("image");
        QImage letter(140, 140, QImage::Format_RGB32);
        letter.fill(Qt::white);
        {
            QPainter p(&letter);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(110);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(letter.rect(), Qt::AlignCenter, QStringLiteral("B"));
        }
        QTest::newRow("large bold letter") << letter;
        QTest::newRow("square holding a word") << picture(QStringLiteral("OK"), Qt::white, Qt::black, 12);
        QImage rule(400, 60, QImage::Format_RGB32);
        rule.fill(Qt::white);
        QPainter(&rule).fillRect(QRect(10, 20, 380, 12), Qt::black);
        QTest::newRow("thick rule") << rule;
        // A table's grid encloses its cells as a block encloses letters, but it is thin.
        QImage grid(600, 80, QImage::Format_RGB32);
        grid.fill(Qt::white);
        {
            QPainter p(&grid);
            p.setPen(QPen(Qt::black, 2));
            for (int x = 10; x <= 590; x += 116)
                p.drawLine(x, 10, x, 70);
            p.drawLine(10, 10, 590, 10);
            p.drawLine(10, 70, 590, 70);
            QFont font(QStringLiteral("DejaVu Sans Mono"));
            font.setPixelSize(15);
            p.setFont(font);
            for (int cell = 0; cell < 5; ++cell)
                p.drawText(QRect(10 + cell * 116, 10, 116, 60), Qt::AlignCenter, QStringLiteral("cell %1").arg(cell));
        }
        QTest::newRow("table grid") << grid;
        // A dark window holding light fields, one of them with dark text of its own.
        QImage window(900, 400, QImage::Format_RGB32);
        window.fill(QColor(0xc0, 0x20, 0x20));
        {
            QPainter p(&window);
            for (const QRect &field : {QRect(30, 30, 160, 50), QRect(220, 30, 120, 50), QRect(30, 100, 300, 36),
                                       QRect(400, 30, 300, 250)})
                p.fillRect(field, Qt::white);
            const QRect canvas(30, 250, 340, 120);
            p.fillRect(canvas, Qt::white);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(48);
            font.setBold(true);
            p.setFont(font);
            p.drawText(canvas, Qt::AlignCenter, QStringLiteral("Submit"));
        }
        QTest::newRow("dark window with light fields") << window;
    }
    void darkShapesThatAreNoBlocksStay()
    {
        QFETCH(QImage, image);
        // Only the light pixels change, to white.
        QImage expected = image.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (qGray(expected.pixel(x, y)) >= 192)
                    expected.setPixel(x, y, qRgb(255, 255, 255));
        QCOMPARE(ocrreading::readingImage(image), expected);
    }

    // The margin is white whatever the picture's edge, and the picture keeps its pixels
    // inside it.
    void whiteMargin_data()
    {
        QTest::addColumn<QColor>("page");
        QTest::newRow("white page") << QColor(Qt::white);
        QTest::newRow("dark page") << QColor(0x20, 0x20, 0x20);
    }
    void whiteMargin()
    {
        QFETCH(QColor, page);
        const QImage read = ocrreading::readingImage(picture(QStringLiteral("ls -l"), Qt::gray, page, 0));
        const QImage framed = ocrreading::withMargin(read, 16);
        QCOMPARE(framed.size(), read.size() + QSize(32, 32));
        QCOMPARE(framed.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(framed.pixel(framed.width() - 1, framed.height() - 1), qRgb(255, 255, 255));
        QCOMPARE(framed.copy(16, 16, read.width(), read.height()), read);
    }

    void linesInReadingOrder_data()
    {
        QTest::addColumn<QList<Line>>("found");
        QTest::addColumn<QStringList>("read");
        const QRect first(10, 10, 300, 14), second(10, 30, 280, 14), third(10, 50, 200, 14);
        QTest::newRow("in order") << QList<Line>{line("one", first), line("two", second), line("three", third)}
                                  << QStringList{"one", "two", "three"};
        QTest::newRow("second line first") << QList<Line>{line("two", second), line("one", first)}
                                           << QStringList{"one", "two"};
        QTest::newRow("last line first") << QList<Line>{line("three", third), line("one", first), line("two", second)}
                                         << QStringList{"one", "two", "three"};
        // The right column's lines come after the left one's whole, as found.
        const QRect leftTop(10, 10, 200, 14), leftBottom(10, 30, 200, 14), rightTop(260, 10, 200, 14),
            rightBottom(260, 30, 200, 14);
        QTest::newRow("two columns") << QList<Line>{line("a1", leftTop), line("a2", leftBottom), line("b1", rightTop),
                                                    line("b2", rightBottom)}
                                     << QStringList{"a1", "a2", "b1", "b2"};
        QTest::newRow("two columns, one out of order")
            << QList<Line>{line("a2", leftBottom), line("a1", leftTop), line("b1", rightTop), line("b2", rightBottom)}
            << QStringList{"a1", "a2", "b1", "b2"};
        // Lines side by side on one row are not above one another.
        QTest::newRow("one row, two boxes") << QList<Line>{line("right", QRect(200, 10, 100, 14)),
                                                           line("left", QRect(10, 12, 100, 14))}
                                            << QStringList{"right", "left"};
    }
    void linesInReadingOrder()
    {
        QFETCH(QList<Line>, found);
        QFETCH(QStringList, read);
        QStringList texts;
        for (const Line &l : ocrreading::inReadingOrder(found))
            texts << l.text;
        QCOMPARE(texts, read);
    }
};

QTEST_MAIN(TestOcrReading)
#include "tst_ocrreading.moc"
