#include "app/datapaths.h"
#include "app/logger.h"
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

    void handlerWritesFileAndStopsAtCap()
    {
        test::ScopedDataHome home;
        const QString logs = datapaths::appDataDir() + QStringLiteral("/logs");
        QDir().mkpath(logs);
        const QString file = logs + u'/' + todayName();

        // One byte below the cap: the line is still written.
        makeLog(logs, todayName(), logger::kFileCapBytes - 1, 0);
        initLogger();
        QCOMPARE(logger::currentLogFilePath(), file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        f.seek(logger::kFileCapBytes - 1);
        const QByteArray first = f.readAll();
        f.close();
        const QRegularExpression line(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\.\d\d\d \d+\] I \[vorpix\.core\] Logger initialized → .*app-\d{8}\.log\n$)"));
        QVERIFY2(line.match(QString::fromUtf8(first)).hasMatch(), first.constData());

        // Now above the cap: the next message becomes the notice and the file closes.
        qCInfo(vpCore) << "second";
        qCInfo(vpCore) << "third";
        QVERIFY(f.open(QIODevice::ReadOnly));
        f.seek(logger::kFileCapBytes - 1 + first.size());
        const QString rest = QString::fromUtf8(f.readAll());
        QVERIFY2(rest.contains(QStringLiteral("W [vorpix.core] 日志文件已达 50.0 MB 上限")), qPrintable(rest));
        QVERIFY(!rest.contains(QStringLiteral("second")));
        QVERIFY(!rest.contains(QStringLiteral("third")));
        QCOMPARE(rest.count(u'\n'), 1);
        QVERIFY(logger::currentLogFilePath().isEmpty());
    }

    void handlerAtExactCapWritesOnlyTheNotice()
    {
        test::ScopedDataHome home;
        const QString logs = datapaths::appDataDir() + QStringLiteral("/logs");
        QDir().mkpath(logs);
        makeLog(logs, todayName(), logger::kFileCapBytes, 0);
        initLogger();
        QFile f(logs + u'/' + todayName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        f.seek(logger::kFileCapBytes);
        const QString rest = QString::fromUtf8(f.readAll());
        QVERIFY(rest.contains(QStringLiteral("日志文件已达")));
        QVERIFY(!rest.contains(QStringLiteral("Logger initialized")));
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
