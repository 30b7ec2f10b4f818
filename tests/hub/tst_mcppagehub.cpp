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
        // Says nothing and ends after a second: the probe runs long enough to be seen.
        stub.write("#!/bin/sh\nsleep 1\nexit 0\n");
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

        // The hub's own button: while the probe runs every trigger waits.
        const QString name = QStringLiteral("重新自检 MCP 链路");
        bool waited = false;
        QTimer::singleShot(300, this, [&] {
            waited = page->selfTestRunning();
            for (QAbstractButton *b : hub->findChildren<QAbstractButton *>())
                if (b->accessibleName() == name)
                    waited = waited && !b->isEnabled();
        });
        Q_EMIT hub->mcpSelfTestRequested();
        QVERIFY(waited);
        QVERIFY(page->findChild<QPlainTextEdit *>(QStringLiteral("McpSelfTestLog"))->toPlainText().contains(QStringLiteral("MCP 链路往返失败")));
        for (QAbstractButton *b : hub->findChildren<QAbstractButton *>())
            if (b->accessibleName() == name)
                QVERIFY(b->isEnabled());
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
        QCOMPARE(app::connectedMcpClientNames(), (QStringList{QStringLiteral("Cursor"), QStringLiteral("Zed Editor")}));
        QVERIFY(hubShows(hub, QStringLiteral("Cursor · Zed Editor")));
        // A removed entry drops out at the next refresh.
        QVERIFY(mcpsetup::removeFromFile(mcpsetup::zedConfigPath(), mcpsetup::ClientFormat::Zed).ok);
        m_deps.refreshSummaries();
        QCOMPARE(app::connectedMcpClientNames(), QStringList{QStringLiteral("Cursor")});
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
