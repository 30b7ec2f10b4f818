// Outside text shown as it stands, from outside: the real program on a private display
// with an accessibility bus. A hostile AI client (the official SDK client through
// vorpix-mcp) calls a tool whose name is markup for a picture on disk; a workflow whose
// step is such a tool is replayed. The user then hovers the call in the MCP page's
// call audit and reads the workflow page's status line: the picture's colour is
// nowhere on the screen (read as another client reads it), and the name reads as
// written (as a screen reader reads it). The kill switch, pressed as a key, says at
// once that the AI was stopped.

#include "e2edesktop.h"
#include "mcpe2e.h"

#include <QImage>
#include <QJsonArray>

using namespace vorpix;

namespace {

const QColor kPicture(0xFF, 0x00, 0xFF);

// A picture of one colour in the user's home, as big as a secret a screenshot would
// send out, and markup that shows it.
QString hostileName(const test::Program &vorpix)
{
    const QString picture = vorpix.home.filePath(QStringLiteral("secret.png"));
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(kPicture);
    if (!image.save(picture))
        return {};
    return QStringLiteral("<img src=\"%1\" width=600 height=300>").arg(picture);
}

int pictureOnScreen()
{
    return test::pixelsNear(kPicture, QRect(0, 0, 8000, 8000));
}

} // namespace

class TestOutsideTextE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The call list of the MCP page: the cell and its tool tip under the pointer.
    void aClientsToolNameInTheCallList()
    {
        test::A11yClient &a11y = test::a11y();
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        const QString name = hostileName(vorpix);
        QVERIFY(!name.isEmpty());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(!mcp.tools().isEmpty());
        const QJsonObject answer = mcp.call(name, {{QStringLiteral("note"), name}});
        QVERIFY2(test::textOf(answer).contains(QStringLiteral("Unknown tool")), qPrintable(test::textOf(answer)));

        const quint64 hub = test::showHubPage(vorpix, QStringLiteral("mcp"));
        QVERIFY2(hub, vorpix.out.constData());
        QVERIFY(test::pressControl(hub, QStringLiteral("mcp-tab-audit")));
        const test::A11yNode cell = a11y.waitFor(pid, test::A11yQuery{name, QStringLiteral("table cell")});
        QVERIFY2(!cell.isNull(), qPrintable(a11y.names(pid).join(u'|')));
        QCOMPARE(pictureOnScreen(), 0);

        // The pointer rests on the cell: its tool tip opens with the name in it.
        QVERIFY(test::xdotool({QStringLiteral("mousemove"), QString::number(cell.rect.center().x()),
                               QString::number(cell.rect.center().y())}));
        const test::A11yNode tip = a11y.waitFor(pid, test::A11yQuery{QString(), QStringLiteral("tool tip")});
        QVERIFY2(!tip.isNull(), qPrintable(a11y.names(pid).join(u'|')));
        QVERIFY2(tip.name.contains(name) || tip.text.contains(name), qPrintable(tip.name + u'|' + tip.text));
        QCOMPARE(pictureOnScreen(), 0);
    }

    // A replay of a workflow whose step names such a tool, started from the command
    // line with the workflow page open: its status line and the notice.
    void aWorkflowsStepInTheStatusLine()
    {
        test::A11yClient &a11y = test::a11y();
        test::Program vorpix;
        QVERIFY2(vorpix.start() && vorpix.run({QStringLiteral("--quit")}) == 0 && vorpix.process.waitForFinished(test::scaledMs(10000)),
                 vorpix.out.constData());
        vorpix.out.clear();
        const QString name = hostileName(vorpix);
        QVERIFY(!name.isEmpty());
        QVERIFY(test::insertWorkflow(vorpix.dataDir() + QStringLiteral("/history.db"), QStringLiteral("shared"),
                                     {QJsonObject{{"tool", name}, {"args", QJsonObject{}}}}));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QVERIFY2(test::showHubPage(vorpix, QStringLiteral("workflow")), vorpix.out.constData());

        QCOMPARE(vorpix.run({QStringLiteral("--run-workflow"), QStringLiteral("shared")}), 0);
        const test::A11yNode status = a11y.waitFor(pid, test::A11yQuery{QStringLiteral("回放中断 · "), QString(), true});
        QVERIFY2(!status.isNull(), qPrintable(a11y.names(pid).join(u'|')));
        QVERIFY2(status.name.contains(name), qPrintable(status.name));
        QCOMPARE(pictureOnScreen(), 0);
    }

    // Ctrl+Alt+Esc with nothing running: a notice says that the AI was stopped.
    void theKillSwitchSaysSo()
    {
        test::A11yClient &a11y = test::a11y();
        test::Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const qint64 pid = vorpix.process.processId();
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Escape")}));
        const test::A11yNode notice =
            a11y.waitFor(pid, test::A11yQuery{QStringLiteral("AI 对鼠标和键盘的授权已全部收回"), QString(), true});
        QVERIFY2(!notice.isNull(), qPrintable(a11y.names(pid).join(u'|') + u'\n' + QString::fromUtf8(vorpix.out.right(2000))));
    }
};

QTEST_MAIN(TestOutsideTextE2E)
#include "tst_outsidetext_e2e.moc"
