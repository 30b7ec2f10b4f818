// The workflow store on a temporary history.db: saving, updating, deleting and
// counting runs, the migration of a table from before hotkeys, rows it cannot read,
// the JSON forms of steps and workflows, and the workflow file's reading and naming.

#include "history/storageservice.h"
#include "history/walsync.h"
#include "workflow/workflowfile.h"
#include "workflow/workflowstore.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using namespace vorpix;

namespace {

// Only the tool and its arguments are set; delay, retries and check keep the defaults of
// WorkflowStep.
WorkflowStep step(const QString &tool, const QJsonObject &args = {})
{
    WorkflowStep s;
    s.tool = tool;
    s.args = args;
    return s;
}

// Builds a record that has not been stored yet. The arguments differ from step to step: with two
// steps the clicks are (0, 0) and (1, 2), so a lost or swapped step shows when step lists are
// compared. Zero steps gives a record the store must refuse.
WorkflowRecord record(const QString &name, int steps = 1)
{
    WorkflowRecord r;
    r.name = name;
    for (int i = 0; i < steps; ++i)
        r.steps.append(step(QStringLiteral("click"), {{QStringLiteral("x"), i}, {QStringLiteral("y"), 2 * i}}));
    return r;
}

// Goes round the store, straight to its table, so a test can plant rows the store would not write
// itself. It uses the connection StorageService opened, so call it on the test's thread and after
// initTestCase(); a Qt database connection belongs to the thread that made it.
QSqlQuery sql(const QString &statement)
{
    QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
    q.exec(statement);
    return q;
}

} // namespace

// The test functions share one database, one store instance and one clock. Qt Test calls the
// private slots in the order of their declaration, with initTestCase() once at the start and
// init() before each test function and each data row. A test may therefore rely on the row 'old
// one' and on nothing else in the table.
class TestWorkflowStore : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    // The time the store sees. Tests only move it forward and nothing sets it back, so expected
    // times have to be taken from m_now or from a saved record, not from the literal here.
    QDateTime m_now = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9));
    WorkflowStore &store() { return WorkflowStore::instance(); }

private Q_SLOTS:
    // history.db as a version before hotkeys left it, made by the sqlite3 shell.
    void initTestCase()
    {
        // SQLite creates a missing database file but not a missing directory, so the directory has
        // to be there before the shell starts.
        QVERIFY(QDir().mkpath(m_home.dataDir()));
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {m_home.dataDir() + QStringLiteral("/history.db")});
        QVERIFY(shell.waitForStarted(test::scaledMs(30000)));
        // The table has no hotkey column, and the row leaves last_run_at NULL and run_count at 4.
        // migrationAddsTheHotkeyColumn() checks these values, and other tests count on the name
        // 'old one', so change them together.
        shell.write("CREATE TABLE workflows (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, "
                    "description TEXT NOT NULL DEFAULT '', steps_json TEXT NOT NULL, created_at TEXT NOT NULL, "
                    "updated_at TEXT NOT NULL, last_run_at TEXT, run_count INTEGER NOT NULL DEFAULT 0);\n"
                    "INSERT INTO workflows (name, steps_json, created_at, updated_at, run_count) VALUES "
                    "('old one', '[{\"tool\":\"press_key\",\"args\":{\"key\":\"enter\"}}]', '2024-01-02T03:04:05', "
                    "'2024-01-02T03:04:05', 4);\n");
        // End of input is what makes the shell quit; with the channel left open the wait below
        // would run into its timeout.
        shell.closeWriteChannel();
        QVERIFY(shell.waitForFinished(test::scaledMs(30000)));
        QCOMPARE(shell.exitCode(), 0);
        // The function reads m_now at each call, so a test that advances m_now moves the store's
        // time at once, without setting the clock again.
        WorkflowStore::setClockForTesting([this] { return m_now; });
        // The shell has exited by now, so the file opened here already holds the old table and the
        // migration has something to work on.
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(store().initialize());
        QVERIFY(store().initialize()); // ready: nothing more to do
    }

    // Clears what the test or data row before left behind, also when it stopped halfway at a
    // failed check. 'old one' stays because it can be made only once, before the migration.
    void init()
    {
        sql(QStringLiteral("DELETE FROM workflows WHERE name <> 'old one'"));
    }

    // A row from before the migration must come back whole, with the new field empty and its run
    // count untouched.
    void migrationAddsTheHotkeyColumn()
    {
        const std::optional<WorkflowRecord> old = store().findByName(QStringLiteral("old one"));
        QVERIFY(old);
        QCOMPARE(old->hotkey, QString());
        QCOMPARE(old->runCount, 4);
        QCOMPARE(old->steps.size(), 1);
        QCOMPARE(old->steps.first().args.value(QStringLiteral("key")).toString(), QStringLiteral("enter"));
        // The stored text names no time zone and is read as local time, which is also what this
        // QDateTime constructor assumes.
        QCOMPARE(old->createdAt, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        QVERIFY(!old->lastRunAt.isValid());
        // Asks the table itself, since the store could hide a missing column behind an empty
        // field. Without the column the statement fails and next() returns false. NULL and an
        // empty string both pass the comparison.
        QSqlQuery q = sql(QStringLiteral("SELECT hotkey FROM workflows"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString());
    }

    // The history keeps a write-ahead log that reaches the disk at its next checkpoint:
    // saving, deleting and counting a run each ask for one, as the history's writes do.
    void writesAreCheckpointed()
    {
        // A short delay brings the checkpoint soon after each write, so the waits stay brief. It
        // is raised again below, before the tests that follow.
        walsync::setDelayForTesting(10);
        // The count is taken before the write, so a checkpoint that finishes while the write is
        // still returning is not missed. A write that fails ends the check at once, without the
        // five-second wait.
        const auto checkpointFollows = [](const std::function<bool()> &write) {
            const int before = walsync::checkpointsForTesting();
            return write() && QTest::qWaitFor([before] { return walsync::checkpointsForTesting() > before; }, test::scaledMs(5000));
        };
        // The three calls build on each other: save() puts the new id into r, noteRun() needs that
        // row, and remove() has to come last.
        WorkflowRecord r = record(QStringLiteral("Durable"));
        QVERIFY(checkpointFollows([&] { return store().save(r); }));
        QVERIFY(checkpointFollows([&] { return store().noteRun(r.id); }));
        QVERIFY(checkpointFollows([&] { return store().remove(r.id); }));
        walsync::setDelayForTesting(1000);
        // Each checkpoint has a thread of its own: none stays once they are done.
        QTRY_VERIFY(!test::threadNamed(QStringLiteral("vorpix-history-sync")));
    }

    void insertUpdateAndTheirTimes()
    {
        QSignalSpy changed(&store(), &WorkflowStore::workflowsChanged);
        // The blanks around the name are there to be trimmed, and the second step is there to be
        // removed by the update further down.
        WorkflowRecord r = record(QStringLiteral("  Fill the form  "), 2);
        r.hotkey = QStringLiteral("Ctrl+Alt+K");
        QVERIFY(store().save(r));
        // save() takes the record by reference and fills in the id and both times, so the caller
        // can go on using the record without reading it back.
        QVERIFY(r.id > 0);
        QCOMPARE(r.createdAt, m_now);
        QCOMPARE(r.updatedAt, m_now);
        QCOMPARE(changed.size(), 1);

        // Stored trimmed, found by the trimmed name only, letter case counts.
        std::optional<WorkflowRecord> found = store().findByName(QStringLiteral(" Fill the form "));
        QVERIFY(found);
        QCOMPARE(found->id, r.id);
        QCOMPARE(found->name, QStringLiteral("Fill the form"));
        QCOMPARE(found->steps, r.steps);
        QCOMPARE(found->hotkey, QStringLiteral("Ctrl+Alt+K"));
        QVERIFY(!store().findByName(QStringLiteral("fill the form")));

        // An update changes updated_at, keeps created_at and the run history.
        QVERIFY(store().noteRun(r.id));
        // The run above was noted before the clock moved, so last_run_at holds the creation time
        // while updated_at will be 90 seconds later. The two cannot be mistaken for each other.
        m_now = m_now.addSecs(90);
        found->description = QStringLiteral("two clicks");
        found->steps.removeLast();
        // found was read before noteRun(), so it still carries a run count of 0 and no last run.
        // That the stored count is 1 afterwards shows that an update leaves the run columns alone
        // instead of writing back old values.
        QVERIFY(store().save(*found));
        // One signal for the insert and one for this update: noteRun() in between changed the row
        // but announced nothing.
        QCOMPARE(changed.size(), 2);
        const std::optional<WorkflowRecord> after = store().find(r.id);
        QVERIFY(after);
        QCOMPARE(after->createdAt, r.createdAt);
        QCOMPARE(after->updatedAt, m_now);
        QCOMPARE(after->description, QStringLiteral("two clicks"));
        QCOMPARE(after->steps.size(), 1);
        QCOMPARE(after->runCount, 1);
        QCOMPARE(after->lastRunAt, r.createdAt);
    }

    // What the store refuses: nothing is written and nothing announced.
    void refusedSaves_data()
    {
        // The warning column holds a part of the expected message, not the whole of it. An id of
        // -1 stands for a record without a row; another id asks for an update of that row.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("steps");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("warning");
        QTest::newRow("blank name") << "   " << 1 << qint64(-1) << "the workflow has no name or no steps";
        QTest::newRow("no steps") << "fine" << 0 << qint64(-1) << "the workflow has no name or no steps";
        QTest::newRow("name taken") << "old one" << 1 << qint64(-1) << "WorkflowStore::save failed";
        // No row has this id, so the update finds nothing to change. That must count as a failure
        // and must not turn into an insert.
        QTest::newRow("row gone") << "ghost" << 1 << qint64(987654) << "WorkflowStore::save failed";
        // 1001 is the first refused count; the limit itself is 1000 steps.
        QTest::newRow("one step over the limit") << "long" << 1001 << qint64(-1) << "at most 1000";
    }
    void refusedSaves()
    {
        QFETCH(QString, name);
        QFETCH(int, steps);
        QFETCH(qint64, id);
        QFETCH(QString, warning);
        QSignalSpy changed(&store(), &WorkflowStore::workflowsChanged);
        const int before = store().count();
        WorkflowRecord r = record(name, steps);
        r.id = id;
        // Messages are captured from here on, so the warning found below comes from this save.
        const test::MessageCapture log;
        QVERIFY(!store().save(r));
        QVERIFY(log.contains(warning));
        // A refused record comes back as it went in: the id is unchanged and no time is filled in,
        // so a caller can correct it and save again.
        QCOMPARE(r.id, id);
        QVERIFY(!r.updatedAt.isValid());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(store().count(), before);
        // Matters for the row "row gone", where a store that fell back to inserting would have
        // created this name.
        QVERIFY(!store().findByName(QStringLiteral("ghost")));
    }

    // Several records are stored all or none (an import that fails midway leaves none
    // of them), with their hotkeys, and announced once.
    void saveAllIsAllOrNone()
    {
        QSignalSpy changed(&store(), &WorkflowStore::workflowsChanged);
        const int before = store().count();
        // The bad record stands last on purpose: the two before it could be stored, so finding
        // neither of them shows that the whole list was given up.
        QList<WorkflowRecord> refused{record(QStringLiteral("first of three")), record(QStringLiteral("second of three")),
                                      record(QStringLiteral("   "))};
        QVERIFY(!store().saveAll(refused));
        QCOMPARE(store().count(), before);
        QVERIFY(!store().findByName(QStringLiteral("first of three")));
        QCOMPARE(changed.size(), 0);

        QList<WorkflowRecord> stored{record(QStringLiteral("first of two")), record(QStringLiteral("second of two"))};
        // Only the second record has a hotkey, so the check at the end shows that it was stored
        // with the right row.
        stored[1].hotkey = QStringLiteral("Ctrl+Alt+W");
        QVERIFY(store().saveAll(stored));
        QCOMPARE(store().count(), before + 2);
        QCOMPARE(changed.size(), 1);
        // The ids are written back into the caller's list, and they rise in the order of the list.
        QVERIFY(stored[0].id > 0 && stored[1].id > stored[0].id);
        QCOMPARE(store().findByName(QStringLiteral("second of two"))->hotkey, QStringLiteral("Ctrl+Alt+W"));
    }

    // An import stores off the GUI thread: the rows go over a connection of the worker's
    // own, all or none, and the announcement arrives on the store's thread afterwards.
    void saveAllFromAnotherThread()
    {
        QSignalSpy changed(&store(), &WorkflowStore::workflowsChanged);
        const int before = store().count();
        // The first record could be stored and the second breaks the UNIQUE rule on the name, so
        // the failure comes from the table, after the first record has had its turn.
        QList<WorkflowRecord> refused{record(QStringLiteral("worker first")), record(QStringLiteral("old one"))};
        // Starts as true so that only a refusal reported by the worker can satisfy the check
        // below. The variable is read after wait() has returned, when the worker no longer touches
        // it.
        bool refusedThere = true;
        QThread *worker = QThread::create([&] { refusedThere = store().saveAll(refused); });
        worker->start();
        QVERIFY(worker->wait(test::scaledMs(20000)));
        delete worker;
        QVERIFY(!refusedThere); // "old one" is taken: nothing is stored
        QCOMPARE(store().count(), before);

        // "worker first" is used again: had the refused attempt left that row behind, its name
        // would be taken and this save would fail.
        QList<WorkflowRecord> stored{record(QStringLiteral("worker first")), record(QStringLiteral("worker second"), 3)};
        bool storedThere = false;
        QThread *announcedOn = nullptr;
        // The lambda writes to a local variable and the store outlives this function, which is why
        // the connection is cut at the end.
        connect(&store(), &WorkflowStore::workflowsChanged, this, [&announcedOn] { announcedOn = QThread::currentThread(); });
        worker = QThread::create([&] { storedThere = store().saveAll(stored); });
        worker->start();
        QVERIFY(worker->wait(test::scaledMs(20000)));
        delete worker;
        QVERIFY(storedThere);
        QVERIFY(stored[0].id > 0 && stored[1].id > stored[0].id);
        // wait() blocks without running this thread's event loop, so an announcement queued for it
        // cannot have arrived. The QTRY line runs the loop and lets it in.
        QCOMPARE(changed.size(), 0); // not yet: on the store's thread, from its loop
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(announcedOn, QThread::currentThread());
        QCOMPARE(store().findByName(QStringLiteral("worker second"))->steps.size(), 3);
        disconnect(&store(), &WorkflowStore::workflowsChanged, this, nullptr);
    }

    // The summaries say what list() says of every row, without its steps: the count of
    // step objects and each tool once, after an edit too; a row written by another hand
    // is counted from its steps, and one whose steps cannot be read counts none.
    void summariesMatchTheRows()
    {
        // Starts with click, click, launch_app: three steps and two tools. After the edit it holds
        // click, launch_app, mouse_click: again three steps, but three tools. A summary that kept
        // its old tools would show, even though the count is the same.
        WorkflowRecord mixed = record(QStringLiteral("mixed"), 2);
        mixed.steps.append(step(QStringLiteral("launch_app")));
        mixed.hotkey = QStringLiteral("Ctrl+Alt+M");
        QVERIFY(store().save(mixed));
        // An edit changes what the list says of it.
        mixed.steps.removeFirst();
        mixed.steps.append(step(QStringLiteral("mouse_click")));
        QVERIFY(store().save(mixed));
        // Two kinds of unreadable steps: this one is valid JSON but an object instead of an array,
        // the next is no JSON at all. Both must give an empty step list and a count of 0.
        sql(QStringLiteral("INSERT INTO workflows (name, steps_json, created_at, updated_at) "
                           "VALUES ('broken rows', '{\"tool\":1}', '2020-01-01T00:00:00', '2020-01-01T00:00:00')"));
        sql(QStringLiteral("INSERT INTO workflows (name, steps_json, created_at, updated_at) "
                           "VALUES ('not json', 'nope', '2020-01-01T00:00:00', '2020-01-01T00:00:00')"));
        // A limit of 0 returns every row, as summaries() does.
        const QList<WorkflowRecord> rows = store().list(0);
        const QList<WorkflowSummary> summaries = store().summaries();
        QCOMPARE(summaries.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Rows are compared by position, so both calls must also sort alike.
            QCOMPARE(summaries[i].id, rows[i].id);
            QCOMPARE(summaries[i].name, rows[i].name);
            QCOMPARE(summaries[i].hotkey, rows[i].hotkey);
            QCOMPARE(summaries[i].stepCount, int(rows[i].steps.size()));
            QSet<QString> tools;
            for (const WorkflowStep &s : rows[i].steps)
                tools.insert(s.tool);
            // Compared as sets, because the order in which a summary names its tools is not part
            // of what is checked here.
            QCOMPARE(QSet<QString>(summaries[i].tools.cbegin(), summaries[i].tools.cend()), tools);
        }
        sql(QStringLiteral("DELETE FROM workflows WHERE name IN ('broken rows', 'not json')"));
    }

    void removeAndNoteRunOfMissingRows()
    {
        WorkflowRecord r = record(QStringLiteral("gone soon"));
        QVERIFY(store().save(r));
        // The spy is made after the save, so that the announcement of the insert is not counted.
        QSignalSpy changed(&store(), &WorkflowStore::workflowsChanged);
        QVERIFY(!store().remove(r.id + 1000));
        QVERIFY(!store().noteRun(r.id + 1000));
        QCOMPARE(changed.size(), 0);
        QVERIFY(store().remove(r.id));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!store().find(r.id));
        // Removing the same row a second time reports failure, as for an id that never existed.
        QVERIFY(!store().remove(r.id));
        QVERIFY(!store().noteRun(r.id));
    }

    void listsNewestFirst()
    {
        // Each record gets a second of its own. With equal times the order asked for below would
        // not be settled by time alone.
        for (const char *name : {"a", "b", "c", "d"}) {
            m_now = m_now.addSecs(1);
            WorkflowRecord r = record(QString::fromLatin1(name));
            QVERIFY(store().save(r));
        }
        const auto names = [](const QList<WorkflowRecord> &list) {
            QStringList out;
            for (const WorkflowRecord &r : list)
                out << r.name;
            return out;
        };
        // The limit keeps the newest rows and drops "a" and 'old one'. With 0, and with -1 below,
        // there is no limit: the four saved here and 'old one' make five.
        QCOMPARE(names(store().list(3)), (QStringList{"d", "c", "b"}));
        QCOMPARE(names(store().list(0)), (QStringList{"d", "c", "b", "a", "old one"}));
        QCOMPARE(store().list(-1).size(), 5);
        QCOMPARE(store().count(), 5);
    }

    void freeNamesCountUpFromTwo()
    {
        QStringList stored;
        for (int i = 0; i < 3; ++i) {
            WorkflowRecord r = record(QStringLiteral("x"));
            // Each name is stored before the next is asked for, since freeName() goes by the names
            // already taken. The first "x" is free and comes back unchanged; the second call finds
            // it taken and starts at (2).
            r.name = store().freeName(r.name);
            QVERIFY(store().save(r));
            stored << r.name;
        }
        QCOMPARE(stored, (QStringList{"x", "x (2)", "x (3)"}));
        // A name holding a place marker stays as it is.
        QCOMPARE(store().freeName(QStringLiteral("old one")), QStringLiteral("old one (2)"));
        // QString::arg() would treat %1 and %2 inside the name as places to fill in if the name
        // were used as a pattern. The name must come through unchanged, with only the number added
        // behind it.
        WorkflowRecord marked = record(QStringLiteral("%2 of %1"));
        QVERIFY(store().save(marked));
        QCOMPARE(store().freeName(QStringLiteral("%2 of %1")), QStringLiteral("%2 of %1 (2)"));
    }

    // Rows written by something else: what cannot be read comes back without steps.
    void unreadableStepsJson_data()
    {
        QTest::addColumn<QString>("stepsJson");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("warns");
        QTest::newRow("object") << R"({"tool":"click"})" << 0 << true;
        QTest::newRow("not json") << "click, then type" << 0 << true;
        // An element that is no object is skipped without a warning, and the rest of the array is
        // kept. The warning is for text that yields no array at all.
        QTest::newRow("number and object") << R"([7, {"tool":"scroll"}])" << 1 << false;
    }
    void unreadableStepsJson()
    {
        QFETCH(QString, stepsJson);
        QFETCH(int, steps);
        QFETCH(bool, warns);
        // The JSON is bound as a value, so its text reaches the column exactly as the data row
        // gives it. The empty times are deliberate too: they must read as invalid dates.
        QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
        q.prepare(QStringLiteral("INSERT INTO workflows (name, steps_json, created_at, updated_at) "
                                 "VALUES ('hand made', ?, '', '')"));
        q.addBindValue(stepsJson);
        QVERIFY(q.exec());
        // Capturing has to begin before the row is read, because the warning is given while its
        // steps are parsed.
        const test::MessageCapture log;
        const std::optional<WorkflowRecord> r = store().findByName(QStringLiteral("hand made"));
        // The record itself is still returned, so a row with damaged steps stays visible and can
        // be removed.
        QVERIFY(r);
        QCOMPARE(r->steps.size(), steps);
        QCOMPARE(log.contains(QStringLiteral("steps_json cannot be read")), warns);
        QVERIFY(!r->createdAt.isValid());
    }

    void stepObjects_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("retry");
        // A delay or retry of 0 is the default and is left out when the step is written. The keys
        // come out in alphabetical order because QJsonObject keeps them sorted.
        QTest::newRow("bare") << QByteArray(R"({"tool":"click","args":{"x":1},"delayMs":0,"retry":0})")
                              << QByteArray(R"({"args":{"x":1},"tool":"click"})") << 0 << 0;
        // With a check present, its value is written even when empty; missing arguments are
        // written as an empty object.
        QTest::newRow("check with empty value")
            << QByteArray(R"({"tool":"click","assertKind":"element_exists"})")
            << QByteArray(R"({"args":{},"assertKind":"element_exists","assertValue":"","tool":"click"})") << 0 << 0;
        QTest::newRow("delay and retry") << QByteArray(R"({"tool":"t","args":{},"delayMs":250,"retry":2})")
                                         << QByteArray(R"({"args":{},"delayMs":250,"retry":2,"tool":"t"})") << 250
                                         << 2;
        // Held to 60 s and 10 retries, so no file can hold a replay for hours.
        QTest::newRow("huge") << QByteArray(R"({"tool":"t","args":{},"delayMs":1e12,"retry":1000})")
                              << QByteArray(R"({"args":{},"delayMs":60000,"retry":10,"tool":"t"})") << 60000 << 10;
        // Wrong values fall back to the default instead of being rounded or converted: -5 and 1.5
        // both become 0, an array is no argument object, and the unknown key is dropped.
        QTest::newRow("negative, fractional, text")
            << QByteArray(R"({"tool":"t","args":[],"delayMs":-5,"retry":1.5,"extra":1})")
            << QByteArray(R"({"args":{},"tool":"t"})") << 0 << 0;
        // A number given as text is not converted: "2" reads as 0 retries.
        QTest::newRow("no tool") << QByteArray(R"({"retry":"2"})") << QByteArray(R"({"args":{},"tool":""})") << 0
                                 << 0;
    }
    void stepObjects()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        QFETCH(int, delayMs);
        QFETCH(int, retry);
        const WorkflowStep s = WorkflowStep::fromJson(QJsonDocument::fromJson(json).object());
        // In the row "huge" the delay of 1e12 does not fit an int, and toInt() would answer 0 for
        // it. The expected 60000 therefore needs the limit applied before the value is narrowed.
        QCOMPARE(s.delayMs, delayMs);
        QCOMPARE(s.retry, retry);
        QCOMPARE(QJsonDocument(s.toJson()).toJson(QJsonDocument::Compact), written);
    }

    void exportObjectRoundTrip()
    {
        WorkflowRecord r = record(QStringLiteral("Report"), 2);
        // The id, hotkey, run count and creation time are set so that the checks below can show
        // they do not travel with the exported object.
        r.id = 42;
        r.description = QStringLiteral("weekly");
        r.hotkey = QStringLiteral("Ctrl+Alt+R");
        r.runCount = 9;
        r.createdAt = m_now;
        // Only the second step has a check, so the comparison of the steps also covers a mix of
        // steps with and without one.
        r.steps[1].assertKind = QStringLiteral("text_contains");
        r.steps[1].assertValue = QStringLiteral("Saved");
        const QJsonObject o = r.toJson();
        // The list is complete, not a sample: a new key in the export fails here. keys() returns
        // them sorted.
        QCOMPARE(o.keys(), (QStringList{"description", "kind", "name", "steps", "version"}));
        QCOMPARE(o.value(QStringLiteral("kind")).toString(), QStringLiteral("vorpix.workflow"));
        QCOMPARE(o.value(QStringLiteral("version")).toInt(), 1);
        const WorkflowRecord back = WorkflowRecord::fromJson(o);
        // An id of -1 means that the record is tied to no stored row, so one read from a file
        // cannot point at row 42 of this database.
        QCOMPARE(back.id, qint64(-1));
        QCOMPARE(back.name, r.name);
        QCOMPARE(back.description, r.description);
        QCOMPARE(back.steps, r.steps);
        QCOMPARE(back.hotkey, QString());
        QCOMPARE(back.runCount, 0);
        QVERIFY(!back.createdAt.isValid());
    }

    void workflowFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("steps");
        // Three elements, of which the number is no step, so the good rows expect 2. The second
        // step has no arguments, which is allowed.
        const QByteArray steps = R"("steps":[{"tool":"click","args":{}},3,{"tool":"scroll"}])";
        QTest::newRow("good") << QByteArray(R"({"kind":"vorpix.workflow","name":"x",)" + steps + "}")
                              << int(workflowfile::ParseError::None) << 2;
        QTest::newRow("any version, extra keys")
            << QByteArray(R"({"kind":"vorpix.workflow","version":7,"more":1,"name":"x",)" + steps + "}")
            << int(workflowfile::ParseError::None) << 2;
        // The kind is compared exactly: neither other letter case nor a blank at the end is
        // accepted.
        QTest::newRow("kind in capitals") << QByteArray(R"({"kind":"Vorpix.Workflow","name":"x",)" + steps + "}")
                                          << int(workflowfile::ParseError::NotWorkflow) << 0;
        QTest::newRow("kind with a blank") << QByteArray(R"({"kind":"vorpix.workflow ","name":"x",)" + steps + "}")
                                           << int(workflowfile::ParseError::NotWorkflow) << 0;
        // Valid JSON, yet reported as NotJson: the error covers anything whose top level is not an
        // object.
        QTest::newRow("an array") << QByteArray(R"([{"kind":"vorpix.workflow"}])")
                                  << int(workflowfile::ParseError::NotJson) << 0;
        QTest::newRow("broken") << QByteArray(R"({"kind":)") << int(workflowfile::ParseError::NotJson) << 0;
        // NoSteps also stands for a name that is blank after trimming, although the steps here are
        // fine.
        QTest::newRow("blank name") << QByteArray(R"({"kind":"vorpix.workflow","name":"  ",)" + steps + "}")
                                    << int(workflowfile::ParseError::NoSteps) << 0;
        QTest::newRow("no steps") << QByteArray(R"({"kind":"vorpix.workflow","name":"x","steps":[1,"a"]})")
                                  << int(workflowfile::ParseError::NoSteps) << 0;
        // The limit counts steps, not array elements that are none.
        const auto many = [](int count, const QByteArray &extra) {
            // extra is put behind the last step as it is, so it has to bring its own leading
            // comma. With 1000 steps and ",1,2" the array has 1002 elements but still 1000 steps,
            // which is within the limit.
            QByteArray list;
            for (int i = 0; i < count; ++i)
                list += QByteArray(i ? "," : "") + R"({"tool":"click","args":{"x":1}})";
            return QByteArray(R"({"kind":"vorpix.workflow","name":"long","steps":[)" + list + extra + "]}");
        };
        QTest::newRow("1000 steps") << many(1000, ",1,2") << int(workflowfile::ParseError::None) << 1000;
        QTest::newRow("1001 steps") << many(1001, "") << int(workflowfile::ParseError::TooManySteps) << 0;
    }
    void workflowFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        QFETCH(int, steps);
        const workflowfile::Parsed parsed = workflowfile::parse(bytes);
        QCOMPARE(int(parsed.error), error);
        QCOMPARE(parsed.record.steps.size(), steps);
        // A file over the limit gives no steps at all, not the first 1000, while stepCount still
        // tells how many it had.
        if (error == int(workflowfile::ParseError::TooManySteps))
            QCOMPARE(parsed.stepCount, 1001);
        // Checked for every row: detail has text exactly when the error is NotJson and is empty in
        // all other cases.
        QCOMPARE(parsed.detail.isEmpty(), error != int(workflowfile::ParseError::NotJson));
        if (error == int(workflowfile::ParseError::None)) {
            QCOMPARE(parsed.record.id, qint64(-1));
            // What was read, once written and read again, must give the same steps.
            QCOMPARE(workflowfile::parse(workflowfile::serialize(parsed.record)).record.steps, parsed.record.steps);
        }
    }

    // What a file or bundle names and describes is bounded where it is read: one line
    // (line breaks, tabs and NUL as blanks, direction overrides gone, an emoji's joiner
    // kept), trimmed, within its length, a longer one cut with "…" and never within a
    // surrogate pair; so are a step's tool and its check. A name of four million
    // characters is read as 120.
    void textsFromFilesAreBounded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");
        // Six different separators, each replaced by one blank, so the letters stay apart.
        QTest::newRow("line breaks of every kind") << QStringLiteral("a\nb\rc\td\u2028e\u2029f\u0085g")
                                                   << QStringLiteral("a b c d e f g");
        // These marks are removed without leaving a blank, unlike line breaks: "invoice",
        // "fdp.exe" and "x" close up.
        QTest::newRow("direction overrides") << QStringLiteral("invoice\u202Efdp.exe\u2066x\u2069\u200F")
                                             << QStringLiteral("invoicefdp.exex");
        // QStringLiteral takes its length from the literal and keeps the NUL inside; a QString
        // made from a plain C string would end at it.
        QTest::newRow("NUL and blanks around") << QStringLiteral("  a\u0000b  ") << QStringLiteral("a b");
        QTest::newRow("an emoji sequence") << QStringLiteral("team \U0001F468\u200D\U0001F469") << QStringLiteral("team \U0001F468\u200D\U0001F469");
        QTest::newRow("4,000,001 characters") << QString(4000001, u'n') << QString(119, u'n') + QStringLiteral("…");
        // One character over the limit costs two: 119 are kept and the ellipsis is the 120th. The
        // next row, at exactly 120, is left alone.
        QTest::newRow("121 characters") << QString(121, u'n') << QString(119, u'n') + QStringLiteral("…");
        QTest::newRow("120 characters") << QString(120, u'n') << QString(120, u'n');
        // 118 letters and two emoji of two units each make 122. A cut after 119 units would split
        // the first emoji, so it goes as a whole and the result is 119 long.
        QTest::newRow("an emoji across the cut") << QString(118, u'n') + QStringLiteral("\U0001F600\U0001F600")
                                                 << QString(118, u'n') + QStringLiteral("…");
    }
    void textsFromFilesAreBounded()
    {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        // The same text goes into every field, and twice into the description, so one row tests
        // each field against its own limit.
        const QJsonObject file{{QStringLiteral("kind"), QStringLiteral("vorpix.workflow")},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("description"), QString(name + name)},
                               {QStringLiteral("steps"), QJsonArray{QJsonObject{{QStringLiteral("tool"), name},
                                                                               {QStringLiteral("assertKind"), name},
                                                                               {QStringLiteral("assertValue"), name}}}}};
        const workflowfile::Parsed parsed = workflowfile::parse(QJsonDocument(file).toJson(QJsonDocument::Compact));
        QCOMPARE(int(parsed.error), int(workflowfile::ParseError::None));
        QCOMPARE(parsed.record.name, kept);
        QVERIFY(parsed.record.description.size() <= WorkflowRecord::kMaxDescriptionChars);
        QVERIFY(!parsed.record.description.contains(u'\n'));
        const WorkflowStep &step = parsed.record.steps.first();
        QVERIFY(step.tool.size() <= WorkflowStep::kMaxToolChars && !step.tool.contains(u'\n'));
        QVERIFY(step.assertKind.size() <= WorkflowStep::kMaxToolChars);
        QVERIFY(step.assertValue.size() <= WorkflowStep::kMaxAssertValueChars);
        // back() must not be called on an empty string. A high surrogate at the end would mean
        // that the cut had split a pair.
        if (!step.assertValue.isEmpty())
            QVERIFY(!step.assertValue.back().isHighSurrogate());
    }

    // Generated names of every length and of characters that break lines or reorder
    // them: what is read is always one line within the bound.
    void generatedNamesAreBounded()
    {
        // The two halves of an emoji, 0xD83D and 0xDE00, are drawn separately, so the names hold
        // whole pairs as well as lone halves.
        const QList<char16_t> alphabet{u'a', u' ', u'\n', u'\r', u'\t', u'\0', 0x202E, 0x2066, 0x2028, 0x0085, 0xD83D, 0xDE00, 0x200D};
        // The fixed seed gives the same names in every run, so the number n in a failure message
        // is enough to find the name again.
        QRandomGenerator rng(20261217);
        for (int n = 0; n < 300; ++n) {
            QString name;
            // Every tenth name may reach 299999 characters, the others 399, since bounded() leaves
            // out its upper end. A length of 0 can occur as well.
            const int length = int(rng.bounded(n % 10 == 0 ? 300000 : 400));
            for (int i = 0; i < length; ++i)
                name += QChar(alphabet.at(int(rng.bounded(int(alphabet.size())))));
            const QString kept = WorkflowRecord::boundedLine(name, WorkflowRecord::kMaxNameChars);
            QVERIFY2(kept.size() <= WorkflowRecord::kMaxNameChars, qPrintable(QString::number(n)));
            // The control category covers the line feed, carriage return, tab, NUL and U+0085. The
            // other three belong to different categories and are named one by one. The joiner
            // U+200D is not tested for, as it may stay.
            for (const QChar c : kept)
                QVERIFY2(c.category() != QChar::Other_Control && c != QChar(0x2028) && c != QChar(0x202E) && c != QChar(0x2066),
                         qPrintable(QString::number(n)));
            // A control character at either end turns into a blank, so trimming has to come after
            // the replacement.
            QCOMPARE(kept, kept.trimmed());
        }
    }

    void exportFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Fill the form" << "Fill the form.workflow.json";
        // Each slash becomes an underscore and the dots at the start are dropped:
        // ".._.._.config_autostart_x" turns into "_.._.config_autostart_x". Dots further in do no
        // harm once no separator is left.
        QTest::newRow("climbs") << "../../.config/autostart/x" << "_.._.config_autostart_x.workflow.json";
        // Nothing remains after the dots are dropped, so the name falls back to "workflow", as it
        // does for an empty one.
        QTest::newRow("dots only") << ".." << "workflow.workflow.json";
        // The blank has to go before the dot can be seen as the first character; otherwise the
        // file would be hidden.
        QTest::newRow("hidden") << " .bashrc" << "bashrc.workflow.json";
        QTest::newRow("refused chars") << "a\\b:c*d?e\"f<g>h|i" << "a_b_c_d_e_f_g_h_i.workflow.json";
        QTest::newRow("control") << QStringLiteral("a\nb\tc") << "a_b_c.workflow.json";
        QTest::newRow("empty") << "" << "workflow.workflow.json";
        // The limit of 120 characters applies to the name alone; the ending is added afterwards
        // and is never cut.
        QTest::newRow("long") << QString(300, u'字') << QString(120, u'字') + ".workflow.json";
    }
    void exportFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(workflowfile::exportFileName(name), file);
    }
};

// The generated main() sets up the application object that the event loop needs for queued signals
// and timed waits. The class is defined in a .cpp file, so its moc output has to be included at
// the end.
QTEST_MAIN(TestWorkflowStore)
#include "tst_workflowstore.moc"
