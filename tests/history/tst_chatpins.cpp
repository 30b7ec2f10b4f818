// Conversations, messages and saved pin sessions.

#include "history/storageservice.h"
#include "historytest.h"
#include "procstatus.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace vorpix;
using namespace vorpix::test;

// The exact counts in these tests rely on the base class handing each function an empty store.
// Checks go through the store's own calls, and through sqlValue() where the stored column itself
// matters, for instance to tell NULL from an empty string.
class TestChatPins : public StoreTestCase {
    Q_OBJECT
private Q_SLOTS:
    void conversationTitles()
    {
        const qint64 untitled = store().createConversation(QString());
        const qint64 named = store().createConversation(QStringLiteral("截图问答"));
        QVERIFY(untitled > 0 && named > untitled);

        QHash<qint64, QString> titles;
        for (const ConversationRow &c : store().listConversations())
            titles.insert(c.id, c.title);
        // A conversation created without a title is listed under a placeholder, so callers never
        // get an empty title from this path.
        QCOMPARE(titles.value(untitled), QStringLiteral("(新对话)"));
        QCOMPARE(titles.value(named), QStringLiteral("截图问答"));

        QVERIFY(store().renameConversation(named, QString()));
        QCOMPARE(sqlValue(QStringLiteral("SELECT title FROM conversations WHERE id = ?"), {named}).toString(),
                 QString());
        // The comparison above would pass for NULL too, since a null value also converts to an
        // empty string. This line proves that a null QString is stored as empty text.
        QVERIFY(!sqlValue(QStringLiteral("SELECT title FROM conversations WHERE id = ?"), {named}).isNull());
    }

    void messagesRoundTripAndMoveTheirConversation()
    {
        // Every stamp a second after the one before.
        store().setClock([t = QDateTime(QDate(2026, 5, 1), QTime(9, 0))]() mutable { return t = t.addSecs(1); });
        // The clock set above moves on with every call, the first giving 09:00:01. Without
        // distinct stamps the order of the two conversations and the strict comparison of their
        // times further down could end in ties.
        const qint64 older = store().createConversation(QStringLiteral("older"));
        const qint64 newer = store().createConversation(QStringLiteral("newer"));
        QCOMPARE(store().listConversations().first().id, newer);

        const QByteArray png = StorageService::encodePng(solidImage(4, 4, Qt::red));
        const qint64 asked = store().appendMessage(older, QStringLiteral("user"), QStringLiteral("这是什么?"), png);
        const qint64 plain = store().appendAssistantTurn(older, QStringLiteral("一张红色的图"), QString());
        const qint64 withTurn = store().appendAssistantTurn(older, QString(), QStringLiteral("{\"rounds\":1}"));
        QVERIFY(asked > 0 && plain > asked && withTurn > plain);

        const QList<ConversationRow> conversations = store().listConversations();
        // Three messages later the older conversation has overtaken the newer one: the list
        // follows the last activity, not the creation.
        QCOMPARE(conversations.first().id, older);
        QCOMPARE(conversations.first().messageCount, 3);
        QVERIFY(conversations.first().updatedAt > conversations.first().createdAt);

        const QList<MessageRow> messages = store().listMessages(older);
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].role, QStringLiteral("user"));
        QCOMPARE(messages[0].imageBytes, png);
        QCOMPARE(messages[1].role, QStringLiteral("assistant"));
        QVERIFY(messages[1].imageBytes.isEmpty());
        // A message without a picture holds NULL, which the listing turns into an empty array. A
        // missing row would also read as null here, but the three listed messages rule that out.
        QVERIFY(sqlValue(QStringLiteral("SELECT image_bytes FROM messages WHERE id = ?"), {plain}).isNull());
        QVERIFY(messages[1].turnJson.isEmpty());
        // A turn with no text but with a record is kept as a message of its own, and its text
        // comes back empty.
        QCOMPARE(messages[2].text, QString());
        QCOMPARE(messages[2].turnJson, QStringLiteral("{\"rounds\":1}"));
        QCOMPARE(messages[2].conversationId, older);
    }

    void deletingAConversationTakesItsMessages()
    {
        const qint64 keep = store().createConversation(QStringLiteral("keep"));
        const qint64 drop = store().createConversation(QStringLiteral("drop"));
        store().appendMessage(keep, QStringLiteral("user"), QStringLiteral("a"), {});
        store().appendMessage(drop, QStringLiteral("user"), QStringLiteral("b"), {});
        store().appendMessage(drop, QStringLiteral("user"), QStringLiteral("c"), {});
        QVERIFY(store().deleteConversation(drop));
        // Counts the table itself, so messages left behind by the delete would show: three were
        // added, two went with their conversation, one stays.
        QCOMPARE(sqlValue(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt(), 1);
        QCOMPARE(store().listConversations().size(), 1);
        QVERIFY(store().listMessages(drop).isEmpty());
    }

    void messageForUnknownConversationFails()
    {
        // The expected warning has to be announced before the call that logs it; the test also
        // fails if it never comes. No conversation in a fresh store has the id 4242.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^appendMessage failed:")));
        QCOMPARE(store().appendMessage(4242, QStringLiteral("user"), QStringLiteral("x"), {}), -1);
        QCOMPARE(sqlValue(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt(), 0);
    }

    // A conversation another program wrote into the store with fields of megabytes (a
    // title, a message's text, its turn record and its picture): listing and opening it
    // reads each field no further than its bound, and what passed one says so.
    void craftedFieldsAreReadToTheirBounds()
    {
        const qint64 conversation = store().createConversation(QStringLiteral("c"));
        const qint64 message = store().appendAssistantTurn(conversation, QStringLiteral("x"), QStringLiteral("{}"));
        // hex() writes two digits per byte, so zeroblob(4000000) becomes 8,000,000 times 'x', and
        // 8,000,005 characters with the head. The text is built inside the database, which keeps
        // the statement short.
        const QString chars = QStringLiteral("'head ' || replace(hex(zeroblob(%1)), '0', 'x')");
        QVERIFY(sqlExec(QStringLiteral("UPDATE conversations SET title = %1 WHERE id = ?").arg(chars.arg(4000000)), {conversation}));
        // The two-argument arg() fills %1 and %2 in one pass, which leaves %3 for the picture
        // size. That picture is one byte over its bound, while the turn record has 2 * 12 MiB plus
        // the 5 characters of the head, hence the 24.0 MB in the warning.
        QVERIFY(sqlExec(QStringLiteral("UPDATE messages SET text = %1, turn_json = %2, image_bytes = zeroblob(%3) WHERE id = ?")
                            .arg(chars.arg(4000000), chars.arg(12 * 1024 * 1024))
                            .arg(kMaxMessageImageBytes + 1),
                        {message}));
        const QString self = QStringLiteral("self");
        // The measurement starts only after the updates, because SQLite builds the big values in
        // this same process and would raise the peak itself.
        const long before = restartPeakKiB(self);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("a stored turn of 24\\.0 MB is not read")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("a stored picture of 64\\.0 MB is not read")));
        const QList<MessageRow> messages = store().listMessages(conversation);
        const QList<ConversationRow> conversations = store().listConversations();
        // VmHWM is the highest resident size reached, so even a copy that was freed again before
        // this line counts.
        const long grown = procStatusKiB(self, "VmHWM:") - before;
        // The fields whole would take some 150 MB on their way in.
        QVERIFY2(grown < 24 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));

        QCOMPARE(conversations.size(), 1);
        // The extra character is the ellipsis that marks the cut; the start of the text survives,
        // as the next check shows.
        QCOMPARE(conversations.first().title.size(), kMaxConversationTitleChars + 1);
        QVERIFY(conversations.first().title.startsWith(QStringLiteral("head xx")) && conversations.first().title.endsWith(u'\u2026'));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().role, QStringLiteral("assistant"));
        QCOMPARE(messages.first().text.size(), kMaxMessageTextChars + 1);
        QVERIFY(messages.first().text.startsWith(QStringLiteral("head xx")) && messages.first().text.endsWith(u'\u2026'));
        // Turn record and picture are dropped whole instead of being cut, since part of a JSON
        // record or an image would be of no use to a reader.
        QVERIFY(messages.first().turnJson.isEmpty());
        QVERIFY(messages.first().imageBytes.isEmpty());
        // Each ignoreMessage() covers one message only, so the second read of the same turn needs
        // its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("a stored turn of 24\\.0 MB is not read")));
        QVERIFY(store().assistantTurn(message).isEmpty());
    }

    void pinSessionRoundTrip()
    {
        StorageService::PinSession s;
        s.pixmap = QPixmap::fromImage(solidImage(30, 20, Qt::magenta));
        s.geometry = QRect(10, 20, 300, 200);
        s.zoom = 1.5;
        s.opacity = 0.8;
        // Both flags are set against their defaults, which are true, so a flag lost on the way to
        // the store would be noticed.
        s.onTop = false;
        s.border = false;
        const qint64 id = store().insertPinSession(s);
        QVERIFY(id > 0);

        const QList<StorageService::PinSession> sessions = store().listPinSessions();
        QCOMPARE(sessions.size(), 1);
        const StorageService::PinSession &r = sessions.first();
        QCOMPARE(r.id, id);
        QCOMPARE(r.geometry, QRect(10, 20, 300, 200));
        QCOMPARE(r.zoom, 1.5);
        QCOMPARE(r.opacity, 0.8);
        QVERIFY(!r.onTop);
        QVERIFY(!r.border);
        QCOMPARE(r.pixmap.toImage().pixelColor(5, 5), QColor(Qt::magenta));

        // An update moves and restyles the pin but keeps its image.
        StorageService::PinSession moved;
        moved.geometry = QRect(-50, 5, 120, 80);
        QVERIFY(store().updatePinSession(id, moved));
        const StorageService::PinSessionRaw raw = store().listPinSessionsRaw().first();
        QCOMPARE(raw.geometry, QRect(-50, 5, 120, 80));
        // The update writes every flag from the struct it gets: the defaults in `moved` overwrite
        // the false values stored before.
        QVERIFY(raw.onTop && raw.border);
        // The picture keeps its own 30 x 20 pixels although the geometry is now 120 x 80, and the
        // empty pixmap in `moved` has not replaced it.
        QCOMPARE(QImage::fromData(raw.imageBytes, "PNG").size(), QSize(30, 20));

        const StorageService::PinSessionStats stats = store().pinSessionStats();
        QCOMPARE(stats.count, 1);
        QCOMPARE(stats.imageBytes, raw.imageBytes.size());
        QVERIFY(qAbs(stats.lastUpdated.secsTo(QDateTime::currentDateTime())) < 5);
        // Nineteen characters are a date and time to the second, as in 2026-05-01T09:00:00, with
        // no room for milliseconds or a zone.
        QCOMPARE(sqlValue(QStringLiteral("SELECT created_at FROM pinned_sessions")).toString().size(), 19);

        QVERIFY(store().deletePinSession(id));
        QVERIFY(store().listPinSessions().isEmpty());
    }

    void pinSessionEdges()
    {
        // An insert without image data is refused with -1, whether the bytes are empty or the
        // pixmap is null. Id 0 is refused as well, by update and delete.
        QCOMPARE(store().insertPinSessionEncoded(QByteArray(), {}), -1);
        QCOMPARE(store().insertPinSession({}), -1);
        QVERIFY(!store().updatePinSession(0, {}));
        QVERIFY(!store().deletePinSession(0));

        const StorageService::PinSessionStats empty = store().pinSessionStats();
        QCOMPARE(empty.count, 0);
        QCOMPARE(empty.imageBytes, 0);
        // With no rows there is no latest time, so a caller has to check isValid() before showing
        // it.
        QVERIFY(!empty.lastUpdated.isValid());

        // Bytes that are not a PNG stay in the raw list and drop out of the decoded one.
        const qint64 broken = store().insertPinSessionEncoded(QByteArray("not a png"), {});
        const qint64 good = store().insertPinSessionEncoded(StorageService::encodePng(solidImage(2, 2, Qt::red)), {});
        // Inserting encoded bytes does not check that they decode, so both rows get an id.
        QVERIFY(broken > 0 && good > broken);
        QCOMPARE(store().listPinSessionsRaw().size(), 2);
        QCOMPARE(store().listPinSessions().size(), 1);
        QCOMPARE(store().listPinSessions().first().id, good);

        store().clearPinSessions();
        QCOMPARE(store().pinSessionStats().count, 0);
    }

    void tablesBesideShotsDoNotSignalHistory()
    {
        // The spy is attached before the first write, so a history signal emitted by any of the
        // four inserts below would be counted.
        QSignalSpy changed(&store(), &StorageService::historyChanged);
        const qint64 c = store().createConversation(QStringLiteral("x"));
        store().appendMessage(c, QStringLiteral("user"), QStringLiteral("y"), {});
        store().insertPinSessionEncoded(StorageService::encodePng(solidImage(2, 2, Qt::red)), {});
        store().insertMcpAudit("external_mcp", "list_windows", "{}", "ok", "auto", {}, {});
        QCOMPARE(changed.count(), 0);
    }
};

// The pin tests use QPixmap, which needs a GUI application object; a main without one would not
// do.
QTEST_MAIN(TestChatPins)
#include "tst_chatpins.moc"
