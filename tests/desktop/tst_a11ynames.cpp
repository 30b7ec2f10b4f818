// Matching requested texts against element names, and the closest names of a miss.
#include "desktop/a11y.h"

#include <QTest>

using namespace vorpix;

class TestA11yNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nameMatches_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<bool>("match");
        QTest::newRow("contained") << "Save As..." << "save" << true << true;
        QTest::newRow("not equal") << "Save As..." << "save" << false << false;
        QTest::newRow("spaces normalised") << "Save  As" << "save as" << false << true;
        QTest::newRow("tabs and nbsp") << QStringLiteral("Save\u00a0\tAs") << "SAVEAS" << false << true;
        QTest::newRow("query of spaces") << "   " << "   " << true << false;
        QTest::newRow("empty candidate") << "" << "ok" << true << false;
        QTest::newRow("case") << "OK" << "ok" << false << true;
    }
    void nameMatches()
    {
        QFETCH(QString, candidate);
        QFETCH(QString, query);
        QFETCH(bool, contains);
        QFETCH(bool, match);
        QCOMPARE(a11y::nameMatches(candidate, query, contains), match);
    }

    void nearestNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("expected");
        // Settings contains the query; Set shares exactly one third of its bigrams;
        // Print only one of six.
        QTest::newRow("setting") << QStringList{"Settings", "Set", "Print"} << "setting" << 3
                                 << QStringList{"Settings", "Set"};
        QTest::newRow("one unit: containment only") << QStringList{"Box", "Next", "Ok"} << "x" << 5
                                                    << QStringList{"Box", "Next"};
        QTest::newRow("duplicates once, case kept apart")
            << QStringList{" Save ", "Save", "save"} << "save" << 5 << QStringList{"Save", "save"};
        QTest::newRow("n 0") << QStringList{"Save"} << "save" << 0 << QStringList{};
        QTest::newRow("short name inside the query") << QStringList{"Find", "Fi"} << "Find next" << 2
                                                     << QStringList{"Find"};
        QTest::newRow("stable for equal scores") << QStringList{"Open file", "Open folder", "Close"} << "open" << 3
                                                 << QStringList{"Open file", "Open folder"};
    }
    void nearestNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, query);
        QFETCH(int, n);
        QFETCH(QStringList, expected);
        QCOMPARE(a11y::nearestNames(names, query, n), expected);
    }
};

QTEST_APPLESS_MAIN(TestA11yNames)
#include "tst_a11ynames.moc"
