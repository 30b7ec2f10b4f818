// The developer render dumps of the real program on a private display: the files of
// both themes, the checks that fail, a folder or file that cannot be written, and the
// settings file left byte for byte as it was, also beside a running instance.
#include "e2eprogram.h"

#include <QImage>
#include <QTest>

using namespace vorpix;

namespace {

struct DumpRun {
    int code = -1;
    QByteArray err;
};

DumpRun dump(const test::Program &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(program.env);
    p.start(test::builtProgram(QStringLiteral("src/vorpix")), args);
    DumpRun r;
    if (p.waitForFinished(test::scaledMs(120000))) {
        r.code = p.exitCode();
        r.err = p.readAllStandardError();
    }
    return r;
}

QByteArray configOf(const test::Program &program)
{
    return test::readFile(program.dataDir() + QStringLiteral("/config.ini"));
}

} // namespace

class TestRenderDumpsE2E : public QObject {
    Q_OBJECT
    QTemporaryDir m_out;

private Q_SLOTS:
    // Both themes are written and differ; the user's light theme setting is what the
    // file still says afterwards.
    void softToneProbe()
    {
        test::Program vorpix;
        QVERIFY(QDir().mkpath(vorpix.dataDir()));
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), "[ui]\ntheme=light\n"));
        const QByteArray before = configOf(vorpix);
        const QString folder = m_out.filePath(QStringLiteral("softs"));
        const DumpRun r = dump(vorpix, {QStringLiteral("--dump-softs"), folder});
        QVERIFY2(r.code == 0, r.err.constData());
        const QImage dark(folder + QStringLiteral("/softs_dark.png"));
        const QImage light(folder + QStringLiteral("/softs_light.png"));
        QVERIFY(!dark.isNull() && !light.isNull());
        QCOMPARE(dark.width(), 760);
        QVERIFY(dark != light);
        // The dark one is dark where nothing is drawn, the light one light.
        QVERIFY(qGray(dark.pixel(4, 4)) < 80);
        QVERIFY(qGray(light.pixel(4, 4)) > 200);
        QCOMPARE(configOf(vorpix), before);
    }

    // An empty history has no rows to show: the dump says so and fails.
    void emptyHistoryList()
    {
        test::Program vorpix;
        const DumpRun r = dump(vorpix, {QStringLiteral("--dump-histlist"), m_out.filePath(QStringLiteral("hist"))});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("dump-histlist: table not shown or empty (rows=0)"), r.err.constData());
        QVERIFY(!QFileInfo::exists(m_out.filePath(QStringLiteral("hist/histlist_dark.png"))));
    }

    // The hub's workflow and sandbox pages, each in both themes; the dump ends with 0.
    void hubPanels()
    {
        test::Program vorpix;
        const QString folder = m_out.filePath(QStringLiteral("hub"));
        const DumpRun r = dump(vorpix, {QStringLiteral("--dump-hubpanels"), folder});
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(!r.err.contains("left out"), r.err.constData());
        for (const QString page : {QStringLiteral("workflow"), QStringLiteral("sandbox")}) {
            const QImage dark(folder + QStringLiteral("/%1_dark.png").arg(page));
            const QImage light(folder + QStringLiteral("/%1_light.png").arg(page));
            QVERIFY2(!dark.isNull() && !light.isNull(), qPrintable(page));
            QVERIFY2(qGray(dark.pixel(4, 4)) < qGray(light.pixel(4, 4)), qPrintable(page));
        }
    }

    // The settings page at the pin group beside the MCP page, and at each of its groups
    // after the history and the empty chat: every file in both themes, at the window's
    // size, each group a picture of its own.
    void settingsPages()
    {
        test::Program vorpix;
        const QString pin = m_out.filePath(QStringLiteral("mcppin"));
        DumpRun r = dump(vorpix, {QStringLiteral("--dump-mcppin"), pin});
        QVERIFY2(r.code == 0, r.err.constData());
        for (const char *theme : {"dark", "light"}) {
            QCOMPARE(QImage(pin + QStringLiteral("/setpin_%1.png").arg(QLatin1String(theme))).size(), QSize(1000, 760));
            QVERIFY(!QImage(pin + QStringLiteral("/mcp_%1.png").arg(QLatin1String(theme))).isNull());
        }
        QVERIFY(QImage(pin + QStringLiteral("/setpin_dark.png")) != QImage(pin + QStringLiteral("/setpin_light.png")));

        const QString groups = m_out.filePath(QStringLiteral("aichat"));
        r = dump(vorpix, {QStringLiteral("--dump-aichat"), groups});
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY(!QImage(groups + QStringLiteral("/history_light.png")).isNull());
        // The chat window at the dump's size, or its own minimum where that is larger
        // (not the size it remembers for the user).
        const QSize chatSize = QImage(groups + QStringLiteral("/aichat_dark.png")).size();
        QVERIFY2(chatSize.height() >= 660 && chatSize.height() <= 720 && chatSize.width() >= 980 && chatSize.width() <= 1100,
                 qPrintable(QStringLiteral("%1x%2").arg(chatSize.width()).arg(chatSize.height())));
        QVERIFY(QImage(groups + QStringLiteral("/aichat_dark.png")) != QImage(groups + QStringLiteral("/aichat_light.png")));
        const QStringList keys{QStringLiteral("general"), QStringLiteral("hotkeys"), QStringLiteral("capture"), QStringLiteral("pin"),
                               QStringLiteral("ai"), QStringLiteral("privacy"), QStringLiteral("about")};
        for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
            QList<QImage> pictures;
            for (const QString &key : keys) {
                const QImage picture(groups + QStringLiteral("/settings_%1_%2.png").arg(theme, key));
                QVERIFY2(picture.size() == QSize(980, 720), qPrintable(theme + u' ' + key));
                QVERIFY2(!pictures.contains(picture), qPrintable(theme + u' ' + key));
                pictures << picture;
            }
        }
        QVERIFY(QImage(groups + QStringLiteral("/settings_dark_about.png"))
                != QImage(groups + QStringLiteral("/settings_light_about.png")));
    }

    // The AI settings: the settings page at the AI group, the chat window with its
    // demonstration turn and that turn's pieces one by one, the service and import
    // dialogs.
    void aiSettings()
    {
        test::Program vorpix;
        const QString folder = m_out.filePath(QStringLiteral("aiset"));
        const DumpRun r = dump(vorpix, {QStringLiteral("--dump-aiset"), folder});
        QVERIFY2(r.code == 0, r.err.constData());
        for (const QString theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
            // Drawn at 1000×1180, or as high as the screen lets a window be.
            const QSize set = QImage(folder + QStringLiteral("/setai_%1.png").arg(theme)).size();
            QVERIFY2(set.width() == 1000 && set.height() >= 1000 && set.height() <= 1180,
                     qPrintable(QStringLiteral("%1x%2").arg(set.width()).arg(set.height())));
            const QSize chat = QImage(folder + QStringLiteral("/hubai_%1.png").arg(theme)).size();
            QVERIFY2(chat.height() == 700 && chat.width() >= 980 && chat.width() <= 1100,
                     qPrintable(QStringLiteral("%1x%2").arg(chat.width()).arg(chat.height())));
            for (const char *stem : {"aisvc404", "aiimport", "avatar0", "turncard0"})
                QVERIFY2(!QImage(folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(stem), theme)).isNull(),
                         qPrintable(QLatin1String(stem) + u' ' + theme));
        }
        QVERIFY(QImage(folder + QStringLiteral("/hubai_dark.png")) != QImage(folder + QStringLiteral("/hubai_light.png")));
    }

    // Nothing written is not a success: a folder that cannot be made, a file that
    // cannot be written.
    void unwritableOutput()
    {
        test::Program vorpix;
        const QString blocker = m_out.filePath(QStringLiteral("a-file"));
        QVERIFY(test::writeFile(blocker, "x"));
        DumpRun r = dump(vorpix, {QStringLiteral("--dump-softs"), blocker + QStringLiteral("/inside")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("cannot create the folder"), r.err.constData());

        const QString folder = m_out.filePath(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/softs_dark.png"))); // a folder where the file goes
        r = dump(vorpix, {QStringLiteral("--dump-softs"), folder});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QByteArray("cannot write " + folder.toUtf8() + "/softs_dark.png")), r.err.constData());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/softs_light.png")));
    }

    // Beside the running instance the dump switches themes without touching the
    // instance's settings file, which the instance wrote in full at its start.
    void besideARunningInstance()
    {
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return !configOf(vorpix).isEmpty(); }, test::scaledMs(10000)));
        const QByteArray before = configOf(vorpix);
        const QDateTime modified = QFileInfo(vorpix.dataDir() + QStringLiteral("/config.ini")).lastModified();
        const DumpRun r = dump(vorpix, {QStringLiteral("--dump-softs"), m_out.filePath(QStringLiteral("beside"))});
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(configOf(vorpix), before);
        QCOMPARE(QFileInfo(vorpix.dataDir() + QStringLiteral("/config.ini")).lastModified(), modified);
    }
};

QTEST_GUILESS_MAIN(TestRenderDumpsE2E)
#include "tst_renderdumps_e2e.moc"
