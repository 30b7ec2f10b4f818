// The MCP toolkit's results and argument readers, the locked-session policy and the
// texts and rules both MCP servers share.

#include "mcp/hostguard.h"
#include "mcp/mcplock.h"
#include "mcp/mcpproto.h"
#include "mcp/mcptools.h"
#include "mcp/mcpyield.h"
#include "testsupport.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace vorpix;
using namespace vorpix::mcptools;

namespace {
// QJsonObject keeps its keys sorted, so the compact text is the same whatever order the keys were
// inserted in. That is why an expected string can list "text" before "type" and be compared
// literally.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
// Text that fails to parse gives a null document, whose object() is empty. A typo in a row's JSON
// therefore does not fail here: it reads as a call with no arguments, so check the literal first
// when a row unexpectedly returns its default.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

// Most checks are pairs: Qt Test runs the slot ending in _data first to fill a table, then calls
// the slot of the same name once per row. QFETCH finds a column by its name and type, so a renamed
// or retyped column must change in both slots. Rows carry arguments as raw JSON bytes, which keeps
// the difference between 7, "7" and null that the argument readers depend on.
class TestMcpToolkit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The test passes -1 as the default, and no row holds -1 as its input, so an expected -1 means
    // the value was turned down and the default came back. Digits in a string count as a number,
    // with or without blanks around them; fractions, hex, words, booleans and null do not.
    void argIntReadsLeniently_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray(R"({"v":7})") << 7;
        QTest::newRow("digit string") << QByteArray(R"({"v":"7"})") << 7;
        QTest::newRow("blanks around") << QByteArray(R"({"v":"  7 "})") << 7;
        // A fraction is not truncated to 7: it is treated as no integer at all, both as a number
        // and as a string.
        QTest::newRow("fraction") << QByteArray(R"({"v":7.5})") << -1;
        QTest::newRow("fraction string") << QByteArray(R"({"v":"7.5"})") << -1;
        QTest::newRow("word") << QByteArray(R"({"v":"seven"})") << -1;
        QTest::newRow("hex") << QByteArray(R"({"v":"0x7"})") << -1;
        QTest::newRow("bool") << QByteArray(R"({"v":true})") << -1;
        QTest::newRow("null") << QByteArray(R"({"v":null})") << -1;
        QTest::newRow("missing") << QByteArray(R"({})") << -1;
        // 3000000000 is a whole number but lies above the int maximum of 2147483647, so it must
        // yield the default instead of a wrapped value.
        QTest::newRow("beyond int") << QByteArray(R"({"v":3000000000})") << -1;
    }
    void argIntReadsLeniently()
    {
        QFETCH(QByteArray, args);
        QFETCH(int, expected);
        QCOMPARE(argInt(parse(args.constData()), "v", -1), expected);
    }

    // Where a value is understood, the default is set to the opposite of the expected result, so a
    // reader that merely returned its default would fail. Where it is not understood, the default
    // itself is expected.
    void argBoolReadsLeniently_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("YES") << QByteArray(R"({"v":"YES"})") << false << true;
        QTest::newRow("true with blanks") << QByteArray(R"({"v":" true "})") << false << true;
        QTest::newRow("number 1") << QByteArray(R"({"v":1})") << false << true;
        QTest::newRow("number -1") << QByteArray(R"({"v":-1})") << false << true;
        // "off" is not among the words that are understood, so the default true survives. Compare
        // the "no" row, which turns the same default into false.
        QTest::newRow("off is unknown") << QByteArray(R"({"v":"off"})") << true << true;
        // The number loses its fraction before it is tested: 0.9 becomes 0 and so false, although
        // it is not zero. The -1 row shows that a negative number still counts as true.
        QTest::newRow("0.9 is 0") << QByteArray(R"({"v":0.9})") << true << false;
        QTest::newRow("no") << QByteArray(R"({"v":"no"})") << true << false;
        QTest::newRow("missing") << QByteArray(R"({})") << true << true;
    }
    void argBoolReadsLeniently()
    {
        QFETCH(QByteArray, args);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        QCOMPARE(argBool(parse(args.constData()), "v", def), expected);
    }

    // Clients read these objects by key, so the exact shape matters, not just the wording.
    void resultBuildersHaveTheirShape()
    {
        QCOMPARE(compact(mcpOkText(QStringLiteral("ok"))), QStringLiteral(R"({"content":[{"text":"ok","type":"text"}]})"));
        // A refusal is an ordinary error plus the "_denied" flag. Taking the flag off must leave
        // exactly what mcpError builds from the same text, so the two builders cannot drift apart.
        QJsonObject refused = mcpRefused(QStringLiteral("Refused: no"));
        QVERIFY(refused.value(QStringLiteral("_denied")).toBool());
        refused.remove(QStringLiteral("_denied"));
        QCOMPARE(refused, mcpError(QStringLiteral("Refused: no")));
        const QJsonObject r = mcpOkText(QStringLiteral("x"));
        // An empty element name leaves the result untouched, with no empty key added.
        QCOMPARE(withActedElement(r, QString()), r);
        QCOMPARE(withActedElement(r, QStringLiteral("OK")).value(QLatin1String(kActedElementKey)).toString(),
                 QStringLiteral("OK"));
        // Typed text is described by its length alone: "hello" becomes a count of 5, and none of
        // its letters appear in the output.
        QCOMPARE(redactedTyping(QString()), QStringLiteral("0 字"));
        QCOMPARE(redactedTyping(QStringLiteral("hello")), QStringLiteral("5 字"));
    }

    // The match is exact at the first character of an item's text: a leading blank or a lower-case
    // letter breaks it. Each item is looked at, not just the first, so "Yielded: b" behind a
    // harmless "a" still marks the whole result.
    void refusalsAreRecognisedOnlyAtTheStart_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<bool>("refusal");
        QTest::newRow("blank before") << QByteArray(R"({"content":[{"type":"text","text":" Refused: x"}]})") << false;
        QTest::newRow("lower case") << QByteArray(R"({"content":[{"type":"text","text":"refused: x"}]})") << false;
        QTest::newRow("second item")
            << QByteArray(R"({"content":[{"type":"text","text":"a"},{"type":"text","text":"Yielded: b"}]})") << true;
        // A result without a content array is simply no refusal, so callers need not check for the
        // key beforehand.
        QTest::newRow("no content") << QByteArray(R"({})") << false;
    }
    void refusalsAreRecognisedOnlyAtTheStart()
    {
        QFETCH(QByteArray, result);
        QFETCH(bool, refusal);
        QCOMPARE(looksLikeRefusal(parse(result.constData())), refusal);
    }

    // The note is added as a further content item behind the original one, so the tool's own text
    // keeps its place. A wait of 0 ms adds nothing, and neither does a plain error, even after 500
    // ms.
    void autoWaitNoteFollowsTheResult()
    {
        const QJsonObject ok = mcpOkText(QStringLiteral("done"));
        QCOMPARE(mcpyield::withAutoWaitNote(ok, 0), ok);
        const QJsonObject plainError = mcpError(QStringLiteral("x"));
        QCOMPARE(mcpyield::withAutoWaitNote(plainError, 500), plainError);
        const QJsonArray content = mcpyield::withAutoWaitNote(ok, 1200).value(QStringLiteral("content")).toArray();
        QCOMPARE(content.size(), 2);
        QCOMPARE(content.last().toObject().value(QStringLiteral("text")).toString(),
                 QStringLiteral("NOTE — the user was interacting, so this call auto-waited 1200 ms before running."));
        // This error has both the "Yielded:" text and a retry_after_ms, and unlike the plain error
        // above it does get a note. The wording differs too: the call did not run, so the note
        // says "already auto-waited" and not "before running".
        QJsonObject retry = mcpError(QStringLiteral("Yielded: x"));
        retry.insert(QStringLiteral("retry_after_ms"), 100);
        QVERIFY(mcpyield::withAutoWaitNote(retry, 300)
                    .value(QStringLiteral("content"))
                    .toArray()
                    .last()
                    .toObject()
                    .value(QStringLiteral("text"))
                    .toString()
                    .startsWith(QStringLiteral("NOTE — already auto-waited 300 ms")));
    }

    // The encoded image is measured in logical pixels: 1920 / 1.5 = 1280 and 1080 / 1.5 = 720. The
    // test decodes the base64 data again, because only the real PNG shows which size was written.
    void imagesHaveTheLogicalSize()
    {
        QPixmap hiDpi(1920, 1080);
        hiDpi.fill(Qt::red);
        hiDpi.setDevicePixelRatio(1.5);
        const QJsonObject item = pixmapToImageContent(hiDpi);
        QCOMPARE(item.value(QStringLiteral("mimeType")).toString(), QStringLiteral("image/png"));
        QImage decoded;
        QVERIFY(decoded.loadFromData(QByteArray::fromBase64(item.value(QStringLiteral("data")).toString().toLatin1())));
        QCOMPARE(decoded.size(), QSize(1280, 720));
        // toString() gives an empty string for a missing key as well, so this holds whether "data"
        // is empty or left out for a null pixmap.
        QCOMPARE(pixmapToImageContent(QPixmap()).value(QStringLiteral("data")).toString(), QString());
    }

    void responsiveWaitCountsOnlyOnTheGuiThread()
    {
        // No wait at all for zero or less: not even the event loop runs (a queued call
        // stays queued).
        bool ran = false;
        // A queued call runs only when this thread's event loop turns, which makes it a probe: if
        // either sleep below processed events, ran would already be true.
        QMetaObject::invokeMethod(this, [&ran] { ran = true; }, Qt::QueuedConnection);
        sleepResponsive(0);
        sleepResponsive(-5);
        QVERIFY(!ran);
        // This macro does turn the event loop while it waits, so the queued call now arrives. It
        // also proves that the call was really pending, and it clears the queue before ran goes
        // out of scope.
        QTRY_VERIFY(ran);
        bool seenInside = false;
        // The timer fires at about 20 ms, inside the 100 ms wait, and only if that wait processes
        // events. One flag thus shows both that the thread stayed responsive and that the wait
        // reported itself as active.
        QTimer::singleShot(20, this, [&] { seenInside = responsiveWaitActive(); });
        sleepResponsive(100);
        QVERIFY(seenInside);
        QVERIFY(!responsiveWaitActive());
        // A worker's wait is a plain sleep: looked at all through it, the GUI thread never
        // sees a wait under way.
        std::atomic<bool> inside{false}, done{false};
        // The worker writes these locals by reference while the GUI thread reads them, hence the
        // atomics. They must outlive the thread, which the wait() further down ensures.
        QThread *worker = QThread::create([&] {
            inside = true;
            sleepResponsive(300);
            done = true;
        });
        worker->start();
        int looks = 0;
        bool seenFromWorker = false;
        // The loop polls without processing events, so no wait on the GUI thread can be started
        // from here and mistaken for the worker's.
        while (!done) {
            // Looks are counted only between the two flags, so the time before the worker starts
            // its 300 ms sleep does not count as evidence.
            if (inside && !done) {
                ++looks;
                seenFromWorker = seenFromWorker || responsiveWaitActive();
            }
            QThread::yieldCurrentThread();
        }
        // done is set before the thread function has returned, so the thread may still be running
        // here. Deleting a running QThread is a fatal error, so it has to be joined first.
        worker->wait();
        delete worker;
        // Without at least one look during the sleep, the next check would pass without having
        // tested anything.
        QVERIFY(looks > 0);
        QVERIFY(!seenFromWorker);
    }

    // A scope replaces the current chain and does not add to it: inside b only the inner entry is
    // seen. Leaving b brings the outer chain back, and leaving a brings back the empty one, so
    // scopes must end in the reverse order of their creation, as C++ blocks ensure.
    void hostScopesNest()
    {
        const QList<hostguard::HostProc> outer{{11, 1000, QStringLiteral("node"), QStringLiteral("/usr/bin")}};
        const QList<hostguard::HostProc> inner{{22, 2000, QStringLiteral("bash"), QString()}};
        {
            CallerHostScope a(outer);
            {
                CallerHostScope b(inner);
                QCOMPARE(callerHostChain(), inner);
            }
            QCOMPARE(callerHostChain(), outer);
        }
        QVERIFY(callerHostChain().isEmpty());
        // The round trip compares whole entries, so a field added to HostProc and to its
        // comparison but forgotten in the JSON code shows up here once it has a non-default value.
        QCOMPARE(hostguard::chainFromJson(hostguard::chainToJson(outer)), outer);
    }

    // Several rows break more than one condition on purpose, and the expected decision shows which
    // check comes first. Enums travel as int columns and are cast back in the test.
    void lockDecisions_data()
    {
        using mcplock::CallerOrigin;
        using mcplock::Decision;
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<int>("secureKind");
        QTest::addColumn<int>("origin");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<int>("decision");
        // Secure kind 2 and a switch that is off would both refuse, but with an unlocked session
        // neither is considered.
        QTest::newRow("unlocked") << false << false << 2 << int(CallerOrigin::Local) << "click" << QByteArray("{}")
                                  << int(Decision::Unlocked);
        // The switch is off here too, yet the answer is SecureContext: that check comes before the
        // switch.
        QTest::newRow("secure kind 2 first") << true << false << 2 << int(CallerOrigin::Local) << "launch_app"
                                             << QByteArray("{}") << int(Decision::SecureContext);
        QTest::newRow("lock screen kind 1 does not refuse") << true << true << 1 << int(CallerOrigin::Remote)
                                                            << "launch_app" << QByteArray("{}")
                                                            << int(Decision::AllowedWhileLocked);
        QTest::newRow("switch off") << true << false << 0 << int(CallerOrigin::Remote) << "launch_app"
                                    << QByteArray("{}") << int(Decision::SwitchOff);
        QTest::newRow("local caller") << true << true << 0 << int(CallerOrigin::Local) << "launch_app"
                                      << QByteArray("{}") << int(Decision::CallerNotRemote);
        // An origin that could not be determined is handled like a local one: only Remote gets
        // past this check.
        QTest::newRow("unknown caller") << true << true << 0 << int(CallerOrigin::Unknown) << "launch_app"
                                        << QByteArray("{}") << int(Decision::CallerNotRemote);
        // The raw flag is read leniently, so the string "TRUE" and the number 1 turn the tool down
        // just as true would, while 0 leaves it allowed. A strict boolean test would let the
        // string through.
        QTest::newRow("raw TRUE string") << true << true << 0 << int(CallerOrigin::Remote) << "click_mark"
                                         << QByteArray(R"({"raw":"TRUE"})") << int(Decision::ToolNotAllowed);
        QTest::newRow("raw 0") << true << true << 0 << int(CallerOrigin::Remote) << "click_mark"
                               << QByteArray(R"({"raw":0})") << int(Decision::AllowedWhileLocked);
        QTest::newRow("raw 1") << true << true << 0 << int(CallerOrigin::Remote) << "click_element_by_id"
                               << QByteArray(R"({"raw":1})") << int(Decision::ToolNotAllowed);
        QTest::newRow("submit") << true << true << 0 << int(CallerOrigin::Remote) << "type_into_element"
                                << QByteArray(R"({"submit":true})") << int(Decision::ToolNotAllowed);
        // click_text needs a target window to be allowed. A title of blanks names none, so it
        // counts as absent.
        QTest::newRow("click_text blank title") << true << true << 0 << int(CallerOrigin::Remote) << "click_text"
                                                << QByteArray(R"({"title_contains":"   "})")
                                                << int(Decision::ToolNotAllowed);
        // A zero hwnd does not spoil the call: the title alone is enough. The next row shows the
        // reverse, a non-zero hwnd without a title.
        QTest::newRow("click_text hwnd 0 and title") << true << true << 0 << int(CallerOrigin::Remote) << "click_text"
                                                     << QByteArray(R"({"hwnd":0,"title_contains":"Editor"})")
                                                     << int(Decision::AllowedWhileLocked);
        QTest::newRow("click_text hwnd") << true << true << 0 << int(CallerOrigin::Remote) << "click_text"
                                         << QByteArray(R"({"hwnd":4242})") << int(Decision::AllowedWhileLocked);
        // The arguments are the same as in the row above and only the capital letter differs, so
        // tool names are compared case-sensitively and an unknown spelling is refused.
        QTest::newRow("Click_text case") << true << true << 0 << int(CallerOrigin::Remote) << "Click_text"
                                         << QByteArray(R"({"hwnd":4242})") << int(Decision::ToolNotAllowed);
    }
    void lockDecisions()
    {
        QFETCH(bool, locked);
        QFETCH(bool, allow);
        QFETCH(int, secureKind);
        QFETCH(int, origin);
        QFETCH(QString, tool);
        QFETCH(QByteArray, args);
        QFETCH(int, decision);
        // The fields are filled by position. The two leading bools would swap without a compile
        // error if their order in Input changed, so keep this line in step with the struct.
        mcplock::Input in{locked, allow, tool, parse(args.constData()), secureKind, mcplock::CallerOrigin(origin)};
        QCOMPARE(int(mcplock::decide(in)), decision);
    }

    // Equal numbers mean Local and different ones Remote, but only when the first argument is
    // true; otherwise the origin is Unknown even for 3 and 3.
    void originIsClassifiedAndScoped()
    {
        using mcplock::CallerOrigin;
        QCOMPARE(mcplock::classifyOrigin(true, 3, 3), CallerOrigin::Local);
        QCOMPARE(mcplock::classifyOrigin(true, 2, 3), CallerOrigin::Remote);
        QCOMPARE(mcplock::classifyOrigin(false, 3, 3), CallerOrigin::Unknown);
        // This value differs from 3 and would pass for Remote by comparison alone. It has to be
        // sorted out first, since Remote is the one origin that may act while locked.
        QCOMPARE(mcplock::classifyOrigin(true, 0xFFFFFFFFu, 3), CallerOrigin::Unknown);
        // With no scope open the origin is Local, so code that forgets to open one gets the
        // stricter treatment in a locked session.
        QCOMPARE(mcplock::currentOrigin(), CallerOrigin::Local);
        {
            mcplock::CallerOriginScope a(CallerOrigin::Remote);
            {
                mcplock::CallerOriginScope b(CallerOrigin::Unknown);
                QCOMPARE(mcplock::originKey(mcplock::currentOrigin()), QStringLiteral("unknown"));
            }
            QCOMPARE(mcplock::originKey(mcplock::currentOrigin()), QStringLiteral("remote"));
        }
        QCOMPARE(mcplock::currentOrigin(), CallerOrigin::Local);
        QVERIFY(mcplock::rejectionText(mcplock::Decision::ToolNotAllowed, QStringLiteral("click"), QString())
                    .startsWith(QStringLiteral("Automation rejected: the screen is locked — click. While the screen")));
    }

    // A supported version is echoed back. One that is not known, or an empty one, is answered with
    // 2025-06-18 and not with an error, which leaves the client to decide whether it can go on.
    void protocolVersionsNegotiate_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("answered");
        QTest::newRow("2025-03-26") << "2025-03-26" << "2025-03-26";
        QTest::newRow("2024-11-05") << "2024-11-05" << "2024-11-05";
        QTest::newRow("future") << "2099-01-01" << "2025-06-18";
        QTest::newRow("empty") << "" << "2025-06-18";
    }
    void protocolVersionsNegotiate()
    {
        QFETCH(QString, requested);
        QFETCH(QString, answered);
        QCOMPARE(mcpproto::initializeResult(requested).value(QStringLiteral("protocolVersion")).toString(), answered);
    }

    void instructionsAndServerInfo()
    {
        const QString rules = mcpproto::instructionsText(false);
        QVERIFY(rules.startsWith(QStringLiteral("# Vorpix MCP — 用户本机的截图 / 标注 / 桌面操作助手\n")));
        QVERIFY(rules.endsWith(QLatin1Char('\n')));
        QVERIFY(mcpproto::instructionsText(true).startsWith(QStringLiteral("**注意:")));
        // The variant with the notice is the notice, a blank line and then the unchanged rules, so
        // an edit to the rules reaches both variants.
        QVERIFY(mcpproto::instructionsText(true).endsWith(QStringLiteral("\n\n") + rules));
        // The application version is global to the process and is not put back, so slots that run
        // after this one see it empty too.
        QCoreApplication::setApplicationVersion(QString());
        const QJsonObject info = mcpproto::initializeResult(QString()).value(QStringLiteral("serverInfo")).toObject();
        QCOMPARE(info.value(QStringLiteral("version")).toString(), QStringLiteral("unknown"));
        QCOMPARE(info.value(QStringLiteral("name")).toString(), QStringLiteral("vorpix"));
        QCOMPARE(info.value(QStringLiteral("build")).toString(), QStringLiteral("prod"));
    }

    // Prompt arguments are read from strings. A value that is out of range, not a number, or sent
    // as a JSON number falls back to the prompt's default: 5 steps, or a count of 30.
    void promptArguments_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("expectedFragment");
        QTest::newRow("steps 7 blanks") << "make-tutorial" << QByteArray(R"({"steps":" 7 "})") << "做一份 7 步";
        QTest::newRow("steps 11") << "make-tutorial" << QByteArray(R"({"steps":"11"})") << "做一份 5 步";
        QTest::newRow("steps 1") << "make-tutorial" << QByteArray(R"({"steps":"1"})") << "做一份 5 步";
        QTest::newRow("steps abc") << "make-tutorial" << QByteArray(R"({"steps":"abc"})") << "做一份 5 步";
        // The value 7 is within range, but it comes as a number and not as a string, so the
        // default 5 is used. The first row has the same 7 as a string and keeps it.
        QTest::newRow("steps number") << "make-tutorial" << QByteArray(R"({"steps":7})") << "做一份 5 步";
        QTest::newRow("count 200") << "archive-recent" << QByteArray(R"({"count":"200"})") << "count=200";
        QTest::newRow("count 4") << "archive-recent" << QByteArray(R"({"count":"4"})") << "count=30";
    }
    void promptArguments()
    {
        QFETCH(QString, prompt);
        QFETCH(QByteArray, args);
        QFETCH(QString, expectedFragment);
        bool found = false;
        const QJsonObject got = mcpproto::promptGet(prompt, parse(args.constData()), &found);
        QVERIFY(found);
        const QString text = got.value(QStringLiteral("messages"))
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value(QStringLiteral("content"))
                                 .toObject()
                                 .value(QStringLiteral("text"))
                                 .toString();
        QVERIFY2(text.contains(expectedFragment), qPrintable(text.left(40)));
        // A "%1" left in the text would mean that a placeholder was never filled in.
        QVERIFY(!text.contains(QStringLiteral("%1")));
    }

    void promptListAndUnknownNames()
    {
        const QJsonArray list = mcpproto::promptsList();
        QCOMPARE(list.size(), 5);
        QStringList withArgs;
        for (const QJsonValue &p : list)
            if (p.toObject().contains(QStringLiteral("arguments")))
                withArgs << p.toObject().value(QStringLiteral("name")).toString();
        // Lists compare in order, so this fixes the order of the two prompts as well as which ones
        // take arguments.
        QCOMPARE(withArgs, (QStringList{QStringLiteral("make-tutorial"), QStringLiteral("archive-recent")}));
        // found starts as true so that the lookup must actively clear it. The name differs from a
        // real prompt only in case and must still be unknown.
        bool found = true;
        QVERIFY(mcpproto::promptGet(QStringLiteral("Make-Tutorial"), {}, &found).isEmpty());
        QVERIFY(!found);
    }

    // The base is 30 s, or 75 s for the two slow tools. A usable timeout_ms replaces that base
    // with its value plus 15 s: 100000 gives 115000. The result never drops below 30000 nor rises
    // above 660000.
    void bridgeReadTimeouts_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<int>("ms");
        QTest::newRow("plain") << "click" << QByteArray("{}") << 30000;
        QTest::newRow("workflow_run") << "workflow_run" << QByteArray("{}") << 75000;
        QTest::newRow("recording_stop") << "recording_stop" << QByteArray("{}") << 75000;
        QTest::newRow("timeout 100000") << "x" << QByteArray(R"({"timeout_ms":100000})") << 115000;
        QTest::newRow("timeout 700000") << "x" << QByteArray(R"({"timeout_ms":700000})") << 660000;
        // 5000 + 15000 = 20000 is lifted to the 30000 floor, not to the 75000 this tool has by
        // default: a caller's timeout takes the place of the longer base.
        QTest::newRow("timeout lowers base") << "workflow_run" << QByteArray(R"({"timeout_ms":5000})") << 30000;
        QTest::newRow("timeout 1") << "x" << QByteArray(R"({"timeout_ms":1})") << 30000;
        // Read as the program reads it before the tool runs: the digits of a whole
        // number in a string are that number, anything else no number at all (the
        // program refuses such a call at once).
        QTest::newRow("timeout as digits") << "workflow_run" << QByteArray(R"({"timeout_ms":"100000"})") << 115000;
        // Blanks make this no number here, unlike in argInt, so the tool's own 75000 stays.
        QTest::newRow("timeout as digits with blanks") << "workflow_run" << QByteArray(R"({"timeout_ms":" 100000 "})") << 75000;
        QTest::newRow("timeout as a fraction") << "workflow_run" << QByteArray(R"({"timeout_ms":100000.5})") << 75000;
        QTest::newRow("wait as digits") << "x" << QByteArray(R"({"wait_until_idle_ms":"20000"})") << 35000;
        QTest::newRow("timeout negative ignored") << "workflow_run" << QByteArray(R"({"timeout_ms":-5})") << 75000;
        QTest::newRow("wait 20000") << "x" << QByteArray(R"({"wait_until_idle_ms":20000})") << 35000;
        // The wait counts up to 30000 at most: 30000 + 15000 = 45000, where 90000 in full would
        // give 105000.
        QTest::newRow("wait 90000") << "x" << QByteArray(R"({"wait_until_idle_ms":90000})") << 45000;
        // A file dialog call lasts its wait, its field budget and 2 s of confirmation:
        // the reply is waited for that long and more, never cut at 30 s.
        QTest::newRow("file dialog") << "handle_file_dialog" << QByteArray("{}") << 30000;
        QTest::newRow("file dialog 15000") << "handle_file_dialog" << QByteArray(R"({"timeout_ms":15000})") << 52000;
        // The result equals that for 15000, so a longer timeout no longer extends the wait for the
        // reply.
        QTest::newRow("file dialog 100000") << "handle_file_dialog" << QByteArray(R"({"timeout_ms":100000})") << 52000;
        QTest::newRow("file dialog 0") << "handle_file_dialog" << QByteArray(R"({"timeout_ms":0})") << 30000;
    }
    void bridgeReadTimeouts()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, args);
        QFETCH(int, ms);
        QCOMPARE(mcpproto::bridgeReadTimeoutMs(tool, parse(args.constData())), ms);
    }

    void bridgeTokensAndTimeoutTexts()
    {
        test::ScopedDataHome home;
        const QByteArray token(64, 'a');
        // Line ends and blanks behind the token are stripped on reading; otherwise a token file
        // saved with a final newline would never match.
        QVERIFY(test::writeFile(home.dataDir() + QStringLiteral("/mcp-bridge.token"), token + "\r\n  "));
        QCOMPARE(mcpproto::readBridgeToken(home.dataDir()), token);
        // Two empty tokens are equal but must not match, or a token that was never set would
        // accept a caller that sends none.
        QVERIFY(!mcpproto::bridgeTokenMatches(QByteArray(), QByteArray()));
        QVERIFY(mcpproto::bridgeTokenMatches(token, token));
        QByteArray last = token;
        // Only the final byte differs, so a comparison that stops early would be caught. The next
        // check does the same for a token that is one byte short.
        last[63] = 'b';
        QVERIFY(!mcpproto::bridgeTokenMatches(token, last));
        QVERIFY(!mcpproto::bridgeTokenMatches(token, token.left(63)));
        // Milliseconds are rounded to the nearest second, with the step between 1499 and 1500, and
        // a negative time is shown as 0.
        QVERIFY(mcpproto::bridgeTimeoutText(QStringLiteral("t"), 1499, true).contains(QStringLiteral(" 1 s ")));
        QVERIFY(mcpproto::bridgeTimeoutText(QStringLiteral("t"), 1500, true).contains(QStringLiteral(" 2 s ")));
        QVERIFY(mcpproto::bridgeTimeoutText(QStringLiteral("t"), -9, false).contains(QStringLiteral(" 0 s ")));
        QVERIFY(mcpproto::bridgeTimeoutText(QStringLiteral("click"), 0, false)
                    .contains(QStringLiteral("may already have happened")));
        // The name "a" appears twice, and only the first entry has the hint; the second does not
        // cancel it. A tool without annotations, or one not in the catalog, does not count as
        // read-only.
        const QJsonArray catalog = QJsonDocument::fromJson(
                                       R"([{"name":"a","annotations":{"readOnlyHint":true}},{"name":"a"},{"name":"b"}])")
                                       .array();
        QVERIFY(mcpproto::catalogSaysReadOnly(catalog, QStringLiteral("a")));
        QVERIFY(!mcpproto::catalogSaysReadOnly(catalog, QStringLiteral("b")));
        QVERIFY(!mcpproto::catalogSaysReadOnly(catalog, QStringLiteral("c")));
        QVERIFY(mcpproto::socketName().startsWith(QStringLiteral("Vorpix.McpBridge.v1")));
    }
};

// The macro creates the application object that QPixmap and the event loop need. The moc include
// below it is required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestMcpToolkit)
#include "tst_mcptoolkit.moc"
