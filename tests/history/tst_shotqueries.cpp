// Reading shots back: search text, time scopes, categories, tags, order and limits,
// and lookups by id.

#include "history/storageservice.h"
#include "historytest.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace vorpix;
using namespace vorpix::test;

namespace {

QSet<QString> ocrTextsOf(const QList<ShotRecord> &records)
{
    QSet<QString> texts;
    for (const ShotRecord &r : records)
        texts.insert(r.ocrText);
    return texts;
}

QList<qint64> idsOf(const QList<ShotRecord> &records)
{
    QList<qint64> ids;
    for (const ShotRecord &r : records)
        ids << r.id;
    return ids;
}

} // namespace

class TestShotQueries : public StoreTestCase {
    Q_OBJECT
private:
    // Search texts of the fixture.
    static inline const QString kChinese = QStringLiteral("截图工具 使用说明");
    static inline const QString kRelease = QStringLiteral("Release notes 2024-05-01 v1.2 (beta)");
    static inline const QString kHello = QStringLiteral("hello world");
    static inline const QString kAnd = QStringLiteral("Qt6 AND friends");
    static inline const QString kQuote = QStringLiteral("say \"hi\" it's");
    static inline const QString kJapanese = QStringLiteral("スクリーンショットを保存しました");

private Q_SLOTS:
    void searchText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("word inside a Chinese run") << QStringLiteral("工具") << QStringList{kChinese};
        QTest::newRow("start of a Chinese run") << QStringLiteral("截图") << QStringList{kChinese};
        QTest::newRow("across Chinese words") << QStringLiteral("图工") << QStringList{kChinese};
        QTest::newRow("single Han character") << QStringLiteral("说") << QStringList{kChinese};
        QTest::newRow("Chinese not in order") << QStringLiteral("具工") << QStringList{};
        QTest::newRow("katakana inside a run") << QStringLiteral("ショット") << QStringList{kJapanese};
        QTest::newRow("date with hyphen") << QStringLiteral("2024-05") << QStringList{kRelease};
        QTest::newRow("version with dot") << QStringLiteral("v1.2") << QStringList{kRelease};
        QTest::newRow("parenthesis") << QStringLiteral("(beta") << QStringList{kRelease};
        QTest::newRow("colon") << QStringLiteral("notes:") << QStringList{kRelease};
        QTest::newRow("column-like colon") << QStringLiteral("ocr_text:hello") << QStringList{};
        QTest::newRow("last word is a prefix") << QStringLiteral("rel") << QStringList{kRelease};
        QTest::newRow("two words both present") << QStringLiteral("hello wor") << QStringList{kHello};
        QTest::newRow("two words one missing") << QStringLiteral("hello release") << QStringList{};
        QTest::newRow("earlier word is whole") << QStringLiteral("hel world") << QStringList{};
        QTest::newRow("AND is a word") << QStringLiteral("AND") << QStringList{kAnd};
        QTest::newRow("NOT is a word") << QStringLiteral("qt6 NOT") << QStringList{};
        QTest::newRow("quotes removed") << QStringLiteral("\"say\" hi*") << QStringList{kQuote};
        QTest::newRow("only a quote: LIKE") << QStringLiteral("\"") << QStringList{kQuote};
        QTest::newRow("only an apostrophe: LIKE") << QStringLiteral("'") << QStringList{kQuote};
        QTest::newRow("only asterisks: LIKE") << QStringLiteral("**") << QStringList{};
        QTest::newRow("case-insensitive") << QStringLiteral("HELLO") << QStringList{kHello};
        // A NUL byte (which an MCP client can send) is left out, not an SQL error.
        QTest::newRow("NUL inside") << QStringLiteral("hel") + QChar(u'\0') + QStringLiteral("lo") << QStringList{kHello};
        QTest::newRow("only NUL") << QString(QChar(u'\0')) << QStringList{kChinese, kRelease, kHello, kAnd, kQuote, kJapanese};
    }
    void searchText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        for (const QString &ocr : {kChinese, kRelease, kHello, kAnd, kQuote, kJapanese})
            addShot(store(), {}, {}, ocr);

        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        HistoryFilter f;
        f.text = text;
        QCOMPARE(ocrTextsOf(store().listShots(f)), QSet<QString>(found.begin(), found.end()));
    }

    void fileNamesAreSearchable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        QTest::newRow("program name") << QStringLiteral("vorpix") << 1;
        QTest::newRow("year of the stamp") << QStringLiteral("2025") << 1;
        QTest::newRow("suffix") << QStringLiteral("png") << 1;
        QTest::newRow("another year") << QStringLiteral("2024") << 0;
    }
    void fileNamesAreSearchable()
    {
        QFETCH(QString, text);
        QFETCH(int, found);
        StorageService &store = this->store();
        store.setClock([] { return QDateTime(QDate(2025, 7, 8), QTime(9, 10, 11, 12)); });
        const qint64 id = addShot(store);
        QVERIFY(store.findShot(id).filename.startsWith(QStringLiteral("Vorpix_20250708_091011_012")));
        HistoryFilter f;
        f.text = text;
        QCOMPARE(store.listShots(f).size(), found);
    }

    void timeScopes()
    {
        StorageService &store = this->store();
        const QDateTime now = QDateTime::currentDateTime();
        // The week starts on the latest Sunday before today (a week back on a Sunday):
        // the next Sunday (today when it is one), less seven days.
        const QDate today = now.date();
        const QDate weekStart = today.addDays((7 - today.dayOfWeek()) % 7 - 7);
        QHash<qint64, QDate> dayOf;
        for (int back = 0; back < 10; ++back) {
            const QDateTime at(today.addDays(-back), QTime(12, 0));
            dayOf.insert(addShot(store, at), at.date());
        }
        const qint64 favourite = addShot(store, now.addDays(-30));
        store.setPinned(favourite, true);

        HistoryFilter f;
        f.scope = HistoryFilter::Today;
        QCOMPARE(store.listShots(f).size(), 1);
        QCOMPARE(store.listShots(f).first().createdAt.date(), today);

        f.scope = HistoryFilter::ThisWeek;
        int expected = 0;
        for (const QDate &d : std::as_const(dayOf))
            expected += d >= weekStart ? 1 : 0;
        const QList<ShotRecord> week = store.listShots(f);
        QCOMPARE(week.size(), expected);
        for (const ShotRecord &r : week)
            QVERIFY(r.createdAt.date() >= weekStart);

        f.scope = HistoryFilter::Favorites;
        QCOMPARE(idsOf(store.listShots(f)), QList<qint64>{favourite});
        f.scope = HistoryFilter::All;
        QCOMPARE(store.listShots(f).size(), 11);
    }

    void categoriesAndFavourites_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("favourites");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("all") << 0 << false
                             << QStringList{"screenshot", "annotated", "recording", "ai", "ai", "recognition"};
        QTest::newRow("screenshot") << 1 << false << QStringList{"screenshot"};
        QTest::newRow("annotated") << 2 << false << QStringList{"annotated"};
        QTest::newRow("recording") << 3 << false << QStringList{"recording"};
        QTest::newRow("ai") << 4 << false << QStringList{"ai", "ai"};
        QTest::newRow("recognition") << 5 << false << QStringList{"recognition"};
        QTest::newRow("unknown type filters nothing") << 6 << false
                                                      << QStringList{"screenshot", "annotated", "recording", "ai",
                                                                     "ai", "recognition"};
        QTest::newRow("favourite AI images") << 4 << true << QStringList{"ai"};
    }
    void categoriesAndFavourites()
    {
        QFETCH(int, type);
        QFETCH(bool, favourites);
        QFETCH(QStringList, categories);
        StorageService &store = this->store();
        QList<qint64> ids;
        for (const char *c : {"screenshot", "annotated", "recording", "ai", "ai", "recognition"})
            ids << addShot(store, {}, QLatin1String(c));
        store.setPinned(ids[4], true);  // the second AI image

        HistoryFilter f;
        f.type = type;
        f.scope = favourites ? HistoryFilter::Favorites : HistoryFilter::All;
        QStringList got;
        for (const ShotRecord &r : store.listShots(f))
            got << r.category;
        got.sort();
        categories.sort();
        QCOMPARE(got, categories);
    }

    void tagFilterIsExact()
    {
        StorageService &store = this->store();
        const qint64 a = addShot(store);
        const qint64 b = addShot(store);
        const qint64 c = addShot(store);
        store.setTags(a, {QStringLiteral("Work"), QStringLiteral("Bug")});
        store.setTags(b, {QStringLiteral("Work")});

        HistoryFilter f;
        f.tag = QStringLiteral("Work");
        const QList<qint64> tagged = idsOf(store.listShots(f));
        QCOMPARE(QSet<qint64>(tagged.begin(), tagged.end()), QSet<qint64>({a, b}));
        f.tag = QStringLiteral("work");
        QVERIFY(store.listShots(f).isEmpty());

        QStringList tags = store.findShot(a).tags;
        tags.sort();
        QCOMPARE(tags, QStringList({"Bug", "Work"}));
        QVERIFY(store.findShot(c).tags.isEmpty());
    }

    void sortOrders()
    {
        StorageService &store = this->store();
        const QDateTime base = QDateTime::currentDateTime().addSecs(-100);
        const qint64 small = addShot(store, base);
        PreparedShot big = store.prepareShotBlob(solidImage(400, 400, Qt::green), 1, {}, {}, {});
        big.createdAt = base.addSecs(1);
        const qint64 large = store.commitPreparedShot(big);
        const qint64 newest = addShot(store, base.addSecs(2));

        HistoryFilter f;
        QCOMPARE(idsOf(store.listShots(f)), QList<qint64>({newest, large, small}));
        f.sort = 1;
        QCOMPARE(idsOf(store.listShots(f)), QList<qint64>({small, large, newest}));
        f.sort = 2;
        QCOMPARE(store.listShots(f).first().id, large);
        f.sort = 7;
        QCOMPARE(idsOf(store.listShots(f)), QList<qint64>({newest, large, small}));
        QCOMPARE(store.latestShot().id, newest);
    }

    // Limits clamp to 1..1000, and a shot behind the newest 1000 is still found by id.
    void limitsAndOldShotsById()
    {
        StorageService &store = this->store();
        QSqlDatabase d = QSqlDatabase::database(StorageService::dbConnectionName());
        QVERIFY(d.transaction());
        QSqlQuery q(d);
        q.prepare(QStringLiteral("INSERT INTO shots (filename, path, width, height, size_bytes, format, sha256, "
                                 "created_at) VALUES (?, ?, 1, 1, 1, 'png', 'h', ?)"));
        const QDateTime base = QDateTime::currentDateTime().addDays(-5);
        for (int i = 0; i < 1100; ++i) {
            q.addBindValue(QStringLiteral("bulk_%1.png").arg(i));
            q.addBindValue(QStringLiteral("/p/bulk_%1.png").arg(i));
            q.addBindValue(base.addSecs(i));
            QVERIFY(q.exec());
        }
        QVERIFY(d.commit());
        const qint64 oldest = sqlValue(QStringLiteral("SELECT MIN(id) FROM shots")).toLongLong();
        store.setTags(oldest, {QStringLiteral("first")});

        HistoryFilter f;
        f.limit = 5000;
        QCOMPARE(store.listShots(f).size(), 1000);
        f.limit = 0;
        QCOMPARE(store.listShots(f).size(), 1);
        f.limit = -3;
        QCOMPARE(store.listShots(f).size(), 1);
        QCOMPARE(HistoryFilter().limit, 200);
        QCOMPARE(store.listShots(HistoryFilter()).size(), 200);

        const ShotRecord r = store.findShot(oldest);
        QCOMPARE(r.id, oldest);
        QCOMPARE(r.filename, QStringLiteral("bulk_0.png"));
        QCOMPARE(r.tags, QStringList{QStringLiteral("first")});
        QCOMPARE(store.findShot(999999).id, -1);
        QCOMPARE(store.totalCount(), 1100);
        QCOMPARE(store.totalSizeBytes(), 1100);
    }

    void emptyHistory()
    {
        StorageService &store = this->store();
        const ShotRecord none = store.latestShot();
        QCOMPARE(none.id, -1);
        QCOMPARE(none.category, QStringLiteral("screenshot"));
        QVERIFY(none.tags.isEmpty());
        QCOMPARE(store.totalSizeBytes(), 0);
        QVERIFY(store.allTags().isEmpty());
    }
};

QTEST_MAIN(TestShotQueries)
#include "tst_shotqueries.moc"
