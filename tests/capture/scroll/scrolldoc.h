#pragma once

// Synthetic scrollable windows for the scrolling-capture tests, drawn independently
// of the code under test: a tall document of distinct text-like lines separated by
// blank gaps, shown in a window with an optional fixed header, fixed footer, static
// sidebar and a scroll bar whose thumb moves.

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace vorpix::test {

inline quint32 scrollMix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A document `width` x `height`: lines of 18 rows of word-like blocks (each line
// different), 8 blank rows between them; a blank page when `blank`.
inline QImage makeDocument(int width, int height, quint32 seed = 1, bool blank = false)
{
    QImage doc(width, height, QImage::Format_RGB32);
    doc.fill(QColor(252, 252, 250));
    if (blank)
        return doc;
    for (int line = 0; line * 26 < height; ++line) {
        const int top = line * 26 + 8;
        int x = 8 + int(scrollMix(seed + quint32(line) * 31U) % 40);
        int word = 0;
        while (x < width - 40) {
            const quint32 h = scrollMix(seed * 7919U + quint32(line) * 131U + quint32(word));
            const int w = 12 + int(h % 60);
            const int bh = 8 + int((h >> 8) % 10);
            for (int y = top + 18 - bh; y < std::min(height, top + 18); ++y) {
                auto *row = reinterpret_cast<quint32 *>(doc.scanLine(y));
                for (int xx = x; xx < std::min(x + w, width); ++xx)
                    row[xx] = 0xff000000u | (scrollMix(h + quint32(y * 4099 + xx)) & 0x003f3f7fu);
            }
            x += w + 6 + int((h >> 16) % 10);
            ++word;
        }
    }
    return doc;
}

// `makeDocument` whose every line also holds the same block of words in columns
// [x0, x1) (a log's status column, a list's fixed labels): between two frames scrolled
// by whole lines those columns stay put as a sidebar's would, yet they move with the page.
inline QImage makeDocumentWithAlikeColumns(int width, int height, int x0, int x1, quint32 seed = 1)
{
    QImage doc = makeDocument(width, height, seed);
    const QImage same = makeDocument(width, 26, seed + 1000);
    QPainter p(&doc);
    for (int top = 0; top < height; top += 26) {
        p.fillRect(x0, top, x1 - x0, 26, QColor(252, 252, 250));
        p.drawImage(QPoint(x0, top), same, QRect(x0, 0, x1 - x0, 26));
    }
    return doc;
}

// A terminal's page: lines 1, 2, 3, … `lines` of 13 rows each, black 5 × 7 glyphs on
// 6-pixel cells from the left, on white, each line `prefix`, its number and `suffix`
// (`seq -f "Line %g of the text" 1 120` in a small fixed font). Digits have their own
// glyphs; any other character but a space is drawn as the digit glyph of its code
// modulo 10, so words differ from each other but are the same on every line. Lines
// differ only by a few pixels of their numbers, and the text after a number moves one
// cell to the right where the numbers grow by a digit.
inline QImage makeTerminalText(int width, int lines, const QByteArray &prefix, const QByteArray &suffix)
{
    static const char *const kDigits[10][7] = {
        {"01110", "10001", "10011", "10101", "11001", "10001", "01110"},
        {"00100", "01100", "00100", "00100", "00100", "00100", "01110"},
        {"01110", "10001", "00001", "00010", "00100", "01000", "11111"},
        {"11111", "00010", "00100", "00010", "00001", "10001", "01110"},
        {"00010", "00110", "01010", "10010", "11111", "00010", "00010"},
        {"11111", "10000", "11110", "00001", "00001", "10001", "01110"},
        {"00110", "01000", "10000", "11110", "10001", "10001", "01110"},
        {"11111", "00001", "00010", "00100", "01000", "01000", "01000"},
        {"01110", "10001", "10001", "01110", "10001", "10001", "01110"},
        {"01110", "10001", "10001", "01111", "00001", "00010", "01100"},
    };
    QImage doc(width, lines * 13, QImage::Format_RGB32);
    doc.fill(Qt::white);
    for (int line = 1; line <= lines; ++line) {
        const QByteArray text = prefix + QByteArray::number(line) + suffix;
        for (int col = 0; col < text.size() && 2 + col * 6 + 5 <= width; ++col) {
            const char ch = text.at(col);
            if (ch == ' ')
                continue;
            const int glyph = ch >= '0' && ch <= '9' ? ch - '0' : (unsigned char)ch % 10;
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    if (kDigits[glyph][r][c] == '1')
                        doc.setPixel(2 + col * 6 + c, (line - 1) * 13 + 3 + r, 0xff000000u);
        }
    }
    return doc;
}

// Lines of numbers only (`seq 1 300`); with `prefixCells`, every line begins with the
// same glyphs in that many cells before its number ("scroll line 1", "scroll line 2", …).
inline QImage makeTerminal(int width, int lines, int prefixCells = 0)
{
    QByteArray prefix;
    for (int cell = 0; cell < prefixCells; ++cell)
        prefix += char('0' + (cell * 3 + 5) % 10);
    return makeTerminalText(width, lines, prefix, QByteArray());
}

// A window frame showing `doc` from row `offset`, `height` rows high in all.
struct ScrollWindow {
    QImage doc;
    int height = 400;
    int header = 0;
    int footer = 0;
    int sidebar = 0;
    bool plainSidebar = false;
    int scrollBar = 10;
    bool sidebarRight = false; // the sidebar at the right edge (over the scroll bar's place)

    int pageRows() const { return height - header - footer; }
    int maxOffset() const { return std::max(0, doc.height() - pageRows()); }

    QImage frameAt(int offset) const
    {
        offset = std::clamp(offset, 0, maxOffset());
        const int w = doc.width();
        QImage f(w, height, QImage::Format_RGB32);
        QPainter p(&f);
        p.drawImage(QPoint(0, header), doc, QRect(0, offset, w, pageRows()));
        for (int y = 0; y < header; ++y)
            p.fillRect(0, y, w, 1, QColor::fromRgb(scrollMix(500 + quint32(y)) | 0xff000000u));
        if (header > 12)
            p.fillRect(20, 4, 80, header - 8, QColor(30, 30, 160));
        for (int y = 0; y < footer; ++y)
            p.fillRect(0, height - footer + y, w, 1, QColor::fromRgb(scrollMix(900 + quint32(y)) | 0xff000000u));
        if (sidebar > 0) {
            const int x0 = sidebarRight ? w - sidebar : 0;
            if (plainSidebar) {
                p.fillRect(x0, 0, sidebar, height - footer, QColor(210, 220, 230));
            } else {
                for (int y = 0; y < height - footer; y += 5)
                    p.fillRect(x0, y, sidebar, 5, QColor::fromRgb(scrollMix(7000 + quint32(y)) | 0xff000000u));
            }
        }
        if (scrollBar > 0) {
            p.fillRect(w - scrollBar, header, scrollBar, pageRows(), QColor(230, 230, 230));
            const int thumbH = std::max(16, pageRows() * pageRows() / std::max(1, doc.height()));
            const int thumbY = header + (pageRows() - thumbH) * offset / std::max(1, maxOffset());
            p.fillRect(w - scrollBar + 2, thumbY, scrollBar - 4, thumbH, QColor(90, 90, 90));
        }
        return f;
    }

    // What a perfect stitch of the whole document yields: header, every row of the
    // document, footer, cut to columns [left, right).
    QImage ideal(int left, int right) const
    {
        QImage tall(doc.width(), header + doc.height() + footer, QImage::Format_RGB32);
        ScrollWindow all = *this;
        all.height = tall.height();
        tall = all.frameAt(0);
        return tall.copy(left, 0, right - left, tall.height());
    }
};

// The number of pixels that differ between two images of one size in columns
// [0, width - ignoreRight); -1 when the sizes differ.
inline qint64 differingPixels(const QImage &a, const QImage &b, int ignoreRight = 0)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 n = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto *p = reinterpret_cast<const quint32 *>(x.constScanLine(r));
        const auto *q = reinterpret_cast<const quint32 *>(y.constScanLine(r));
        for (int c = 0; c < x.width() - ignoreRight; ++c)
            n += (p[c] & 0xffffff) != (q[c] & 0xffffff);
    }
    return n;
}

} // namespace vorpix::test
