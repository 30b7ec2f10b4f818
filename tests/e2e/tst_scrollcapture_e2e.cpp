// A scrolling capture on the real program, driven from outside: the scrolling-capture
// hotkey opens the region pick, a drag over the test page and Return start the
// session, the control bar's auto-scroll button scrolls the page to its end, and
// Ctrl+Return finishes. The long image is on the clipboard (as another program reads
// it), in the screenshot folder and in the history, and matches the page's own full
// render pixel for pixel (the scroll bar's thumb left out).
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <xcb/xcb_keysyms.h>

using namespace vorpix;
using test::Program;
using test::xdotool;

namespace {

// The scrollable peer program (tests/capture/scroll/scrollpage).
class ScrollPage {
public:
    explicit ScrollPage(const QStringList &args)
    {
        m_process.setProgram(test::builtProgram(QStringLiteral("tests/capture/scrollpage")));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~ScrollPage()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(test::scaledMs(2000)))
                m_process.kill();
            m_process.waitForFinished(test::scaledMs(1000));
        }
    }
    bool waitReady()
    {
        return QTest::qWaitFor(
            [&] {
                m_out += m_process.readAllStandardOutput();
                return m_out.contains("ready ");
            },
            test::scaledMs(10000));
    }
    QByteArray output()
    {
        m_out += m_process.readAllStandardOutput();
        return m_out;
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

QImage renderPage(const QStringList &args, const QString &file)
{
    QProcess p;
    p.start(test::builtProgram(QStringLiteral("tests/capture/scrollpage")), args + QStringList{QStringLiteral("--render"), file});
    if (!p.waitForFinished(test::scaledMs(20000)) || p.exitCode() != 0)
        return {};
    return QImage(file);
}

// Rows and pixels in which two images differ, in columns [0, width - ignoreRight).
struct Difference {
    int rows = 0;
    qint64 pixels = 0;
};
Difference compare(const QImage &a, const QImage &b, int ignoreRight)
{
    Difference d;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    const int h = std::min(x.height(), y.height()), w = std::min(x.width(), y.width()) - ignoreRight;
    for (int r = 0; r < h; ++r) {
        const auto *p = reinterpret_cast<const quint32 *>(x.constScanLine(r));
        const auto *q = reinterpret_cast<const quint32 *>(y.constScanLine(r));
        qint64 n = 0;
        for (int c = 0; c < w; ++c)
            n += (p[c] & 0xffffff) != (q[c] & 0xffffff);
        d.pixels += n;
        d.rows += n > 0;
    }
    return d;
}

// Whether a window of the process of this size shows on the screen.
bool windowShows(qint64 pid, QSize size)
{
    for (const QString &id : test::visibleWindows(pid)) {
        if (test::windowGeometry(id).size() == size)
            return true;
    }
    return false;
}

// Whether another client could take Esc as a global key now (the grab is let go at once).
bool escapeIsFree()
{
    const std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    if (!c)
        return false;
    xcb_key_symbols_t *syms = xcb_key_symbols_alloc(c->get());
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(syms, 0xff1b); // XK_Escape
    bool free = false;
    if (codes && codes[0]) {
        xcb_generic_error_t *err = xcb_request_check(
            c->get(), xcb_grab_key_checked(c->get(), 0, c->root(), 0, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        free = !err;
        std::free(err);
        if (free)
            xcb_ungrab_key(c->get(), codes[0], c->root(), 0);
        c->sync();
    }
    std::free(codes);
    xcb_key_symbols_free(syms);
    return free;
}

// An xterm, another program's terminal, showing the lines 1 to `lines` (`seq 1 300`
// by default), each number between the same `prefix` and `suffix` ("Line 1 of the
// text", "Line 2 of the text", …), in the X server's own "fixed" font (6 × 13 cells),
// black on white, with the line after the last holding its cursor.
class SeqTerminal {
public:
    static constexpr int kCell = 6, kLine = 13, kBorder = 2;

    explicit SeqTerminal(int lines = 300, const QString &prefix = QString(), const QString &suffix = QString())
        : m_lines(lines)
        , m_prefix(prefix)
        , m_suffix(suffix)
    {
        const QString format = QString(prefix).replace(u'%', QStringLiteral("%%")) + QStringLiteral("%g")
                               + QString(suffix).replace(u'%', QStringLiteral("%%"));
        m_process.setProgram(QStringLiteral("xterm"));
        m_process.setArguments({QStringLiteral("-fn"), QStringLiteral("fixed"), QStringLiteral("-b"),
                                QString::number(kBorder), QStringLiteral("-fg"), QStringLiteral("black"),
                                QStringLiteral("-bg"), QStringLiteral("white"), QStringLiteral("-geometry"),
                                QStringLiteral("98x34+200+150"), QStringLiteral("-e"), QStringLiteral("sh"),
                                QStringLiteral("-c"),
                                QStringLiteral("seq -f \"$0\" 1 %1; exec sleep 1000000").arg(lines), format});
        m_process.start();
    }
    ~SeqTerminal()
    {
        m_process.kill();
        m_process.waitForFinished(test::scaledMs(5000));
    }
    // Waits until the window shows the end of the output; false when it does not.
    bool waitReady()
    {
        const bool mapped = QTest::qWaitFor(
            [&] {
                m_window = test::visibleWindows(m_process.processId()).value(0);
                return !m_window.isEmpty() && !test::windowOrigin(m_window).isNull();
            },
            test::scaledMs(20000));
        if (!mapped)
            return false;
        m_origin = test::windowOrigin(m_window) + QPoint(kBorder, kBorder);
        // The last screen: the last 33 lines and the cursor's line; its digits and
        // prefix are the glyphs the test reads later.
        return QTest::qWaitFor([&] { return learnGlyphs(test::screenImage()); }, test::scaledMs(20000));
    }
    QString window() const { return m_window; }
    // The top-left pixel of the first character cell on the screen.
    QPoint textOrigin() const { return m_origin; }

    // The numbers a picture shows as whole lines (each between the whole prefix and the
    // whole suffix), top to bottom, with the row each starts at; its text column found
    // as the one that reads the most lines.
    QList<QPair<int, int>> readLines(const QImage &picture) const
    {
        QList<QPair<int, int>> best;
        const int lineCells = int(m_prefix.size() + m_suffix.size()) + 4; // three digits and a blank
        for (int x0 = 0; x0 < std::min(64, picture.width() - lineCells * kCell); ++x0) {
            const QList<QPair<int, int>> lines = readLinesAt(picture, x0);
            if (lines.size() > best.size())
                best = lines;
        }
        return best;
    }

private:
    static QByteArray cellAt(const QImage &image, int x, int y)
    {
        QByteArray cell;
        cell.reserve(kCell * kLine);
        for (int r = 0; r < kLine; ++r)
            for (int c = 0; c < kCell; ++c)
                cell += qGray(image.pixel(x + c, y + r)) < 128 ? '#' : '.';
        return cell;
    }
    bool learnGlyphs(const QImage &screen)
    {
        m_glyphs.clear();
        m_prefixCells.clear();
        m_suffixCells.clear();
        if (screen.isNull())
            return false;
        const int first = m_lines - 32, digitsAt = int(m_prefix.size());
        for (int col = 0; col < digitsAt; ++col)
            m_prefixCells.append(cellAt(screen, m_origin.x() + col * kCell, m_origin.y()));
        for (int row = 0; row < 33; ++row) {
            const QString number = QString::number(first + row);
            for (int col = 0; col < digitsAt; ++col) {
                if (cellAt(screen, m_origin.x() + col * kCell, m_origin.y() + row * kLine) != m_prefixCells.at(col))
                    return false;
            }
            for (int col = 0; col < number.size(); ++col) {
                const QByteArray cell =
                    cellAt(screen, m_origin.x() + (digitsAt + col) * kCell, m_origin.y() + row * kLine);
                const char digit = number.at(col).toLatin1();
                if (m_glyphs.contains(cell) && m_glyphs.value(cell) != digit)
                    return false;
                m_glyphs.insert(cell, digit);
            }
            // The suffix after the number, the same on every line, and nothing after it.
            const int suffixAt = digitsAt + int(number.size());
            for (int col = 0; col <= m_suffix.size(); ++col) {
                const QByteArray cell =
                    cellAt(screen, m_origin.x() + (suffixAt + col) * kCell, m_origin.y() + row * kLine);
                if (col == m_suffix.size() ? cell != QByteArray(kCell * kLine, '.')
                                           : row > 0 && cell != m_suffixCells.at(col))
                    return false;
                if (row == 0 && col < m_suffix.size())
                    m_suffixCells.append(cell);
            }
        }
        return m_glyphs.size() == 10 && !m_glyphs.contains(QByteArray(kCell * kLine, '.'));
    }
    QList<QPair<int, int>> readLinesAt(const QImage &picture, int x0) const
    {
        const QByteArray blank(kCell * kLine, '.');
        const int digitsAt = int(m_prefixCells.size());
        QList<QPair<int, int>> lines;
        for (int y = 0; y + kLine <= picture.height(); ++y) {
            bool prefixed = true;
            for (int col = 0; col < digitsAt && prefixed; ++col)
                prefixed = cellAt(picture, x0 + col * kCell, y) == m_prefixCells.at(col);
            if (!prefixed)
                continue;
            QString number;
            int col = 0;
            for (; col < 4; ++col) {
                const QByteArray cell = cellAt(picture, x0 + (digitsAt + col) * kCell, y);
                if (!m_glyphs.contains(cell))
                    break;
                number += QLatin1Char(m_glyphs.value(cell));
            }
            if (number.isEmpty() || col == 4)
                continue;
            bool suffixed = true;
            for (int s = 0; s < m_suffixCells.size() && suffixed; ++s)
                suffixed = cellAt(picture, x0 + (digitsAt + col + s) * kCell, y) == m_suffixCells.at(s);
            if (!suffixed || cellAt(picture, x0 + (digitsAt + col + int(m_suffixCells.size())) * kCell, y) != blank)
                continue;
            lines.append({y, number.toInt()});
        }
        return lines;
    }

    QProcess m_process;
    int m_lines;
    QString m_prefix;
    QString m_suffix;
    QString m_window;
    QPoint m_origin;
    QHash<QByteArray, char> m_glyphs;
    QList<QByteArray> m_prefixCells;
    QList<QByteArray> m_suffixCells;
};

} // namespace

class TestScrollCaptureE2E : public QObject {
    Q_OBJECT
    static constexpr QRect kWindow{200, 150, 800, 560}; // the page's window
    std::unique_ptr<ScrollPage> m_page;
    std::unique_ptr<Program> m_vorpix;

private Q_SLOTS:
    // A failed step shows both programs' whole account, which a message would cut short.
    void cleanup()
    {
        if (QTest::currentTestFailed() && m_vorpix && m_page) {
            m_vorpix->waitFor("\x01", 0);
            std::fprintf(stderr, "--- vorpix:\n%s\n--- scrollpage:\n%s\n", m_vorpix->out.constData(),
                         m_page->output().constData());
        }
        m_vorpix.reset();
        m_page.reset();
    }

    // The program with a scrolling-capture hotkey, the hotkey, a drag from `from` to
    // `to` and Return: a session runs and its control bar shows. Fills the rectangle
    // the session captures and the centre of the bar's auto-scroll button.
    void startSession(QPoint from, QPoint to, QRect *region, QPoint *autoButton, QPoint *captureButton = nullptr)
    {
        m_vorpix = std::make_unique<Program>();
        Program &vorpix = *m_vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[hotkey]\nscrollCapture=Ctrl+Alt+S\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+s")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(from, to));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY(vorpix.waitFor("ScrollCapture started", test::scaledMs(10000)));
        // The rectangle the overlay settled on (it may snap to the window's edges).
        const QRegularExpressionMatch started =
            QRegularExpression(QStringLiteral("ScrollCapture started · region = (\\d+),(\\d+) (\\d+)x(\\d+)"))
                .match(QString::fromUtf8(vorpix.out));
        QVERIFY(started.hasMatch());
        *region = QRect(started.captured(1).toInt(), started.captured(2).toInt(), started.captured(3).toInt(),
                        started.captured(4).toInt());
        QVERIFY(vorpix.waitFor("auto scroll button at", test::scaledMs(5000)));

        // The control bar, where the program placed it, once it shows.
        const QRegularExpression at(QStringLiteral("control bar at QRect\\(-?\\d+,-?\\d+ (\\d+)x(\\d+)\\) · "
                                                   "auto scroll button at QRect\\((-?\\d+),(-?\\d+) (\\d+)x(\\d+)\\)"));
        const QRegularExpressionMatch bar = at.match(QString::fromUtf8(vorpix.out));
        QVERIFY(bar.hasMatch());
        const QSize barSize(bar.captured(1).toInt(), bar.captured(2).toInt());
        QVERIFY(QTest::qWaitFor([&] { return windowShows(vorpix.process.processId(), barSize); }, test::scaledMs(10000)));
        const QStringList m = bar.capturedTexts().mid(2);
        *autoButton = QPoint(m.at(1).toInt() + m.at(3).toInt() / 2, m.at(2).toInt() + m.at(4).toInt() / 2);
        QVERIFY(!region->contains(*autoButton));
        if (captureButton) {
            const QRegularExpressionMatch c =
                QRegularExpression(QStringLiteral("capture button at QRect\\((-?\\d+),(-?\\d+) (\\d+)x(\\d+)\\)"))
                    .match(QString::fromUtf8(vorpix.out));
            QVERIFY(c.hasMatch());
            *captureButton = QPoint(c.captured(1).toInt() + c.captured(3).toInt() / 2,
                                    c.captured(2).toInt() + c.captured(4).toInt() / 2);
        }
    }

    // The page's window and a session over the whole of it (header, sidebar, page and
    // status bar).
    void openSession(const QStringList &pageArgs, QRect *region, QPoint *autoButton)
    {
        m_page = std::make_unique<ScrollPage>(pageArgs);
        QVERIFY(m_page->waitReady());
        startSession(QPoint(200, 150), QPoint(999, 709), region, autoButton);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(kWindow.contains(*region) && region->width() > 700 && region->height() > 500);
        QVERIFY(!kWindow.contains(*autoButton));
    }

    // The button pressed, the run waited for until it stops by itself, Ctrl+Return (the
    // session's finish, whichever window has the focus): the one image the session saved.
    QImage autoScrollAndFinish(QPoint autoButton, int reason)
    {
        Program &vorpix = *m_vorpix;
        if (!xdotool({QStringLiteral("mousemove"), QString::number(autoButton.x()), QString::number(autoButton.y())})
            || !xdotool({QStringLiteral("click"), QStringLiteral("1")}) || !vorpix.waitFor("auto scroll start", test::scaledMs(10000))
            || !vorpix.waitFor("auto scroll stopped · reason = " + QByteArray::number(reason), test::scaledMs(120000))
            || !xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Return")})
            || !vorpix.waitFor("main · finishedWithImage handler", test::scaledMs(10000)) || !vorpix.waitFor("Post-capture · clipboard", test::scaledMs(20000)))
            return {};
        QStringList files;
        const bool saved = QTest::qWaitFor(
            [&] {
                files = QDir(vorpix.screenshots()).entryList({QStringLiteral("*.png")}, QDir::Files);
                return files.size() == 1 && !QImage(vorpix.screenshots() + u'/' + files.first()).isNull();
            },
            test::scaledMs(10000));
        return saved ? QImage(vorpix.screenshots() + u'/' + files.first()) : QImage();
    }

    void autoScrollCapturesTheWholePage()
    {
        const QStringList pageArgs{QStringLiteral("--rect"), QStringLiteral("200,150,800,560"), QStringLiteral("--content"),
                                   QStringLiteral("3000")};
        // Another program, to read the clipboard as any other program would.
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("1700,900,100,100")});
        QVERIFY(probe.waitReady());
        QRect region;
        QPoint button;
        openSession(pageArgs, &region, &button);
        if (QTest::currentTestFailed())
            return;
        Program &vorpix = *m_vorpix;
        ScrollPage &page = *m_page;
        const QRect window = kWindow;

        // Auto scroll from the bar's button, to the end of the page, and finish.
        const QImage saved = autoScrollAndFinish(button, 1);
        QVERIFY2(!saved.isNull(), vorpix.out.constData());
        // 3000 - 472 rows of page: the end.
        QVERIFY(QTest::qWaitFor([&] { return page.output().contains("offset 2528"); }, test::scaledMs(5000)));

        QTemporaryDir tmp;
        const QImage full = renderPage(pageArgs, tmp.filePath(QStringLiteral("truth.png")));
        QVERIFY(!full.isNull());
        QCOMPARE(full.size(), QSize(640, 48 + 3000 + 40));
        // The scrolling pane the capture found: the sidebar (160 columns) and the static
        // columns beside it are cut off.
        const QRegularExpressionMatch pane =
            QRegularExpression(QStringLiteral("scrolling pane x = (\\d+) \\.\\. (\\d+) of (\\d+)"))
                .match(QString::fromUtf8(vorpix.out));
        QVERIFY2(pane.hasMatch(), vorpix.out.constData());
        const int paneLeft = region.x() + pane.captured(1).toInt() - (window.x() + 160); // in page columns
        const int paneRight = region.x() + pane.captured(2).toInt() - (window.x() + 160);
        QVERIFY2(paneLeft >= 0 && paneLeft < 16, qPrintable(pane.captured(0))); // none of the sidebar kept
        // The page's rows from the rectangle's top row in the header to its bottom row in
        // the footer.
        const int top = region.y() - window.y();
        const int bottomCut = window.bottom() - region.bottom();
        const QImage truth = full.copy(paneLeft, top, paneRight - paneLeft, full.height() - top - bottomCut);
        const Difference d = compare(saved, truth, 12);
        qInfo().noquote() << QStringLiteral("stitched %1x%2 · page %3x%4 · rows differing %5 · pixels differing %6")
                                 .arg(saved.width())
                                 .arg(saved.height())
                                 .arg(truth.width())
                                 .arg(truth.height())
                                 .arg(d.rows)
                                 .arg(d.pixels);
        QCOMPARE(saved.width(), truth.width());
        QVERIFY(std::abs(saved.height() - truth.height()) <= 4);
        QCOMPARE(d.pixels, 0);

        // The same image on the clipboard, and one history record.
        const QString expected = QStringLiteral("clipboard image %1x%2").arg(saved.width()).arg(saved.height());
        QCOMPARE(test::probeClipboardImage(probe, expected), expected);
        QVERIFY(QTest::qWaitFor(
            [&] { return test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1; }, test::scaledMs(10000)));
    }

    // A terminal scrolls by whole lines of one font, so many places of its text look
    // alike, and it repaints the line of its cursor. Lines that all begin with the same
    // words also stay put in their first columns while it scrolls, as a sidebar would;
    // lines that differ only in a number between the same words differ from each other
    // by a few pixels, all in a narrow column.
    // Auto scroll over an xterm, from a line scrolled back to: the long image keeps the
    // whole width selected and holds every line whole (words and number) from the first
    // in the rectangle to the last it shows at the end, each once, in order, one line
    // height apart.
    void autoScrollOnATerminalKeepsEveryLine_data()
    {
        QTest::addColumn<int>("count");     // lines of output
        QTest::addColumn<QString>("prefix"); // before each number
        QTest::addColumn<QString>("suffix"); // after it
        QTest::addColumn<int>("top");       // the line scrolled back to (the wheel moves 5 lines a notch)
        QTest::addColumn<QSize>("drag");    // from the first character cell
        QTest::newRow("seq 1 300, from line 83, 33 lines high") << 300 << QString() << QString() << 83 << QSize(588, 430);
        QTest::newRow("scroll line 1 to 200, from the top, 488 x 381")
            << 200 << QStringLiteral("scroll line ") << QString() << 1 << QSize(487, 380);
        // Lines that differ only in a number between the same words, in a rectangle too
        // short to stitch after the first step of two notches (ten lines): that step is
        // lost and the run goes on a notch at a time.
        QTest::newRow("Line 1 to 120 of the text, from line 23, 19 lines high")
            << 120 << QStringLiteral("Line ") << QStringLiteral(" of the scrolling capture test text") << 23
            << QSize(588, 19 * 13 + 1);
    }
    void autoScrollOnATerminalKeepsEveryLine()
    {
        QFETCH(int, count);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(int, top);
        QFETCH(QSize, drag);
        SeqTerminal terminal(count, prefix, suffix);
        QVERIFY(terminal.waitReady());
        const QPoint text = terminal.textOrigin();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(text.x() + 300), QString::number(text.y() + 200)}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number((count - 32 - top + 4) / 5),
                         QStringLiteral("4")}));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QList<QPair<int, int>> shown = terminal.readLines(test::screenImage().copy(
                    QRect(text, QSize(98 * SeqTerminal::kCell, 34 * SeqTerminal::kLine))));
                return !shown.isEmpty() && shown.first() == qMakePair(0, top);
            },
            test::scaledMs(20000)));

        QRect region;
        QPoint button;
        startSession(text, text + QPoint(drag.width(), drag.height()), &region, &button);
        if (QTest::currentTestFailed())
            return;
        const QImage saved = autoScrollAndFinish(button, 1);
        QVERIFY2(!saved.isNull(), m_vorpix->out.constData());
        QCOMPARE(saved.width(), region.width());

        const QList<QPair<int, int>> lines = terminal.readLines(saved);
        QStringList read;
        for (const auto &[y, n] : lines)
            read << QStringLiteral("%1@%2").arg(n).arg(y);
        const QString account = read.join(u' ');
        QVERIFY2(!lines.isEmpty(), qPrintable(account));
        QVERIFY2(lines.first().second <= top + 1, qPrintable(account));
        // At the end the terminal shows its last 33 lines and the cursor's line; the
        // rectangle holds the first whole ones.
        QCOMPARE(lines.last().second, count - 33 + (region.bottom() + 1 - text.y()) / SeqTerminal::kLine);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QVERIFY2(lines[i].second == lines[i - 1].second + 1, qPrintable(account));
            QVERIFY2(lines[i].first - lines[i - 1].first == SeqTerminal::kLine, qPrintable(account));
        }
    }

    // A short rectangle over lines of text (789 × 203, lines 15 pixels high, a notch of
    // the wheel moves the page 75): the auto scroll runs to the page's end, a notch at
    // a time once two turned out too far, and the long image is the page's rows from
    // the rectangle's first to its last at the end, pixel for pixel.
    void shortRegionStitchesToTheEnd()
    {
        const QStringList pageArgs{QStringLiteral("--rect"), QStringLiteral("100,100,1000,600"), QStringLiteral("--lines"),
                                   QStringLiteral("15"), QStringLiteral("--step"), QStringLiteral("75"),
                                   QStringLiteral("--content"), QStringLiteral("1500")};
        m_page = std::make_unique<ScrollPage>(pageArgs);
        QVERIFY(m_page->waitReady());
        const QPoint topLeft(100 + 160 + 20, 100 + 48 + 30); // inside the page, under its header
        QRect region;
        QPoint button;
        startSession(topLeft, topLeft + QPoint(788, 202), &region, &button);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(region.size(), QSize(789, 203));
        const QImage saved = autoScrollAndFinish(button, 1);
        QVERIFY2(!saved.isNull(), m_vorpix->out.constData());
        const int bodyH = 600 - 48 - 40, end = 1500 - bodyH;
        QVERIFY(QTest::qWaitFor([&] { return m_page->output().contains(QByteArray(QByteArray("offset ") + QByteArray::number(end))); }, test::scaledMs(5000)));

        QTemporaryDir tmp;
        const QImage full = renderPage(pageArgs, tmp.filePath(QStringLiteral("truth.png")));
        QVERIFY(!full.isNull());
        // The page's columns and rows under the rectangle, from its first row at the
        // start to its last at the end.
        const QRegularExpressionMatch pane =
            QRegularExpression(QStringLiteral("scrolling pane x = (\\d+) \\.\\. (\\d+) of (\\d+)"))
                .match(QString::fromUtf8(m_vorpix->out));
        const int paneLeft = pane.hasMatch() ? pane.captured(1).toInt() : 0;
        const int paneRight = pane.hasMatch() ? pane.captured(2).toInt() : region.width();
        const int top = 48 + region.y() - (100 + 48);
        const QImage truth = full.copy(region.x() - (100 + 160) + paneLeft, top, paneRight - paneLeft, end + region.height());
        QCOMPARE(saved.size(), truth.size());
        QCOMPARE(compare(saved, truth, 0).pixels, 0);
        QVERIFY2(!m_vorpix->out.contains("only the first frame was kept"), m_vorpix->out.constData());
    }

    // Over the same lines, the user's wheel moves the page two notches, farther than a
    // frame of the rectangle can be placed after: that frame is lost, and so is the
    // Capture button's frame of the same picture; it is never called unchanged, since
    // the view is not the one the long image ends with. A notch back, the wheel's next
    // frame is stitched. Done with only the first frame kept says so.
    void manualStepsSayWhatHappened()
    {
        m_page = std::make_unique<ScrollPage>(QStringList{QStringLiteral("--rect"), QStringLiteral("100,100,1000,600"),
                                                          QStringLiteral("--lines"), QStringLiteral("15"),
                                                          QStringLiteral("--step"), QStringLiteral("75")});
        QVERIFY(m_page->waitReady());
        const QPoint topLeft(100 + 160 + 20, 100 + 48 + 30);
        QRect region;
        QPoint autoButton, captureButton;
        startSession(topLeft, topLeft + QPoint(788, 202), &region, &autoButton, &captureButton);
        if (QTest::currentTestFailed())
            return;
        Program &vorpix = *m_vorpix;
        const QString centre[2] = {QString::number(region.center().x()), QString::number(region.center().y())};
        QVERIFY(xdotool({QStringLiteral("mousemove"), centre[0], centre[1]}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                         QStringLiteral("40"), QStringLiteral("5")}));
        QVERIFY(QTest::qWaitFor([&] { return m_page->output().contains("offset 150"); }, test::scaledMs(5000)));
        QVERIFY2(vorpix.waitFor("tracking lost", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(test::clickAt(captureButton));
        QVERIFY2(vorpix.waitFor("ScrollCapture · capture button · result =", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(vorpix.out.contains("ScrollCapture · capture button · result = 3"), vorpix.out.constData());

        // Done now: only the first frame, and the notice says so.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Return")}));
        QVERIFY2(vorpix.waitFor("main · finishedWithImage handler", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 滚动截图只有一屏", test::scaledMs(10000)), vorpix.out.constData());

        // A new session, a notch at a time: each pause of the wheel stitches.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+s")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(topLeft, topLeft + QPoint(788, 202)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY(vorpix.waitFor("ScrollCapture started", test::scaledMs(10000), 2));
        QVERIFY(xdotool({QStringLiteral("mousemove"), centre[0], centre[1]}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
        QVERIFY2(vorpix.waitFor("ScrollCapture stitched frame 2", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Return")}));
        QVERIFY2(vorpix.waitFor("main · finishedWithImage handler", test::scaledMs(10000), 2), vorpix.out.constData());
        QCOMPARE(vorpix.out.count("Toast · Vorpix · 滚动截图只有一屏"), 1);
    }

    // The user's own wheel over the page: each pause of the wheel stitches a frame.
    // Esc (the session hotkey, whichever window has the focus) then asks once more
    // before it drops the frames; the second Esc cancels: no file, no history row.
    void manualScrollingThenEscCancels()
    {
        QRect region;
        QPoint button;
        openSession({QStringLiteral("--rect"), QStringLiteral("200,150,800,560")}, &region, &button);
        if (QTest::currentTestFailed())
            return;
        Program &vorpix = *m_vorpix;
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("450")}));
        for (const int frame : {2, 3}) {
            QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"),
                             QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("5")}));
            QVERIFY(vorpix.waitFor("ScrollCapture stitched frame " + QByteArray::number(frame), test::scaledMs(10000)));
        }
        QVERIFY(QTest::qWaitFor([&] { return m_page->output().contains("offset 360"); }, test::scaledMs(5000)));

        QVERIFY(!escapeIsFree()); // the session holds it
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(vorpix.waitFor("cancel armed · frames = 3", test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(vorpix.waitFor("main · cancelled handler", test::scaledMs(10000)));
        QVERIFY(vorpix.waitFor("Toast · Vorpix · 滚动截图", test::scaledMs(5000))); // "已取消"
        QVERIFY(QDir(vorpix.screenshots()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
        QCOMPARE(test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")), 0);
        // The session's keys are let go: Esc belongs to the applications again.
        QTRY_VERIFY(escapeIsFree());
    }
};

QTEST_GUILESS_MAIN(TestScrollCaptureE2E)
#include "tst_scrollcapture_e2e.moc"
