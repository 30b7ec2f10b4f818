// The screenshot folder sweep: planning, and a real sweep over sparse files.
#include "app/savedir.h"
#include "base/datapaths.h"
#include "base/writtenfiles.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTest>


using namespace vorpix;
using namespace vorpix::test;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kGiB = qint64(1) << 30;

bool makeSparseFile(const QString &path, qint64 size, int ageSeconds)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size)
           && f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

} // namespace

class TestSaveDir : public QObject
{
    Q_OBJECT

private slots:
    void planSweep_data()
    {
        QTest::addColumn<QList<qint64>>("sizes");      // oldest first
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QList<int>>("referenced");    // indexes history keeps
        QTest::addColumn<QList<int>>("planned");       // indexes moved away
        QTest::addColumn<int>("kept");

        // 2.5 GiB in ten 256 MiB files over a 2 GiB cap: 0.7 GiB must go (down to 1.8 GiB).
        const QList<qint64> tenFiles(10, 256 * kMiB);
        QTest::newRow("over the cap") << tenFiles << 2 * kGiB << QList<int>{} << QList<int>{0, 1, 2} << 0;
        QTest::newRow("referenced oldest kept") << tenFiles << 2 * kGiB << QList<int>{0, 2}
                                                << QList<int>{1, 3, 4} << 2;
        QTest::newRow("exactly the cap") << QList<qint64>(8, 256 * kMiB) << 2 * kGiB << QList<int>{}
                                         << QList<int>{} << 0;
        QTest::newRow("no cap") << tenFiles << qint64(0) << QList<int>{} << QList<int>{} << 0;
        QTest::newRow("everything referenced") << QList<qint64>(3, kGiB) << 2 * kGiB << QList<int>{0, 1, 2}
                                               << QList<int>{} << 3;
    }

    void planSweep()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(qint64, cap);
        QFETCH(QList<int>, referenced);
        QFETCH(QList<int>, planned);
        QFETCH(int, kept);

        QList<savedir::SweepCandidate> candidates;
        qint64 total = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            candidates.append({QStringLiteral("/s/Vorpix_%1.png").arg(i), sizes[i]});
            total += sizes[i];
        }
        QSet<QString> refs;
        for (int i : referenced)
            refs.insert(candidates[i].path);
        const savedir::SweepPlan plan =
            savedir::planSweep(candidates, total, cap, [&](const QString &p) { return refs.contains(p); });
        QStringList expected;
        qint64 bytes = 0;
        for (int i : planned) {
            expected.append(candidates[i].path);
            bytes += sizes[i];
        }
        QCOMPARE(plan.paths, expected);
        QCOMPARE(plan.bytes, bytes);
        QCOMPARE(plan.keptReferenced, kept);
    }

    // Four 300 MiB screenshots the program wrote (1200 MiB) over a 1 GiB cap: the oldest
    // one history does not reference goes to the trash. What it cannot show it wrote
    // stays, however it is named: the user's older picture of the program's name, another
    // instance's screenshot (another data folder sharing the folder), one of its own that
    // the user changed since, a link to a file outside; so does the referenced file. One
    // line reports it, with how many it kept for not having written them.
    void sweepTrashesOnlyTheOldestUnreferencedFileItWrote()
    {
        ScopedDataHome home;
        QVERIFY(StorageService::instance().initialize());
        ConfigManager &config = ConfigManager::instance();
        const QString root = home.root() + QStringLiteral("/shots");
        config.setDefaultDir(root);
        config.setScreenshotDirCapGb(1);
        const QString dir = config.saveDirFor(ConfigManager::Screenshot);
        QVERIFY(QDir(dir).exists());

        const QString outside = home.root() + QStringLiteral("/outside.png");
        QVERIFY(makeSparseFile(outside, 500 * kMiB, 9000));
        QVERIFY(QFile::link(outside, dir + QStringLiteral("/Vorpix_link.png")));
        QVERIFY(makeSparseFile(dir + QStringLiteral("/holiday.png"), 900 * kMiB, 8000));
        const QString usersOwn = dir + QStringLiteral("/Vorpix_trip_photo.png");
        QVERIFY(makeSparseFile(usersOwn, 900 * kMiB, 8500));
        const QString changed = dir + QStringLiteral("/Vorpix_changed.png");
        QVERIFY(makeSparseFile(changed, 300 * kMiB, 8400) && writtenfiles::note(changed));
        QVERIFY(makeSparseFile(changed, 301 * kMiB, 8400));
        const QString theirs = dir + QStringLiteral("/Vorpix_other_instance.png");
        {
            ScopedDataHome other;
            QVERIFY(datapaths::ensureAppDataDir());
            QVERIFY(makeSparseFile(theirs, 300 * kMiB, 8300) && writtenfiles::note(theirs));
        }
        QStringList shots;
        for (int i = 0; i < 4; ++i) {
            shots.append(dir + QStringLiteral("/Vorpix_%1.png").arg(i));
            QVERIFY(makeSparseFile(shots.last(), 300 * kMiB, 5000 - i * 1000)); // 0 is the oldest
            QVERIFY(writtenfiles::note(shots.last()));
        }
        QVERIFY(StorageService::instance().insertShot(QPixmap(4, 4), shots[0], {}, QStringLiteral("screenshot")) > 0);

        MessageCapture log;
        savedir::runSweepNow();
        QTRY_VERIFY_WITH_TIMEOUT(!savedir::isSweepRunning(), test::scaledMs(10000));

        QVERIFY(QFile::exists(shots[0]));  // referenced
        QVERIFY(!QFile::exists(shots[1])); // oldest unreferenced
        QVERIFY(QFile::exists(shots[2]));
        QVERIFY(QFile::exists(shots[3]));
        for (const QString &kept : QStringList{usersOwn, changed, theirs, dir + QStringLiteral("/holiday.png"), outside})
            QVERIFY2(QFileInfo(kept).size() >= 300 * kMiB, qPrintable(kept));
        QVERIFY(QFileInfo(dir + QStringLiteral("/Vorpix_link.png")).isSymLink());
        const QStringList lines = log.matching(QStringLiteral("Screenshot folder cleanup"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("moved to the trash = 1 · freed = 300.0 MB")), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(QStringLiteral("· kept because the history shows them = 1")), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(QStringLiteral("· kept because this program did not write them = 3 (")),
                 qPrintable(lines[0]));
        QVERIFY2(!lines[0].contains(QStringLiteral("failed =")), qPrintable(lines[0]));

        // Within the cap with its own files now, over it only with the others': nothing
        // moves, and the log says why once.
        log.clear();
        savedir::runSweepNow();
        QTRY_VERIFY_WITH_TIMEOUT(!savedir::isSweepRunning(), test::scaledMs(10000));
        QVERIFY(QFile::exists(shots[2]));
        const QStringList over = log.matching(QStringLiteral("Screenshot folder cleanup"));
        QCOMPARE(over.size(), 1);
        QVERIFY2(over[0].contains(QStringLiteral("only with files this program did not write: nothing moved · kept because "
                                                 "this program did not write them = 3 (")),
                 qPrintable(over[0]));
        log.clear();
        savedir::runSweepNow();
        QTRY_VERIFY_WITH_TIMEOUT(!savedir::isSweepRunning(), 10000);
        QVERIFY(log.matching(QStringLiteral("Screenshot folder cleanup")).isEmpty());
        config.setDefaultDir(QString());
    }
};

QTEST_MAIN(TestSaveDir)
#include "tst_savedir.moc"
