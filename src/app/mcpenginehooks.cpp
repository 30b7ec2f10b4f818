#include "app/mcpenginehooks.h"

#include "desktop/userpresenceservice.h"
#include "ocr/ocrservice.h"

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
    if (!state->done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The service offers no cancellation yet; a late answer lands in `state` only.
    if (boxes)
        *boxes = state->boxes;
    if (error)
        *error = state->done ? state->error : QStringLiteral("OCR timeout");
    return state->ok;
}

void install(McpToolDispatcher::ActionOverlayHooks overlay)
{
    McpToolDispatcher::setOcrHook(&recognizeBoxesBlocking);
    const auto yielding = overlay.yielding;
    McpToolDispatcher::setActionOverlayHooks(std::move(overlay));
    if (yielding) {
        UserPresenceService &presence = UserPresenceService::instance();
        QObject::connect(&presence, &UserPresenceService::yieldingStarted, &presence, [yielding] { yielding(true); });
        QObject::connect(&presence, &UserPresenceService::yieldingEnded, &presence, [yielding] { yielding(false); });
    }
}

} // namespace vorpix::mcphooks
