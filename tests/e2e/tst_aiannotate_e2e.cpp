// AI in the real program against a scripted AI service, driven from outside. The
// tray's AI-annotation row, a drag over another program's "Cancel" and "Save" and a
// typed intent: the program's own text recogniser finds both words, the service gets
// their list and answers with the index of "Save", and an editor opens with one mark,
// whose copied image another program finds with the mark's colour around "Save". A
// pin's "explain" entry streams the service's answer into its bubble; an answer past
// what the program takes of one is cut there, saying so, with the program answering a
// screen reader all along.
#include "a11yclient.h"
#include "ai/aichatsession.h"
#include "aie2e.h"
#include "e2edesktop.h"
#include "e2eprogram.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"
#include "testsupport.h"

#include "../ai/chatscript.h"

#include <QRegularExpression>
#include <QTest>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

// The chat-completions prompt of a request (the text beside the image).
QString promptOf(const LoopbackAiServer::Request &r)
{
    const QJsonArray messages = QJsonDocument::fromJson(r.body).object().value("messages").toArray();
    for (const QJsonValue &part : messages.last().toObject().value("content").toArray()) {
        if (part.toObject().value("type").toString() == QLatin1String("text"))
            return part.toObject().value("text").toString();
    }
    return messages.last().toObject().value("content").toString();
}

// The windows of the program shown now.
QList<quint64> programWindows(qint64 pid)
{
    QList<quint64> out;
    for (const quint64 w : platform::windows().topLevelWindows()) {
        const auto props = platform::windows().properties(w);
        if (props && props->mapped && props->pid == quint32(pid))
            out << w;
    }
    return out;
}

// The program's window of this size, once it shows.
quint64 windowOfSize(qint64 pid, QSize size, int ms = test::scaledMs(15000))
{
    quint64 found = 0;
    (void)QTest::qWaitFor(
        [&] {
            for (const quint64 w : programWindows(pid)) {
                const auto props = platform::windows().properties(w);
                if (props && props->frameRect.size() == size)
                    found = w;
            }
            return found != 0;
        },
        ms);
    return found;
}

// The peer window with the two buttons; their rectangles on the screen.
struct SavePeer {
    QProcess process;
    QHash<QString, QRect> buttons;
    SavePeer()
    {
        process.setProgram(QStringLiteral(VORPIX_BINARY_DIR "/tests/desktop/vorpix-a11y-peer"));
        process.setArguments({QStringLiteral("--save-cancel")});
        process.start();
    }
    ~SavePeer()
    {
        process.kill();
        process.waitForFinished(test::scaledMs(5000));
    }
    bool waitReady()
    {
        QByteArray out;
        const bool ready = QTest::qWaitFor(
            [&] {
                out += process.readAllStandardOutput();
                return out.contains("ready\n");
            },
            test::scaledMs(20000));
        static const QRegularExpression line(QStringLiteral("button (\\w+) at (\\d+),(\\d+),(\\d+),(\\d+)"));
        for (auto it = line.globalMatch(QString::fromUtf8(out)); it.hasNext();) {
            const auto m = it.next();
            buttons.insert(m.captured(1), QRect(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                                                m.captured(5).toInt()));
        }
        return ready && buttons.size() == 2;
    }
};

// Pixels of the action mark's colour inside a rectangle of an image.
int markPixels(const QImage &image, const QRect &area)
{
    const QColor mark(0x00, 0x78, 0xD4);
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += qAbs(c.red() - mark.red()) < 40 && qAbs(c.green() - mark.green()) < 40 && qAbs(c.blue() - mark.blue()) < 40
                     ? 1
                     : 0;
        }
    }
    return n;
}

// The screen position of a capture of the peer, from the buttons' dark frames in it.
QPoint captureOrigin(const QImage &image, const QHash<QString, QRect> &buttons)
{
    int left = image.width(), top = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 60) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    }
    const QRect cancel = buttons.value(QStringLiteral("Cancel"));
    const QRect save = buttons.value(QStringLiteral("Save"));
    return QPoint(cancel.left() - left, std::min(cancel.top(), save.top()) - top);
}

} // namespace

class TestAiAnnotateE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void annotationMarksSaveInTheEditor()
    {
        LoopbackAiServer server;
        int saveIndex = -1;
        server.responder = [&saveIndex](const LoopbackAiServer::Request &r) {
            // The model's part: find "Save" in the OCR list it was given.
            static const QRegularExpression line(QStringLiteral("^  (\\d+) \\| Save$"), QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = line.match(promptOf(r));
            saveIndex = m.hasMatch() ? m.captured(1).toInt() : -2;
            const QString marks = saveIndex >= 0
                ? QStringLiteral("```json\n[{\"label\":\"保存\",\"type\":\"action\",\"shape\":\"box\",\"ocr_idx\":%1}]\n```")
                      .arg(saveIndex)
                : QStringLiteral("[]");
            return LoopbackAiServer::sse(chatscript::round(chatscript::Chat, marks));
        };
        SavePeer peer;
        QVERIFY(peer.waitReady());
        // Another program that reads the clipboard, out of the way.
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("1500,850,200,120"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#808080")});
        QVERIFY(probe.waitReady());

        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), test::loopbackAiConfig(server)));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();

        // The tray menu's AI-annotation row: eighth from the end (below it the mouse
        // gestures, the theme, settings, about, hotkeys, updates and quit).
        QVERIFY(test::openTrayMenu(pid));
        QVERIFY(xdotool(QStringList{QStringLiteral("key")} + QStringList(8, QStringLiteral("Up"))
                        + QStringList{QStringLiteral("Return")}));
        QVERIFY2(test::waitOutServing(vorpix, "Region capture · spawning", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        const QRect region(QPoint(305, 205), QPoint(895, 395));
        QVERIFY(test::dragWithXdotool(region.topLeft(), region.bottomRight()));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

        // The intent dialog: typed into, confirmed.
        QVERIFY2(test::waitOutServing(vorpix, "AI annotation · asking for the intent", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(QTest::qWaitFor(
            [&] {
                QByteArray active;
                return xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")}, &active)
                    && active.trimmed().toLongLong() == pid && !test::keyboardHeldElsewhere();
            },
            test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                         QStringLiteral("the save button")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

        // The service got the recognised words and pointed at "Save".
        QVERIFY2(test::waitOutServing(vorpix, "AI annotation · editor · marks = 1", test::scaledMs(90000)), vorpix.out.right(3000).constData());
        QCOMPARE(server.requests.size(), 1);
        const QString prompt = promptOf(server.requests.first());
        QVERIFY2(prompt.contains(QStringLiteral("OCR text boxes (index | text):")), qPrintable(prompt));
        QVERIFY2(prompt.contains(QStringLiteral("| Cancel\n")), qPrintable(prompt));
        QVERIFY(saveIndex >= 0);
        QVERIFY(prompt.contains(QStringLiteral("USER INTENT (prioritize this over generic salience):\n  the save button")));
        QVERIFY(server.requests.first().body.contains("data:image/png;base64,"));

        // The editor holds the mark: its copy, read by another program, shows the mark's
        // colour around "Save" and nowhere near "Cancel".
        QVERIFY(QTest::qWaitFor(
            [&] {
                QByteArray name;
                return xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")}, &name)
                    && name.trimmed().toLongLong() == pid;
            },
            test::scaledMs(10000)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")}));
        QImage copied;
        QVERIFY2(QTest::qWaitFor(
            [&] {
                probe.clearLines();
                probe.send("clipboard png");
                if (!probe.waitForLine(QStringLiteral("clipboard png ")))
                    return false;
                const QString line = probe.linesStartingWith(QStringLiteral("clipboard png ")).value(0);
                copied = QImage::fromData(QByteArray::fromBase64(line.mid(14).toLatin1()));
                return qAbs(copied.width() - region.width()) < 20 && markPixels(copied, copied.rect()) > 0;
            },
            test::scaledMs(15000)), qPrintable(QStringLiteral("%1x%2 %3 · %4").arg(copied.width()).arg(copied.height())
                                  .arg(markPixels(copied, copied.rect())).arg(QString::fromUtf8(vorpix.out.mid(vorpix.out.indexOf("Region capture"), 3000)))));
        // Where the capture lies on the screen (the overlay may have fitted the drag to
        // the window): the buttons' dark frames are its darkest, leftmost and topmost.
        const QPoint origin = captureOrigin(copied, peer.buttons);
        const QRect save = peer.buttons.value(QStringLiteral("Save")).translated(-origin).adjusted(-12, -30, 12, 12);
        const QRect cancel = peer.buttons.value(QStringLiteral("Cancel")).translated(-origin).adjusted(-12, -30, 12, 12);
        QVERIFY2(markPixels(copied, save) > 40, qPrintable(QString::number(markPixels(copied, save))));
        QCOMPARE(markPixels(copied, cancel), 0);
    }

    void pinExplainStreamsIntoTheBubble()
    {
        // The second answer: lines of 1,023 characters without a space, 64 lines past
        // what the program takes of one answer, in pieces as a stream comes.
        const QString line = QString(QString(1023, u'x') + u'\n');
        const qsizetype bound = AiChatSession::kMaxTurnTextChars;
        const QString huge = line.repeated(bound / line.size() + 64);
        const QByteArray hugeStream = chatscript::chatInPieces(huge, 65536);
        LoopbackAiServer server;
        server.responder = [&](const LoopbackAiServer::Request &) {
            if (server.requests.size() > 1)
                return LoopbackAiServer::sse(hugeStream, 256 * 1024);
            LoopbackAiServer::Answer a = LoopbackAiServer::sse(
                chatscript::round(chatscript::Chat, QStringLiteral("这是一块纯蓝色的区域，没有文字。")), 60);
            a.gapMs = 30;
            return a;
        };
        test::A11yClient a11y;
        QVERIFY(a11y.start());
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#2060c0")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), test::loopbackAiConfig(server)));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();

        // A region of the probe, pinned where it was taken.
        QCOMPARE(vorpix.run({}), 0);
        QVERIFY(vorpix.waitForOverlays(1, QSize(1920, 1080)));
        QVERIFY(test::dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(test::waitOutServing(vorpix, "Post-capture · clipboard", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F7")}));
        QVERIFY2(test::waitOutServing(vorpix, "Pin created at (350,250)", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(windowOfSize(pid, QSize(201, 101)));

        // Its menu: 问 AI → 解释.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("450"), QStringLiteral("300")}));
        const QStringList before = test::visibleWindows(pid);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QVERIFY(test::waitForMenu(pid, before));
        // Copy, save, print, zoom, transform, border, opacity, on top, click-through, the
        // two text rows, then 问 AI; its first entry is 解释.
        QVERIFY(xdotool(QStringList{QStringLiteral("key")} + QStringList(12, QStringLiteral("Down"))
                        + QStringList{QStringLiteral("Right")}));
        QVERIFY(QTest::qWaitFor([&] { return test::visibleWindows(pid).size() > before.size() + 1; }, test::scaledMs(5000)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

        // The bubble beside the pin shows the answer, as the accessibility bus reads it.
        const quint64 bubble = windowOfSize(pid, QSize(300, 420));
        QVERIFY(bubble);
        QString shown;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         shown = test::shownIn(bubble);
                         return shown.contains(QStringLiteral("这是一块纯蓝色的区域，没有文字。"));
                     },
                     test::scaledMs(20000)),
                 qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("[explain]")));
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(promptOf(server.requests.first()),
                 QStringLiteral("详细解释这张图里的内容。如果是代码,逐行说明;如果是报错,定位原因;如果是 UI,描述结构和交互。"));
        QVERIFY(server.requests.first().body.contains("data:image/png;base64,"));

        // 翻译, answered with more than the program takes: the bubble shows what it took
        // and says where it stopped, and answers the screen reader meanwhile (a frozen
        // one answers nothing).
        const test::A11yQuery translate{QStringLiteral("翻译"), QStringLiteral("push button")};
        const auto translateEnabled = [&] { return a11y.find(pid, translate, 1).value(0).has("enabled"); };
        QVERIFY(QTest::qWaitFor(translateEnabled, test::scaledMs(20000))); // the first answer has ended
        QVERIFY(a11y.press(pid, translate));
        QVERIFY(QTest::qWaitFor([&] { return server.requests.size() == 2; }, test::scaledMs(20000)));
        const QString note = QStringLiteral("说明：回答超过了 Vorpix 单次接收的上限（%1 字），后面的内容 Vorpix 没有接收。").arg(bound);
        test::A11yNode answer;
        const bool cut = QTest::qWaitFor(
            [&] {
                answer = a11y.find(pid, test::A11yQuery{QStringLiteral("回答")}, 1).value(0);
                return !answer.isNull() && answer.text.endsWith(note);
            },
            test::scaledMs(120000));
        QVERIFY2(cut, qPrintable(answer.text.right(200) + a11y.lastError()));
        QCOMPARE(QString(answer.text).remove(u'\n'),
                 QString(QStringLiteral("[translate]") + huge.left(bound) + note).remove(u'\n'));
        QVERIFY(QTest::qWaitFor(translateEnabled, test::scaledMs(20000)));
    }
};

QTEST_MAIN(TestAiAnnotateE2E)
#include "tst_aiannotate_e2e.moc"
