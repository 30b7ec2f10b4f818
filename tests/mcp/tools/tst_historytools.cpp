// The history tools as a client calls them through the dispatcher: lists and their
// bounds, search over file names and recognised text, reading one shot, and acting on
// one (delete, pin, copy), with the answers for missing ids and missing files.

#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "../mcptesting.h"
#include "testsupport.h"
#include "toolresults.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;
using test::imageOf;
using test::textOf;

namespace {

// Lines of a list answer after its header.
int listedLines(const QJsonObject &result)
{
    return int(textOf(result).count(QRegularExpression(QStringLiteral("^  id="), QRegularExpression::MultilineOption)));
}

} // namespace

class TestHistoryTools : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    QTemporaryDir m_files;
    QDateTime m_clock = QDateTime(QDate(2026, 3, 1), QTime(9, 0));

    StorageService &store() { return StorageService::instance(); }
    QJsonObject call(const QString &tool, const QJsonObject &args = {})
    {
        return McpToolDispatcher::instance().dispatch(QStringLiteral("external_mcp"), tool, args);
    }

    // A shot whose saved file is `name`; the history names its own copy after `tag`
    // ("Vorpix_<TAG>_<time>.png"), which is the file name the tools list and search.
    qint64 addShot(const QString &name, QSize size, QColor colour, const QString &ocr = {},
                   const QString &tag = QStringLiteral("test"))
    {
        const QString path = m_files.filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        if (!image.save(path, "PNG"))
            return -1;
        const qint64 id = store().insertShot(QPixmap::fromImage(image), path, tag, QStringLiteral("screenshot"));
        if (id > 0 && !ocr.isEmpty())
            store().setOcrText(id, ocr);
        return id;
    }

    void clearShots()
    {
        QList<qint64> ids;
        HistoryFilter all;
        all.limit = 1000;
        for (const ShotRecord &r : store().listShots(all))
            ids << r.id;
        store().deleteShots(ids);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(store().initialize());
        ConfigManager::instance().setHistoryCapacity(1000);
        // Each shot a second after the one before, so "newest first" is one order.
        store().setClock([this] { return m_clock = m_clock.addSecs(1); });
        McpToolDispatcher::instance().registerBuiltinTools();
        // The user has given the grant to act on the desktop.
        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpYieldToUser"), false}});
    }

    void init() { clearShots(); }

    // The catalogue: the eight tools first, in order, with their hints.
    void catalogue()
    {
        const QJsonArray tools = McpToolDispatcher::instance().toolsList();
        QStringList names;
        for (const QJsonValue &t : tools)
            names << t.toObject().value(QStringLiteral("name")).toString();
        QCOMPARE(names.mid(0, 8), (QStringList{"list_recent_shots", "get_shot", "search_shots", "delete_shot",
                                               "count_shots", "get_shot_ocr_text", "pin_shot",
                                               "copy_shot_to_clipboard"}));
        const auto hints = [&](const QString &name) {
            return tools.at(names.indexOf(name)).toObject().value(QStringLiteral("annotations")).toObject();
        };
        QCOMPARE(hints(QStringLiteral("delete_shot")).value(QStringLiteral("destructiveHint")), QJsonValue(true));
        QCOMPARE(hints(QStringLiteral("delete_shot")).value(QStringLiteral("readOnlyHint")), QJsonValue(false));
        // A pin lies over what the user works in: it acts on the user's desktop.
        QCOMPARE(hints(QStringLiteral("pin_shot")).value(QStringLiteral("destructiveHint")), QJsonValue(true));
        QCOMPARE(hints(QStringLiteral("search_shots")).value(QStringLiteral("readOnlyHint")), QJsonValue(true));
        const QJsonObject getShot = tools.at(names.indexOf(QStringLiteral("get_shot"))).toObject();
        const QJsonObject schema = getShot.value(QStringLiteral("inputSchema")).toObject();
        QVERIFY(schema.value(QStringLiteral("properties")).toObject().contains(QStringLiteral("max_edge")));
        QCOMPARE(schema.value(QStringLiteral("required")).toArray(), QJsonArray{QStringLiteral("id")});
    }

    void listBounds_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<int>("lines");
        QTest::newRow("default") << QJsonObject{} << 10;
        QTest::newRow("zero is one") << QJsonObject{{"count", 0}} << 1;
        QTest::newRow("at most 100") << QJsonObject{{"count", 500}} << 100;
        // The digits of a number are that number; a value that is no whole number is
        // refused, naming it, where the tool took its default before.
        QTest::newRow("digits are the number") << QJsonObject{{"count", "5"}} << 5;
        QTest::newRow("a fraction is refused") << QJsonObject{{"count", 3.5}} << -1;
        QTest::newRow("digits with blanks are refused") << QJsonObject{{"count", " 5 "}} << -1;
    }
    void listBounds()
    {
        QFETCH(QJsonObject, args);
        QFETCH(int, lines);
        if (store().totalCount() < 105) {
            clearShots();
            for (int i = 0; i < 105; ++i)
                QVERIFY(addShot(QStringLiteral("bulk_%1.png").arg(i), QSize(4, 3), Qt::gray) > 0);
        }
        const QJsonObject r = call(QStringLiteral("list_recent_shots"), args);
        if (lines < 0) {
            QVERIFY2(textOf(r).startsWith(QStringLiteral("Refused: invalid arguments for list_recent_shots — 'count' must "
                                                         "be a whole number, not ")),
                     qPrintable(textOf(r)));
            return;
        }
        QVERIFY(!r.contains(QStringLiteral("isError")));
        QVERIFY(textOf(r).startsWith(QStringLiteral("%1 recent shots:\n").arg(lines)));
        QCOMPARE(listedLines(r), lines);
        QCOMPARE(textOf(call(QStringLiteral("count_shots"))), QStringLiteral("Total shots in history: 105"));
    }
    // A line names the shot by the file the user saved, with its own extension.
    void listLine()
    {
        const qint64 id = addShot(QStringLiteral("line_test.jpg"), QSize(40, 30), Qt::red);
        const ShotRecord s = store().findShot(id);
        QCOMPARE(textOf(call(QStringLiteral("list_recent_shots"))),
                 QStringLiteral("1 recent shots:\n  id=%1 · %2 · 40×30 · %3 bytes · line_test.jpg\n")
                     .arg(id)
                     .arg(s.createdAt.toString(Qt::ISODate))
                     .arg(s.sizeBytes));
        QVERIFY(s.filename.startsWith(QStringLiteral("Vorpix_TEST_")));
        clearShots();
        QCOMPARE(textOf(call(QStringLiteral("list_recent_shots"))), QStringLiteral("0 recent shots:\n"));
    }

    // The search finds the name the user saved a shot under (its words, the words with
    // their separators, its time) as well as the history's own name and the recognised
    // text; each hit is named by the saved file.
    void search_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QStringList>("files");
        const QString region = QStringLiteral("Vorpix_Region_2026-12-14_23-49-18.jpg");
        QTest::newRow("word of the history's name") << QJsonObject{{"keyword", "invoice"}} << QStringList{region};
        QTest::newRow("prefix of a word") << QJsonObject{{"keyword", "invo"}} << QStringList{region};
        QTest::newRow("word of the saved name") << QJsonObject{{"keyword", "Region"}} << QStringList{region};
        QTest::newRow("saved name with its separator") << QJsonObject{{"keyword", "Vorpix_Region"}} << QStringList{region};
        QTest::newRow("time in the saved name") << QJsonObject{{"keyword", "23-49"}} << QStringList{region};
        QTest::newRow("recognised Chinese text") << QJsonObject{{"keyword", "工具"}} << QStringList{"b.png"};
        QTest::newRow("quotes only: substring") << QJsonObject{{"keyword", "\""}} << QStringList{"c.png"};
        QTest::newRow("unbalanced parenthesis") << QJsonObject{{"keyword", "(oops"}} << QStringList{};
        QTest::newRow("empty keyword: newest") << QJsonObject{{"keyword", ""}, {"limit", 2}} << QStringList{"c.png", "b.png"};
        QTest::newRow("limit 0 is one") << QJsonObject{{"keyword", ""}, {"limit", 0}} << QStringList{"c.png"};
    }
    void search()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QStringList, files);
        addShot(QStringLiteral("Vorpix_Region_2026-12-14_23-49-18.jpg"), QSize(8, 8), Qt::blue, {}, QStringLiteral("invoice"));
        addShot(QStringLiteral("b.png"), QSize(8, 8), Qt::blue, QStringLiteral("截图工具 使用说明"), QStringLiteral("chinese"));
        addShot(QStringLiteral("c.png"), QSize(8, 8), Qt::blue, QStringLiteral("say \"hi\""), QStringLiteral("quoted"));
        const QJsonObject r = call(QStringLiteral("search_shots"), args);
        QVERIFY(!r.contains(QStringLiteral("isError")));
        const QString text = textOf(r);
        QVERIFY2(text.startsWith(QStringLiteral("%1 hits for \"%2\":\n")
                                     .arg(files.size())
                                     .arg(args.value(QStringLiteral("keyword")).toString())),
                 qPrintable(text));
        QStringList found;
        const QRegularExpression line(QStringLiteral("^  id=\\d+ · \\S+ · 8×8 · (\\S+)$"), QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(text); it.hasNext();)
            found << it.next().captured(1);
        QCOMPARE(found, files);
    }

    void ocrSnippet_data()
    {
        QTest::addColumn<QString>("ocr");
        QTest::addColumn<QString>("line");
        const QString eighty = QString(80, u'a');
        QTest::newRow("80 whole") << eighty << QStringLiteral("    ocr: ") + eighty + u'\n';
        QTest::newRow("81 cut") << eighty + u'b' << QStringLiteral("    ocr: ") + eighty + QStringLiteral("…\n");
        QTest::newRow("two lines on one") << QStringLiteral("first\nsecond") << QStringLiteral("    ocr: first second\n");
    }
    void ocrSnippet()
    {
        QFETCH(QString, ocr);
        QFETCH(QString, line);
        const qint64 id = addShot(QStringLiteral("s.png"), QSize(8, 8), Qt::blue, ocr, QStringLiteral("snippet"));
        const QString text = textOf(call(QStringLiteral("search_shots"), {{"keyword", "snippet"}}));
        QVERIFY2(text.endsWith(line), qPrintable(text));
        // The stored text itself, unchanged, without a header.
        QCOMPARE(textOf(call(QStringLiteral("get_shot_ocr_text"), {{"id", id}})), ocr);
    }

    void readingOneShot()
    {
        const qint64 id = addShot(QStringLiteral("read.png"), QSize(30, 20), QColor(10, 200, 30));
        // 12.0 is the number 12, and so are its digits "12"; " 12 " is no number (refused,
        // where the tool once looked for shot 0).
        const QJsonObject ok = call(QStringLiteral("get_shot"), {{"id", double(id)}});
        QVERIFY(!ok.contains(QStringLiteral("isError")));
        QCOMPARE(imageOf(ok).size(), QSize(30, 20));
        QCOMPARE(imageOf(ok).pixelColor(5, 5), QColor(10, 200, 30));
        const QJsonObject asText = call(QStringLiteral("get_shot"), {{"id", QString::number(id)}});
        QVERIFY2(!asText.contains(QStringLiteral("isError")), qPrintable(textOf(asText)));
        QCOMPARE(imageOf(asText).size(), QSize(30, 20));
        const QJsonObject blanks = call(QStringLiteral("get_shot"), {{"id", QStringLiteral(" %1 ").arg(id)}});
        QCOMPARE(blanks.value(QStringLiteral("isError")), QJsonValue(true));
        QVERIFY2(textOf(blanks).startsWith(QStringLiteral("Refused: invalid arguments for get_shot — 'id' must be a whole "
                                                          "number, not the string \" %1 \"").arg(id)),
                 qPrintable(textOf(blanks)));
        QCOMPARE(textOf(call(QStringLiteral("get_shot_ocr_text"), {{"id", id}})),
                 QStringLiteral("(no OCR text stored for shot id=%1; run OCR from Vorpix UI first)").arg(id));
        QVERIFY(!call(QStringLiteral("get_shot_ocr_text"), {{"id", id}}).contains(QStringLiteral("isError")));

        // The saved file is gone: the history still has the row, the tools say what is missing.
        const QString path = store().findShot(id).path;
        QVERIFY(QFile::remove(path));
        for (const QString &tool : {QStringLiteral("get_shot"), QStringLiteral("copy_shot_to_clipboard")}) {
            const QJsonObject r = call(tool, {{"id", id}});
            QCOMPARE(r.value(QStringLiteral("isError")), QJsonValue(true));
            QCOMPARE(textOf(r), QStringLiteral("Cannot read shot file: ") + path);
        }
    }

    // Deleting an id the history does not hold says so; a real one goes, its
    // original file stays.
    void deleting()
    {
        const qint64 id = addShot(QStringLiteral("delete_me.png"), QSize(8, 8), Qt::blue);
        const QJsonObject missing = call(QStringLiteral("delete_shot"), {{"id", id + 1000}});
        QCOMPARE(missing.value(QStringLiteral("isError")), QJsonValue(true));
        QCOMPARE(textOf(missing), QStringLiteral("Shot not found: id=%1").arg(id + 1000));
        QCOMPARE(store().totalCount(), 1);

        const QJsonObject done = call(QStringLiteral("delete_shot"), {{"id", id}});
        QVERIFY(!done.contains(QStringLiteral("isError")));
        QCOMPARE(textOf(done), QStringLiteral("Deleted shot id=%1").arg(id));
        QCOMPARE(store().totalCount(), 0);
        QVERIFY(QFile::exists(m_files.filePath(QStringLiteral("delete_me.png"))));
    }

    // Deleting a shot takes the user's capture with it where the history's copy is its
    // only picture: that needs the grant to act for the user. An AI client's own shot,
    // and a capture whose saved file stays, go with the delete switch alone.
    void deletingTheUsersOnlyCopyNeedsTheGrant_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::addColumn<bool>("needsGrant");
        QTest::newRow("the user's capture saved nowhere else") << "only copy" << true;
        QTest::newRow("the user's capture whose saved file is gone") << "file gone" << true;
        QTest::newRow("the user's capture with its saved file") << "saved" << false;
        QTest::newRow("an AI client's shot saved nowhere else") << "ai" << false;
    }
    void deletingTheUsersOnlyCopyNeedsTheGrant()
    {
        QFETCH(QString, shot);
        QFETCH(bool, needsGrant);
        QImage image(12, 9, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        qint64 id = -1;
        if (shot == QLatin1String("saved") || shot == QLatin1String("file gone")) {
            id = addShot(QStringLiteral("saved.png"), image.size(), Qt::darkGreen);
            if (shot == QLatin1String("file gone"))
                QVERIFY(QFile::remove(m_files.filePath(QStringLiteral("saved.png"))));
        } else {
            PreparedShot prepared = store().prepareShotBlob(image, 1.0, {}, {}, QStringLiteral("screenshot"));
            prepared.byAi = shot == QLatin1String("ai");
            id = store().commitPreparedShot(prepared);
        }
        QVERIFY(id > 0);
        const QString copy = StorageService::internalCopyPath(store().findShot(id).filename);
        QVERIFY(QFile::exists(copy));

        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpAutomationAlwaysAllow"), false}});
        const QJsonObject first = call(QStringLiteral("delete_shot"), {{"id", id}});
        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpYieldToUser"), false}});
        if (!needsGrant) {
            QCOMPARE(textOf(first), QStringLiteral("Deleted shot id=%1").arg(id));
            QCOMPARE(store().findShot(id).id, -1);
            return;
        }
        QCOMPARE(first.value(QStringLiteral("isError")), QJsonValue(true));
        QVERIFY2(textOf(first).startsWith(QStringLiteral("Refused: delete_shot would remove shot id=%1, a capture of the "
                                                         "user's whose only copy is the one in Vorpix's history")
                                              .arg(id)),
                 qPrintable(textOf(first)));
        QVERIFY(textOf(first).contains(QStringLiteral("Automation is not armed.")));
        QCOMPARE(store().findShot(id).id, id);
        QVERIFY(QFile::exists(copy));
        // With the grant it goes.
        QCOMPARE(textOf(call(QStringLiteral("delete_shot"), {{"id", id}})), QStringLiteral("Deleted shot id=%1").arg(id));
        QVERIFY(!QFile::exists(copy));
    }

    void pinning()
    {
        const qint64 id = addShot(QStringLiteral("pin.png"), QSize(33, 22), Qt::blue);
        // Nobody makes pins (the headless server): refused before the id is read.
        const QJsonObject headless = call(QStringLiteral("pin_shot"), {{"id", 987654321}});
        QCOMPARE(headless.value(QStringLiteral("isError")), QJsonValue(true));
        QVERIFY(textOf(headless).startsWith(QStringLiteral("pin_shot requires the Vorpix GUI to be running")));

        QList<QPair<qint64, QSize>> pins;
        const QMetaObject::Connection c = connect(&McpToolDispatcher::instance(), &McpToolDispatcher::pinShotRequested,
                                                  this, [&](qint64 shot, const QPixmap &pm) { pins.append({shot, pm.size()}); });
        // A pin lies over the user's desktop: not without the grant.
        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpAutomationAlwaysAllow"), false}});
        const QJsonObject refused = call(QStringLiteral("pin_shot"), {{"id", id}});
        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpYieldToUser"), false}});
        QVERIFY2(textOf(refused).startsWith(QStringLiteral("Automation is not armed.")), qPrintable(textOf(refused)));
        QVERIFY(pins.isEmpty());
        QCOMPARE(textOf(call(QStringLiteral("pin_shot"), {{"id", id}})),
                 QStringLiteral("Pinned shot id=%1 (33x22) to desktop").arg(id));
        QCOMPARE(pins, (QList<QPair<qint64, QSize>>{{id, QSize(33, 22)}}));
        QCOMPARE(textOf(call(QStringLiteral("pin_shot"), {{"id", 0}})), QStringLiteral("Shot not found: id=0"));
        disconnect(c);
    }

    // Putting a shot on the clipboard replaces what the user copied: without the grant
    // to act on the desktop it is refused and the user's text stays; with it, the shot
    // is there.
    void copying()
    {
        const qint64 id = addShot(QStringLiteral("copy.png"), QSize(21, 13), QColor(200, 40, 90));
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpAutomationAlwaysAllow"), false}});
        const QJsonObject refused = call(QStringLiteral("copy_shot_to_clipboard"), {{"id", id}});
        test::setDispatcherConfig(m_home.dataDir(), {{QStringLiteral("ai/mcpYieldToUser"), false}});
        QVERIFY2(textOf(refused).startsWith(QStringLiteral("Automation is not armed.")), qPrintable(textOf(refused)));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
        QCOMPARE(textOf(call(QStringLiteral("copy_shot_to_clipboard"), {{"id", id}})),
                 QStringLiteral("Copied shot id=%1 (21x13) to clipboard").arg(id));
        const QImage onClipboard = QGuiApplication::clipboard()->image();
        QCOMPARE(onClipboard.size(), QSize(21, 13));
        QCOMPARE(onClipboard.pixelColor(3, 3), QColor(200, 40, 90));
    }
};

QTEST_MAIN(TestHistoryTools)
#include "tst_historytools.moc"
