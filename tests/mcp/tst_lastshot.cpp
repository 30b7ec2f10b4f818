// The memory of the last window image is kept per caller: an image another tool
// returns to one client makes only that client's memory stale, and a client never
// reads another's.

#include "history/storageservice.h"
#include "mcp/lastshot.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "testsupport.h"

#include <QTest>

using namespace vorpix;
using namespace vorpix::mcptools;

namespace {

QList<hostguard::HostProc> chain(quint64 sidecarPid)
{
    return {{sidecarPid, 0, QStringLiteral("vorpix-mcp"), {}}, {4000, 0, QStringLiteral("node"), {}}};
}

ToolSpec imageTool(const QString &name)
{
    ToolSpec t;
    t.name = name;
    t.inputSchema = schemaNoProps();
    t.handler = [](const QJsonObject &) {
        QPixmap pm(4, 4);
        pm.fill(Qt::red);
        return mcpOkImage(pm);
    };
    return t;
}

// What screenshot_window does with a stable capture: remember it for its caller.
ToolSpec rememberingTool()
{
    ToolSpec t;
    t.name = QStringLiteral("screenshot_window");
    t.inputSchema = schemaNoProps();
    t.handler = [](const QJsonObject &) {
        LastShot &slot = lastShotSlot();
        slot.window = 42;
        slot.valid = true;
        QPixmap pm(4, 4);
        pm.fill(Qt::blue);
        return mcpOkImage(pm);
    };
    return t;
}

} // namespace

class TestLastShot : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;

    QJsonObject callAs(quint64 sidecarPid, const QString &tool)
    {
        CallerHostScope scope(chain(sidecarPid));
        return McpToolDispatcher::instance().dispatch(QStringLiteral("external_mcp"), tool, {});
    }
    bool validFor(quint64 sidecarPid)
    {
        CallerHostScope scope(chain(sidecarPid));
        return lastShotSlotFor(callerKey(QStringLiteral("external_mcp"))).valid;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        McpToolDispatcher::instance().registerTool(rememberingTool());
        McpToolDispatcher::instance().registerTool(imageTool(QStringLiteral("other_image")));
    }

    void keptPerCaller()
    {
        callAs(101, QStringLiteral("screenshot_window"));
        QVERIFY(validFor(101));
        // A second client has no memory of that window...
        QVERIFY(!validFor(202));
        // ...and the images it receives leave the first client's memory as it is.
        callAs(202, QStringLiteral("other_image"));
        QVERIFY(validFor(101));
        // The first client's own later image makes its memory stale.
        callAs(101, QStringLiteral("other_image"));
        QVERIFY(!validFor(101));
        // The same caller string from the chat is another caller again.
        {
            CallerHostScope scope(chain(101));
            QVERIFY(!lastShotSlotFor(callerKey(QStringLiteral("ai_chat"))).valid);
        }
    }

    void boundedNumberOfCallers()
    {
        for (quint64 pid = 1000; pid < 1000 + 3 * kLastShotCallers; ++pid)
            callAs(pid, QStringLiteral("screenshot_window"));
        QVERIFY(validFor(1000 + 3 * kLastShotCallers - 1));
        QVERIFY(!validFor(1000)); // forgotten long ago: no "unchanged" for it
    }
};

QTEST_MAIN(TestLastShot)
#include "tst_lastshot.moc"
