#include "base/datapaths.h"
#include "base/logger.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

namespace {

void makeLog(const QString &dir, const QString &name, qint64 size, int daysOld)
{
    QFile f(dir + u'/' + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size)); // sparse: cheap even for hundreds of MiB
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-daysOld).addSecs(-60), QFileDevice::FileModificationTime));
}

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
        QTest::newRow("no category") << int(QtInfoMsg) << QString() << QStringLiteral("[09:05:03.007 42] I [default] hello");
    }

    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, category);
        QFETCH(QString, expected);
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
        QStringList deleted = pruneLogDir(dir.path(), QDateTime::currentDateTime(), 14, 200 * MiB, todayName());
        deleted.sort();
        QCOMPARE(deleted, (QStringList{QStringLiteral("app-20200101.log"), QStringLiteral("app-nodate.log"),
                                       QStringLiteral("app-recent.log")}));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("other.log"))));
        QVERIFY(QFile::exists(dir.filePath(todayName())));
    }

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
        f.seek(startSize);
        const QByteArray added = f.readAll();
        const QStringList lines = QString::fromUtf8(added).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == (startLineWritten ? 2 : 1), added.constData());
        if (startLineWritten) {
            const QRegularExpression line(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\.\d\d\d \d+\] I \[vorpix\.core\] Logger initialized → .*app-\d{8}\.log$)"));
            QVERIFY2(line.match(lines.first()).hasMatch(), added.constData());
        }
        QVERIFY2(lines.last().contains(QStringLiteral("W [vorpix.core] Logger · the log file reached its 50.0 MB limit")), added.constData());
        QVERIFY(added.endsWith('\n'));
        QVERIFY(logger::currentLogFilePath().isEmpty());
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
        QVERIFY(content.contains("] I [default] plain-info-line"));
    }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
