// The MCP tool families driven end to end: the official SDK client starts the sidecar
// vorpix-mcp, which forwards to the running program on the private display. A probe
// window shows known colours; shots are taken with F6 as a person would.

#include "e2eprogram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace vorpix;

namespace {

// The SDK client as a peer process, one request line in, one result line out.
class McpDriver {
public:
    McpDriver(const QString &home, const QProcessEnvironment &programEnv)
    {
        QProcessEnvironment env;
        for (const char *k : {"LOGNAME", "PATH", "SHELL", "TERM", "USER", "VORPIX_SOCKET_DIR"})
            if (programEnv.contains(QLatin1String(k)))
                env.insert(QLatin1String(k), programEnv.value(QLatin1String(k)));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("VORPIX_MCP_CLIENT_MODULES"), QStringLiteral(VORPIX_MCP_CLIENT_MODULES));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VORPIX_NODE), {QStringLiteral(VORPIX_MCP_DRIVER), QStringLiteral(VORPIX_SIDECAR)});
        m_process.waitForStarted(10000);
    }
    ~McpDriver()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    QStringList tools()
    {
        const QByteArray line = readLine(30000);
        if (!line.startsWith("tools ")) {
            qWarning() << "the MCP client did not list the tools:" << line << m_process.errorString();
            return {};
        }
        QStringList names;
        for (const QJsonValue &v : QJsonDocument::fromJson(line.mid(6)).array())
            names << v.toString();
        return names;
    }
    QJsonObject call(const QString &name, const QJsonObject &args = {})
    {
        m_process.write(QJsonDocument(QJsonObject{{"name", name}, {"arguments", args}}).toJson(QJsonDocument::Compact) + '\n');
        ++calls;
        return QJsonDocument::fromJson(readLine(130000)).object();
    }
    int calls = 0;

private:
    QByteArray readLine(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!m_process.canReadLine() && t.elapsed() < ms && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        return m_process.readLine().trimmed();
    }
    QProcess m_process;
};

QString textOf(const QJsonObject &result)
{
    QStringList parts;
    for (const QJsonValue &item : result.value(QStringLiteral("content")).toArray())
        if (item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("text"))
            parts << item.toObject().value(QStringLiteral("text")).toString();
    return parts.join(u'\n') + result.value(QStringLiteral("error")).toString();
}

QImage imageOf(const QJsonObject &result)
{
    for (const QJsonValue &item : result.value(QStringLiteral("content")).toArray())
        if (item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("image"))
            return QImage::fromData(QByteArray::fromBase64(item.toObject().value(QStringLiteral("data")).toString().toLatin1()));
    return {};
}

struct Shot {
    qint64 id = 0;
    QString filename;
};

// The shots taken on the desktop (AI images the program keeps are of another kind).
QList<Shot> shotsOf(const QString &db)
{
    QList<Shot> shots;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-shots"));
        c.setDatabaseName(db);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (c.open()) {
            QSqlQuery q(QStringLiteral("SELECT id, filename FROM shots WHERE category = 'screenshot' ORDER BY id"), c);
            while (q.next())
                shots.append({q.value(0).toLongLong(), q.value(1).toString()});
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-shots"));
    return shots;
}

// tool → number of audit rows, and every stored parameter text.
QHash<QString, int> auditRows(const QString &db, QStringList *params)
{
    QHash<QString, int> rows;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-audit"));
        c.setDatabaseName(db);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (c.open()) {
            QSqlQuery q(QStringLiteral("SELECT tool, params FROM mcp_audit"), c);
            while (q.next()) {
                ++rows[q.value(0).toString()];
                params->append(q.value(1).toString());
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-audit"));
    return rows;
}

} // namespace

class TestMcpToolsE2E : public QObject {
    Q_OBJECT

    // One F6 region capture of the probe's window; waits for its history row.
    void captureProbe(test::Program &vorpix, const QString &db, quint64 probeWindow, int rowsAfter)
    {
        QVERIFY(test::xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)}));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(QTest::qWaitFor([&] { return shotsOf(db).size() == rowsAfter; }, 10000), vorpix.out.constData());
        // The overlay is gone before the next capture starts.
        QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, 10000));
    }

private Q_SLOTS:
    void toolsThroughTheSidecar()
    {
        const QColor green(0x30, 0xa0, 0x50);
        const QColor red(0xc0, 0x30, 0x30);
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), green.name()});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);

        // The program and the sidecar find one data directory from HOME alone.
        test::Program vorpix;
        vorpix.env.insert(QStringLiteral("XDG_DATA_HOME"), vorpix.home.filePath(QStringLiteral(".local/share")));
        vorpix.env.insert(QStringLiteral("XDG_CONFIG_HOME"), vorpix.home.filePath(QStringLiteral(".config")));
        vorpix.process.setProcessEnvironment(vorpix.env);
        const QString dataDir = vorpix.home.filePath(QStringLiteral(".local/share/VorpixQt/Vorpix"));
        const QString db = dataDir + QStringLiteral("/history.db");
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(QFile::exists(db));
        // The bridge's token and the tool catalogue the sidecar reads.
        QVERIFY(QTest::qWaitFor([&] {
            return QFile::exists(dataDir + QStringLiteral("/mcp-bridge.token"))
                && QFile::exists(dataDir + QStringLiteral("/mcp-tools.json"));
        }, 30000));

        McpDriver mcp(vorpix.home.path(), vorpix.env);
        const QStringList tools = mcp.tools();
        for (const QString &name : {"list_recent_shots", "search_shots", "screenshot_fullscreen", "compare_screenshots",
                                    "annotate_image"})
            QVERIFY2(tools.contains(name), qPrintable(tools.join(u' ')));

        // The screen as the client receives it: the probe's colour where its window is.
        const QJsonObject full = mcp.call(QStringLiteral("screenshot_fullscreen"));
        QVERIFY2(!full.value(QStringLiteral("isError")).toBool(), qPrintable(textOf(full)));
        const QImage screen = imageOf(full);
        QCOMPARE(screen.size(), QSize(1920, 1080));
        QCOMPARE(screen.pixelColor(500, 350), green);
        const QImage region = imageOf(mcp.call(QStringLiteral("screenshot_region"),
                                               {{"x", 300}, {"y", 200}, {"w", 400}, {"h", 300}}));
        QCOMPARE(region.size(), QSize(400, 300));
        QCOMPARE(region.pixelColor(200, 150), green);

        // A small preview for a person watching: JPEG at the asked size, kept nowhere;
        // frames of one client fold into one audit row.
        for (int i = 0; i < 2; ++i) {
            const QJsonObject preview = mcp.call(QStringLiteral("screen_preview"), {{"max_edge", 640}});
            QVERIFY2(textOf(preview).startsWith(QStringLiteral("Preview of screen 0 (")), qPrintable(textOf(preview)));
            const QImage small = imageOf(preview);
            QCOMPARE(small.size(), QSize(640, 360));
            const QColor c = small.pixelColor(500 / 3, 350 / 3);
            QVERIFY2(qAbs(c.red() - green.red()) < 24 && qAbs(c.green() - green.green()) < 24, qPrintable(c.name()));
        }

        // Two F6 shots of the probe, its colour changed in between.
        captureProbe(vorpix, db, probeWindow, 1);
        if (QTest::currentTestFailed())
            return;
        probe.send("colour " + red.name().toLatin1());
        QVERIFY(QTest::qWaitFor([&] {
            return imageOf(mcp.call(QStringLiteral("screenshot_region"), {{"x", 500}, {"y", 350}, {"w", 1}, {"h", 1}}))
                       .pixelColor(0, 0)
                == red;
        }, 5000));
        captureProbe(vorpix, db, probeWindow, 2);
        if (QTest::currentTestFailed())
            return;
        const QList<Shot> shots = shotsOf(db);
        QCOMPARE(shots.size(), 2);

        // Found by a word of its file name (its time of day), and only that one.
        const QString word =
            QRegularExpression(QStringLiteral("_(\\d{6}_\\d{3})\\.")).match(shots.first().filename).captured(1);
        QVERIFY2(!word.isEmpty(), qPrintable(shots.first().filename));
        const QString found = textOf(mcp.call(QStringLiteral("search_shots"), {{"keyword", word}}));
        QVERIFY2(found.startsWith(QStringLiteral("1 hits for \"%1\":\n  id=%2 · ").arg(word).arg(shots.first().id)),
                 qPrintable(found));
        const QString recent = textOf(mcp.call(QStringLiteral("list_recent_shots")));
        for (const Shot &s : shots)
            QVERIFY2(recent.contains(QStringLiteral("  id=%1 · ").arg(s.id)), qPrintable(recent));

        // The change between them, and where it is.
        const QString verdict = textOf(mcp.call(QStringLiteral("compare_screenshots"),
                                                {{"before_id", shots[0].id}, {"after_id", shots[1].id}}));
        QVERIFY2(verdict.contains(QStringLiteral("CHANGED: 100.00% of pixels differ")), qPrintable(verdict));
        QVERIFY(textOf(mcp.call(QStringLiteral("compare_screenshots"), {{"before_id", shots[0].id}, {"after_id", shots[0].id}}))
                    .contains(QStringLiteral("IDENTICAL")));

        // Marks drawn on the first shot come back in the image.
        const QJsonObject marked = mcp.call(
            QStringLiteral("annotate_image"),
            {{"id", shots[0].id},
             {"annotations", QJsonArray{QJsonObject{{"type", "rect"}, {"x", 20}, {"y", 20}, {"w", 100}, {"h", 50},
                                                    {"color", "#0000ff"}, {"thickness", 4}}}}});
        QVERIFY2(textOf(marked).startsWith(QStringLiteral("Annotated shot id=%1 · 1 rect").arg(shots[0].id)),
                 qPrintable(textOf(marked)));
        const QImage drawn = imageOf(marked);
        QCOMPARE(drawn.size(), QSize(201, 101));
        QCOMPARE(drawn.pixelColor(70, 20), QColor(Qt::blue));
        QCOMPARE(drawn.pixelColor(70, 45), green);

        // Copied to the clipboard: another program finds the first shot's colour there
        // (the second shot, taken last, was the one on it).
        QCOMPARE(textOf(mcp.call(QStringLiteral("copy_shot_to_clipboard"), {{"id", shots[0].id}})),
                 QStringLiteral("Copied shot id=%1 (201x101) to clipboard").arg(shots[0].id));
        QVERIFY(QTest::qWaitFor([&] {
            probe.clearLines();
            probe.send("clipboard png");
            if (!probe.waitForLine(QStringLiteral("clipboard png ")))
                return false;
            const QString line = probe.linesStartingWith(QStringLiteral("clipboard png ")).value(0);
            return QImage::fromData(QByteArray::fromBase64(line.mid(14).toLatin1())).pixelColor(100, 50) == green;
        }, 5000));
        // A pin of the shot in the running program.
        QCOMPARE(textOf(mcp.call(QStringLiteral("pin_shot"), {{"id", shots[1].id}})),
                 QStringLiteral("Pinned shot id=%1 (201x101) to desktop").arg(shots[1].id));

        // One audit row per call, and the recording tools answer whichever way the
        // recorder is lent.
        const QJsonObject status = mcp.call(QStringLiteral("recording_status"));
        QVERIFY2(!textOf(status).isEmpty(), qPrintable(QJsonDocument(status).toJson()));
        QStringList params;
        QHash<QString, int> rows;
        QVERIFY(QTest::qWaitFor([&] {
            params.clear();
            rows = auditRows(db, &params);
            int n = 0;
            for (int c : std::as_const(rows))
                n += c;
            return n == mcp.calls - 1; // the two previews share a row
        }, 5000));
        QCOMPARE(rows.value(QStringLiteral("screenshot_fullscreen")), 1);
        QCOMPARE(rows.value(QStringLiteral("search_shots")), 1);
        QCOMPARE(rows.value(QStringLiteral("compare_screenshots")), 2);
        QCOMPARE(rows.value(QStringLiteral("annotate_image")), 1);
        QCOMPARE(rows.value(QStringLiteral("pin_shot")), 1);
        QCOMPARE(rows.value(QStringLiteral("screen_preview")), 1);
    }
};

QTEST_MAIN(TestMcpToolsE2E)
#include "tst_mcptools_e2e.moc"
