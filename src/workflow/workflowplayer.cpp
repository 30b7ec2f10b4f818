#include "workflow/workflowplayer.h"

#include "base/logger.h"
#include "capture/input/automation.h"
#include "desktop/userpresenceservice.h"
#include "desktop/a11y.h"
#include "mcp/clientbounds.h"
#include "mcp/mcptooldispatcher.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowreview.h"

#include <QJsonDocument>

#include <algorithm>
#include <utility>
#include <QCoreApplication>

namespace vorpix {

namespace {

QString firstText(const QJsonObject &result)
{
    for (const QJsonValue &v : result.value(QStringLiteral("content")).toArray()) {
        const QJsonObject item = v.toObject();
        if (item.value(QStringLiteral("type")).toString() == QLatin1String("text"))
            return item.value(QStringLiteral("text")).toString();
    }
    return {};
}

QString idText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

} // namespace

WorkflowPlayer::WorkflowPlayer()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (auto next = std::exchange(m_next, nullptr))
            (this->*next)();
    });
}

void WorkflowPlayer::schedule(int ms, void (WorkflowPlayer::*next)())
{
    m_next = next;
    m_timer.start(std::max(0, ms));
}

bool WorkflowPlayer::start(qint64 id, StartedBy by)
{
    if (m_running) {
        qCWarning(vpService).noquote()
            << "WorkflowPlayer · another workflow is playing · refused: two would fight over the mouse";
        return false;
    }
    const std::optional<WorkflowRecord> record = WorkflowStore::instance().find(id);
    if (!record || record->steps.isEmpty()) {
        qCWarning(vpService).noquote() << "WorkflowPlayer · no such workflow, or it has no steps · id =" << id;
        return false;
    }
    m_workflow = *record;
    m_index = 0;
    m_running = true;
    m_startedBy = by;
    m_stopRequested = false;
    // The keys or the click that asked for the user's replay are not the user taking
    // over: its first step does not wait for them to end.
    if (by == StartedBy::User)
        UserPresenceService::instance().discountRequestInput();
    qCInfo(vpService) << "Workflow playback started ·" << m_workflow.name << "· steps =" << m_workflow.steps.size();
    Q_EMIT started(m_workflow.id, m_workflow.name, int(m_workflow.steps.size()));
    schedule(0, &WorkflowPlayer::runNextStep);
    return true;
}

bool WorkflowPlayer::startByName(const QString &name, StartedBy by)
{
    const std::optional<WorkflowRecord> record = WorkflowStore::instance().findByName(name);
    if (!record) {
        qCWarning(vpService) << "WorkflowPlayer · no workflow of that name ·" << name;
        return false;
    }
    return start(record->id, by);
}

void WorkflowPlayer::stop()
{
    if (!m_running || m_stopRequested)
        return;
    m_stopRequested = true;
    qCInfo(vpService).noquote() << "Workflow playback · stop requested";
    // A wait under way (a delay, a retry wait, the gap between steps) ends now.
    if (m_timer.isActive())
        m_timer.start(0);
}

void WorkflowPlayer::runNextStep()
{
    if (endIfStopped())
        return;
    const int total = int(m_workflow.steps.size());
    if (m_index >= total) {
        WorkflowStore::instance().noteRun(m_workflow.id);
        finishRun(true, tr("%n 步全部完成", nullptr, total));
        return;
    }
    const WorkflowStep &step = m_workflow.steps.at(m_index);
    Q_EMIT stepStarted(m_index, step.tool);
    m_args = step.args;
    m_label = m_args.take(QStringLiteral("_elementName")).toString();
    m_retriesLeft = std::clamp(step.retry, 0, WorkflowStep::kMaxRetry);
    m_lastError.clear();
    if (m_args.value(QLatin1String(WorkflowRecorder::kSecretTextKey)).toBool()) {
        // What went into a password field was never recorded: the user types it.
        stepDone(false,
                 tr("这一步要往密码框里输入,录制时没有保存密码 —— 回放在这里停下,请自己输入后再继续"),
                 false);
        return;
    }
    const int delay = std::clamp(step.delayMs, 0, WorkflowStep::kMaxDelayMs);
    if (delay > 0) {
        schedule(delay, &WorkflowPlayer::afterDelay);
        return;
    }
    afterDelay();
}

bool WorkflowPlayer::endIfStopped()
{
    if (!m_running)
        return true;
    if (!m_stopRequested)
        return false;
    finishRun(false, tr("已被用户停止(第 %1/%2 步)").arg(m_index).arg(m_workflow.steps.size()));
    return true;
}

void WorkflowPlayer::afterDelay()
{
    // Stopped while the step waited for its turn: it does not run.
    if (endIfStopped())
        return;
    const WorkflowStep &step = m_workflow.steps.at(m_index);
    m_relocatable = WorkflowRecorder::isElementIdTool(step.tool) && !m_label.isEmpty();
    m_relocated = false;
    m_yieldWaitedMs = 0;
    // A recorded id may have gone stale, or a later listing may have given it to
    // another element: an id that no longer names the recorded element is looked up
    // by its label before anything is clicked.
    if (m_relocatable && a11y::elementLabelById(idText(m_args.value(QStringLiteral("id")))) != m_label) {
        m_relocated = true;
        relocateCurrentElement();
    }
    runAttempt();
}

bool WorkflowPlayer::waitsForHeldKeys()
{
    if (!workflowreview::needsAttention(m_workflow.steps.at(m_index).tool))
        return false;
    const QStringList held = automation::keysHeldByUser();
    if (held.isEmpty())
        return false;
    if (m_yieldWaitedMs + kHeldKeysPollMs > kMaxYieldWaitMs) {
        stepDone(false,
                 tr("键盘或鼠标上一直有键按着（%1），回放没有往下做，免得和按着的键凑成别的快捷键。松开后再运行一次。")
                     .arg(clientbounds::clipped(held.join(u'+'), 200)),
                 false);
        return true;
    }
    if (m_yieldWaitedMs == 0)
        qCInfo(vpService).noquote() << "Workflow playback · step" << m_index + 1 << "waits for held keys to be let go ·"
                                    << held.join(u'+');
    m_yieldWaitedMs += kHeldKeysPollMs;
    schedule(kHeldKeysPollMs, &WorkflowPlayer::afterYield);
    return true;
}

void WorkflowPlayer::runAttempt()
{
    // A step that acts sends nothing while keys are held down: the keys of the hotkey
    // that started the replay are still down as it begins, and letters typed under
    // them would be other shortcuts (the program's own among them). It waits here,
    // without a call, so the wait is no refusal in the audit.
    if (waitsForHeldKeys())
        return;
    int yieldMs = 0;
    if (attempt(&m_lastError, &yieldMs))
        return;
    // The user is at the mouse or keyboard (a replay started by their own hotkey or
    // click begins so): the step waits for them to stop, as the dispatcher advises,
    // without spending its retries.
    if (yieldMs > 0 && m_yieldWaitedMs + yieldMs <= kMaxYieldWaitMs) {
        m_yieldWaitedMs += yieldMs;
        schedule(yieldMs, &WorkflowPlayer::afterYield);
        return;
    }
    // Failed on the recorded id: looked up once by the label, then the retries.
    if (m_relocatable && !m_relocated) {
        m_relocated = true;
        if (relocateCurrentElement()) {
            runAttempt();
            return;
        }
    }
    nextRetry();
}

void WorkflowPlayer::afterYield()
{
    // Stopped while waiting for the user: the step has not acted.
    if (!endIfStopped())
        runAttempt();
}

bool WorkflowPlayer::relocateCurrentElement()
{
    const QString newId = relocateElement(m_label);
    if (newId.isEmpty() || newId == idText(m_args.value(QStringLiteral("id"))))
        return false;
    qCInfo(vpService) << "Workflow playback · control found again ·" << m_label << "→" << newId;
    m_args.insert(QStringLiteral("id"), newId);
    return true;
}

bool WorkflowPlayer::attempt(QString *error, int *yieldMs)
{
    const WorkflowStep &step = m_workflow.steps.at(m_index);
    if (!callTool(step.tool, m_args, error, yieldMs))
        return false;
    QString assertError;
    const bool ok = checkAssert(step, &assertError);
    stepDone(ok, assertError);
    return true;
}

void WorkflowPlayer::nextRetry()
{
    if (m_retriesLeft <= 0) {
        stepDone(false, m_lastError, true, true);
        return;
    }
    --m_retriesLeft;
    schedule(kRetryWaitMs, &WorkflowPlayer::retryCall);
}

void WorkflowPlayer::retryCall()
{
    if (!m_running)
        return;
    // A stop during the retry wait: no further attempt, the step fails.
    if (m_stopRequested) {
        stepDone(false, m_lastError, true, true);
        return;
    }
    runAttempt();
}

void WorkflowPlayer::stepDone(bool ok, const QString &error, bool screenshot, bool toolAnswer)
{
    const int total = int(m_workflow.steps.size());
    // A step's tool as a stored workflow names it (a file may name anything): quoted
    // held to the bound of a tool's name.
    const QString tool = clientbounds::clipped(m_workflow.steps.at(m_index).tool);
    Q_EMIT stepFinished(m_index, ok, ok ? QString() : error);
    if (ok) {
        ++m_index;
        schedule(kStepGapMs, &WorkflowPlayer::runNextStep);
        return;
    }
    if (screenshot)
        callTool(QStringLiteral("screenshot_fullscreen"), {}, nullptr);
    if (m_startedBy == StartedBy::User) {
        qCWarning(vpService).noquote() << "Workflow playback · step" << m_index + 1 << "· the tool answered:" << error;
        const QString said = toolAnswer ? userWordsFor(error) : error;
        finishRun(false, tr("第 %1/%2 步失败(%3):%4").arg(m_index + 1).arg(total).arg(tool, said));
        return;
    }
    finishRun(false, tr("第 %1/%2 步失败(%3):%4").arg(m_index + 1).arg(total).arg(tool, error));
}

QJsonObject WorkflowPlayer::dispatch(const QString &tool, const QJsonObject &args) const
{
    if (m_startedBy == StartedBy::User) {
        const McpToolDispatcher::UserActionScope userAction;
        return McpToolDispatcher::instance().dispatch(QLatin1String(kSource), tool, args);
    }
    return McpToolDispatcher::instance().dispatch(QLatin1String(kSource), tool, args);
}

QString WorkflowPlayer::userWordsFor(const QString &toolText)
{
    const auto starts = [&toolText](const char *prefix) { return toolText.startsWith(QLatin1String(prefix)); };
    // The player's own texts (assertions, the password step) are the user's already.
    if (toolText.isEmpty() || toolText.at(0).unicode() > 0x7f)
        return toolText;
    if (starts("Automation rejected: the screen is locked"))
        return tr("屏幕已锁定，回放不会操作锁屏。解锁后再运行一次。");
    if (starts("Automation rejected:"))
        return tr("最前面是锁屏、登录或输入密码的窗口，回放不会去操作它。关掉那个窗口后再运行一次。");
    if (starts("Yielded:"))
        return tr("你一直在用鼠标或键盘，回放一直在让路，没能接着做。停手后再运行一次。");
    if (starts("Busy:"))
        return tr("另一个操作还没做完，这一步没有执行。稍后再运行一次。");
    if (starts("Unknown tool: "))
        return tr("这一步用的操作「%1」在这个版本里没有。").arg(toolText.mid(14).section(QStringLiteral(" — "), 0, 0));
    if (starts("Screenshot via AI is disabled") || starts("Screen RECORDING via AI is disabled")
        || starts("Delete via AI is disabled") || starts("Mouse/keyboard automation via AI is disabled")
        || starts("Automation is not armed"))
        return tr("这一步被「MCP 接入」页的权限开关拦下了。");
    if (starts("Refused:"))
        return tr("这一步要操作的地方不能操作（比如落在桌面或面板上、控件不可用或被挡住）。");
    return tr("这一步没有做成。详细原因记在「MCP 接入」页的调用记录里。");
}

bool WorkflowPlayer::callTool(const QString &tool, const QJsonObject &args, QString *error, int *yieldMs)
{
    const QJsonObject result = dispatch(tool, args);
    if (result.value(QStringLiteral("isError")) != QJsonValue(true))
        return true;
    const QString text = firstText(result);
    if (error)
        *error = text;
    // A refusal because the user is busy comes with the time after which it may pass.
    const qint64 retryAfter = result.value(QStringLiteral("retry_after_ms")).toInteger(0);
    if (yieldMs && retryAfter > 0 && text.startsWith(QLatin1String("Yielded:")))
        *yieldMs = int(std::clamp<qint64>(retryAfter, 50, 4000));
    return false;
}

QString WorkflowPlayer::pickElementId(const QJsonArray &elements, const QString &label)
{
    for (const QJsonValue &v : elements) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("name")).toString() == label)
            return idText(e.value(QStringLiteral("id")));
    }
    // "Delete" must not become "Delete all": a partial match counts only when it is
    // the only one.
    QString found;
    int matches = 0;
    for (const QJsonValue &v : elements) {
        const QJsonObject e = v.toObject();
        const QString name = e.value(QStringLiteral("name")).toString();
        if (!name.isEmpty() && name.contains(label)) {
            ++matches;
            found = idText(e.value(QStringLiteral("id")));
        }
    }
    return matches == 1 ? found : QString();
}

QString WorkflowPlayer::relocateElement(const QString &label)
{
    const QJsonObject result =
        dispatch(QStringLiteral("list_ui_elements"), QJsonObject{{QStringLiteral("detail"), true}});
    if (result.value(QStringLiteral("isError")) == QJsonValue(true))
        return {};
    const QString text = firstText(result);
    const qsizetype at = text.lastIndexOf(QLatin1String("JSON: "));
    if (at < 0)
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.mid(at + 6).trimmed().toUtf8());
    return doc.isArray() ? pickElementId(doc.array(), label) : QString();
}

bool WorkflowPlayer::checkAssert(const WorkflowStep &step, QString *error)
{
    if (step.assertKind.isEmpty())
        return true;
    if (step.assertKind == QLatin1String("element_exists")) {
        if (!step.assertValue.isEmpty() && !relocateElement(step.assertValue).isEmpty())
            return true;
        *error = tr("断言失败:界面上找不到元素「%1」").arg(step.assertValue);
        return false;
    }
    if (step.assertKind == QLatin1String("text_contains")) {
        const QJsonObject result = dispatch(QStringLiteral("read_window_text"), {});
        if (result.value(QStringLiteral("isError")) != QJsonValue(true) && firstText(result).contains(step.assertValue))
            return true;
        *error = tr("断言失败:窗口文本里没有「%1」").arg(step.assertValue);
        return false;
    }
    *error = tr("未知的断言类型:%1").arg(step.assertKind);
    return false;
}

void WorkflowPlayer::finishRun(bool ok, const QString &message)
{
    m_running = false;
    m_stopRequested = false;
    m_next = nullptr;
    m_timer.stop();
    if (ok)
        qCInfo(vpService) << "Workflow playback finished ·" << m_workflow.name << "·" << message;
    else
        qCWarning(vpService) << "Workflow playback stopped early ·" << m_workflow.name << "·" << message;
    Q_EMIT finished(ok, message);
}

} // namespace vorpix
