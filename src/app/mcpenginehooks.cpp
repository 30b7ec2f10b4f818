#include "app/mcpenginehooks.h"

#include <QCoreApplication>

#include <algorithm>

#include "config/configmanager.h"
#include "desktop/hiddendesktopservice.h"
#include "desktop/userpresenceservice.h"
#include "history/storageservice.h"
#include "mcp/automationnotice.h"
#include "mcp/mcptools.h"
#include "ocr/ocrservice.h"
#include "widgets/toastnotification.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vorpix::mcphooks {

namespace {

// Shared by the waiting call and both callbacks, so a late callback writes into
// live memory.
struct OcrCompletion {
    QList<McpToolDispatcher::OcrTextBox> boxes;
    QString error;
    bool ok = false;
    bool done = false;
};

} // namespace

bool recognizeBoxesBlocking(const QPixmap &image, QList<McpToolDispatcher::OcrTextBox> *boxes, QString *error,
                            int timeoutMs)
{
    auto state = std::make_shared<OcrCompletion>();
    QEventLoop loop;
    QPointer<QEventLoop> weakLoop(&loop);
    OcrService::instance().recognizeWithBoxes(
        image,
        [state, weakLoop](const QList<OcrService::TextBox> &found) {
            for (const OcrService::TextBox &b : found)
                state->boxes.append({b.text, b.rect});
            state->ok = true;
            state->done = true;
            if (weakLoop)
                weakLoop->quit();
        },
        [state, weakLoop](const QString &text) {
            state->error = text;
            state->done = true;
            if (weakLoop)
                weakLoop->quit();
        });
    bool stopped = false;
    if (!state->done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        // The kill switch ends the wait at once.
        stopped = !mcptools::execUnlessStopped(loop) && !state->done;
    }
    const bool timedOut = !state->done;
    // The engine may be stuck on this image, and after the kill switch nothing of the
    // call goes on (an AI engine would still be reading the screen's picture): it is
    // ended, so the next call starts afresh.
    if (timedOut)
        OcrService::instance().abort();
    if (boxes)
        *boxes = timedOut ? QList<McpToolDispatcher::OcrTextBox>() : state->boxes;
    // A picture the history keeps (a window an AI client took a shot of) gets the text
    // where its row has none yet.
    if (!timedOut && state->ok && !state->boxes.isEmpty()) {
        QStringList lines;
        for (const McpToolDispatcher::OcrTextBox &b : std::as_const(state->boxes))
            lines << b.text;
        StorageService::instance().keepRecognisedText(image.toImage(), lines.join(u'\n'), -1, false);
    }
    if (error)
        *error = stopped    ? QStringLiteral("OCR stopped by the kill switch")
                 : timedOut ? QStringLiteral("OCR timeout")
                            : state->error;
    return !timedOut && state->ok;
}

int yieldSeconds(int windowMs)
{
    return std::max(1, (windowMs + 999) / 1000);
}

McpToolDispatcher::BackgroundHooks backgroundDesktopHooks()
{
    using D = McpToolDispatcher;
    const auto desk = [] { return &HiddenDesktopService::instance(); };
    D::BackgroundHooks h;
    h.available = [desk] { return desk()->isSupported(); };
    h.running = [desk] { return desk()->checkServer(); };
    h.lostReason = [desk] { return desk()->lostReason(); };
    h.start = [desk](QString *error) { return desk()->startForAi(error); };
    h.stop = [desk] { desk()->stop(); };
    h.launch = [desk](const QString &program, const QStringList &args, QString *error) {
        return desk()->launchAppSync(program, args, error);
    };
    h.windows = [desk] {
        QList<D::BgWindow> out;
        for (const vdesk::DeskWindow &w : desk()->listWindowsSync())
            out.append(D::BgWindow{w.hwnd, w.title, w.rect, w.pid});
        return out;
    };
    h.screenshot = [desk](quint64 hwnd, QString *error) { return desk()->captureWindowSync(hwnd, error); };
    h.elements = [desk](quint64 hwnd, int limit, QString *error) {
        QList<D::BgElement> out;
        for (const a11y::UiElement &e : desk()->listElementsSync(hwnd, limit, error))
            out.append(D::BgElement{e.id, e.name, e.controlType, e.patterns, e.enabled});
        return out;
    };
    h.clickElement = [desk](const QString &id, QString *method, QString *error) {
        return desk()->invokeElementSync(id, method, error);
    };
    h.setElementText = [desk](const QString &id, const QString &text, QString *error) {
        return desk()->setElementValueSync(id, text, error);
    };
    h.clickPoint = [desk](quint64 hwnd, int x, int y, int button, bool doubleClick, QString *error) {
        const int mapped = button == vdesk::RightButton || button == vdesk::MiddleButton ? button : vdesk::LeftButton;
        return desk()->clickPointSync(hwnd, x, y, mapped, doubleClick, error);
    };
    h.scroll = [desk](quint64 hwnd, int x, int y, int steps, bool horizontal, QString *error) {
        return desk()->scrollPointSync(hwnd, x, y, steps, horizontal, error);
    };
    h.pressKey = [desk](quint64 hwnd, const QString &key, bool ctrl, bool shift, bool alt, int repeat,
                        QString *error) { return desk()->pressKeySync(hwnd, key, ctrl, shift, alt, repeat, error); };
    h.typeText = [desk](quint64 hwnd, const QString &text, QString *error) {
        return desk()->typeTextSync(hwnd, text, error);
    };
    return h;
}

void install(McpToolDispatcher::ActionOverlayHooks overlay)
{
    McpToolDispatcher::setBackgroundHooks(backgroundDesktopHooks());
    McpToolDispatcher::setOcrHook(&recognizeBoxesBlocking);
    // The first desktop-driving call of each caller is announced, with the kill switch
    // in force (the hotkey table's registration names it).
    mcptools::setAutomationNoticeHook([](const mcptools::AutomationNotice &notice) {
        ToastNotification::notify(notice.title, notice.text, 8000);
    });
    const auto yielding = overlay.yielding;
    McpToolDispatcher::setActionOverlayHooks(std::move(overlay));
    // While automation steps back for the user, the marker and a notice say so.
    UserPresenceService &presence = UserPresenceService::instance();
    // A replay the user started is theirs: its notices speak of the replay, not of an AI.
    QObject::connect(&presence, &UserPresenceService::yieldingStarted, &presence, [yielding] {
        const UserPresenceService &p = UserPresenceService::instance();
        const bool replay = p.yieldingForUsersOwn();
        if (yielding)
            yielding(true, replay);
        const int window = p.yieldWindowMs();
        ToastNotification::notifyPassing(
            replay ? QCoreApplication::translate("vorpix::mcphooks", "已暂停回放")
                   : QCoreApplication::translate("vorpix::mcphooks", "已暂停 AI 操作"),
            QCoreApplication::translate("vorpix::mcphooks", "检测到你在操作 · 停手约 %n 秒后自动继续", nullptr,
                                        yieldSeconds(window)),
            window + 100);
    });
    QObject::connect(&presence, &UserPresenceService::yieldingEnded, &presence, [yielding] {
        const bool replay = UserPresenceService::instance().yieldingForUsersOwn();
        if (yielding)
            yielding(false, replay);
        ToastNotification::notifyPassing(QCoreApplication::translate("vorpix::mcphooks", "已恢复"),
                                         replay ? QCoreApplication::translate("vorpix::mcphooks", "回放继续进行")
                                                : QCoreApplication::translate("vorpix::mcphooks", "AI 可以继续操作了"),
                                         1800);
    });
}

} // namespace vorpix::mcphooks
