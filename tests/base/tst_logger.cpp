/*
 * Checks the logger by its results: the text of a line, the log files that pruning deletes, and
 * what ends up in the day's file. Formatting and pruning are called directly with made-up values
 * and files. The other tests take the whole path: a ScopedDataHome comes first, then initLogger,
 * then messages through Qt's logging macros, and last the file is read back. The logger's state
 * belongs to the process, not to a test, so the tests that change the repeat window set it to 0 at
 * their end.
 */
#include "base/datapaths.h"
#include "base/logger.h"
#include "generatedcases.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

// Makes a log file of the given size and age. The extra minute puts the file just past its age: 20
// means 20 days and 60 seconds ago. A failed QVERIFY leaves only this helper, not the calling
// test, though the test is still marked as failed.
void makeLog(const QString &dir, const QString &name, qint64 size, int daysOld)
{
    QFile f(dir + u'/' + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size)); // sparse: cheap even for hundreds of MiB
    // The time is set after the resize, which would otherwise make the file new again.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-daysOld).addSecs(-60), QFileDevice::FileModificationTime));
}

// The name for the local date, such as app-20240309.log for 9 March 2024. Pruning gets it as the
// file to keep, and the cap test expects the logger to open a file of this name.
QString todayName()
{
    return QStringLiteral("app-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

constexpr qint64 MiB = 1024 * 1024;

} // namespace

class TestLogger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("expected");
        QTest::newRow("info") << int(QtInfoMsg) << QStringLiteral("vorpix.core") << QStringLiteral("[09:05:03.007 42] I [vorpix.core] hello");
        QTest::newRow("warning") << int(QtWarningMsg) << QStringLiteral("vorpix.ui") << QStringLiteral("[09:05:03.007 42] W [vorpix.ui] hello");
        QTest::newRow("debug") << int(QtDebugMsg) << QStringLiteral("x") << QStringLiteral("[09:05:03.007 42] D [x] hello");
        QTest::newRow("critical") << int(QtCriticalMsg) << QStringLiteral("x") << QStringLiteral("[09:05:03.007 42] C [x] hello");
        QTest::newRow("fatal") << int(QtFatalMsg) << QStringLiteral("x") << QStringLiteral("[09:05:03.007 42] F [x] hello");
        // The null string stands for a message without a category; the test body turns it into a
        // null pointer.
        QTest::newRow("no category") << int(QtInfoMsg) << QString() << QStringLiteral("[09:05:03.007 42] I [default] hello");
    }

    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, category);
        QFETCH(QString, expected);
        // The bytes need a name of their own: formatLine gets a pointer into them. The null check
        // below matters because constData gives a valid pointer to an empty text even for a null
        // array.
        const QByteArray cat = category.toLatin1();
        QCOMPARE(logger::formatLine(QTime(9, 5, 3, 7), 42, QtMsgType(type), category.isNull() ? nullptr : cat.constData(),
                                    QStringLiteral("hello")),
                 expected);
    }

    void pruneByAge()
    {
        QTemporaryDir dir;
        makeLog(dir.path(), QStringLiteral("app-20200101.log"), 10, 20);
        makeLog(dir.path(), QStringLiteral("app-nodate.log"), 10, 20); // the pattern is all that matters
        makeLog(dir.path(), QStringLiteral("other.log"), 10, 20);      // never touched
        makeLog(dir.path(), QStringLiteral("app-recent.log"), 10, 3);
        makeLog(dir.path(), todayName(), 300 * MiB, 0);                // kept even above the limit
        // Two files go by age. app-recent.log is only 3 days old, but the kept file counts towards
        // the total and alone exceeds 200 MiB, so the size rule takes it as well.
        QStringList deleted = pruneLogDir(dir.path(), QDateTime::currentDateTime(), 14, 200 * MiB, todayName());
        deleted.sort();
        QCOMPARE(deleted, (QStringList{QStringLiteral("app-20200101.log"), QStringLiteral("app-nodate.log"),
                                       QStringLiteral("app-recent.log")}));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("other.log"))));
        QVERIFY(QFile::exists(dir.filePath(todayName())));
    }

    // No file here reaches 14 days, so only size decides. The oldest goes first, not the largest:
    // app-a.log has 100 MiB and stays, and deletion stops as soon as the total fits.
    void pruneBySizeOldestFirst()
    {
        QTemporaryDir dir;
        makeLog(dir.path(), todayName(), 10 * MiB, 0);
        makeLog(dir.path(), QStringLiteral("app-a.log"), 100 * MiB, 1);
        makeLog(dir.path(), QStringLiteral("app-b.log"), 80 * MiB, 2);
        makeLog(dir.path(), QStringLiteral("app-c.log"), 70 * MiB, 3);
        const QStringList deleted = pruneLogDir(dir.path(), QDateTime::currentDateTime(), 14, 200 * MiB, todayName());
        QCOMPARE(deleted, QStringList{QStringLiteral("app-c.log")}); // 260 → 190 MiB
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("app-b.log"))));
    }

    void handlerWritesFileAndStopsAtCap_data()
    {
        QTest::addColumn<qint64>("startSize");
        QTest::addColumn<bool>("startLineWritten");
        // The cap is checked before a line is written, not against the size after it: with one
        // byte left the whole start line still goes in and carries the file past the cap.
        QTest::newRow("one byte below the cap") << qint64(logger::kFileCapBytes - 1) << true;
        QTest::newRow("at the cap") << qint64(logger::kFileCapBytes) << false;
    }
    void handlerWritesFileAndStopsAtCap()
    {
        QFETCH(qint64, startSize);
        QFETCH(bool, startLineWritten);
        test::ScopedDataHome home;
        const QString logs = datapaths::appDataDir() + QStringLiteral("/logs");
        QDir().mkpath(logs);
        const QString file = logs + u'/' + todayName();
        // The file must exist before initLogger, which then finds it already filled and appends to
        // it.
        makeLog(logs, todayName(), startSize, 0);
        initLogger();
        if (startLineWritten)
            QCOMPARE(logger::currentLogFilePath(), file);
        qCInfo(vpCore) << "second";
        qCInfo(vpCore) << "third";

        // Below the cap the start line still goes in; the first message past the cap
        // becomes the notice, and the file closes.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Skips the zeros of the sparse part, so that only the logger's own lines are read.
        f.seek(startSize);
        const QByteArray added = f.readAll();
        const QStringList lines = QString::fromUtf8(added).split(u'\n', Qt::SkipEmptyParts);
        // Start line and notice, or the notice alone. "third" adds nothing in either case.
        QVERIFY2(lines.size() == (startLineWritten ? 2 : 1), added.constData());
        if (startLineWritten) {
            const QRegularExpression line(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\.\d\d\d \d+\] I \[vorpix\.core\] Logger initialized → .*app-\d{8}\.log$)"));
            QVERIFY2(line.match(lines.first()).hasMatch(), added.constData());
        }
        QVERIFY2(lines.last().contains(QStringLiteral("W [vorpix.core] Logger · the log file reached its 50.0 MB limit")), added.constData());
        QVERIFY(added.endsWith('\n'));
        // An empty path means that no log file is open any more.
        QVERIFY(logger::currentLogFilePath().isEmpty());
    }

    // Lines of one kind (the same level, category and start, digits alike) are written a
    // bounded number of times, then counted: an outside input that makes the program log
    // a line per event fills neither the file nor the terminal, and lines of other kinds
    // are still written.
    void repeatedLinesAreCounted_data()
    {
        QTest::addColumn<QStringList>("flood");
        QTest::addColumn<QString>("kindStart");
        const auto lines = [](int n, const std::function<QString(int)> &line) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << line(i);
            return out;
        };
        // The tail runs from 1 to 97 characters and starts over: i = 96 gives 97, i = 97 gives 1
        // again. Only the start of the lines is alike.
        QTest::newRow("the outside part varies") << lines(5000, [](int i) {
            return QStringLiteral("Chat tool_call arguments parse failed: illegal value raw: %1").arg(QString(i % 97 + 1, u'x'));
        }) << "Chat tool_call arguments parse failed";
        // The numbers differ in length too, from 0 up to 4999 * 7919 = 39587081, and still have to
        // count as one kind.
        QTest::newRow("numbers vary") << lines(5000, [](int i) {
            return QStringLiteral("AI request · provider = 2 · attempt = %1 · body bytes = %2").arg(i).arg(i * 7919);
        }) << "AI request · provider = 2";
        QTest::newRow("lines of several lines") << lines(3000, [](int i) {
            return QStringLiteral("Tool call · failed\n%1\n\n").arg(i);
        }) << "Tool call · failed";
    }
    void repeatedLinesAreCounted()
    {
        QFETCH(QStringList, flood);
        QFETCH(QString, kindStart);
        test::ScopedDataHome home;
        initLogger();
        // An hour is longer than the flood takes. If the window ended midway, the kind would be
        // written anew and the exact numbers below would not hold.
        logger::setRepeatWindowForTesting(3600 * 1000);
        // Without noquote the text would be put in quotes, and the search for the kind's start
        // right after the category would find nothing.
        for (const QString &line : std::as_const(flood))
            qCWarning(vpService).noquote() << line;
        qCInfo(vpUi) << "another kind of line";
        // Writes the counts now instead of waiting for the window to end.
        logger::writeRepeatCounts();
        const QString content = QString::fromUtf8(test::readFile(logger::currentLogFilePath()));
        QCOMPARE(content.count(QStringLiteral("] W [vorpix.service] ") + kindStart), logger::kRepeatLines);
        QVERIFY(content.contains(QStringLiteral("] I [vorpix.ui] another kind of line")));
        const QRegularExpression count(QStringLiteral("W \\[vorpix.core\\] Logger · (\\d+) more lines like \"%1")
                                           .arg(QRegularExpression::escape(kindStart)));
        const QRegularExpressionMatch m = count.match(content);
        QVERIFY2(m.hasMatch(), qPrintable(content.right(500)));
        // Written and counted lines add up to the flood, so none is lost without a trace.
        QCOMPARE(m.captured(1).toInt(), flood.size() - logger::kRepeatLines);

        // Once its window is over, the kind is written again (after its count).
        logger::setRepeatWindowForTesting(1);
        // The first lines of the flood again. One more written than before is enough to show that
        // the kind has been let through anew.
        for (int i = 0; i < logger::kRepeatLines + 50; ++i)
            qCWarning(vpService).noquote() << flood.at(i);
        QTRY_VERIFY(QString::fromUtf8(test::readFile(logger::currentLogFilePath())).count(QStringLiteral("] W [vorpix.service] ") + kindStart)
                    > logger::kRepeatLines);
        logger::setRepeatWindowForTesting(0);
    }

    // Generated floods as outside input makes them: lines of a few kinds whose outside
    // part (any length, any characters, digits, line breaks) varies, and lines whose very
    // start varies. Each kind is written at most its number of times, and past the kinds
    // told apart at once every further kind shares one: the file grows by little,
    // whatever is sent.
    void generatedFloodsStayWithinTheBound()
    {
        test::ScopedDataHome home;
        initLogger();
        logger::setRepeatWindowForTesting(3600 * 1000);
        // Taken after initLogger, so the start line is left out of what is examined below.
        const qint64 before = QFileInfo(logger::currentLogFilePath()).size();
        test::CaseRng rng(test::attackSeed(), 0);
        // The tail can't imitate the marker counted below, as it has no bracket. The high bytes
        // form a character only in their right order; otherwise fromUtf8 puts replacement
        // characters there.
        const QByteArray tailAlphabet("ab7\n \xe4\xb8\xad\\\"");
        QStringList starts;
        // These starts hold letters only, since starts that differ just in digits would fall into
        // one kind. Two equal ones would do no harm: the bound would merely be looser.
        for (int k = int(rng.between(1, 40)); k > 0; --k)
            starts << QStringLiteral("Service · event %1 · ").arg(QString::fromLatin1(rng.bytes(48, "abcdefghij")));
        const int lines = test::attackCases(3) * 5000;
        const int newStarts = 4000;
        for (int i = 0; i < lines; ++i)
            qCWarning(vpService).noquote() << rng.pick(starts) + QString::fromUtf8(rng.bytes(rng.size(2000), tailAlphabet));
        // Random starts of 60 letters practically never repeat, so nearly each of these lines is a
        // new kind.
        for (int i = 0; i < newStarts; ++i)
            qCWarning(vpService).noquote() << QString::fromLatin1(rng.bytes(60, "abcdefghijklmnopqrstuvwxyz")) + QStringLiteral(" tail");
        logger::writeRepeatCounts();
        const QByteArray added = test::readFile(logger::currentLogFilePath()).mid(before);
        const qsizetype written = added.count("] W [vorpix.service] ");
        // Each known start may use up its full number, each kind told apart may add one line for a
        // new start, and the kind shared by the rest has its own full number. With 10 starts that
        // is 11 * kRepeatLines + kRepeatKinds.
        const qsizetype bound = starts.size() * logger::kRepeatLines + logger::kRepeatKinds + logger::kRepeatLines;
        QVERIFY2(written <= bound, qPrintable(QStringLiteral("%1 of %2 lines written, at most %3 may be (%4)")
                                                  .arg(written).arg(lines + newStarts).arg(bound).arg(rng.label())));
        // Lines held back must leave a count; simply dropping them would also keep the bound.
        QVERIFY(added.contains("more lines like"));
        logger::setRepeatWindowForTesting(0);
    }

    void debugIsOffByDefault()
    {
        test::ScopedDataHome home;
        initLogger();
        QVERIFY(!vpCore().isDebugEnabled());
        QVERIFY(vpService().isInfoEnabled());
        qCDebug(vpCore) << "invisible-debug-line";
        qInfo() << "plain-info-line";
        const QByteArray content = test::readFile(logger::currentLogFilePath());
        QVERIFY(!content.contains("invisible-debug-line"));
        // Shows that the file was open and read, without which the missing debug line would prove
        // nothing.
        QVERIFY(content.contains("] I [default] plain-info-line"));
    }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
