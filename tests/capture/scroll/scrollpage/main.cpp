// The scrollable peer of the scrolling-capture tests: one window with a fixed header,
// a fixed footer (a status bar), a textured sidebar and a page of distinct rows (text
// and texture) that the mouse wheel scrolls, 60 pixels a notch, with a scroll bar at
// its right edge. It can also render the whole page, as a window tall enough to show
// it all would, which is what a perfect stitch of the page yields.
//   scrollpage [--rect x,y,w,h] [--content <page height>] [--lines <row height>]
//              [--step <pixels a notch>] [--render <file.png>]
// With --lines the page is lines of text instead, each `row height` pixels high and
// alike but for its number ("Line 7 of the scrolling capture test text"), as a
// terminal or a log shows them.
// With --render it writes the image (the page's columns: header, every row, footer)
// and exits. Otherwise it says "ready <window id>" once the window shows and
// "offset <n>" after every scroll; "quit" on standard input ends it.
#include "../scrolldoc.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kHeader = 48;
constexpr int kFooter = 40;
constexpr int kSidebar = 160;
constexpr int kScrollBar = 12;
// The height of a row of the page and the pixels a notch of the wheel scrolls it; with
// g_lines the rows are lines of text.
int g_row = 56;
int g_step = 60;
bool g_lines = false;

void emitLine(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

quint32 mix(quint32 x)
{
    return vorpix::test::scrollMix(x);
}

QColor shade(quint32 seed, int lo, int hi)
{
    const quint32 h = mix(seed);
    const int span = hi - lo;
    return QColor(lo + int(h % span), lo + int((h >> 8) % span), lo + int((h >> 16) % span));
}

QFont pageFont(int px, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

const char *const kWords[] = {"amber", "birch", "cobalt", "delta", "ember", "fjord", "garnet", "harbor",
                              "indigo", "jasper", "kelp", "lumen", "maple", "nimbus", "onyx", "pebble"};

// Row i of the page, its top at y, `width` pixels wide (scroll bar excluded).
void paintRow(QPainter &p, int i, int y, int width)
{
    if (g_lines) {
        p.fillRect(0, y, width, g_row, Qt::white);
        p.setPen(Qt::black);
        p.setFont(pageFont(g_row - 3));
        p.drawText(QRect(8, y, width - 16, g_row), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Line %1 of the scrolling capture test text").arg(i + 1));
        return;
    }
    p.fillRect(0, y, width, g_row, QColor(250, 250, 246));
    const QRect block(6, y + 8, width - 12, g_row - 8);
    p.fillRect(block, shade(quint32(i) * 7919U + 1, 150, 250));
    for (int k = 0; k < 24; ++k) {
        const int x = block.right() - 10 - k * 14;
        if (x < block.left() + 300)
            break;
        p.fillRect(x, y + 14 + int(mix(quint32(i * 64 + k)) % 24), 10, 10, shade(quint32(i * 977 + k), 20, 200));
    }
    p.setPen(Qt::black);
    p.setFont(pageFont(15, i % 3 == 0));
    QString text = QStringLiteral("Row %1 ·").arg(i, 4, 10, QLatin1Char('0'));
    for (int w = 0; w < 3; ++w)
        text += u' ' + QLatin1String(kWords[mix(quint32(i * 3 + w)) % 16]);
    p.drawText(QRect(block.left() + 10, block.top(), 300, block.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// The whole window: header, sidebar, the page at `offset` and the footer, for a
// window `w` x `h`; the page is `content` pixels high.
void paintWindow(QPainter &p, int w, int h, int offset, int content)
{
    // Header and footer span the width, with text and a few marks.
    p.fillRect(0, 0, w, kHeader, QColor(40, 60, 90));
    p.fillRect(0, h - kFooter, w, kFooter, QColor(60, 60, 60));
    p.setPen(Qt::white);
    p.setFont(pageFont(16, true));
    p.drawText(QRect(kSidebar + 12, 0, w, kHeader), Qt::AlignVCenter, QStringLiteral("Header · fixed · scrollpage"));
    p.setFont(pageFont(13));
    p.drawText(QRect(kSidebar + 12, h - kFooter, w, kFooter), Qt::AlignVCenter,
               QStringLiteral("Status · fixed footer · ready"));
    for (int k = 0; k < 6; ++k) {
        p.fillRect(w - 40 - k * 22, 14, 16, 20, shade(quint32(5000 + k), 80, 240));
        p.fillRect(w - 40 - k * 22, h - kFooter + 10, 16, 20, shade(quint32(6000 + k), 80, 240));
    }

    // The sidebar: horizontal stripes of many colours up to its inner edge.
    const int bodyTop = kHeader, bodyH = h - kHeader - kFooter;
    for (int y = 0; y < bodyH; y += 6)
        p.fillRect(0, bodyTop + y, kSidebar, 6, shade(quint32(9000 + y / 6), 60, 220));
    p.setPen(Qt::white);
    p.setFont(pageFont(13));
    for (int k = 0; k * 40 + 30 < bodyH; ++k)
        p.drawText(QRect(10, bodyTop + 10 + k * 40, kSidebar - 20, 24), Qt::AlignVCenter,
                   QStringLiteral("Section %1").arg(k + 1));

    // The page and its scroll bar.
    const int pageW = w - kSidebar;
    p.save();
    p.setClipRect(kSidebar, bodyTop, pageW, bodyH);
    p.translate(kSidebar, bodyTop - offset);
    const int first = std::max(0, offset / g_row), last = std::min((content - 1) / g_row, (offset + bodyH) / g_row);
    for (int i = first; i <= last; ++i)
        paintRow(p, i, i * g_row, pageW - kScrollBar);
    p.fillRect(pageW - kScrollBar, offset, kScrollBar, bodyH, QColor(225, 225, 225));
    const int thumbH = std::max(20, bodyH * bodyH / std::max(1, content));
    const int range = std::max(1, content - bodyH);
    const int thumbY = offset + (bodyH - thumbH) * offset / range;
    p.fillRect(pageW - kScrollBar + 2, thumbY, kScrollBar - 4, thumbH, QColor(120, 120, 120));
    p.restore();
}

class Page : public QWidget {
public:
    int content = 3000;
    int offset = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintWindow(p, width(), height(), offset, content);
        if (!m_announced) {
            m_announced = true;
            QTimer::singleShot(0, this, [this] { emitLine(QStringLiteral("ready %1").arg(winId())); });
        }
    }
    void wheelEvent(QWheelEvent *e) override
    {
        m_delta += e->angleDelta().y();
        const int notches = m_delta / 120;
        m_delta -= notches * 120;
        const int maxOffset = std::max(0, content - (height() - kHeader - kFooter));
        const int next = std::clamp(offset - notches * g_step, 0, maxOffset);
        if (next != offset) {
            offset = next;
            repaint();
        }
        emitLine(QStringLiteral("offset %1").arg(offset));
    }

private:
    bool m_announced = false;
    int m_delta = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QRect rect(100, 100, 900, 600);
    int content = 3000;
    QString render;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--rect")) {
            const QStringList v = args.at(i + 1).split(u',');
            if (v.size() == 4)
                rect = QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
        } else if (args.at(i) == QLatin1String("--content")) {
            content = args.at(i + 1).toInt();
        } else if (args.at(i) == QLatin1String("--lines")) {
            g_lines = true;
            g_row = std::max(8, args.at(i + 1).toInt());
        } else if (args.at(i) == QLatin1String("--step")) {
            g_step = std::max(1, args.at(i + 1).toInt());
        } else if (args.at(i) == QLatin1String("--render")) {
            render = args.at(i + 1);
        }
    }

    content = std::max(g_row, content);
    if (!render.isEmpty()) {
        // A window tall enough for the whole page, cut to the page's columns.
        const int h = kHeader + content + kFooter;
        QImage tall(rect.width(), h, QImage::Format_RGB32);
        {
            QPainter p(&tall);
            paintWindow(p, rect.width(), h, 0, content);
        }
        return tall.copy(kSidebar, 0, rect.width() - kSidebar, h).save(render) ? 0 : 1;
    }

    Page page;
    page.content = content;
    page.setWindowTitle(QStringLiteral("scrollpage"));
    page.setWindowFlag(Qt::FramelessWindowHint);
    page.setGeometry(rect);
    page.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0 || QByteArray(buf, int(n)).contains("quit"))
            app.quit();
    });
    return app.exec();
}
