// The MCP page's link self-test: the sidecar started as an AI client starts it (on a
// worker, the page keeps running), then the local facts that decide whether calls
// would pass, and a short real cursor move put back 250 ms later.

#include "capture/input/automation.h"
#include "capture/input/automationarmer.h"
#include "config/configmanager.h"
#include "desktop/winquery.h"
#include "mcp/setup/mcppanel.h"
#include "mcp/setup/mcppanel_p.h"
#include "widgets/badge.h"
#include "widgets/button.h"
#include "widgets/card.h"
#include "widgets/shownbound.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QFutureWatcher>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace vorpix {

using mcppanel::kFail;
using mcppanel::kNeutral;
using mcppanel::kOk;

ui::Card *McpPanel::buildDiagCard()
{
    auto *card = new ui::Card;
    m_resultBadge = new ui::Badge(tr("还没跑过"), ui::Tone::Neutral);
    m_diagStart = new ui::Button(tr("开始自检"), ui::Button::Variant::Default);
    m_diagStart->setSizeVariant(ui::Button::SizeVariant::Small);
    m_diagStart->setAccessibleName(tr("开始 MCP 链路自检"));
    connect(m_diagStart, &QPushButton::clicked, this, [this] { runSelfTest(); });
    QHBoxLayout *actions =
        addCardHead(card, tr("链路自检"),
                    tr("从「找得到 sidecar」一路验到「真跑一次工具调用能拿到结果」—— 不是只看进程还活着就算通"));
    actions->addWidget(m_resultBadge);
    actions->addWidget(m_diagStart);
    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("McpSelfTestLog"));
    m_log->setAccessibleName(tr("自检日志"));
    m_log->setReadOnly(true);
    m_log->setMaximumHeight(220);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setPlaceholderText(tr("点「开始自检」—— 输出会逐行追加到这里（会 spawn 一个 MCP 子进程做真握手，约 1~2 秒）"));
    m_log->hide();
    card->body()->addWidget(m_log);
    return card;
}

void McpPanel::appendLog(const QString &marker, const QString &text, bool counts)
{
    if (!m_log)
        return;
    ui::appendPlainText(m_log, QStringLiteral("[%1] %2 %3").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), marker, text));
    if (!counts)
        return;
    if (marker == QLatin1String(kOk))
        ++m_passed;
    else if (marker == QLatin1String(kFail))
        ++m_failed;
    else
        ++m_skipped;
}

void McpPanel::setProbing(bool probing)
{
    m_probing = probing;
    if (m_statusSelfTest)
        m_statusSelfTest->setEnabled(!probing);
    if (m_diagStart)
        m_diagStart->setEnabled(!probing);
    Q_EMIT selfTestRunningChanged(probing);
}

void McpPanel::runSelfTest()
{
    showTab(Diag);
    if (!m_log)
        return;
    // One probe at a time: a second start would run inside this one's wait and mix
    // its log and counters.
    if (m_probing) {
        showToast(tr("自检正在进行，请等它结束"), ToastKind::Info);
        return;
    }
    m_log->clear();
    m_log->show();
    m_passed = m_failed = m_skipped = 0;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    setProbing(true);

    QPointer<McpPanel> self(this);
    QFutureWatcher<mcpsetup::ProbeResult> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<mcpsetup::ProbeResult>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([] { return mcpsetup::probeMcpServer(6000); }));
    loop.exec();
    if (!self)
        return;
    setProbing(false);
    finishSelfTest(watcher.result());
}

void McpPanel::finishSelfTest(const mcpsetup::ProbeResult &r)
{
    m_lastProbe = r;
    m_selfTestRan = true;
    if (r.ok)
        appendLog(kOk, tr("MCP 链路往返 OK · server=%1 · build=%2 · 协议=%3 · 工具数=%4 · 耗时=%5ms")
                           .arg(r.serverName, r.build, r.protocolVersion)
                           .arg(r.toolCount)
                           .arg(r.elapsedMs));
    else
        appendLog(kFail, tr("MCP 链路往返失败：%1").arg(r.error));
    if (m_toolBadge) {
        m_toolBadge->setText(r.ok ? tr("%n 个工具可用", nullptr, r.toolCount) : tr("工具清单取不到"));
        m_toolBadge->setTone(r.ok ? ui::Tone::Success : ui::Tone::Danger);
    }
    if (m_protocolBadge) {
        m_protocolBadge->setText(r.ok && !r.protocolVersion.isEmpty() ? tr("协议 %1").arg(r.protocolVersion) : tr("协议未协商"));
        m_protocolBadge->setTone(r.ok ? ui::Tone::Neutral : ui::Tone::Danger);
    }
    appendLog(kOk, tr("平台：Linux / X11（鼠键操作工具可用）"));

    ConfigManager &c = ConfigManager::instance();
    const QString allowed = tr("允许");
    const QString refused = tr("不允许");
    const bool screenshot = c.mcpAllowScreenshot();
    appendLog(screenshot ? kOk : kNeutral, tr("AI 截屏：%1").arg(screenshot ? allowed : refused));
    const bool del = c.mcpAllowDelete();
    appendLog(del ? kNeutral : kOk, tr("AI 删除历史：%1 %2")
                                        .arg(del ? allowed : refused, del ? tr("（已允许 AI 删历史，谨慎）") : tr("（你已手动关闭）")));
    const bool rec = c.mcpAllowRecording();
    appendLog(rec ? kOk : kNeutral, tr("AI 录屏：%1 %2")
                                        .arg(rec ? allowed : refused,
                                             rec ? tr("（已允许 AI 录屏）") : tr("（出厂默认关，AI 开始录屏会被拒绝）")));
    const bool automationOn = c.mcpAllowAutomation();
    appendLog(automationOn ? kOk : kNeutral,
              tr("AI 操作鼠标键盘：%1 %2")
                  .arg(automationOn ? allowed : refused, automationOn ? QString() : tr("（下面不试移动光标）")));
    const int remaining = AutomationArmer::instance().remainingSecs();
    appendLog(kOk, remaining < 1 ? tr("限时授权：未授权（正常 —— AI 真要操作时才需要授权）")
                                 : tr("限时授权：还剩 %n 秒", nullptr, remaining));
    if (automation::isSecureContext()) {
        appendLog(kFail, tr("当前前台是敏感窗口 —— AI 的鼠键操作会被拒绝"));
        const QString reason = automation::lastSecureReason();
        if (!reason.isEmpty() && m_log)
            ui::appendPlainText(m_log, QStringLiteral("        ") + tr("命中原因：%1").arg(reason));
    } else {
        appendLog(kOk, tr("当前前台不是敏感窗口 —— AI 的鼠键操作可以放行"));
    }
    const winquery::WindowInfo fg = winquery::foregroundWindow();
    if (fg.hwnd)
        appendLog(kOk, tr("前台窗口：") + u'"' + fg.title + u'"'
                           + QStringLiteral(" · class=%1 · %2×%3").arg(fg.className).arg(fg.rect.width()).arg(fg.rect.height()));
    else
        appendLog(kFail, tr("无法获取前台窗口"));
    const QRect desk = automation::virtualScreenGeometry();
    const bool deskValid = desk.right() >= desk.left() && desk.bottom() >= desk.top();
    appendLog(deskValid ? kOk : kFail,
              tr("虚拟桌面：(%1,%2) %3×%4").arg(desk.left()).arg(desk.top()).arg(desk.width()).arg(desk.height()));
    const QPoint origin = automation::cursorPos();
    appendLog(kOk, tr("当前光标：(%1, %2)").arg(origin.x()).arg(origin.y()));
    if (!deskValid) {
        appendLog(kNeutral, tr("跳过移动光标的试验（读不到桌面范围）"));
    } else if (automationOn) {
        const QPoint target = automation::clampToVirtualDesktop(origin.x() + 50, origin.y() + 50);
        if (automation::moveCursorTo(target.x(), target.y())) {
            appendLog(kOk, tr("光标移到 (%1,%2) → 已发起，250 毫秒后自动复位").arg(target.x()).arg(target.y()));
            QTimer::singleShot(250, this, [this, origin] {
                if (!m_log)
                    return;
                if (automation::moveCursorTo(origin.x(), origin.y()))
                    appendLog(kOk, tr("光标已回到原位 (%1,%2)").arg(origin.x()).arg(origin.y()), false);
                else
                    appendLog(kFail, tr("复位失败，请手动归位"), false);
            });
        } else {
            appendLog(kFail, tr("移动光标失败 —— X 服务器拒绝了模拟输入（XTest）"));
        }
    }
    ui::appendPlainText(m_log, tr("──── 同步阶段：%1 通过 / %2 失败 / %3 跳过 — 异步复位结果稍后追加 ────")
                               .arg(m_passed)
                               .arg(m_failed)
                               .arg(m_skipped));
    if (m_resultBadge) {
        m_resultBadge->setText(m_failed == 0 ? tr("%1 通过 · %2 跳过").arg(m_passed).arg(m_skipped)
                                             : tr("%1 通过 · %2 失败").arg(m_passed).arg(m_failed));
        m_resultBadge->setTone(m_failed > 0 ? ui::Tone::Danger : m_skipped > 0 ? ui::Tone::Warning : ui::Tone::Success);
    }
    refreshSummary();
}

} // namespace vorpix
