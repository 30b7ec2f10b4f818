/*
 * Drives the local OCR engine client, and once OcrService, through one process-wide engine object,
 * mostly against a shell script that plays the engine. init() gives a test a fresh folder with
 * that script and points the engine at it; the test writes the script's answers there, submits
 * pictures, waits on Outcome records that the callbacks fill, then reads the script's "pids" and
 * "requests" files to see which processes started and what they were sent. Some tests swap in the
 * engine built for them, at VORPIX_OCR_ENGINE, and check what it reads from drawn text. cleanup()
 * has to stop the engine before its folder goes, as the object and its settings outlive a test.
 * The program also has a second role, started with --host-engine: a host process that one test
 * kills.
 */
#include "ocr/ocrservice.h"
#include "standinengine.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <unistd.h>
#include <optional>

using namespace vorpix;

namespace {

// One piece with fractional corners. The tests expect QRect(10, 5, 10, 10) for it: the corners are
// truncated first (10.9 to 10, 20.2 to 20, 15.7 to 15) and the size is their difference, 20 - 10
// by 15 - 5.
const QString kOk = QStringLiteral(
    R"({"code":100,"data":[{"text":"A","score":0.5,"box":[[10.9,5],[20.2,5],[20.2,15.7],[10.9,15.7]]}]})");

// What the callbacks of one request left behind. submit() hands its address to them, so it has to
// live until the request has ended or been aborted.
struct Outcome {
    bool done = false;
    QString text;
    QList<LocalOcrEngine::Box> boxes;
    QString error;
    std::function<void()> onError; // called as the error arrives, before the engine goes on
};

// A file that isn't there yet gives an empty list, so a test can poll for lines before the script
// has written its first. Skipping empty parts drops the piece after the last line end, which makes
// size() the number of lines echoed.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Reads the state letter from Linux's /proc. A zombie counts as dead: a killed process keeps its
// entry until its parent collects it. A process that is gone fails the open or gives an empty
// line, and both return false.
bool processAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or a ')', so the search is
    // for the last one. In "123 (sh) S 1" it is at index 7 and the state letter at 9.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

// Draws one line of text black on white and reports in `drawn` the rectangle its ink takes, in
// pixels of the image, for comparison with the box an engine finds.
QPixmap renderedText(const QString &text, const QString &family, QRect *drawn)
{
    QImage image(720, 140, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(family);
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The left end of the baseline, not a corner of the text. tightBoundingRect() measures from
    // the baseline origin too, so moving its result by this point gives image coordinates.
    const QPoint origin(30, 95);
    painter.drawText(origin, text);
    *drawn = QFontMetrics(font).tightBoundingRect(text).translated(origin);
    return QPixmap::fromImage(image);
}

// Two lines of a terminal (a monospaced font, dark on white), part of them selected as
// a terminal shows a selection: from `from` characters into the first line to `to`
// characters into the second, on the `selection` colour in the `selected` text colour.
QPixmap terminalSelection(const QStringList &lines, int from, int to, const QColor &selection, const QColor &selected)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    // Characters are drawn one to a cell of this width, so that backgrounds and glyphs line up.
    // The image holds 48 cells, enough for the 43 characters of the longer line used here, plus
    // margins of 8 pixels at the sides and 12 above and below.
    const int cell = metrics.horizontalAdvance(u'M'), lineHeight = metrics.height() + 4;
    QImage image(cell * 48 + 16, lineHeight * 2 + 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    for (int l = 0; l < lines.size(); ++l) {
        const int top = 12 + l * lineHeight;
        for (int c = 0; c < lines.at(l).size(); ++c) {
            const bool chosen = (l == 0 && c >= from) || (l == 1 && c < to);
            const QRect cellRect(8 + c * cell, top, cell, lineHeight);
            // The background goes down before the glyph, which it would otherwise cover.
            if (chosen)
                painter.fillRect(cellRect, selection);
            painter.setPen(chosen ? selected : QColor(Qt::black));
            painter.drawText(cellRect, Qt::AlignLeft | Qt::AlignVCenter, lines.at(l).mid(c, 1));
        }
        // The rectangle is as wide as the whole image though it starts further right; the painter
        // clips what passes the edge.
        if (l == 0) // a selection runs on to the end of the line
            painter.fillRect(QRect(8 + int(lines.at(l).size()) * cell, top, image.width(), lineHeight), selection);
    }
    return QPixmap::fromImage(image);
}

} // namespace

// QtTest runs init() and cleanup() around each test and each data row, so files and counts in the
// engine's folder start from nothing every time, while m_home and the engine object are shared by
// all of them.
class TestLocalOcrEngine : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home; // the program's data folder, where request pictures go
    // Optional so that init() can make a new folder and cleanup() can remove it. The script opens
    // its files by relative name, so the tests rely on the engine being started with this folder
    // as its working directory.
    std::optional<QTemporaryDir> m_dir;
    LocalOcrEngine &engine() { return LocalOcrEngine::instance(); }

    QString file(const QString &name) const { return m_dir->filePath(name); }
    // Replaces the whole content. The script reads "reply" anew for each request, so a test has to
    // write it before submitting. A failing QVERIFY marks the test failed but returns from this
    // helper alone.
    void put(const QString &name, const QString &content)
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
    }
    // Looks in the engine's folder, where no picture belongs at any time; the private folder that
    // pictures do go to is checked in imageGoesToAPrivateFolder().
    QStringList leftoverImages() const
    {
        return QDir(m_dir->path()).entryList({QStringLiteral("*.bmp")}, QDir::Files | QDir::Hidden);
    }
    // Sends a blank picture, as the script answers from its files and not from what it is shown. A
    // size of 0 by 0 makes a null pixmap, which refusals() uses.
    void submit(Outcome *outcome, QSize size = {40, 20})
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::white);
        engine().recognize(
            pixmap,
            [outcome](const QString &text, const QList<LocalOcrEngine::Box> &boxes) {
                outcome->done = true;
                outcome->text = text;
                outcome->boxes = boxes;
            },
            [outcome](const QString &error) {
                // Stored before the hook runs, so that ended() already holds inside it.
                outcome->error = error;
                if (outcome->onError)
                    outcome->onError();
            });
    }
    // Success goes by the flag and not by the text, since a picture without text is a success with
    // an empty string. An aborted request never gets here: neither callback is called.
    static bool ended(const Outcome &o) { return o.done || !o.error.isEmpty(); }

private slots:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        const QString exe = file(QStringLiteral("RapidOCR-json"));
        put(QStringLiteral("RapidOCR-json"), QString::fromLatin1(kStandIn));
        // put() creates a plain file; without the execute bit the script could not be started.
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        put(QStringLiteral("reply"), kOk);
        engine().setEnginePath(exe);
        // The limits live in the shared engine object, so those a timing test shortened are put
        // back here before the next test.
        engine().setStartTimeoutMs(LocalOcrEngine::kDefaultStartTimeoutMs);
        engine().setRequestTimeoutMs(0);
    }
    void cleanup()
    {
        // The order matters: the running engine works in the folder, so it is stopped first, then
        // the path into the folder is dropped, and the folder is removed last. This runs after a
        // failed test as well.
        engine().shutdown();
        engine().setEnginePath({});
        m_dir.reset();
    }

    void readsRenderedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::newRow("latin") << QStringLiteral("HELLO 123") << QStringLiteral("DejaVu Sans");
        QTest::newRow("chinese") << QStringLiteral("你好世界测试") << QStringLiteral("Noto Sans CJK SC");
    }
    void readsRenderedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        // Replaces the script that init() set; from here the answer comes from reading the
        // picture.
        engine().setEnginePath(QStringLiteral(VORPIX_OCR_ENGINE));
        QRect drawn;
        const QPixmap image = renderedText(text, family, &drawn);
        Outcome outcome;
        engine().recognize(
            image,
            [&](const QString &t, const QList<LocalOcrEngine::Box> &boxes) {
                outcome.done = true;
                outcome.text = t;
                outcome.boxes = boxes;
            },
            [&](const QString &error) { outcome.error = error; });
        // The wait has to cover the start of a new engine process as well as the reading, because
        // cleanup() shut down the one before.
        QTRY_VERIFY_WITH_TIMEOUT(ended(outcome), test::scaledMs(60000));
        QVERIFY2(outcome.done, qPrintable(outcome.error));
        QCOMPARE(outcome.text, text);
        QCOMPARE(outcome.boxes.size(), 1);
        const LocalOcrEngine::Box box = outcome.boxes.first();
        QCOMPARE(box.text, text);
        QVERIFY2(box.score > 0.5, qPrintable(QString::number(box.score)));
        // The box surrounds the drawn text, within a few pixels.
        QVERIFY2(box.rect.adjusted(-4, -4, 4, 4).contains(drawn.adjusted(2, 2, -2, -2)),
                 qPrintable(QStringLiteral("box %1,%2 %3x%4")
                                .arg(box.rect.x()).arg(box.rect.y()).arg(box.rect.width()).arg(box.rect.height())));
        // The check above keeps the box from being too small, this one from being too large: each
        // side may lie up to 6 pixels inside or outside the ink. A box around the whole picture
        // would pass the first check alone.
        QVERIFY(drawn.adjusted(-6, -6, 6, 6).contains(box.rect));
    }

    // A terminal's selection over the end of one line and the start of the next, in the
    // colours terminals show it: both lines are read whole and in their order, the
    // selected words as well as the others.
    void readsSelectedTerminalText_data()
    {
        QTest::addColumn<QColor>("selection");
        QTest::addColumn<QColor>("selected");
        QTest::newRow("nothing selected") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("light blue selection") << QColor(0xb5, 0xd5, 0xff) << QColor(Qt::black);
        QTest::newRow("reversed (black on white turned over)") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("white on blue") << QColor(0x34, 0x65, 0xa4) << QColor(Qt::white);
        QTest::newRow("white on dark grey") << QColor(0x44, 0x44, 0x44) << QColor(Qt::white);
    }
    void readsSelectedTerminalText()
    {
        QFETCH(QColor, selection);
        QFETCH(QColor, selected);
        engine().setEnginePath(QStringLiteral(VORPIX_OCR_ENGINE));
        // The call below selects from column 22 of the first line to before column 15 of the
        // second, which cuts words in two: "ju|mps" and "wit|h". A change of colours inside a word
        // must not split or lose it.
        const QStringList lines{QStringLiteral("The quick brown fox jumps over the lazy dog"),
                                QStringLiteral("Pack my box with five dozen liquor jugs")};
        Outcome outcome;
        engine().recognize(
            terminalSelection(lines, 22, 15, selection, selected),
            [&](const QString &t, const QList<LocalOcrEngine::Box> &boxes) {
                outcome.done = true;
                outcome.text = t;
                outcome.boxes = boxes;
            },
            [&](const QString &error) { outcome.error = error; });
        QTRY_VERIFY_WITH_TIMEOUT(ended(outcome), test::scaledMs(60000));
        QVERIFY2(outcome.done, qPrintable(outcome.error));
        // Comparing the joined text checks the order of the lines and that neither was broken into
        // several pieces.
        QCOMPARE(outcome.text, lines.join(u'\n'));
    }

    void serviceHalvesBoxesAtDpr2()
    {
        engine().setEnginePath(QStringLiteral(VORPIX_OCR_ENGINE));
        QRect drawn;
        QPixmap image = renderedText(QStringLiteral("HELLO 123"), QStringLiteral("DejaVu Sans"), &drawn);
        // Set after drawing, so the pixels stay as they are and `drawn` still counts device
        // pixels; what changes is that two of them now make one logical unit.
        image.setDevicePixelRatio(2);
        QList<OcrService::TextBox> boxes;
        QString error;
        bool done = false;
        OcrService::instance().recognizeWithBoxes(
            image, [&](const QList<OcrService::TextBox> &b) { boxes = b, done = true; },
            [&](const QString &e) { error = e; });
        QTRY_VERIFY_WITH_TIMEOUT(done || !error.isEmpty(), test::scaledMs(60000));
        QVERIFY2(done, qPrintable(error));
        QCOMPARE(boxes.size(), 1);
        // The service has to answer in logical units. Ink that starts near x = 30 must be reported
        // near 15; a left edge still at 30 lies beyond the few pixels allowed and fails.
        const QRect logical(drawn.topLeft() / 2, drawn.size() / 2);
        QVERIFY(boxes.first().rect.adjusted(-3, -3, 3, 3).contains(logical.adjusted(1, 1, -1, -1)));
    }

    // `done` tells success from failure, `text` is the pieces joined by line ends, and `rect` is
    // the first box's, compared just for rows that have text.
    void repliesAreRead_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("error");
        QTest::newRow("text, polygon truncated") << kOk << true << "A" << QRect(10, 5, 10, 10) << QString();
        // Corners on one line enclose no area, so "A" keeps its text with a null rectangle. The
        // empty text and the bare 7 are skipped without ending the list, and "B" counts though it
        // has no box.
        QTest::newRow("two lines, flat polygon null")
            << R"({"code":100,"data":[{"text":"A","box":[[1,1],[9,1]]},{"text":""},7,{"text":"B"}]})" << true
            << "A\nB" << QRect() << QString();
        // Code 101 is a success without text, whatever its data says.
        QTest::newRow("no text") << R"({"code":101,"data":"nothing"})" << true << "" << QRect() << QString();
        QTest::newRow("only empty texts") << R"({"code":100,"data":[{"text":""},{}]})" << true << "" << QRect()
                                          << QString();
        // None of the first four lines is an answer: a negative code, text that isn't JSON, an
        // array, and an object without a code. The request stays open until the 101 arrives.
        QTest::newRow("ignored lines first")
            << "{\"code\":-1}\nplain text\n[1,2]\n{\"data\":\"x\"}\n{\"code\":101}" << true << "" << QRect()
            << QString();
        QTest::newRow("failure message") << R"({"code":203,"data":"bad image"})" << false << "" << QRect()
                                         << "bad image";
        QTest::newRow("failure without message") << R"({"code":7})" << false << "" << QRect()
                                                 << "本地 OCR 失败 code=7";
        QTest::newRow("failure with a blank message") << R"({"code":1,"data":" "})" << false << "" << QRect()
                                                      << "本地 OCR 失败 code=1";
        // A code of 1.5 is read as 0, and a number in "data" is no message, so the general message
        // is used with code=0.
        QTest::newRow("code not whole") << R"({"code":1.5,"data":2})" << false << "" << QRect()
                                        << "本地 OCR 失败 code=0";
        // What an engine writes is kept on one line a piece, without turns of direction,
        // and within the bound of a piece.
        QTest::newRow("a piece's line breaks and turns of direction")
            << R"({"code":100,"data":[{"text":"A\nB\u202EC\r\u2028D","box":[[10.9,5],[20.2,5],[20.2,15.7],[10.9,15.7]]}]})"
            << true << "A BC  D" << QRect(10, 5, 10, 10) << QString();
        // The bound includes the ellipsis: kMaxBoxChars + 10 letters come back as kMaxBoxChars - 1
        // letters and one U+2026, kMaxBoxChars characters in all.
        QTest::newRow("a piece past its bound")
            << QStringLiteral(R"({"code":100,"data":[{"text":"%1","box":[[10.9,5],[20.2,5],[20.2,15.7],[10.9,15.7]]}]})")
                   .arg(QString(LocalOcrEngine::kMaxBoxChars + 10, u'w'))
            << true << QString(LocalOcrEngine::kMaxBoxChars - 1, u'w') + QChar(0x2026) << QRect(10, 5, 10, 10)
            << QString();
        // A failure message gets the same treatment as a piece: the line end becomes a space and
        // the U+202E is dropped.
        QTest::newRow("a failure message over lines")
            << R"({"code":203,"data":"bad\nimage\u202E"})" << false << "" << QRect() << "bad image";
    }
    void repliesAreRead()
    {
        QFETCH(QString, reply);
        QFETCH(bool, done);
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QFETCH(QString, error);
        put(QStringLiteral("reply"), reply);
        Outcome outcome;
        submit(&outcome);
        // Holds straight after submit(): the answer comes later through the event loop, not from
        // within recognize().
        QVERIFY(engine().isBusy());
        QTRY_VERIFY(ended(outcome));
        QCOMPARE(outcome.done, done);
        QCOMPARE(outcome.error, error);
        QCOMPARE(outcome.text, text);
        // The guard is needed because first() must not be called on an empty list, which is what
        // answers without text leave.
        if (!text.isEmpty())
            QCOMPARE(outcome.boxes.first().rect, rect);
        QCOMPARE(outcome.boxes.isEmpty(), text.isEmpty());
        // The image goes by its absolute path in the program's private folder.
        const QStringList requests = fileLines(file(QStringLiteral("requests")));
        // One request even where the script answered with several lines, so ignored lines don't
        // cause it to be sent again.
        QCOMPARE(requests.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\{"image_path":"/.+/ocr-requests/vorpix_ocr_\d+_\d+\.bmp"\}$)"))
                     .match(requests.first())
                     .hasMatch(),
                 qPrintable(requests.first()));
        QCOMPARE(leftoverImages(), QStringList());
        QVERIFY(!engine().isBusy());
    }

    // An engine that writes megabytes without ending its answer is stopped at the
    // bound of an answer: the request fails saying so, and the next one goes to a new
    // engine.
    void endlessAnswerIsCut()
    {
        // The script reads "reply" before it moves "reply.next" over it, so the first request gets
        // the flood. The move stays on disk, so the engine started after it finds kOk.
        put(QStringLiteral("reply"), QStringLiteral("FLOOD"));
        put(QStringLiteral("reply.next"), kOk);
        Outcome first, second;
        submit(&first);
        submit(&second);
        QTRY_VERIFY_WITH_TIMEOUT(ended(second), test::scaledMs(30000));
        QVERIFY2(first.error.contains(QStringLiteral("超出上限")), qPrintable(first.error));
        QVERIFY(second.done);
        QCOMPARE(second.text, QStringLiteral("A"));
        // One line for each process started: the cut engine and a single successor.
        QCOMPARE(fileLines(file(QStringLiteral("pids"))).size(), 2);
    }

    // Answers of more pieces or characters than any screen holds keep the first ones.
    void manyPiecesAreBounded()
    {
        QString data;
        for (int i = 0; i < LocalOcrEngine::kMaxBoxes + 50; ++i)
            data += QStringLiteral(R"({"text":"w%1"},)").arg(i);
        // Drops the comma after the last object, which JSON doesn't allow.
        data.chop(1);
        put(QStringLiteral("reply"), QStringLiteral(R"({"code":100,"data":[%1]})").arg(data));
        Outcome outcome;
        submit(&outcome);
        QTRY_VERIFY(ended(outcome));
        QCOMPARE(outcome.boxes.size(), LocalOcrEngine::kMaxBoxes);
        // Pieces are numbered from 0, so a last one named kMaxBoxes - 1 shows that the surplus was
        // cut from the end.
        QCOMPARE(outcome.boxes.constLast().text, QStringLiteral("w%1").arg(LocalOcrEngine::kMaxBoxes - 1));
    }

    // One engine serves requests in order; the second image waits until the first is answered.
    void requestsQueueBehindOne()
    {
        Outcome first, second;
        submit(&first);
        submit(&second);
        // The count includes the request the engine is working on, not just those behind it.
        QCOMPARE(engine().pendingCount(), 2);
        QTRY_VERIFY(ended(second));
        QVERIFY(first.done && second.done);
        QCOMPARE(fileLines(file(QStringLiteral("requests"))).size(), 2);
        // A single pid line for two requests: the same process answered both.
        QCOMPARE(fileLines(file(QStringLiteral("pids"))).size(), 1);
        QVERIFY(engine().enginePid() > 0); // resident while idle
    }

    // The request in the engine fails; the waiting ones go to a new engine.
    void failedRequestRestartsForWaitingOnes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("time-out") << "HANG" << "本地 OCR 超时";
        QTest::newRow("engine dies") << "DIE" << "本地 OCR 引擎已退出";
    }
    void failedRequestRestartsForWaitingOnes()
    {
        QFETCH(QString, reply);
        QFETCH(QString, error);
        put(QStringLiteral("reply"), reply);
        put(QStringLiteral("reply.next"), kOk);
        // Only the first request gets the short limit: the waiting ones are sent to the
        // new engine after its failure and must not time out on a slow machine.
        engine().setRequestTimeoutMs(300);
        Outcome first, second, third;
        // The hook runs inside the error callback, so the limit is lifted before the engine goes
        // on to the second request.
        first.onError = [this] { engine().setRequestTimeoutMs(0); };
        submit(&first);
        submit(&second);
        submit(&third);
        QTRY_VERIFY(ended(third));
        QCOMPARE(first.error, error);
        QVERIFY(second.done);
        QVERIFY(third.done);
        // Two processes for three requests: the second and third share the new engine, and just
        // the failed request cost a restart.
        QCOMPARE(fileLines(file(QStringLiteral("pids"))).size(), 2);
        QCOMPARE(leftoverImages(), QStringList());
    }

    // With nothing waiting, a time-out ends the engine and starts no other: the pid reads 0 and
    // "pids" keeps its one line. In the test above it is the waiting requests that bring a second
    // process.
    void idleEngineIsNotRestartedAfterTimeout()
    {
        put(QStringLiteral("reply"), QStringLiteral("HANG"));
        engine().setRequestTimeoutMs(200);
        Outcome only;
        submit(&only);
        QTRY_COMPARE(only.error, QStringLiteral("本地 OCR 超时"));
        QCOMPARE(engine().enginePid(), 0);
        QCOMPARE(fileLines(file(QStringLiteral("pids"))).size(), 1);
    }

    // An engine that never gets ready is started a bounded number of times, then the
    // waiting requests fail; the next request tries again.
    void startsAreBounded_data()
    {
        QTest::addColumn<QString>("startmode");
        QTest::newRow("never ready") << "never";
        QTest::newRow("crashes at start") << "crash";
    }
    void startsAreBounded()
    {
        QFETCH(QString, startmode);
        put(QStringLiteral("startmode"), startmode);
        // Keeps the "never ready" row short, as each of its starts has to run out this limit
        // before the next one.
        engine().setStartTimeoutMs(200);
        Outcome first, second;
        submit(&first);
        submit(&second);
        QTRY_VERIFY(ended(second));
        QCOMPARE(first.error, QStringLiteral("本地 OCR 引擎无法启动"));
        QCOMPARE(second.error, QStringLiteral("本地 OCR 引擎无法启动"));
        // The script notes its pid before it looks at "startmode", so failed starts are counted
        // too. The bound covers the series and not each request: both requests fail on the same
        // kMaxFailedStarts starts.
        QCOMPARE(fileLines(file(QStringLiteral("pids"))).size(), LocalOcrEngine::kMaxFailedStarts);
        QCOMPARE(engine().enginePid(), 0);
        QCOMPARE(leftoverImages(), QStringList());

        // Lets the script start normally again. The start limit goes back up as well, or a slow
        // machine could miss the 200 ms. The failures so far must not keep a later request from a
        // new start.
        QFile::remove(file(QStringLiteral("startmode")));
        engine().setStartTimeoutMs(LocalOcrEngine::kDefaultStartTimeoutMs);
        Outcome later;
        submit(&later);
        QTRY_VERIFY(later.done);
    }

    void abortCallsNothingAndLeavesNoImage()
    {
        put(QStringLiteral("reply"), QStringLiteral("HANG"));
        Outcome first, second;
        submit(&first);
        submit(&second);
        // Waits until the first request is in the engine, so that abort() meets one request being
        // worked on and one still waiting.
        QTRY_COMPARE(fileLines(file(QStringLiteral("requests"))).size(), 1);
        // Taken before abort(), after which enginePid() gives 0 and the process could no longer be
        // followed.
        const qint64 pid = engine().enginePid();
        QVERIFY(pid > 0);
        engine().abort();
        QCOMPARE(engine().pendingCount(), 0);
        QCOMPARE(engine().enginePid(), 0);
        QCOMPARE(leftoverImages(), QStringList());
        // The engine object forgets the process at once, as checked above, but the process itself
        // may take a moment to end, so this is polled.
        QTRY_VERIFY(!processAlive(pid));
        QVERIFY(!ended(first) && !ended(second));
    }

    // The picture of the screen never goes into the engine's folder (others may read
    // it there): it goes to a folder of this user (0700) in the program's data folder,
    // readable by this user only (0600), and is removed after use; pictures a run that
    // was killed left there go the next time.
    void imageGoesToAPrivateFolder()
    {
        const QString folder = m_home.dataDir() + QStringLiteral("/ocr-requests");
        QVERIFY(QDir().mkpath(folder));
        // The number after "vorpix_ocr_" is the pid of the run that wrote the picture. This one is
        // far above the largest pid Linux gives out (4194304), so its run can't be alive.
        const QString stale = folder + QStringLiteral("/vorpix_ocr_999999999_3.bmp"); // no such process
        QVERIFY(test::writeFile(stale, "a screen of a killed run"));
        const QString mine = folder + QStringLiteral("/vorpix_ocr_%1_1.bmp").arg(QCoreApplication::applicationPid());
        const QString other = folder + QStringLiteral("/notes.bmp");
        QVERIFY(test::writeFile(mine, "this run's") && test::writeFile(other, "not ours"));
        // One of three: the picture of this running process and the file with another kind of name
        // have to stay.
        QCOMPARE(LocalOcrEngine::removeLeftoverRequests(), 1);
        QVERIFY(!QFile::exists(stale));
        // remove() returns false for a missing file, so this also proves both were kept. It
        // empties the folder for the last check of this test.
        QVERIFY(QFile::remove(mine) && QFile::remove(other));
        // Without an answer the request stays open, so its picture still exists while its rights
        // are examined.
        put(QStringLiteral("reply"), QStringLiteral("HANG"));
        Outcome outcome;
        submit(&outcome);
        QTRY_COMPARE(fileLines(file(QStringLiteral("requests"))).size(), 1);
        const QString line = fileLines(file(QStringLiteral("requests"))).first();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"re(^\{"image_path":"(/.+)"\}$)re")).match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QFileInfo picture(match.captured(1));
        QCOMPARE(picture.absolutePath(), folder);
        // Qt's User flags repeat what the current user may do. They are masked out, leaving owner,
        // group and others to compare with 0600.
        QCOMPARE(picture.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // If this test runs alone, mkpath() above made the folder with default rights, so 0700
        // also shows that the rights of a folder already there are narrowed.
        QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(leftoverImages(), QStringList()); // nothing in the engine's folder
        engine().abort();
        // m_home is shared by the tests, so a picture an earlier one left under this process's pid
        // would show up here too.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Both errors are compared without waiting, as they arrive before recognize() returns. The
    // empty picture is refused even though the engine set by init() is usable.
    void refusals()
    {
        Outcome empty;
        submit(&empty, {0, 0});
        QCOMPARE(empty.error, QStringLiteral("空图像"));
        engine().setEnginePath(file(QStringLiteral("missing")));
        Outcome missing;
        submit(&missing);
        QCOMPARE(missing.error, QStringLiteral("本地 OCR 引擎不可用"));
        QVERIFY(!engine().isAvailable());
    }

    void lookupSearchesTheOcrFolderFirst()
    {
        // An empty path makes the engine search beside the program instead of using a set file.
        engine().setEnginePath({});
        const QString programDir = QCoreApplication::applicationDirPath();
        // A precondition: an "ocr" folder already beside the test program would decide the search.
        QVERIFY(!QFile::exists(programDir + QStringLiteral("/ocr")));
        QCOMPARE(engine().findEngine(), QString());
        QVERIFY(!engine().isAvailable());
        QVERIFY(QDir(programDir).mkpath(QStringLiteral("ocr")));
        // Also runs when a check below returns early; a folder left behind would fail the
        // precondition above on the next run.
        const auto cleanupOcr = qScopeGuard([&] { QDir(programDir + QStringLiteral("/ocr")).removeRecursively(); });
        const auto makeExe = [](const QString &path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
        };
        // The engines are added from the lowest rank up, so each new one has to win over those
        // already there: PaddleOCR-json, then RapidOCR-json, then vorpix-ocr.
        makeExe(programDir + QStringLiteral("/ocr/PaddleOCR-json"));
        QVERIFY(!engine().isAvailable()); // not noticed before refresh
        engine().refresh();
        QVERIFY(engine().isAvailable());
        QCOMPARE(engine().findEngine(), programDir + QStringLiteral("/ocr/PaddleOCR-json"));
        makeExe(programDir + QStringLiteral("/ocr/RapidOCR-json"));
        // No refresh() is needed here: findEngine() looks at the disk on each call, while
        // isAvailable() keeps its last finding until refresh().
        QCOMPARE(engine().findEngine(), programDir + QStringLiteral("/ocr/RapidOCR-json"));
        makeExe(programDir + QStringLiteral("/ocr/vorpix-ocr"));
        QCOMPARE(engine().findEngine(), programDir + QStringLiteral("/ocr/vorpix-ocr"));
    }

    // The values fit 20 s plus 8 s for each whole million pixels, up to 120 s. 999,000 pixels add
    // nothing, 1,000,000 add one step, and 3840 x 2160 = 8,294,400 count as 8, so 20 + 64 = 84 s.
    // 16 million would give 148 s and are held at 120.
    void requestTimeoutGrowsWithArea()
    {
        QCOMPARE(LocalOcrEngine::requestTimeoutMs({1000, 999}), 20000);
        QCOMPARE(LocalOcrEngine::requestTimeoutMs({1000, 1000}), 28000);
        QCOMPARE(LocalOcrEngine::requestTimeoutMs({3840, 2160}), 84000);
        QCOMPARE(LocalOcrEngine::requestTimeoutMs({4000, 4000}), 120000);
    }

    // A program that ends, even by SIGKILL, takes its engine with it.
    void engineDiesWithTheProgram()
    {
        put(QStringLiteral("reply"), QStringLiteral("HANG"));
        // A second process of this same test program, which main() turns into the host of an
        // engine. It is a separate one because it has to be killed.
        QProcess host;
        host.setProcessChannelMode(QProcess::ForwardedChannels);
        host.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--host-engine"), file(QStringLiteral("RapidOCR-json"))});
        QVERIFY(host.waitForStarted(test::scaledMs(30000)));
        // Once the request is noted, the engine is running and its pid is in "pids", since the
        // script writes that first.
        QTRY_COMPARE_WITH_TIMEOUT(fileLines(file(QStringLiteral("requests"))).size(), 1, test::scaledMs(15000));
        const qint64 pid = fileLines(file(QStringLiteral("pids"))).first().toLongLong();
        // Without this the last check would also pass for an engine that had ended by itself.
        QVERIFY(processAlive(pid));
        ::kill(pid_t(host.processId()), SIGKILL);
        QVERIFY(host.waitForFinished(test::scaledMs(30000)));
        // SIGKILL gives the host no chance to clean up, so the engine has to end without its help;
        // that may take a moment after the host is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), test::scaledMs(5000));
    }
};

// Written out instead of QTEST_MAIN because the arguments have to be looked at before QtTest gets
// them. The application object comes first in both roles, as pixmaps and fonts need it.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--host-engine") {
        // The program whose death the engine must not outlive.
        LocalOcrEngine::instance().setEnginePath(QString::fromLocal8Bit(argv[2]));
        // The request is there just to get an engine started and working. Its callbacks are empty
        // because nobody waits for an answer, and the event loop then runs until the process is
        // killed.
        QPixmap pixmap(40, 20);
        pixmap.fill(Qt::white);
        LocalOcrEngine::instance().recognize(pixmap, {}, {});
        return app.exec();
    }
    TestLocalOcrEngine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_localocrengine.moc"
