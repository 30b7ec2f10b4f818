// The MCP page in the hub as the start function wires it: installed as page 7, its
// summary in the status bar, the hub's self-test button running its self-test (and
// waiting while one runs), the start page naming the connected clients, and the
// locked-activity notice opening the audit on exactly its range.

#include "app/appcallbacks.h"
#include "app/hubcallbacks.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "mcp/setup/mcppanel.h"
#include "mcp/setup/mcpsetup.h"
#include "pins/pinmanager.h"
#include "hubtest.h"
#include "widgettest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace vorpix;
using Page = ControlCenter::Page;

namespace {

bool hubShows(ControlCenter *hub, const QString &text)
{
    for (QLabel *l : hub->findChildren<QLabel *>())
        if (l->text().contains(text))
            return true;
    return false;
}

} // namespace

class TestMcpPageHub : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    PinManager *m_pins = nullptr;
    app::HubDeps m_deps;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
        const QString sidecar = m_home.filePath(QStringLiteral("app/vorpix-mcp"));
        QDir().mkpath(QFileInfo(sidecar).absolutePath());
        QFile stub(sidecar);
        QVERIFY(stub.open(QIODevice::WriteOnly));
        // Says nothing and ends: the probe fails.
        stub.write("#!/bin/sh\nexit 0\n");
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        mcpsetup::setSidecarExePathForTesting(sidecar);

        m_pins = new PinManager(qApp);
        m_deps = test::quietHubDeps(m_pins);
        app::installHubCallbacks(m_deps);
    }
    void cleanupTestCase()
    {
        delete app::hubGuard.data();
        mcpsetup::setSidecarExePathForTesting(QString());
    }

    void pageSevenIsTheMcpPage()
    {
        app::ensureControlCenter(m_deps);
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub);
        QVERIFY(!app::hubMcpPanel); // built when first shown
        QVERIFY(hubShows(hub, QStringLiteral("还没有客户端接入")));

        hub->showPage(Page::Mcp);
        auto *page = qobject_cast<McpPanel *>(hub->pageWidget(Page::Mcp));
        QVERIFY(page);
        QCOMPARE(app::hubMcpPanel.data(), page);
        page->refreshSummary();
        QVERIFY(hubShows(hub, QStringLiteral("MCP 未自检  ·  ")));

        // The hub's own buttons: while the probe runs every trigger waits. Seen each
        // time the probe starts or ends: the buttons, and whether the probe had its answer.
        const QString name = QStringLiteral("重新自检 MCP 链路");
        QList<QAbstractButton *> buttons;
        for (QAbstractButton *b : hub->findChildren<QAbstractButton *>())
            if (b->accessibleName() == name)
                buttons << b;
        QVERIFY(!buttons.isEmpty());
        const auto buttonsAre = [&] {
            const qsizetype enabled = std::count_if(buttons.cbegin(), buttons.cend(), [](QAbstractButton *b) { return b->isEnabled(); });
            return enabled == buttons.size() ? QStringLiteral("enabled") : enabled == 0 ? QStringLiteral("disabled") : QStringLiteral("mixed");
        };
        QCOMPARE(buttonsAre(), QStringLiteral("enabled"));
        auto *log = page->findChild<QPlainTextEdit *>(QStringLiteral("McpSelfTestLog"));
        QStringList seen;
        const QMetaObject::Connection watch = connect(page, &McpPanel::selfTestRunningChanged, this, [&](bool running) {
            if (!running) {
                seen << QStringLiteral("over: buttons ") + buttonsAre();
                return;
            }
            seen << QStringLiteral("running: buttons %1, %2")
                        .arg(buttonsAre(), log->toPlainText().contains(QStringLiteral("MCP 链路往返")) ? "answered" : "not answered yet");
            // A second trigger while the probe runs starts no second one.
            if (seen.size() == 1)
                Q_EMIT hub->mcpSelfTestRequested();
        });
        Q_EMIT hub->mcpSelfTestRequested();
        disconnect(watch);
        QCOMPARE(seen, (QStringList{QStringLiteral("running: buttons disabled, not answered yet"),
                                    QStringLiteral("over: buttons enabled")}));
        QVERIFY(log->toPlainText().contains(QStringLiteral("MCP 链路往返失败")));
        QVERIFY(hubShows(hub, QStringLiteral("MCP 自检未通过")));
    }

    void startPageNamesConnectedClients()
    {
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub);
        const mcpsetup::InstallResult cursor = mcpsetup::installToFile(mcpsetup::cursorConfigPath(), mcpsetup::ClientFormat::Json);
        QVERIFY2(cursor.ok, qPrintable(cursor.error));
        const mcpsetup::InstallResult zed = mcpsetup::installToFile(mcpsetup::zedConfigPath(), mcpsetup::ClientFormat::Zed);
        QVERIFY(zed.ok);
        m_deps.refreshSummaries();
        // The files are read off the GUI thread; the line follows once they are.
        QTRY_COMPARE_WITH_TIMEOUT(app::connectedMcpClientNames(), (QStringList{QStringLiteral("Cursor"), QStringLiteral("Zed Editor")}),
                                  test::scaledMs(30000));
        QVERIFY(hubShows(hub, QStringLiteral("Cursor · Zed Editor")));
        // Written, and no outside client has called: configured, not connected.
        QVERIFY(StorageService::instance().mcpAuditStats().external == 0);
        QVERIFY(hubShows(hub, QStringLiteral("MCP 已配置")));
        QVERIFY(!hubShows(hub, QStringLiteral("MCP 已接入")));
        // An outside call arrives: connected, and the written clients are not said to be
        // the ones that called.
        QVERIFY(StorageService::instance().insertMcpAudit(QStringLiteral("external_mcp"), QStringLiteral("get_screen_info"),
                                                          QStringLiteral("{}"), QStringLiteral("ok"), QStringLiteral("ok"),
                                                          {}, {})
                > 0);
        m_deps.refreshSummaries();
        QTRY_VERIFY(hubShows(hub, QStringLiteral("MCP 已接入")));
        QVERIFY(hubShows(hub, QStringLiteral("外部 AI 客户端正在调用 Vorpix 的工具（最近一次：刚刚）· 已写入 Cursor · Zed Editor")));
        // A call that grows old stops counting by itself: with no call for fifteen
        // minutes the line says when the last one came, and connected no more.
        const auto lastCallAgo = [](int seconds) {
            QSqlQuery q(QSqlDatabase::database(StorageService::dbConnectionName()));
            q.prepare(QStringLiteral("UPDATE mcp_audit SET created_at = ?"));
            q.addBindValue(QDateTime::currentDateTime().addSecs(-seconds));
            return q.exec();
        };
        QVERIFY(lastCallAgo(15 * 60 - 2));
        m_deps.refreshSummaries();
        QTRY_VERIFY(hubShows(hub, QStringLiteral("最近一次：14 分钟前")));
        QTRY_VERIFY_WITH_TIMEOUT(hubShows(hub, QStringLiteral("MCP 已配置")), test::scaledMs(15000));
        QTRY_VERIFY(!hubShows(hub, QStringLiteral("MCP 已接入")));
        QVERIFY(hubShows(hub, QStringLiteral("已写入 Cursor · Zed Editor · 最近一次调用：15 分钟前")));
        // A new call connects it again.
        QVERIFY(lastCallAgo(5));
        m_deps.refreshSummaries();
        QTRY_VERIFY(hubShows(hub, QStringLiteral("MCP 已接入")));
        // A removed entry drops out at the next refresh.
        QVERIFY(mcpsetup::removeFromFile(mcpsetup::zedConfigPath(), mcpsetup::ClientFormat::Zed).ok);
        m_deps.refreshSummaries();
        QTRY_COMPARE_WITH_TIMEOUT(app::connectedMcpClientNames(), QStringList{QStringLiteral("Cursor")}, test::scaledMs(30000));
        // With no client's file pointing here any more, recent calls connect nothing.
        QVERIFY(mcpsetup::removeFromFile(mcpsetup::cursorConfigPath(), mcpsetup::ClientFormat::Json).ok);
        m_deps.refreshSummaries();
        QTRY_VERIFY_WITH_TIMEOUT(app::connectedMcpClientNames().isEmpty(), test::scaledMs(30000));
        QTRY_VERIFY(hubShows(hub, QStringLiteral("没有哪个客户端的配置还指向 Vorpix（最近一次调用：刚刚）")));
        QTRY_VERIFY(!hubShows(hub, QStringLiteral("MCP 已接入")));
    }

    void lockedActivityOpensTheAudit()
    {
        ControlCenter *hub = app::hubGuard;
        hub->showPage(Page::Start);
        auto *page = qobject_cast<McpPanel *>(app::hubMcpPanel.data());
        const QDateTime from = QDateTime::currentDateTime().addSecs(-120);
        const QDateTime to = from.addSecs(60);
        app::showLockedActivityInAudit(from, to);
        QCOMPARE(hub->currentPage(), Page::Mcp);
        QCOMPARE(page->findChild<QComboBox *>(QStringLiteral("McpAuditOrigin"))->currentText(), QStringLiteral("锁屏期间的远程"));
        QVERIFY(hubShows(hub, QStringLiteral("只显示 %1 – %2 锁屏期间的远程调用")
                                  .arg(from.toString(QStringLiteral("MM-dd HH:mm:ss")), to.toString(QStringLiteral("MM-dd HH:mm:ss")))));
        QCOMPARE(page->currentTab(), int(McpPanel::Audit));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestMcpPageHub)
#include "tst_mcppagehub.moc"
