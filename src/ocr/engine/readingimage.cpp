// What the local OCR engine reads, and the order it gives its lines in.
#include "readingimage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vorpix::ocrreading {

namespace {

// Light pixels (a light selection's or panel's tint, the lighter half of a dark
// letter's shaded edge) read as white: tinted selections otherwise look like pictures.
constexpr int kLightest = 192;

// The threshold between dark and light that separates a grey image's two main
// brightnesses best (Otsu's).
int darkLightThreshold(const QImage &grey)
{
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[row[x]];
    }
    const qint64 total = qint64(grey.width()) * grey.height();
    double sum = 0;
    for (int i = 0; i < 256; ++i)
        sum += double(i) * double(histogram[i]);
    double sumDark = 0, bestSpread = -1;
    qint64 dark = 0;
    int threshold = 128;
    for (int t = 0; t < 256; ++t) {
        dark += histogram[t];
        if (dark == 0)
            continue;
        const qint64 light = total - dark;
        if (light == 0)
            break;
        sumDark += double(t) * double(histogram[t]);
        const double meanDark = sumDark / double(dark), meanLight = (sum - sumDark) / double(light);
        const double spread = double(dark) * double(light) * (meanDark - meanLight) * (meanDark - meanLight);
        if (spread > bestSpread) {
            bestSpread = spread;
            threshold = t + 1; // dark: below it
        }
    }
    return threshold;
}

} // namespace

void turnOverDarkBlocks(QImage &grey, std::vector<bool> *turned)
{
    const int w = grey.width(), h = grey.height();
    if (w < 3 || h < 3)
        return;
    const int threshold = darkLightThreshold(grey);
    std::vector<bool> darkAt(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < w; ++x)
            darkAt[size_t(y) * w + x] = row[x] < threshold;
    }
    const auto dark = [&](int x, int y) { return bool(darkAt[size_t(y) * w + x]); };
    // Four-connected runs of dark and of light pixels, each with its bounds and area.
    std::vector<int> label(size_t(w) * size_t(h), -1);
    struct Part {
        bool dark;
        QRect bounds;
        qint64 area = 0;
    };
    std::vector<Part> parts;
    std::vector<int> stack;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (label[size_t(y0) * w + x0] >= 0)
                continue;
            const int id = int(parts.size());
            const bool isDark = dark(x0, y0);
            Part part{isDark, QRect(x0, y0, 1, 1), 0};
            int minX = x0, maxX = x0, minY = y0, maxY = y0;
            stack.assign(1, y0 * w + x0);
            label[size_t(y0) * w + x0] = id;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int x = at % w, y = at / w;
                ++part.area;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
                const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto &[nx, ny] : next) {
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || label[size_t(ny) * w + nx] >= 0
                        || dark(nx, ny) != isDark)
                        continue;
                    label[size_t(ny) * w + nx] = id;
                    stack.push_back(ny * w + nx);
                }
            }
            part.bounds = QRect(QPoint(minX, minY), QPoint(maxX, maxY));
            parts.push_back(part);
        }
    }
    // How large a stroke of the text is: the middle area of the dark parts.
    std::vector<qint64> darkAreas;
    for (const Part &part : parts) {
        if (part.dark)
            darkAreas.push_back(part.area);
    }
    if (darkAreas.empty())
        return;
    std::nth_element(darkAreas.begin(), darkAreas.begin() + qsizetype(darkAreas.size() / 2), darkAreas.end());
    const qint64 strokeArea = std::max<qint64>(4, darkAreas[darkAreas.size() / 2]);
    // A block's shape: a dark area much larger than a stroke, filling 30 % of its
    // bounds or more (a selection over two lines fills less than half, the lines of a
    // table's grid far less), at least twice as wide as high. Without one there is
    // nothing to turn.
    std::vector<bool> block(parts.size(), false);
    bool any = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part &part = parts[i];
        const qint64 boundsArea = qint64(part.bounds.width()) * part.bounds.height();
        block[i] = part.dark && part.area >= 30 * strokeArea && part.area * 10 >= boundsArea * 3
                   && part.bounds.width() >= 2 * part.bounds.height();
        any = any || block[i];
    }
    if (!any)
        return;
    // The part each part lies in: the neighbour of the other brightness whose bounds
    // hold its bounds (the smallest such one). A letter lies in its block, a letter's
    // hole in the letter; a part at the picture's edge lies in none.
    std::vector<int> parent(parts.size(), -1);
    const auto consider = [&](int inner, int outer) {
        if (inner == outer || parts[size_t(inner)].dark == parts[size_t(outer)].dark)
            return;
        const QRect &in = parts[size_t(inner)].bounds, &out = parts[size_t(outer)].bounds;
        if (in == out || !out.contains(in) || in.left() == 0 || in.top() == 0 || in.right() == w - 1
            || in.bottom() == h - 1)
            return;
        int &current = parent[size_t(inner)];
        if (current < 0 || qint64(out.width()) * out.height()
                               < qint64(parts[size_t(current)].bounds.width()) * parts[size_t(current)].bounds.height())
            current = outer;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int id = label[size_t(y) * w + x];
            if (x + 1 < w) {
                const int right = label[size_t(y) * w + x + 1];
                if (right != id) {
                    consider(id, right);
                    consider(right, id);
                }
            }
            if (y + 1 < h) {
                const int below = label[size_t(y + 1) * w + x];
                if (below != id) {
                    consider(id, below);
                    consider(below, id);
                }
            }
        }
    }
    // And text inside: three or more light shapes lie in it, all of them the size of
    // letters. A dark window or panel holding light fields (a page, an input, a canvas
    // with its own dark text) is no block: turned over, its fields' text would turn
    // light.
    std::vector<int> lettersInside(parts.size(), 0);
    std::vector<bool> holdsMore(parts.size(), false);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].dark || parent[i] < 0)
            continue;
        ++lettersInside[size_t(parent[i])];
        if (parts[i].area > 30 * strokeArea)
            holdsMore[size_t(parent[i])] = true;
    }
    any = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        block[i] = block[i] && lettersInside[i] >= 3 && !holdsMore[i];
        any = any || block[i];
    }
    if (!any)
        return;
    // The block each part lies in, at any depth (-1: none): everything a block holds is
    // turned over with it.
    std::vector<int> owner(parts.size(), -2); // -2: not known yet
    std::vector<int> chain;
    for (size_t i = 0; i < parts.size(); ++i) {
        chain.clear();
        int at = int(i), found = -1;
        while (at >= 0 && chain.size() < 64) {
            if (owner[size_t(at)] != -2) {
                found = owner[size_t(at)];
                break;
            }
            chain.push_back(at);
            if (block[size_t(at)]) {
                found = at;
                break;
            }
            at = parent[size_t(at)];
        }
        for (const int c : chain)
            owner[size_t(c)] = found;
    }
    // A letter's hole that the letter does not wholly surround (its strokes meet only
    // through shaded pixels, at this size) lies among pieces of letters of one block:
    // it belongs to that block too.
    std::vector<int> holeOf(parts.size(), -2); // -2 untouched, -1 not a hole, else the block
    const auto neighbours = [&](int a, int b) {
        // Specks inside the hole lie in it, not around it.
        if (!parts[size_t(a)].dark || owner[size_t(a)] >= 0 || holeOf[size_t(a)] == -1 || parent[size_t(b)] == a)
            return;
        const int b0 = parts[size_t(b)].dark ? -1 : owner[size_t(b)];
        int &hole = holeOf[size_t(a)];
        hole = b0 >= 0 && (hole == -2 || hole == b0) ? b0 : -1;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int id = label[size_t(y) * w + x];
            if (x + 1 < w && label[size_t(y) * w + x + 1] != id) {
                neighbours(id, label[size_t(y) * w + x + 1]);
                neighbours(label[size_t(y) * w + x + 1], id);
            }
            if (y + 1 < h && label[size_t(y + 1) * w + x] != id) {
                neighbours(id, label[size_t(y + 1) * w + x]);
                neighbours(label[size_t(y + 1) * w + x], id);
            }
        }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const QRect &b = parts[i].bounds;
        if (holeOf[i] >= 0 && b.left() > 0 && b.top() > 0 && b.right() < w - 1 && b.bottom() < h - 1)
            owner[i] = holeOf[i];
    }
    // And the specks inside such a hole.
    for (int pass = 0; pass < 4; ++pass) {
        for (size_t i = 0; i < parts.size(); ++i) {
            if (owner[i] < 0 && parent[i] >= 0 && owner[size_t(parent[i])] >= 0)
                owner[i] = owner[size_t(parent[i])];
        }
    }
    // Each block's own brightness becomes white and the brightest of its letters black,
    // the shades between them in proportion, so a block reads like the page around it.
    std::vector<qint64> sum(parts.size(), 0);
    std::vector<int> brightest(parts.size(), 0);
    for (int y = 0; y < h; ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int id = label[size_t(y) * w + x];
            const int b = owner[size_t(id)];
            if (b < 0)
                continue;
            if (id == b)
                sum[size_t(b)] += row[x];
            else
                brightest[size_t(b)] = std::max<int>(brightest[size_t(b)], row[x]);
        }
    }
    for (int y = 0; y < h; ++y) {
        uchar *row = grey.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int b = owner[size_t(label[size_t(y) * w + x])];
            if (b < 0)
                continue;
            const int background = int(sum[size_t(b)] / std::max<qint64>(1, parts[size_t(b)].area));
            const int span = std::max(1, brightest[size_t(b)] - background);
            row[x] = uchar(255 - std::clamp((int(row[x]) - background) * 255 / span, 0, 255));
            if (turned)
                (*turned)[size_t(y) * w + x] = true;
        }
    }
}

QImage readingImage(const QImage &image)
{
    QImage colour = image.convertToFormat(QImage::Format_RGB32);
    QImage grey(colour.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < colour.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(colour.constScanLine(y));
        uchar *out = grey.scanLine(y);
        for (int x = 0; x < colour.width(); ++x)
            out[x] = uchar(qGray(in[x]));
    }
    std::vector<bool> turned(size_t(colour.width()) * size_t(colour.height()), false);
    turnOverDarkBlocks(grey, &turned);
    for (int y = 0; y < colour.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(colour.scanLine(y));
        const uchar *g = grey.constScanLine(y);
        for (int x = 0; x < colour.width(); ++x) {
            if (turned[size_t(y) * colour.width() + x])
                row[x] = qRgb(g[x], g[x], g[x]);
            else if (g[x] >= kLightest)
                row[x] = qRgb(255, 255, 255);
        }
    }
    return colour.convertToFormat(QImage::Format_RGB888);
}

QImage withMargin(const QImage &image, int margin)
{
    if (image.isNull() || margin <= 0)
        return image;
    QImage framed(image.width() + 2 * margin, image.height() + 2 * margin, image.format());
    framed.fill(Qt::white);
    const qsizetype bytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), bytes, framed.scanLine(y + margin) + qsizetype(margin) * image.depth() / 8);
    return framed;
}

QList<Line> inReadingOrder(const QList<Line> &found)
{
    QList<Line> ordered;
    for (const Line &line : found) {
        qsizetype at = ordered.size();
        for (qsizetype j = 0; j < ordered.size(); ++j) {
            const QRect &other = ordered.at(j).box;
            const bool sameColumn = line.box.left() <= other.right() && other.left() <= line.box.right();
            if (sameColumn && line.box.bottom() < other.center().y() && line.box.center().y() < other.top()) {
                at = j;
                break;
            }
        }
        ordered.insert(at, line);
    }
    return ordered;
}

} // namespace vorpix::ocrreading
