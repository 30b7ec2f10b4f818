/*
 * Creates the chat window on demand, moves it between a window of its own and the hub's AI page,
 * and rebuilds it while carrying the user's work over. The state is three file-wide variables:
 * guarded pointers to the chat and the capture manager, which turn null when the object dies, and
 * the function that opens an editor. install() fills the last two and the callbacks that lead
 * here; the chat's own signals go out again through such callbacks, tested when the signal fires.
 */
#include "app/aichatwiring.h"

#include "app/appcallbacks.h"
#include "app/captureflows.h"
#include "base/logger.h"
#include "capture/capturemanager.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "widgets/aichat/aichatdialog.h"

#include <QPointer>
#include <QTimer>

namespace vorpix::aichatwiring {

namespace {

QPointer<AiChatDialog> g_chat;
QPointer<CaptureManager> g_capture;
std::function<void(const QPixmap &)> g_openEditor;

bool hubShown()
{
    ControlCenter *hub = app::hubGuard;
    // A minimised window still counts as visible in Qt, hence the second test.
    return hub && hub->isVisible() && !hub->isMinimized();
}

void attachToHub()
{
    ControlCenter *hub = app::hubGuard;
    if (!hub)
        return;
    AiChatDialog *chat = chatWindow();
    // The chat's flag alone is not enough: a hub whose AI page holds no widget still has to be
    // given the chat.
    if (chat->isEmbedded() && hub->hasPageWidget(ControlCenter::Page::Ai))
        return;
    chat->setEmbedded(true);
    hub->setPageWidget(ControlCenter::Page::Ai, chat);
    hub->setPageHeadWidget(ControlCenter::Page::Ai, chat->headRow());
}

void detachFromHub()
{
    AiChatDialog *chat = g_chat;
    if (!chat || !chat->isEmbedded())
        return;
    if (ControlCenter *hub = app::hubGuard) {
        hub->setPageHeadWidget(ControlCenter::Page::Ai, nullptr);
        hub->setPageWidget(ControlCenter::Page::Ai, nullptr);
    }
    chat->setEmbedded(false);
    // Qt hides a widget when its parent changes, so the chat is off the screen after this and
    // whoever undocks it must show it again.
    chat->setParent(nullptr);
    chat->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

} // namespace

AiChatDialog *existingChatWindow()
{
    return g_chat;
}

AiChatDialog *chatWindow()
{
    if (g_chat)
        return g_chat;
    // Every connection below has the chat as its context, so all of them end with the window and a
    // rebuilt one starts with a fresh set.
    auto *chat = new AiChatDialog(nullptr);
    g_chat = chat;
    QObject::connect(chat, &AiChatDialog::aiConfigRequested, chat, [] {
        if (app::g_openSettingsPage)
            app::g_openSettingsPage(4);
    });
    QObject::connect(chat, &AiChatDialog::mcpConfigRequested, chat, [] {
        if (app::g_openHubAtPage)
            app::g_openHubAtPage(QStringLiteral("mcp"));
    });
    QObject::connect(chat, &AiChatDialog::editImageRequested, chat, [](const QPixmap &image) {
        if (g_openEditor)
            g_openEditor(image);
    });
    QObject::connect(chat, &AiChatDialog::attachScreenshotRequested, chat, [chat] {
        if (chat->isEmbedded() && hubShown())
            app::hubGuard->hide();
        if (g_capture)
            g_capture->requestRegionForAiAttach();
    });
    QObject::connect(chat, &AiChatDialog::attachFullScreenRequested, chat, [chat] {
        if (chat->isEmbedded()) {
            if (hubShown())
                app::hubGuard->hide();
        } else {
            chat->hide();
        }
        // The 180 ms give the window just hidden time to leave the screen before the grab. With
        // the capture manager as the timer's context, the call is dropped if that object dies
        // meanwhile, so the pointer is still valid inside.
        if (g_capture)
            QTimer::singleShot(180, g_capture, [] { g_capture->requestFullScreenForAiAttach(); });
    });
    QObject::connect(chat, &AiChatDialog::summaryChanged, chat, [](const QString &text) {
        if (ControlCenter *hub = app::hubGuard)
            hub->setPanelSummary(text);
    });
    QObject::connect(chat, &AiChatDialog::hostAttentionRequested, chat, [] {
        if (ControlCenter *hub = app::hubGuard) {
            hub->showPage(ControlCenter::Page::Ai);
            hub->bringToFront();
        }
    });
    qCInfo(vpUi) << "AI chat window created";
    return chat;
}

bool rebuildChatWindow()
{
    AiChatDialog *old = g_chat;
    if (!old)
        return true;
    if (old->hasRunningTurn())
        return false;
    // Read before detachFromHub(), which clears the flag.
    const bool docked = old->isEmbedded();
    detachFromHub();
    const bool shown = old->isVisible();
    const QRect geometry = old->geometry();
    const qint64 conversation = old->currentConversationId();
    const QString draft = old->draftText();
    const QPixmap attachment = old->pendingAttachment();
    // deleteLater() only acts once control is back in the event loop, so the guarded pointer would
    // still find the old window; unless cleared here, chatWindow() would return that one instead
    // of building another.
    g_chat = nullptr;
    old->hide();
    old->deleteLater();
    AiChatDialog *chat = chatWindow();
    if (conversation > 0)
        chat->showConversation(conversation);
    chat->setDraftText(draft);
    if (!attachment.isNull())
        chat->restorePendingAttachment(attachment);
    // A docked chat goes straight back into the hub, whatever `shown` says, since undocking has
    // already hidden it. One that was neither docked nor shown stays hidden.
    if (docked) {
        attachToHub();
    } else if (shown) {
        chat->present();
        chat->setGeometry(geometry);
    }
    qCInfo(vpUi) << "AI chat window rebuilt · conversation =" << conversation;
    return true;
}

void install(CaptureManager *capture, std::function<void(const QPixmap &)> openEditor)
{
    g_capture = capture;
    g_openEditor = std::move(openEditor);
    app::g_attachAiToHub = &attachToHub;
    app::g_detachAiFromHub = &detachFromHub;
    captureflows::g_presentAiChat = [](const QPixmap &image) {
        AiChatDialog *chat = chatWindow();
        if (image.isNull())
            chat->present();
        else
            chat->openWithPixmap(image);
    };
    // A null picture stands for "no picture": it passes the key check and the docking in
    // askAiAbout() and reaches the callback above, which then just presents the chat.
    app::g_openEmptyAiChat = [] { captureflows::askAiAbout(QPixmap()); };
    if (capture) {
        QObject::connect(capture, &CaptureManager::aiAttachRequested, capture, [](const QPixmap &image) {
            // Attachments go to the open chat; they never create it.
            if (AiChatDialog *chat = existingChatWindow())
                chat->setPendingAttachment(image);
        });
    }
}

} // namespace vorpix::aichatwiring
