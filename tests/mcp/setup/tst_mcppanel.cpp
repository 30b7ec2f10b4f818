// The MCP page as a user meets it, offscreen over a temporary HOME: the section rail,
// the gates and the grant (with an injected clock), the client rows over seeded
// configuration files and the install dialog, the self-test against stub sidecars,
// and the call audit with its CSV over a seeded history.

#include "capture/input/automationarmer.h"
#include "config/configmanager.h"
#include "mcp/automationnotice.h"
#include "history/storageservice.h"
#include "mcp/setup/mcppanel.h"
#include "mcp/setup/mcpsetup.h"
#include "platform/fake/fakeplatform.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/switch.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>

using namespace vorpix;
using namespace vorpix::mcpsetup;

namespace {

// Walks the descendants of `root` in findChildren() order and returns the first whose accessible
// name matches exactly. These names are translated interface text or fixed ids such as
// "mcp-tab-audit", so a changed label makes the lookup yield nullptr, and callers that use the
// pointer at once depend on the name being there.
template <class T>
T *named(QWidget *root, const QString &name)
{
    for (T *w : root->findChildren<T *>()) {
        if (w->accessibleName() == name)
            return w;
    }
    return nullptr;
}

// Visibility is asked relative to the page, so a toast counts as shown even in tests that never
// call show() on the page, such as grantCountsDown(). A hidden or absent banner gives an empty
// string, so old text left in a hidden banner is not taken for a new message.
QString toastOf(McpPanel &page)
{
    auto *banner = page.findChild<ui::Banner *>(QStringLiteral("McpToast"));
    return banner && banner->isVisibleTo(&page) ? banner->textLabel()->text() : QString();
}

// The row's accessible name is the fixed prefix plus the client id: "cursor" finds
// "mcp-client-cursor". An unknown id gives nullptr, which the helpers below do not accept.
QFrame *rowOf(McpPanel &page, const QString &id)
{
    return named<QFrame>(&page, QStringLiteral("mcp-client-") + id);
}

// Searches inside one row only: the same object name "McpState" is on every row's chip and on the
// grant's state label, so a search from the page could return the wrong one.
QString chipOf(QFrame *row)
{
    return row->findChild<QLabel *>(QStringLiteral("McpState"))->text();
}

QString noteOf(QFrame *row)
{
    return row->findChild<QLabel *>(QStringLiteral("McpNote"))->text();
}

ui::Button *primaryOf(QFrame *row)
{
    return row->findChild<ui::Button *>(QStringLiteral("McpPrimary"));
}

ui::Button *removeOf(QFrame *row)
{
    return row->findChild<ui::Button *>(QStringLiteral("McpRemove"));
}

// Waits until the page has read or written the clients' files: it does that off the
// GUI thread.
bool settled(const McpPanel &page)
{
    // qWaitFor() runs the event loop while it polls, which lets a result from the worker reach the
    // page. False means the work was still running after the scaled 30 seconds. Called before any
    // work has started, it returns true at once, so call it after the show() or click() that
    // starts the work.
    return QTest::qWaitFor([&page] { return !page.clientWorkRunning(); }, test::scaledMs(30000));
}

// Runs `act` on the next modal dialog once it is up (it may come up after a file was
// read off the GUI thread): a timer looks for it, from whatever event loop runs then.
void onNextDialog(const std::function<void(QDialog *)> &act)
{
    // The timer has no parent and outlives this function; it deletes itself in both ways out,
    // after the dialog was handled or after the last try. Call this before the click that opens
    // the dialog, as that click may not return until the dialog is closed.
    auto *poll = new QTimer;
    // The count is shared because the lambda is copied into the connection and runs long after
    // this function has returned; a local captured by reference would be gone by then.
    auto tries = std::make_shared<int>(0);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, act] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs: `act` may spin the event loop or open something modal
            // itself, and a second tick would then run it twice.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        } else if (++*tries > 1500) { // 30 s
            // Giving up leaves `act` uncalled and reports nothing by itself. Callers notice
            // through a variable that only `act` changes, such as `asked` in clientRows().
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

const char kHealthy[] =
    "while IFS= read -r line; do case \"$line\" in\n"
    "  *'\"id\":1'*) printf '%s\\n' "
    "'{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"protocolVersion\":\"2024-11-05\",\"serverInfo\":{\"name\":\"vorpix\",\"build\":\"prod\"}}}' ;;\n"
    "  *'\"id\":2'*) printf '%s\\n' '{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{\"tools\":[{\"name\":\"a\"},{\"name\":\"b\"},{\"name\":\"c\"}]}}' ;;\n"
    "esac; done\n";

// The header in English, as the shipped catalogue gives it.
class EnglishHeader : public QTranslator {
public:
    // No catalogue file is loaded, so the base class would report an empty translator, and Qt
    // treats installing an empty one as a failure.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Context and source must both match, character for character, so a change to the header's
        // source text makes this return nothing and csvExport() then sees the untranslated header.
        if (QByteArray(context) == "vorpix::McpPanel" && QString::fromUtf8(source) == QStringLiteral("时间,工具,参数摘要,结果,判定,发起方,来源,锁屏时"))
            return QStringLiteral("Time,Tool,Parameters,Result,Verdict,Caller,Origin,While locked");
        // A null string tells Qt that this translator has no entry, so it falls back to the source
        // text. An empty but non-null string would be taken as the translation.
        return {};
    }
};

} // namespace

// The test functions run in the order they are declared and share the ConfigManager,
// StorageService and AutomationArmer singletons, the temporary home and the injected clock. Most
// set the options they rely on first. gatesReadAndWriteTheSettings() checks the default settings
// instead, so it has to stay ahead of the functions that change them.
class TestMcpPanel : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The program the page takes for the current one. A client file whose command equals this path
    // counts as pointing here, and a different path counts as stale.
    QString m_sidecar;
    // Seconds, as the armer's clock returns them. Time for grants moves only when a test adds to
    // this, so a countdown can be checked without waiting.
    qint64 m_now = 1'800'000'000;

    QString home(const QString &rel) const { return m_home.filePath(rel); }

    // Writes `body` as a shell script under stubs/ and returns its path, or an empty string if the
    // file could not be written. Using the same name again replaces the earlier script.
    QString stub(const QString &name, const QByteArray &body)
    {
        const QString path = home(QStringLiteral("stubs/") + name);
        if (!test::writeFile(path, "#!/bin/sh\n" + body))
            return {};
        // Without the execute bit the script could not be started as a program, and a test for a
        // healthy sidecar would see a failed start.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The home lasts for the whole run, so a test that seeds client files first clears what
    // earlier ones left, including the backups made next to them. Otherwise a client expected to
    // be missing would be found.
    void resetClientFiles()
    {
        for (const char *dir : {".claude.json", ".claude", ".claude-instance-1", ".claude-instance-2", ".codex", ".cursor",
                                ".cline", ".config"}) {
            const QString path = home(QString::fromLatin1(dir));
            // The list mixes kinds: .claude.json is a plain file and the rest are folders. A path
            // that does not exist falls to remove(), which then does nothing.
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }

    // Fills the audit table with `rows` entries one second apart, bypassing the service so that
    // the time of each can be chosen. Every property follows from the index i: odd is an external
    // client, multiples of 3 are clicks, of 10 denied, of 4 remote, of 8 locked. Row 240 is thus a
    // denied click by the chat, remote and locked. auditListsAndFilters() and csvExport() compute
    // their expected values from these rules.
    void seedAudit(int rows, const QDateTime &start)
    {
        StorageService &store = StorageService::instance();
        store.clearMcpAudit();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
            // A second connection to the very file the service has open, so the rows are there for
            // the service's next query.
            db.setDatabaseName(store.dbPath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            // One transaction for all rows; SQLite would otherwise commit each insert on its own,
            // which is slow for the thousand rows of csvExport().
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            for (int i = 0; i < rows; ++i) {
                const bool click = i % 3 == 0;
                q.prepare(QStringLiteral("INSERT INTO mcp_audit (source, tool, params, result, verdict, created_at, thumb, origin, "
                                         "locked, frames) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
                q.addBindValue(i % 2 ? QStringLiteral("external_mcp") : QStringLiteral("ai_chat"));
                q.addBindValue(click ? QStringLiteral("click") : QStringLiteral("screenshot_fullscreen"));
                q.addBindValue(QStringLiteral("{\"n\":%1}").arg(i));
                q.addBindValue(QStringLiteral("ok %1").arg(i));
                q.addBindValue(i % 10 == 0 ? QStringLiteral("denied") : QStringLiteral("auto"));
                q.addBindValue(start.addSecs(i));
                // A typed null: the thumbnail column gets NULL, not an empty blob.
                q.addBindValue(QVariant(QMetaType::fromType<QByteArray>()));
                q.addBindValue(i % 4 == 0 ? QStringLiteral("remote") : QStringLiteral("local"));
                // A multiple of 8 is also a multiple of 4, so each locked row is remote as well;
                // the combination of local and locked does not occur in the seed.
                q.addBindValue(i % 8 == 0 ? 1 : 0);
                QVERIFY(q.exec());
            }
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
        }
        // The connection may be removed only when no QSqlDatabase or QSqlQuery still uses it,
        // which is why both live in the inner block that has just ended. Removing it also frees
        // the name "seed" for the next call.
        QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        // Client files are looked up under the home and configuration folders, so both variables
        // point into the temporary directory before any page is built. The developer's own client
        // files stay out of reach.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home(QStringLiteral(".config"))));
        // A value inherited from the shell could move the Codex configuration away from the .codex
        // folder that updateAllReportsPartialFailure() writes.
        qunsetenv("CODEX_HOME");
        qunsetenv("VORPIX_DEV");
        m_sidecar = stub(QStringLiteral("vorpix-mcp"), kHealthy);
        setSidecarExePathForTesting(m_sidecar);
        // The lambda captures this object and reads m_now at each call, so a later change to m_now
        // takes effect without setting the clock again.
        AutomationArmer::setClock([this] { return m_now; });
        // A plain window has the keyboard: the security check lets calls through.
        platform::WindowProps editor;
        editor.id = 0x400001;
        editor.title = QStringLiteral("notes.txt — Editor");
        editor.className = QStringLiteral("texteditor");
        editor.frameRect = QRect(100, 100, 640, 480);
        editor.mapped = true;
        platform::fake::windows().addWindow(editor);
        // The active window is named by id and has to be the one just added.
        platform::fake::windows().active = editor.id;
    }
    void cleanupTestCase()
    {
        // The installed clock refers to this test object, so it is taken out while the object
        // still exists; a later call through it would read a destroyed member.
        AutomationArmer::setClock({});
        setSidecarExePathForTesting(QString());
    }

    void railAndSections()
    {
        McpPanel page;
        page.resize(1000, 900);
        page.show();
        QStringList names;
        for (QPushButton *b : page.findChildren<QPushButton *>(QStringLiteral("McpTab")))
            names << b->accessibleName();
        // The order is part of the check: showTab() takes an index, and index 3 has to be the
        // audit section.
        QCOMPARE(names, (QStringList{"mcp-tab-clients", "mcp-tab-gate", "mcp-tab-diag", "mcp-tab-audit"}));
        page.showTab(3);
        QCOMPARE(page.currentTab(), 3);
        auto *audit = named<QPushButton>(&page, QStringLiteral("mcp-tab-audit"));
        QVERIFY(audit->isChecked());
        QCOMPARE(audit->text(), QStringLiteral("调用审计"));
        // Indexes just outside 0 to 3 are ignored. The page stays on section 3 and its button
        // stays checked, instead of ending with no section selected.
        page.showTab(-1);
        page.showTab(4);
        QCOMPARE(page.currentTab(), 3);
        QVERIFY(audit->isChecked());
    }

    // The outcome of an action shows under the page and goes again without moving the
    // page or covering any of it: what was under the pointer stays there.
    void toastLeavesThePageInPlace()
    {
        McpPanel page;
        page.resize(1000, 900);
        page.show();
        // Positions are compared below, so the window must have been laid out first; before that,
        // the first layout itself would look like a shift caused by the toast.
        QVERIFY(QTest::qWaitForWindowExposed(&page, test::scaledMs(5000)));
        auto *body = page.findChild<QScrollArea *>(QStringLiteral("McpScroll"));
        QVERIFY(body);
        // Where the page's content lies in the window, and what of it can be seen.
        const auto contentAt = [&] { return body->widget()->mapTo(&page, QPoint(0, 0)); };
        // The visible part of the scroll area in page coordinates, computed anew at each call
        // because the toast may change the viewport's size.
        const auto viewAt = [&] { return QRect(body->viewport()->mapTo(&page, QPoint(0, 0)), body->viewport()->size()); };
        const QPoint before = contentAt();
        page.showToast(QStringLiteral("✓ 已写入 Cursor 的配置（重启 Cursor 后生效）"), McpPanel::ToastKind::Success);
        auto *toast = page.findChild<ui::Banner *>(QStringLiteral("McpToast"));
        QTRY_VERIFY(toast->isVisible());
        // Delivers pending layout requests now. Without it the comparison could run before the
        // layout has reacted to the toast, and a shift would go unseen.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(contentAt(), before);
        // Inside the page, over none of what it shows: every heading and button of
        // the page stays in sight or a scroll away.
        const QRect shown(toast->mapTo(&page, QPoint(0, 0)), toast->size());
        const auto where = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        QVERIFY2(page.rect().contains(shown), qPrintable(where(shown)));
        QVERIFY2(!viewAt().intersects(shown), qPrintable(where(shown) + QStringLiteral(" over ") + where(viewAt())));
        // The toast goes away by itself. The position is checked once more afterwards, since
        // giving its space back could move the page just as well.
        QTRY_VERIFY_WITH_TIMEOUT(!toast->isVisible(), test::scaledMs(8000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(contentAt(), before);
    }

    void gatesReadAndWriteTheSettings()
    {
        const QString ini = ConfigManager::instance().configFilePath();
        const QByteArray before = test::readFile(ini);
        {
            McpPanel page;
            // Building the page loads the switches from the settings; if setting their state
            // counted as a user's change, the file would be rewritten here.
            QCOMPARE(test::readFile(ini), before);
            QList<bool> states;
            for (const char *label : {"允许 AI 截屏", "允许 AI 录屏", "允许 AI 删除历史记录", "主程序没开时自动拉起", "AI 截的图自动进历史"})
                states << named<ui::Switch>(&page, QString::fromUtf8(label))->isChecked();
            // In the order of the labels above: screenshots, recording, deleting, starting the
            // main program, saving to history. Recording is the only one of these five that is off
            // by default.
            QCOMPARE(states, (QList<bool>{true, false, true, true, true}));

            named<ui::Switch>(&page, QStringLiteral("允许 AI 截屏"))->click();
            QVERIFY(!ConfigManager::instance().mcpAllowScreenshot());
            // Read through a separate QSettings on the same file, so the check covers the stored
            // key and value and not just the value ConfigManager holds.
            QSettings stored(ini, QSettings::IniFormat);
            QCOMPARE(stored.value(QStringLiteral("ai/mcpAllowScreenshot")).toString(), QStringLiteral("false"));

            // A Reset made elsewhere (the settings window) shows at once …
            ConfigManager::instance().setMcpAllowScreenshot(true);
            ConfigManager::instance().setMcpAllowAutomation(false);
            QVERIFY(named<ui::Switch>(&page, QStringLiteral("允许 AI 截屏"))->isChecked());
            QVERIFY(!named<ui::Switch>(&page, QStringLiteral("允许 AI 控制鼠标键盘"))->isChecked());
            // … and on the next show even when its signal was not seen.
            {
                // Blocks ConfigManager's signals, so the page cannot hear of the two changes. The
                // check after this block proves that it still shows the old state, and the show()
                // after that proves that showing reads the settings again.
                const QSignalBlocker quiet(&ConfigManager::instance());
                ConfigManager::instance().setMcpAllowAutomation(true);
                ConfigManager::instance().setMcpAllowRecording(true);
            }
            QVERIFY(!named<ui::Switch>(&page, QStringLiteral("允许 AI 控制鼠标键盘"))->isChecked());
            page.show();
            QVERIFY(named<ui::Switch>(&page, QStringLiteral("允许 AI 控制鼠标键盘"))->isChecked());
            QVERIFY(named<ui::Switch>(&page, QStringLiteral("允许 AI 录屏"))->isChecked());
            // Client rows have labels with this object name too; the grant's own label is the last
            // one in the search order.
            auto *state = page.findChildren<QLabel *>(QStringLiteral("McpState")).last();
            // "Always allow" is off out of the box: no grant is running.
            QCOMPARE(state->text(), QStringLiteral("○ 未授权（AI 鼠键操作会被拒）"));
        }
        // Back to the default, since ConfigManager is shared with the tests that follow.
        ConfigManager::instance().setMcpAllowRecording(false);
    }

    void grantCountsDown()
    {
        // Set before the page is built: with "always allow" on there would be no timed grant to
        // count down, and the 60 seconds decide the button's text, "1 分钟", by which it is found
        // below.
        ConfigManager::instance().setMcpAutomationAlwaysAllow(false);
        ConfigManager::instance().setMcpAutomationArmDefaultSecs(60);
        McpPanel page;
        QSignalSpy summaries(&page, &McpPanel::summaryChanged);
        auto *countdown = page.findChild<QLabel *>(QStringLiteral("McpCountdown"));
        QLabel *state = nullptr;
        // The grant's label is told from the client rows' chips by its first character, which is
        // one of three marks. No client chip checked in this document starts with one.
        for (QLabel *l : page.findChildren<QLabel *>(QStringLiteral("McpState")))
            if (l->text().startsWith(u'○') || l->text().startsWith(u'✓') || l->text().startsWith(u'⚠'))
                state = l;
        QVERIFY(state);
        QCOMPARE(state->text(), QStringLiteral("○ 未授权（AI 鼠键操作会被拒）"));
        auto *grant = named<ui::Button>(&page, QStringLiteral("立即授权 1 分钟"));
        QVERIFY(grant && grant->isEnabled());
        grant->click();
        QCOMPARE(state->text(), QStringLiteral("✓ 已授权 · 剩余 1:00"));
        QCOMPARE(countdown->text(), QStringLiteral("1:00"));
        QVERIFY(summaries.last().at(0).toString().contains(QStringLiteral("鼠键已授权 · 剩余 1:00")));
        QVERIFY(toastOf(page).startsWith(QStringLiteral("已授权 60 秒")));

        // The armer's own timer is found by name and fired by hand, so no real second has to pass.
        QTimer *tick = AutomationArmer::instance().findChild<QTimer *>(QStringLiteral("countdown"));
        // The clock moves first: the remaining time is worked out from it when the tick arrives,
        // here 60 − 1 = 59. The tick by itself does not count anything down.
        m_now += 1;
        QMetaObject::invokeMethod(tick, "timeout");
        QCOMPARE(countdown->text(), QStringLiteral("0:59"));
        QVERIFY(summaries.last().at(0).toString().contains(QStringLiteral("鼠键已授权 · 剩余 0:59")));
        // 1 + 59 = 60 seconds since the grant. It has ended at exactly its length, and the display
        // goes to "--:--" without a stop at "0:00".
        m_now += 59;
        QMetaObject::invokeMethod(tick, "timeout");
        QCOMPARE(state->text(), QStringLiteral("○ 未授权（AI 鼠键操作会被拒）"));
        QCOMPARE(countdown->text(), QStringLiteral("--:--"));
        QVERIFY(summaries.last().at(0).toString().contains(QStringLiteral("鼠键未授权")));
    }

    // The page says whom its grants cover, and shows the AI chat's own grant apart: it
    // lets the chat act, not the outside clients this page is about.
    void theChatsOwnGrantIsShownApart()
    {
        ConfigManager::instance().setMcpAllowAutomation(true);
        ConfigManager::instance().setMcpAutomationAlwaysAllow(false);
        McpPanel page;
        QLabel *state = nullptr;
        bool scopeSaid = false;
        // One pass over all labels does two jobs: it picks the grant's state label by its mark and
        // notes whether any label carries the sentence on whom the grants cover.
        for (QLabel *l : page.findChildren<QLabel *>()) {
            if (l->objectName() == QLatin1String("McpState") && l->text().startsWith(u'○'))
                state = l;
            scopeSaid = scopeSaid || l->text().contains(QStringLiteral("这里的授权对所有 AI 都有效：通过 MCP 接入的外部 AI 客户端"));
        }
        QVERIFY(state);
        QVERIFY(scopeSaid);
        QCOMPARE(state->text(), QStringLiteral("○ 未授权（AI 鼠键操作会被拒）"));
        // A grant for a single caller. The first line must go on saying that nothing is granted,
        // since outside clients are still refused, while a second line gives the chat's 300
        // seconds as 5:00.
        AutomationArmer::instance().armForCaller(QStringLiteral("ai_chat"), 300);
        QCOMPARE(state->text(), QStringLiteral("○ 未授权（AI 鼠键操作会被拒）\nAI 对话另有自己的授权（剩余 5:00），只放行对话本身；外部 AI 客户端不在其内"));
        // Ends the chat's grant, which brings the label back to one line and leaves the shared
        // armer without a grant for the next test.
        AutomationArmer::instance().disarmCaller(QStringLiteral("ai_chat"));
        QCOMPARE(state->text(), QStringLiteral("○ 未授权（AI 鼠键操作会被拒）"));
    }

    // `custom` is the extra entry expected in the box, empty when the stored length is already one
    // of the presets. The button names whole minutes as minutes and other lengths in seconds: 120
    // gives "2 分钟" and 90 gives "90 秒", while a custom entry in the box is named in seconds in
    // both cases.
    void durationBox_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("grant");
        QTest::newRow("90 s") << 90 << QStringLiteral("90 秒（自定义）") << QStringLiteral("立即授权 90 秒");
        QTest::newRow("120 s") << 120 << QStringLiteral("120 秒（自定义）") << QStringLiteral("立即授权 2 分钟");
        QTest::newRow("15 min") << 900 << QString() << QStringLiteral("立即授权 15 分钟");
    }
    void durationBox()
    {
        QFETCH(int, stored);
        QFETCH(QString, custom);
        QFETCH(QString, grant);
        ConfigManager::instance().setMcpAutomationAlwaysAllow(false);
        ConfigManager::instance().setMcpAutomationArmDefaultSecs(stored);
        McpPanel page;
        auto *box = page.findChild<QComboBox *>(QStringLiteral("McpArmSecs"));
        // Four presets, and a fifth entry only for a stored length that is not among them, so a
        // value set elsewhere is shown and kept rather than rounded to a preset.
        QCOMPARE(box->count(), custom.isEmpty() ? 4 : 5);
        QCOMPARE(box->currentText(), custom.isEmpty() ? QStringLiteral("15 分钟") : custom);
        QVERIFY(named<ui::Button>(&page, grant));
        // Index 2 is the 15 minute preset in all three rows, so a custom entry must not push the
        // first three presets down. Choosing it stores 900 seconds and renames the grant button at
        // once.
        box->setCurrentIndex(2);
        QCOMPARE(ConfigManager::instance().mcpAutomationArmDefaultSecs(), 900);
        QVERIFY(named<ui::Button>(&page, QStringLiteral("立即授权 15 分钟")));
    }

    // The page names the keys that stop automation now, as the hotkey table registered
    // them (a stand-in when the set ones could not be), and follows them.
    void revokeNamesTheKeyInForce()
    {
        ConfigManager &config = ConfigManager::instance();
        config.setMcpAllowAutomation(true);
        // Gives the button something to revoke; without a grant it does nothing, as the end of
        // this test shows.
        config.setMcpAutomationAlwaysAllow(true);
        mcptools::setAutomationKillSwitchText(QStringLiteral("Ctrl+Shift+K"));
        McpPanel page;
        QSignalSpy summaries(&page, &McpPanel::summaryChanged);
        // The toast is a banner as well, so the wanted one is picked by how its title begins.
        ui::Banner *banner = nullptr;
        for (ui::Banner *b : page.findChildren<ui::Banner *>())
            if (b->titleLabel()->text().startsWith(QStringLiteral("急停")))
                banner = b;
        QVERIFY(banner);
        // The banner spaces the keys out, while the toast and the summary below use the text as it
        // was set.
        QCOMPARE(banner->titleLabel()->text(), QStringLiteral("急停：Ctrl + Shift + K"));
        named<ui::Button>(&page, QStringLiteral("立即收回 AI 鼠键授权"))->click();
        // Revoking also turns "always allow" off in the settings; if that stayed on, the AI could
        // go on acting without a new grant.
        QVERIFY(!config.mcpAutomationAlwaysAllow());
        QVERIFY(!named<ui::Switch>(&page, QStringLiteral("始终允许 AI 控制鼠键，不限时"))->isChecked());
        QVERIFY2(toastOf(page).contains(QStringLiteral("急停键 Ctrl+Shift+K")), qPrintable(toastOf(page)));
        QVERIFY(summaries.last().at(0).toString().endsWith(QStringLiteral("急停 Ctrl+Shift+K")));

        // An empty text means that no key is in force. Banner and summary must then say so, not
        // name the old key, and they follow without the page being rebuilt.
        mcptools::setAutomationKillSwitchText(QString());
        QVERIFY(banner->titleLabel()->text().startsWith(QStringLiteral("急停：未设置快捷键")));
        QVERIFY(summaries.last().at(0).toString().endsWith(QStringLiteral("急停未设置")));
        mcptools::setAutomationKillSwitchText(QStringLiteral("Ctrl+Alt+Esc"));
        // With nothing granted, revoking changes nothing and says nothing new.
        const int before = summaries.count();
        // The first revoke left its message in the toast, so the label is emptied here and read
        // directly: any message set by the second click would show, whether the banner is visible
        // or not.
        auto *toast = page.findChild<ui::Banner *>(QStringLiteral("McpToast"));
        toast->textLabel()->clear();
        named<ui::Button>(&page, QStringLiteral("立即收回 AI 鼠键授权"))->click();
        QCOMPARE(toast->textLabel()->text(), QString());
        QCOMPARE(summaries.count(), before);
    }

    void clientRows()
    {
        resetClientFiles();
        // Claude Code: the default file points here, two instances at a removed program.
        const QByteArray here = "{\"mcpServers\": {\"vorpix\": {\"command\": \"" + m_sidecar.toUtf8() + "\", \"args\": []}}}\n";
        const QByteArray old = "{\"mcpServers\": {\"vorpix\": {\"command\": \"/opt/old/vorpix-mcp\"}}}\n";
        QVERIFY(test::writeFile(home(".claude.json"), here));
        QVERIFY(test::writeFile(home(".claude-instance-1/.claude.json"), old));
        QVERIFY(test::writeFile(home(".claude-instance-2/.claude.json"), old));
        QVERIFY(test::writeFile(home(".config/Claude/claude_desktop_config.json"), "{\"mcpServers\": {}}\n"));
        // /bin/sh exists and can be run, yet it is not the current program, so the entry counts as
        // stale. What matters is where it points, not whether the target works.
        QVERIFY(test::writeFile(home(".cline/mcp.json"), "{\"mcpServers\": {\"vorpix\": {\"command\": \"/bin/sh\"}}}\n"));
        // Cut off in the middle of an object, so it cannot be parsed.
        const QByteArray broken = "{\"mcp\": {\"vorpix\": ";
        QVERIFY(test::writeFile(home(".config/opencode/opencode.json"), broken));

        McpPanel page;
        page.show();
        QVERIFY(settled(page));
        QFrame *claude = rowOf(page, QStringLiteral("claude-code"));
        // The chip follows the default file even though both instance files point at a removed
        // program; those come up in the dialog further down.
        QCOMPARE(chipOf(claude), QStringLiteral("已接入 · 指向当前程序"));
        QCOMPARE(noteOf(claude), QStringLiteral("配置指向当前程序。多实例客户端 —— 「重新接入」会列出所有实例让你勾选。"));
        QCOMPARE(primaryOf(claude)->text(), QStringLiteral("重写配置"));
        QCOMPARE(primaryOf(claude)->variant(), ui::Button::Variant::Default);

        QFrame *cursor = rowOf(page, QStringLiteral("cursor"));
        QCOMPARE(chipOf(cursor), QStringLiteral("未安装"));
        QCOMPARE(noteOf(cursor), QStringLiteral("没检测到这个客户端的配置目录 —— 装了之后回来点「一键写入」。"));
        // A client that was not found can still be set up, but there is no entry to remove.
        QVERIFY(primaryOf(cursor)->isEnabled());
        QCOMPARE(primaryOf(cursor)->text(), QStringLiteral("一键写入"));
        QVERIFY(!removeOf(cursor)->isEnabled());

        QCOMPARE(chipOf(rowOf(page, QStringLiteral("claude-desktop"))), QStringLiteral("未接入"));
        QCOMPARE(noteOf(rowOf(page, QStringLiteral("claude-desktop"))), QStringLiteral("配置目录在，但还没有 vorpix 这一项。"));

        QFrame *cline = rowOf(page, QStringLiteral("cline"));
        QCOMPARE(chipOf(cline), QStringLiteral("已接入 · 指向旧程序"));
        QVERIFY(cline->property("stale").toBool());
        QVERIFY(noteOf(cline).startsWith(QStringLiteral("配置里写的是 /bin/sh —— 那不是当前这个程序。")));
        QCOMPARE(primaryOf(cline)->text(), QStringLiteral("更新指向"));
        QCOMPARE(primaryOf(cline)->toolTip(), QStringLiteral("更新为指向当前程序"));

        QFrame *opencode = rowOf(page, QStringLiteral("opencode"));
        QCOMPARE(chipOf(opencode), QStringLiteral("配置文件无法解析"));
        // Both buttons stay off for a file that cannot be parsed, so nothing is written over
        // content the user may still want to repair.
        QVERIFY(!primaryOf(opencode)->isEnabled());
        QVERIFY(!removeOf(opencode)->isEnabled());

        QVERIFY(named<ui::Button>(&page, QStringLiteral("把所有指向旧程序的客户端更新为当前程序"))->isVisibleTo(&page));
        bool staleShown = false;
        // Only Cline is counted as stale: the two old Claude Code instances do not add to the
        // number, as that row is judged by its default file.
        for (ui::Badge *b : page.findChildren<ui::Badge *>())
            staleShown = staleShown || (b->text() == QStringLiteral("1 个指向旧程序") && b->isVisibleTo(&page));
        QVERIFY(staleShown);
        bool counted = false;
        // Two of seven: Claude Code and Cline. A stale entry counts as connected too.
        for (ui::Badge *b : page.findChildren<ui::Badge *>())
            counted = counted || b->text() == QStringLiteral("2 / 7 个客户端已接入");
        QVERIFY(counted);

        // Repaired by hand: the next show finds it readable.
        QVERIFY(test::writeFile(home(".config/opencode/opencode.json"), "{ // mine\n \"mcp\": {},\n}\n"));
        // Showing again is what starts a new read. The repaired text has a comment and a trailing
        // comma, which strict JSON forbids, so it also shows that such files are accepted.
        page.hide();
        page.show();
        QVERIFY(settled(page));
        QCOMPARE(chipOf(opencode), QStringLiteral("未接入"));
        QVERIFY(primaryOf(opencode)->isEnabled());
        QVERIFY(!removeOf(opencode)->isEnabled());

        // The dialog: the current default unticked, both stale instances ticked.
        QStringList ticked;
        // Starts as true so that the check below fails if the dialog does not come up and the
        // lambda never runs.
        bool allTicked = true;
        onNextDialog([&](QDialog *dialog) {
            const QList<QCheckBox *> boxes = dialog->findChildren<QCheckBox *>();
            for (QCheckBox *box : boxes) {
                // The "select all" box is among the check boxes but is no target, so its state is
                // kept apart from the list of ticked instances.
                if (box->text() == QStringLiteral("全选"))
                    allTicked = box->isChecked();
                else if (box->isChecked())
                    ticked << box->text();
            }
            named<QPushButton>(dialog, QStringLiteral("接入选中"))->click();
        });
        // The lambda above holds references to `ticked` and `allTicked`; both stay alive until
        // settled() has returned and the results have been compared.
        primaryOf(claude)->click();
        QVERIFY(settled(page));
        QCOMPARE(ticked, (QStringList{QStringLiteral("实例 1"), QStringLiteral("实例 2")}));
        QVERIFY(!allTicked);
        QCOMPARE(toastOf(page), QStringLiteral("已接入 2 个配置 —— 重启对应客户端生效"));
        // The default file was left unticked, so it must be the same byte for byte, not merely
        // equal in meaning.
        QCOMPARE(test::readFile(home(".claude.json")), here);
        QCOMPARE(checkIntegration(home(".claude-instance-2/.claude.json"), ClientFormat::Json).state, IntegrationStatus::PointsHere);

        // Cancel writes nothing.
        bool asked = false;
        // Tells a cancelled dialog from one that was never opened; in both cases no file would
        // have been written.
        onNextDialog([&asked](QDialog *dialog) {
            asked = true;
            dialog->reject();
        });
        primaryOf(cursor)->click();
        QVERIFY(settled(page));
        QVERIFY(asked);
        QVERIFY(!QFileInfo::exists(home(".cursor/mcp.json")));

        // Remove asks first: kept when the user says no; removed, with the file backed up,
        // when the user confirms.
        const QByteArray clineBefore = test::readFile(home(".cline/mcp.json"));
        QString question;
        // Gathers the text of all labels, so the checks do not depend on which label of the dialog
        // carries which sentence.
        onNextDialog([&question](QDialog *dialog) {
            for (QLabel *label : dialog->findChildren<QLabel *>())
                question += label->text() + u'\n';
            dialog->reject();
        });
        removeOf(cline)->click();
        QVERIFY(settled(page));
        QVERIFY2(question.contains(QStringLiteral("从 Cline 的配置文件里删掉 vorpix 这一项？")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("备份")), qPrintable(question));
        // Declining leaves the file's bytes and the row as they were.
        QCOMPARE(test::readFile(home(".cline/mcp.json")), clineBefore);
        QCOMPARE(chipOf(cline), QStringLiteral("已接入 · 指向旧程序"));
        onNextDialog([](QDialog *dialog) { dialog->accept(); });
        removeOf(cline)->click();
        QVERIFY(settled(page));
        QCOMPARE(toastOf(page), QStringLiteral("已从 Cline 移除 —— 重启 Cline 生效"));
        QCOMPARE(chipOf(cline), QStringLiteral("未接入"));
        QVERIFY(!cline->property("stale").toBool());
        const QStringList backups = QDir(home(".cline")).entryList({QStringLiteral("mcp.json.bak.*")}, QDir::Files);
        // Exactly one backup after two clicks on remove: the declined one made none. Its content
        // is compared with the bytes from before, so the user can go back to the exact file.
        QCOMPARE(backups.size(), 1);
        QCOMPARE(test::readFile(home(".cline/") + backups.first()), clineBefore);
    }

    void updateAllReportsPartialFailure()
    {
        resetClientFiles();
        const QByteArray old = "{\"mcpServers\": {\"vorpix\": {\"command\": \"/opt/old/vorpix-mcp\"}}}\n";
        QVERIFY(test::writeFile(home(".cursor/mcp.json"), old));
        QVERIFY(test::writeFile(home(".codex/config.toml"), "[mcp_servers.vorpix]\ncommand = \"/opt/old/vorpix-mcp\"\n"));
        // Cline's file is reached through a link whose target cannot be replaced (its
        // name leaves no room for the writer's temporary): that write fails.
        const QString target = home(QStringLiteral("stuck/") + QString(250, u'n'));
        // The target's name is 250 characters long and common file systems allow 255 bytes, so the
        // file itself can be created, but a temporary next to it with a longer name cannot.
        QVERIFY(test::writeFile(target, old));
        QVERIFY(QDir().mkpath(home(".cline")));
        QVERIFY(QFile::link(target, home(".cline/mcp.json")));
        // A file that cannot be parsed is neither updated nor counted: the toast speaks of two
        // successes and one failure, not two, and the bytes are checked again below.
        const QByteArray broken = "{ not json";
        QVERIFY(test::writeFile(home(".config/zed/settings.json"), broken));

        McpPanel page;
        page.show();
        QVERIFY(settled(page));
        // Covers Cursor, Codex and Cline in one go. A failed write does not stop the others, and
        // the toast gives both counts and then the reason for the failure.
        named<ui::Button>(&page, QStringLiteral("把所有指向旧程序的客户端更新为当前程序"))->click();
        QVERIFY(settled(page));
        QVERIFY2(toastOf(page).startsWith(QStringLiteral("2 个成功，1 个失败：无法写入：")), qPrintable(toastOf(page)));
        QCOMPARE(chipOf(rowOf(page, QStringLiteral("cursor"))), QStringLiteral("已接入 · 指向当前程序"));
        QCOMPARE(chipOf(rowOf(page, QStringLiteral("codex"))), QStringLiteral("已接入 · 指向当前程序"));
        // Read through the link's target: the failed write left the old content whole.
        QCOMPARE(test::readFile(target), old);
        QCOMPARE(test::readFile(home(".config/zed/settings.json")), broken);
        // The backups the two writes made.
        QCOMPARE(QDir(home(".cursor")).entryList({QStringLiteral("mcp.json.bak.*")}, QDir::Files).size(), 1);

        // The Codex copy is TOML that ends in a line feed; Zed's is JSON under "context_servers".
        rowOf(page, QStringLiteral("codex"))->findChild<ui::Button *>(QStringLiteral("McpCopy"))->click();
        const QString tomlText = QGuiApplication::clipboard()->text();
        // Exactly one line feed at the end, so the snippet can be pasted between other TOML tables
        // without joining the next line or leaving an empty one.
        QVERIFY(tomlText.endsWith(u'\n') && !tomlText.endsWith(QStringLiteral("\n\n")));
        QVERIFY(test::writeFile(home("copied.toml"), tomlText.toUtf8()));
        QProcess python;
        // An independent TOML parser reads the copied text and prints it as JSON. This proves that
        // the quoting is valid and that the command comes out as the sidecar's exact path. The two
        // names are macros that must expand to string literals, as QStringLiteral takes nothing
        // else.
        python.start(QStringLiteral(VORPIX_PYTHON), {QStringLiteral(VORPIX_READCONFIG), QStringLiteral("toml"), home("copied.toml")});
        QVERIFY(python.waitForFinished(test::scaledMs(30000)));
        QCOMPARE(python.exitCode(), 0);
        QCOMPARE(QJsonDocument::fromJson(python.readAllStandardOutput())["mcp_servers"]["vorpix"]["command"].toString(), m_sidecar);
        QCOMPARE(toastOf(page), QStringLiteral("已复制 TOML 片段到剪贴板"));
        rowOf(page, QStringLiteral("zed"))->findChild<ui::Button *>(QStringLiteral("McpCopy"))->click();
        QCOMPARE(QJsonDocument::fromJson(QGuiApplication::clipboard()->text().toUtf8()).object().keys(),
                 QStringList{QStringLiteral("context_servers")});

        // Nothing stale any more: nothing to do.
        QFile::remove(home(".cline/mcp.json"));
        // With the link removed, Cline no longer has an entry. The row learns of it only when the
        // page is shown again.
        page.hide();
        page.show();
        QVERIFY(settled(page));
        named<ui::Button>(&page, QStringLiteral("把所有指向旧程序的客户端更新为当前程序"))->click();
        QVERIFY(settled(page));
        QCOMPARE(toastOf(page), QStringLiteral("没有指向旧程序的客户端 — 无需更新"));
    }

    // A Claude Code file of some 60 MB is read and written off the GUI thread: the page
    // handles events while it is at it, on opening and on writing.
    void largeClientFilesKeepThePageResponsive()
    {
        resetClientFiles();
        QByteArray big = "{\"projects\": {";
        const QByteArray project = "{\"allowedTools\": [], \"history\": [\"" + QByteArray(4000, 'x') + "\"]}";
        // The loop ends by size, not by count; i numbers the keys and leaves out the comma before
        // the first. A project takes a little over 4,000 bytes, so some 15,000 of them fill the 60
        // × 1024 × 1024 bytes.
        for (int i = 0; big.size() < 60 * 1024 * 1024; ++i)
            big += (i ? ",\"/p" : "\"/p") + QByteArray::number(i) + "\": " + project;
        // Closes the object with an empty server list: the file is valid, so the row reads as not
        // connected and not as unreadable.
        big += "}, \"mcpServers\": {}}\n";
        QVERIFY(test::writeFile(home(".claude.json"), big));

        McpPanel page;
        bool handledWhileReading = false;
        // Queued before show(), so it runs as soon as settled() turns the event loop. If show()
        // read the file on the GUI thread, the work would be over by then and the flag would stay
        // false.
        QTimer::singleShot(0, &page, [&] { handledWhileReading = page.clientWorkRunning(); });
        page.show();
        QVERIFY(settled(page));
        QVERIFY(handledWhileReading);
        QFrame *claude = rowOf(page, QStringLiteral("claude-code"));
        QCOMPARE(chipOf(claude), QStringLiteral("未接入"));

        bool handledWhileWriting = false;
        onNextDialog([&](QDialog *dialog) {
            // The one target there is (no instance folders), ticked.
            for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
                box->setChecked(true);
            named<QPushButton>(dialog, QStringLiteral("接入选中"))->click();
            // The same proof for writing: it is queued after the click that accepts the dialog and
            // runs from the event loop while the large file is still being rewritten.
            QTimer::singleShot(0, &page, [&] { handledWhileWriting = page.clientWorkRunning(); });
        });
        primaryOf(claude)->click();
        QVERIFY(settled(page));
        QVERIFY(handledWhileWriting);
        QCOMPARE(toastOf(page), QStringLiteral("已接入 1 个配置 —— 重启对应客户端生效"));
        QCOMPARE(chipOf(claude), QStringLiteral("已接入 · 指向当前程序"));
    }

    void selfTestWithStubs_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no sidecar
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("toolBadge");
        QTest::addColumn<QString>("summary");
        // The values come from the replies in kHealthy: its name, build and protocol, and the
        // length of its tool list, 3.
        QTest::newRow("healthy") << QByteArray(kHealthy) << QStringLiteral("[OK] MCP 链路往返 OK · server=vorpix · build=prod · 协议=2024-11-05 · 工具数=3")
                                 << QStringLiteral("3 个工具可用") << QStringLiteral("MCP 链路正常 · 3 个工具");
        // The expected line stops at the colon because the reason after it comes from the system
        // and differs between machines.
        QTest::newRow("missing") << QByteArray() << QStringLiteral("[!!] MCP 链路往返失败：无法启动 MCP sidecar 子进程（vorpix-mcp）：")
                                 << QStringLiteral("工具清单取不到") << QStringLiteral("MCP 自检未通过");
    }
    void selfTestWithStubs()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, firstLine);
        QFETCH(QString, toolBadge);
        QFETCH(QString, summary);
        ConfigManager &config = ConfigManager::instance();
        // All five gates are set here, since earlier tests changed them in the shared settings and
        // each one decides a line of the log counted below.
        config.setMcpAllowAutomation(true);
        config.setMcpAutomationAlwaysAllow(true);
        config.setMcpAllowDelete(true);
        config.setMcpAllowRecording(false);
        config.setMcpAllowScreenshot(true);
        // An empty script selects a path where nothing exists, so the start itself fails;
        // otherwise the row's script becomes a fresh stub.
        setSidecarExePathForTesting(script.isEmpty() ? home(QStringLiteral("nowhere/vorpix-mcp")) : stub(QStringLiteral("probe"), script));
        McpPanel page;
        QSignalSpy summaries(&page, &McpPanel::summaryChanged);
        const QPoint before = QCursor::pos();
        page.runSelfTest();
        // Put back right after the probe and ahead of the checks: a failed check leaves the
        // function at once, and later tests would then keep the wrong sidecar.
        setSidecarExePathForTesting(m_sidecar);
        QCOMPARE(page.currentTab(), int(McpPanel::Diag));
        const QStringList lines = page.findChild<QPlainTextEdit *>(QStringLiteral("McpSelfTestLog"))->toPlainText().split(u'\n');
        // The tag such as "[OK]" begins after the first eleven characters of a log line. That
        // leading part changes from run to run, so it is cut off here and in the loop below.
        QVERIFY2(lines.first().mid(11).startsWith(firstLine), qPrintable(lines.first()));
        bool badge = false;
        for (ui::Badge *b : page.findChildren<ui::Badge *>())
            badge = badge || b->text() == toolBadge;
        QVERIFY(badge);
        QVERIFY(summaries.last().at(0).toString().startsWith(summary));
        int ok = 0;
        int neutral = 0;
        for (const QString &line : lines) {
            // A bool adds 0 or 1, so this counts the lines that carry the tag.
            ok += line.mid(11).startsWith(QStringLiteral("[OK]"));
            neutral += line.mid(11).startsWith(QStringLiteral("[--]"));
        }
        // The defaults pass ten checks and mark delete and recording: 10 and 2.
        QCOMPARE(ok, script.isEmpty() ? 9 : 10);
        // Delete is on and recording off, and both are marked as skipped, with or without a
        // sidecar. Only the link check differs: 10 passed and 0 failed with it, 9 and 1 without.
        QCOMPARE(neutral, 2);
        QVERIFY(lines.contains(QStringLiteral("──── 同步阶段：%1 通过 / %2 失败 / 2 跳过 — 异步复位结果稍后追加 ────")
                                   .arg(ok)
                                   .arg(script.isEmpty() ? 1 : 0)));
        // The cursor comes back 250 ms later.
        QTRY_VERIFY(page.findChild<QPlainTextEdit *>(QStringLiteral("McpSelfTestLog"))->toPlainText().contains(QStringLiteral("光标已回到原位")));
        QCOMPARE(QCursor::pos(), before);
    }

    void aHungSidecarKeepsThePageResponsive()
    {
        // exec replaces the shell with sleep, so the process the page started is the one that
        // hangs; ending it leaves no child behind.
        setSidecarExePathForTesting(stub(QStringLiteral("hung"), "exec sleep 600\n"));
        McpPanel page;
        page.show();
        // One time line for the ticks and for the start and end of the probe, so that they can be
        // compared directly.
        QElapsedTimer took;
        took.start();
        QList<qint64> ticks; // when the ticker fired
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ticks << took.elapsed(); });
        ticker.start(100);
        bool refused = false;
        bool buttonsDisabled = false;
        // −1 means that the signal did not come, which the check on the start and end times below
        // turns into a failure.
        qint64 probeStarted = -1, probeEnded = -1;
        // Once the probe runs, from the event loop that waits for it: the buttons wait
        // too, and another start is refused.
        connect(&page, &McpPanel::selfTestRunningChanged, this, [&](bool running) {
            (running ? probeStarted : probeEnded) = took.elapsed();
            if (!running)
                return;
            // Put off until the event loop inside runSelfTest() turns, so the buttons are looked
            // at during the wait and not in the middle of the signal that announces it.
            QTimer::singleShot(0, this, [&] {
                buttonsDisabled = !named<ui::Button>(&page, QStringLiteral("开始 MCP 链路自检"))->isEnabled()
                                  && !named<ui::Button>(&page, QStringLiteral("重新自检 MCP 链路"))->isEnabled();
                // A second start from inside the first. It has to return at once with the toast;
                // if it started a probe of its own, the log would hold two link lines, which the
                // last check rules out.
                page.runSelfTest();
                refused = toastOf(page) == QStringLiteral("自检正在进行，请等它结束");
            });
        });
        page.runSelfTest();
        setSidecarExePathForTesting(m_sidecar);
        QVERIFY(buttonsDisabled);
        QVERIFY(refused);
        // The buttons are usable again after a probe that failed, so the user can try once more.
        QVERIFY(named<ui::Button>(&page, QStringLiteral("开始 MCP 链路自检"))->isEnabled());
        // It ends at the handshake's own time-out, not with the hung sidecar (600 s).
        QVERIFY(probeStarted >= 0 && probeEnded > probeStarted);
        const qint64 waited = probeEnded - probeStarted;
        QVERIFY2(waited < test::scaledMs(30000), qPrintable(QString::number(waited)));
        // The event loop kept running while it waited: the ticker fired all along, never
        // stopping for as long as half the handshake's time-out (a wait that blocked
        // would stop it for all of it), however slowly a busy machine let it fire.
        QList<qint64> marks{probeStarted};
        // Only ticks strictly inside the probe count, as the ticker also runs before and after it.
        for (const qint64 t : std::as_const(ticks))
            if (t > probeStarted && t < probeEnded)
                marks << t;
        // Both ends belong to the list, so silence right after the start or just before the end is
        // measured too. Started at 50, ticks at 150 and 250, ended at 6050: the longest gap is
        // 5800 ms, and the test fails.
        marks << probeEnded;
        qint64 longestGap = 0;
        for (qsizetype i = 1; i < marks.size(); ++i)
            longestGap = std::max(longestGap, marks[i] - marks[i - 1]);
        QVERIFY2(longestGap < 3000,
                 qPrintable(QStringLiteral("the ticker stopped for %1 ms of the %2 ms wait").arg(longestGap).arg(waited)));
        const QString log = page.findChild<QPlainTextEdit *>(QStringLiteral("McpSelfTestLog"))->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("MCP 链路往返失败：MCP 握手超时（6000ms）")), qPrintable(log));
        QCOMPARE(log.count(QStringLiteral("MCP 链路往返")), 1);
    }

    void auditListsAndFilters()
    {
        // An hour ago, so all 300 rows, one second apart, lie in the past.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
        seedAudit(300, start);
        McpPanel page;
        auto *table = page.findChild<QTableWidget *>(QStringLiteral("McpAuditTable"));
        // The page loads the newest 200 of the 300 rows: n from 299 down to 100. The expected
        // numbers below refer to this range, not to the whole table.
        QCOMPARE(table->rowCount(), 200);
        // Returns the text of the first badge that contains the given words, or an empty string,
        // which then fails the comparison.
        auto badgeText = [&](const QString &prefix) {
            for (ui::Badge *b : page.findChildren<ui::Badge *>())
                if (b->text().contains(prefix))
                    return b->text();
            return QString();
        };
        QCOMPARE(badgeText(QStringLiteral("最近")), QStringLiteral("最近 200 条"));
        // Denied rows are the multiples of 10 from 100 to 290, which makes 20.
        QCOMPARE(badgeText(QStringLiteral("次被拒")), QStringLiteral("20 次被拒"));
        // The newest first; a refused row says so in the result column, every row in the
        // user's words, with what the AI client was told behind it.
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("{\"n\":299}"));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("完成"));
        QCOMPARE(table->item(0, 3)->toolTip(), QStringLiteral("完成 · 告诉 AI 客户端的是：ok 299"));
        // Row 9 holds n = 299 − 9 = 290, a multiple of 10 and therefore denied.
        QCOMPARE(table->item(9, 3)->text(), QStringLiteral("门控拒绝"));
        // Callers by the names the user knows them by, in the cell and its tool tip.
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("外部 AI 客户端"));
        QCOMPARE(table->item(1, 4)->text(), QStringLiteral("Vorpix 的 AI 对话"));
        QCOMPARE(table->item(1, 4)->toolTip(), QStringLiteral("Vorpix 的 AI 对话"));
        page.findChild<QLineEdit *>(QStringLiteral("McpAuditFilter"))->setText(QStringLiteral("AI 对话"));
        // The filter matches the caller's displayed name, not the stored "ai_chat". The even n
        // from 100 to 298 belong to the chat: 100 rows.
        QCOMPARE(badgeText(QStringLiteral("条命中")), QStringLiteral("100 / 200 条命中"));
        // Capitals against a stored "click": case does not matter. The multiples of 3 from 100 to
        // 299 number 99 − 33 = 66.
        page.findChild<QLineEdit *>(QStringLiteral("McpAuditFilter"))->setText(QStringLiteral("CLICK"));
        int clicks = 0;
        for (int n = 100; n < 300; ++n)
            clicks += n % 3 == 0;
        QCOMPARE(badgeText(QStringLiteral("条命中")), QStringLiteral("%1 / 200 条命中").arg(clicks));
        QCOMPARE(table->rowCount(), clicks);

        // The range of a locked-time notice: remote calls made while locked, ±1 s.
        const QDateTime from = start.addSecs(240);
        const QDateTime to = start.addSecs(280);
        // Sets the range and the origin filter together and clears the typed filter; a leftover
        // "CLICK" would hide rows that belong to the notice.
        page.showAuditRange(from, to);
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("McpAuditFilter"))->text(), QString());
        QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("McpAuditOrigin"))->currentText(), QStringLiteral("锁屏期间的远程"));
        QStringList shown;
        for (int r = 0; r < table->rowCount(); ++r)
            shown << table->item(r, 2)->text();
        // The table lists the newest first. Sorting as text gives numeric order here because all
        // the numbers have three digits.
        shown.sort();
        // The multiples of 8 from 240 to 280, both ends included. The extra second on each side
        // would admit 239 and 281, but neither is a locked row.
        QCOMPARE(shown, (QStringList{"{\"n\":240}", "{\"n\":248}", "{\"n\":256}", "{\"n\":264}", "{\"n\":272}", "{\"n\":280}"}));
        QCOMPARE(table->item(0, 5)->text(), QStringLiteral("远程 · 锁屏"));
        QCOMPARE(page.currentTab(), int(McpPanel::Audit));
        // Clears the range as well as the origin choice, so the list is back to the same 200 rows.
        named<ui::Button>(&page, QStringLiteral("显示全部"))->click();
        QCOMPARE(table->rowCount(), 200);
        QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("McpAuditOrigin"))->currentIndex(), 0);
    }

    // A call's row is written before the call runs: while it runs the list says so, and
    // a row a killed run left unfinished reads as interrupted once the next start has
    // marked it, never as done.
    void unfinishedCallsSayWhatBecameOfThem()
    {
        StorageService &store = StorageService::instance();
        store.clearMcpAudit();
        McpAuditMeta meta;
        meta.origin = QStringLiteral("local");
        QVERIFY(store.insertMcpAudit(QStringLiteral("external_mcp"), QStringLiteral("get_screen_info"), QStringLiteral("{}"),
                                     QStringLiteral("ok"), QStringLiteral("auto"), {}, meta)
                > 0);
        // The row as it stands while a call runs: verdict "pending" and a placeholder for the
        // result.
        const qint64 running = store.insertMcpAudit(QStringLiteral("external_mcp"), QStringLiteral("drag"), QStringLiteral("{}"),
                                                    QStringLiteral("started; no outcome recorded (the call had not ended)"),
                                                    QStringLiteral("pending"), {}, meta);
        QVERIFY(running > 0);
        McpPanel page;
        auto *table = page.findChild<QTableWidget *>(QStringLiteral("McpAuditTable"));
        // Looks the item up anew on each call, because a refresh may replace the table's items and
        // a kept pointer would then be invalid. It matches on the tool's name and gives nullptr
        // while no such row is listed.
        const auto outcomeOf = [table](const QString &tool) {
            for (int r = 0; r < table->rowCount(); ++r)
                if (table->item(r, 1)->text() == tool)
                    return table->item(r, 3);
            return static_cast<QTableWidgetItem *>(nullptr);
        };
        QTRY_VERIFY(outcomeOf(QStringLiteral("drag")));
        QCOMPARE(outcomeOf(QStringLiteral("drag"))->text(), QStringLiteral("进行中"));
        // The stored text is only a placeholder and was not sent to the client, so the tool tip
        // must not present it as the client's answer.
        QVERIFY2(!outcomeOf(QStringLiteral("drag"))->toolTip().contains(QStringLiteral("告诉 AI 客户端的是")),
                 qPrintable(outcomeOf(QStringLiteral("drag"))->toolTip()));
        QCOMPARE(outcomeOf(QStringLiteral("get_screen_info"))->text(), QStringLiteral("完成"));

        // The run ends before the call does; the next start marks what it left.
        QCOMPARE(store.markUnfinishedMcpAuditInterrupted(), 1);
        // A second pass finds nothing left to mark: the first changed the only pending row and did
        // not touch the finished one.
        QCOMPARE(store.markUnfinishedMcpAuditInterrupted(), 0);
        page.refreshAudit();
        QCOMPARE(outcomeOf(QStringLiteral("drag"))->text(), QStringLiteral("已中断"));
        QVERIFY(outcomeOf(QStringLiteral("drag"))->toolTip().contains(QStringLiteral("结果没有记下")));
        QCOMPARE(outcomeOf(QStringLiteral("get_screen_info"))->text(), QStringLiteral("完成"));
        // The CSV keeps the stored verdict word, quoted, instead of the translated wording shown
        // in the table.
        QCOMPARE(QString::fromUtf8(mcpaudit::csv(store.listMcpAudit(10))).count(QStringLiteral("\"interrupted\"")), 1);
    }

    void csvExport()
    {
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        // Together with the row added below there are 1,006 entries, more than an export takes, so
        // the cut-off is tested as well. Starting a day ago keeps the seeded rows older than that
        // one.
        seedAudit(1005, start);
        StorageService &store = StorageService::instance();
        // One row with everything that is hard on a CSV writer: quotes, a comma and a line break
        // inside one field, and a result that a spreadsheet would run as a formula.
        store.insertMcpAudit(QStringLiteral("external_mcp"), QStringLiteral("type_text"),
                             QStringLiteral("say \"hi\", then\nnext line"), QStringLiteral("=1+1"), QStringLiteral("auto"),
                             {}, {QStringLiteral("remote"), true, 0});
        McpPanel page;
        const QString path = home(QStringLiteral("exports/mcp-audit.csv"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(page.exportAudit(path));
        QVERIFY(toastOf(page).startsWith(QStringLiteral("已导出到 ")));
        const QByteArray bytes = test::readFile(path);
        // The byte order mark lets spreadsheet programs recognise UTF-8, without which the Chinese
        // header could be shown garbled.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF时间,工具,参数摘要,结果,判定,发起方,来源,锁屏时\r\n"));
        QVERIFY(!bytes.contains("\n\n"));
        // Equal counts mean that every line feed has a carriage return before it, including the
        // one inside the quoted field.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

        // Python's csv reads exactly the fields back.
        QProcess python;
        python.start(QStringLiteral(VORPIX_PYTHON),
                     {QStringLiteral("-c"), QStringLiteral("import csv,json,sys\nrows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')))\n"
                                                           "print(json.dumps(rows))"),
                      path});
        QVERIFY(python.waitForFinished(test::scaledMs(30000)));
        QCOMPARE(python.exitCode(), 0);
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        // The header plus the newest 1,000 of the 1,006 entries.
        QCOMPARE(rows.size(), 1 + 1000);
        const QJsonArray newest = rows.at(1).toArray();
        QCOMPARE(newest.at(1).toString(), QStringLiteral("type_text"));
        // The lone line feed that went in comes back as a carriage return and line feed, the same
        // line ending as the rest of the file.
        QCOMPARE(newest.at(2).toString(), QStringLiteral("say \"hi\", then\r\nnext line"));
        // The leading apostrophe makes a spreadsheet take the cell as text instead of computing
        // 1+1.
        QCOMPARE(newest.at(3).toString(), QStringLiteral("'=1+1"));
        QCOMPARE(newest.at(4).toString(), QStringLiteral("auto"));
        // The export has the stored ids, not the names shown in the table, so its content does not
        // change with the interface language.
        QCOMPARE(newest.at(5).toString(), QStringLiteral("external_mcp"));
        QCOMPARE(newest.at(6).toString(), QStringLiteral("remote"));
        QCOMPARE(newest.at(7).toString(), QStringLiteral("1"));
        QVERIFY(QDateTime::fromString(newest.at(0).toString(), Qt::ISODate).isValid());
        // The added row takes one of the 1,000 places, which leaves 999 for the seed: n from 1004
        // down to 6.
        QCOMPARE(rows.last().toArray().at(2).toString(), QStringLiteral("{\"n\":6}"));

        // The header follows the interface language.
        EnglishHeader english;
        QCoreApplication::installTranslator(&english);
        // An empty list still gives the mark and the header line, which is all this check needs.
        const QByteArray translated = mcpaudit::csv({});
        // Taken out before the comparison, so the translator is active for this one call only.
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(translated, QByteArray("\xEF\xBB\xBFTime,Tool,Parameters,Result,Verdict,Caller,Origin,While locked\r\n"));

        // A file that cannot be written says so and leaves nothing behind.
        QVERIFY(test::writeFile(home(QStringLiteral("plain")), "x"));
        // "plain" is an ordinary file, so a path below it cannot be created, whatever rights the
        // user running the test has.
        QVERIFY(!page.exportAudit(home(QStringLiteral("plain/mcp-audit.csv"))));
        QVERIFY2(toastOf(page).startsWith(QStringLiteral("没有保存 mcp-audit.csv：")), qPrintable(toastOf(page)));
        QCOMPARE(test::readFile(home(QStringLiteral("plain"))), QByteArray("x"));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestMcpPanel)
#include "tst_mcppanel.moc"
