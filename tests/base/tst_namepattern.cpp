// Listing by a name pattern without regular expressions: the same answers as QDir's
// own name filters.
#include "base/namepattern.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;

// matches() checks the bare matcher against fixed rows. listsLikeQDir() takes its expected lists
// from QDir at run time, so a difference in either names or order fails.
class TestNamePattern : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matches_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        QTest::newRow("prefix and suffix") << "crash-*.dmp" << "crash-20261214.dmp" << true;
        // The star may stand for nothing at all: "crash-" and ".dmp" then meet directly.
        QTest::newRow("star matches nothing") << "crash-*.dmp" << "crash-.dmp" << true;
        QTest::newRow("letter case ignored") << "app-*.log" << "APP-1.Log" << true;
        QTest::newRow("suffix missing") << "app-*.log" << "app-1.log.old" << false;
        QTest::newRow("prefix missing") << "app-*.log" << "xapp-1.log" << false;
        // The first ".log" sits right after the "a" but does not end the name. The star has to
        // grow to ".log.x" before the last ".log" can fit the end.
        QTest::newRow("back-tracks past a false suffix") << "a*.log" << "a.log.x.log" << true;
        QTest::newRow("two stars") << "Vorpix_*_*.png" << "Vorpix_drag__.png" << true;
        // After "Vorpix_" the pattern needs one more underscore between its stars, and "drag.png"
        // holds none.
        QTest::newRow("two stars, second part missing") << "Vorpix_*_*.png" << "Vorpix_drag.png" << false;
        QTest::newRow("only a star") << "*" << "" << true;
        QTest::newRow("empty pattern") << "" << "a" << false;
        QTest::newRow("plain name") << "config.ini" << "config.ini" << true;
        QTest::newRow("plain name, longer") << "config.ini" << "config.ini~" << false;
        QTest::newRow("non-Latin letters") << "截图-*.png" << "截图-1.PNG" << true;
    }
    void matches()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, fits);
        QCOMPARE(namepattern::matches(pattern, name), fits);
    }

    // The listing keeps QDir's filters and order: hidden files only when asked for,
    // folders apart from files, newest first, for one pattern or several.
    void listsLikeQDir()
    {
        QTemporaryDir root;
        const QStringList files{"app-1.log", "APP-2.LOG", ".app-3.log", "app-4.txt", "x-app-5.log"};
        for (const QString &name : files)
            QVERIFY(test::writeFile(root.filePath(name), "x"));
        // The folder's name fits the pattern too, so only the filters decide whether it is listed.
        // Its time stays at now, which puts it ahead of the files.
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("app-dir.log")));
        for (int i = 0; i < files.size(); ++i) {
            QFile f(root.filePath(files[i]));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Each file is 100 seconds older than the one before (app-1.log 100, APP-2.LOG 200),
            // so sorting by time has no ties. ReadWrite opens the file for the change without
            // emptying it.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-100 * (i + 1)), QFileDevice::FileModificationTime));
        }
        for (const QDir::Filters filters : {QDir::Filters(QDir::Files), QDir::Files | QDir::Hidden,
                                            QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot}) {
            const QStringList expected =
                QDir(root.path()).entryList({QStringLiteral("app-*.log")}, filters, QDir::Time);
            // Two empty lists would compare equal and prove nothing.
            QVERIFY(!expected.isEmpty());
            QStringList listed;
            for (const QFileInfo &info : namepattern::entries(root.path(), u"app-*.log", filters, QDir::Time))
                listed << info.fileName();
            QCOMPARE(listed, expected);

            // Several patterns keep what fits any of them, in QDir's default order too.
            const QStringList patterns{QStringLiteral("app-*.log"), QStringLiteral("*.TXT")};
            // With no sorting given, QDir falls back to its own default, by name with letter case
            // ignored. The upper-case "*.TXT" has to find app-4.txt.
            const QStringList expectedAny = QDir(root.path()).entryList(patterns, filters);
            QVERIFY(expectedAny.contains(QStringLiteral("app-4.txt")));
            QStringList listedAny;
            for (const QFileInfo &info : namepattern::entries(root.path(), patterns, filters))
                listedAny << info.fileName();
            QCOMPARE(listedAny, expectedAny);
        }
    }
};

QTEST_GUILESS_MAIN(TestNamePattern)
#include "tst_namepattern.moc"
