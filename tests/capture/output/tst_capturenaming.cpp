/*
 * Checks how a capture gets its file name, its display text and its category. Most tests are
 * table-driven: a method ending in _data fills the rows, Qt Test runs the method of the same name
 * once per row, and QFETCH reads the columns by name. The free-path search takes its "is it taken"
 * test as a callback, so the rows stand in for a folder and nothing is read from disk. The
 * sequence counter is shared by the whole process; name expansion gets its number through the
 * context instead, which keeps expected names fixed.
 */
#include "capture/output/capturenaming.h"

#include <QTest>

using namespace vorpix;

class TestCaptureNaming : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void expand_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("expected");
        // Taken from the constant itself, so changing the default template changes what this row
        // and the two fallback rows must expect.
        const QString def = QString::fromLatin1(kDefaultNameTemplate);
        QTest::newRow("default") << def << QString() << QString() << QStringLiteral("Vorpix_Region_2024-03-05_09-07-02");
        // Separators are dropped, not replaced, so a template cannot point into another folder.
        QTest::newRow("no subfolders") << QStringLiteral("a/b\\c") << QString() << QString() << QStringLiteral("abc");
        // A template with nothing usable in it falls back to the default template.
        QTest::newRow("spaces only") << QStringLiteral("   ") << QString() << QString() << QStringLiteral("Vorpix_Region_2024-03-05_09-07-02");
        QTest::newRow("illegal dots spaces") << QStringLiteral("??.. ..") << QString() << QString()
                                             << QStringLiteral("Vorpix_Region_2024-03-05_09-07-02");
        // Here the template is usable but its result is not: around an empty title just
        // underscores remain. The expected name is the bare word, not the default template's
        // expansion.
        QTest::newRow("underscores around empty title") << QStringLiteral("__%title%__") << QString() << QString()
                                                        << QStringLiteral("Vorpix");
        // The title has its own limit of 60, apart from the 120 for the whole name tested below.
        QTest::newRow("title capped at 60") << QStringLiteral("%title%") << QString(80, u'x') << QString() << QString(60, u'x');
        QTest::newRow("tab and newline") << QStringLiteral("%title%") << QStringLiteral("a\tb\nc  d") << QString()
                                         << QStringLiteral("a b c d");
        // A leading dot would hide the file on Unix-like systems; Windows drops trailing dots and
        // spaces, hence the next row.
        QTest::newRow("leading dots") << QStringLiteral("..name") << QString() << QString() << QStringLiteral("name");
        QTest::newRow("trailing dot space") << QStringLiteral("name. ") << QString() << QString() << QStringLiteral("name");
        // This row and the next pin the order of substitution: %seq% is still replaced inside an
        // inserted title, %date% no longer is.
        QTest::newRow("title gets seq") << QStringLiteral("%title%") << QStringLiteral("x%seq%") << QString() << QStringLiteral("x7");
        QTest::newRow("title keeps date literally") << QStringLiteral("%title%") << QStringLiteral("%date%") << QString()
                                                    << QStringLiteral("%date%");
        QTest::newRow("case-sensitive tokens") << QStringLiteral("%DATE%") << QString() << QString() << QStringLiteral("%DATE%");
        QTest::newRow("underscore runs") << QStringLiteral("a___b__%app%") << QString() << QStringLiteral("notepad")
                                         << QStringLiteral("a_b_notepad");
    }

    void expand()
    {
        QFETCH(QString, templ);
        QFETCH(QString, title);
        QFETCH(QString, app);
        QFETCH(QString, expected);
        NameContext ctx;
        // Single-digit month, day, hour, minute and second, so missing zero padding would show in
        // the expected 2024-03-05_09-07-02.
        ctx.time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2));
        ctx.source = QStringLiteral("Region");
        ctx.title = title;
        ctx.app = app;
        ctx.seq = 7;
        QCOMPARE(expandNameTemplate(templ, ctx), expected);
    }

    void wholeNameIsCappedAt120()
    {
        NameContext ctx;
        ctx.time = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        const QString name = expandNameTemplate(QString(200, u'n'), ctx);
        QCOMPARE(name.size(), 120);
    }

    void sequenceIsConsecutive()
    {
        // The counter may have been used before, so the test checks the step between two calls and
        // the lower bound, not fixed values.
        const int a = nextNameSequence();
        const int b = nextNameSequence();
        QVERIFY(a >= 1);
        QCOMPARE(b, a + 1);
    }

    void firstFreePath_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << QStringLiteral("base.png");
        // The second file gets _2; there is no _1.
        QTest::newRow("taken once") << QStringList{"base.png"} << QStringLiteral("base_2.png");
        QTest::newRow("three taken") << QStringList{"base.png", "base_2.png", "base_3.png"} << QStringLiteral("base_4.png");
        QTest::newRow("first gap wins") << QStringList{"base.png", "base_3.png"} << QStringLiteral("base_2.png");
        // Takes base.png and base_2 to base_1000, a thousand names, so the search has to go on to
        // 1001 instead of stopping at a limit.
        QStringList many{"base.png"};
        for (int n = 2; n <= 1000; ++n)
            many.append(QStringLiteral("base_%1.png").arg(n));
        QTest::newRow("never overwrites past 999") << many << QStringLiteral("base_1001.png");
    }

    void firstFreePath()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        const QString folder = QStringLiteral("/shots");
        const QString path = naming::firstFreePath(folder, QStringLiteral("base"), QStringLiteral("png"),
                                                   [&](const QString &candidate) {
                                                       // The candidate is a full path: "/shots" has 6
                                                       // characters, the slash makes 7, and mid(7) of
                                                       // "/shots/base.png" is "base.png".
                                                       return taken.contains(candidate.mid(folder.size() + 1));
                                                   });
        QCOMPARE(path, folder + u'/' + expected);
    }

    void capitalisedLabel()
    {
        QCOMPARE(naming::capitalisedLabel(QStringLiteral("region")), QStringLiteral("Region"));
        // The letter after the hyphen stays small.
        QCOMPARE(naming::capitalisedLabel(QStringLiteral("tray-ocr")), QStringLiteral("Tray-ocr"));
        QCOMPARE(naming::capitalisedLabel(QString()), QString());
    }

    // Raw labels never reach the user: file names take "Region / Ai / Ocr …", toast
    // titles the source's display text.
    void sourceNames_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("display");
        QTest::newRow("region") << "region" << "Region" << "区域截图";
        QTest::newRow("fullscreen") << "fullscreen" << "Fullscreen" << "全屏截图";
        QTest::newRow("tray-ai") << "tray-ai" << "Ai" << "问 AI";
        QTest::newRow("tray-ocr") << "tray-ocr" << "Ocr" << "文字识别";
        QTest::newRow("ocr") << "ocr" << "Ocr" << "文字识别";
        QTest::newRow("translate") << "translate" << "Translate" << "翻译";
        // An unknown label is capitalised for the file name but shown unchanged as display text.
        QTest::newRow("unknown") << "other" << "Other" << "other";
    }
    void sourceNames()
    {
        QFETCH(QString, label);
        QFETCH(QString, fileName);
        QFETCH(QString, display);
        QCOMPARE(sourceForFileName(label), fileName);
        QCOMPARE(sourceDisplayName(label), display);
    }

    void categories_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("category");
        QTest::newRow("editor") << QStringLiteral("Editor") << int(ConfigManager::Annotated);
        QTest::newRow("ocr") << QStringLiteral("ocr") << int(ConfigManager::Recognition);
        QTest::newRow("tray-ocr") << QStringLiteral("tray-ocr") << int(ConfigManager::Recognition);
        QTest::newRow("translate") << QStringLiteral("translate") << int(ConfigManager::Recognition);
        QTest::newRow("region") << QStringLiteral("region") << int(ConfigManager::Screenshot);
        // The "tray-" prefix does not decide the category: tray-ocr is Recognition, tray-ai is
        // Screenshot.
        QTest::newRow("tray-ai") << QStringLiteral("tray-ai") << int(ConfigManager::Screenshot);
    }

    void categories()
    {
        QFETCH(QString, label);
        QFETCH(int, category);
        QCOMPARE(int(categoryForSourceLabel(label)), category);
    }
};

// No GUI application is started, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCaptureNaming)
#include "tst_capturenaming.moc"
