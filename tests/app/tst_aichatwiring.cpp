// The one chat window and its place: asking the AI about a capture opens a conversation
// with it, docked in the hub when the hub is on screen and on its own otherwise;
// attachments go to an open chat only; attaching the screen hides the chat's host.
#include "ai/aiprofile.h"
#include "app/aichatwiring.h"
#include "app/appcallbacks.h"
#include "app/captureflows.h"
#include "app/hubcallbacks.h"
#include "capture/capturemanager.h"
#include "history/storageservice.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "pins/pinmanager.h"
#include "widgets/aichat/aichatdialog.h"

#include "../ai/aitestutil.h"
#include "../widgets/widgettest.h"

#include <QLabel>
#include <QSignalSpy>

using namespace vorpix;
using Page = ControlCenter::Page;

namespace {

QPixmap solid(int w, int h, QColor c)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

} // namespace

class TestAiChatWiring : public QObject {
    Q_OBJECT

    PinManager *m_pins = nullptr;
    CaptureManager *m_capture = nullptr;
    app::HubDeps m_deps;
    QList<QSize> m_edited;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        aitest::useProfile(aiprofile::kCustomPresetKey, QStringLiteral("custom"), QStringLiteral("http://127.0.0.1:9/v1"),
                           QStringLiteral("m1"), std::nullopt, QStringLiteral("sk-test"));
        m_pins = new PinManager(qApp);
        m_capture = new CaptureManager(qApp);
        m_deps.pinManager = m_pins;
        m_deps.captureManager = m_capture;
        m_deps.openSettingsTab = [](int) {};
        m_deps.startRecording = [] {};
        m_deps.startRecordingIn = [](const QString &) {};
        m_deps.startScrollCapture = [] {};
        m_deps.startScreenAnnotation = [] {};
        m_deps.pickAndCaptureWindow = [](QWidget *) {};
        m_deps.refreshSummaries = [] {};
        m_deps.applyCloseAction = &app::applyHubCloseAction;
        m_deps.pinFromClipboard = [] {};
        m_deps.openEditor = [](const QPixmap &) {};
        app::installHubCallbacks(m_deps);
        aichatwiring::install(m_capture, [this](const QPixmap &image) { m_edited << image.size(); });
    }

    void cleanupTestCase() { delete app::hubGuard.data(); }

    void attachmentsNeverCreateTheChat()
    {
        QVERIFY(!aichatwiring::existingChatWindow());
        Q_EMIT m_capture->aiAttachRequested(solid(10, 10, Qt::red));
        QVERIFY(!aichatwiring::existingChatWindow());
    }

    // Without the hub: a window of its own, with the capture in a new conversation.
    void askingWithoutTheHub()
    {
        captureflows::askAiAbout(solid(320, 200, Qt::blue));
        AiChatDialog *chat = aichatwiring::existingChatWindow();
        QVERIFY(chat);
        QVERIFY(chat->isVisible());
        QVERIFY(!chat->isEmbedded());
        QVERIFY(chat->isWindow());
        QCOMPARE(chat->findChild<QLabel *>(QStringLiteral("ThumbMeta"))->text(), QStringLiteral("320 × 200 · 点击大图"));
        QCOMPARE(AiChatDialog::liveInstanceCount(), 1);
        // The empty request (tray, hotkey, "--ai-chat") only presents it.
        app::g_openEmptyAiChat();
        QCOMPARE(aichatwiring::chatWindow(), chat);
        QCOMPARE(chat->findChild<QLabel *>(QStringLiteral("ThumbMeta"))->text(), QStringLiteral("320 × 200 · 点击大图"));

        // An attachment lands in it; its editor request opens the image.
        Q_EMIT m_capture->aiAttachRequested(solid(40, 30, Qt::green));
        QCOMPARE(chat->pendingAttachment().size(), QSize(40, 30));
        Q_EMIT chat->editImageRequested(solid(7, 5, Qt::red));
        QCOMPARE(m_edited, QList<QSize>{QSize(7, 5)});

        // Attaching the whole screen from the standalone chat hides the chat itself.
        Q_EMIT chat->attachFullScreenRequested();
        QVERIFY(!chat->isVisible());
    }

    // With the hub on screen the chat docks into its AI page, head row in the header;
    // attaching the screen then hides the hub. A minimised hub undocks it again.
    void dockingIntoTheHub()
    {
        app::ensureControlCenter(m_deps);
        ControlCenter *hub = app::hubGuard;
        QVERIFY(hub && hub->isVisible());
        captureflows::askAiAbout(solid(100, 80, Qt::yellow));
        AiChatDialog *chat = aichatwiring::existingChatWindow();
        QVERIFY(chat->isEmbedded());
        QCOMPARE(hub->pageWidget(Page::Ai), chat);
        QCOMPARE(hub->currentPage(), Page::Ai);
        QVERIFY(!chat->headRow()->isAncestorOf(chat) && chat->headRow()->window() == hub);
        app::g_attachAiToHub(); // twice: still one
        QCOMPARE(hub->pageWidget(Page::Ai), chat);

        QSignalSpy summary(chat, &AiChatDialog::summaryChanged);
        chat->updateTokenLabel();
        QCOMPARE(summary.size(), 1);

        Q_EMIT chat->attachFullScreenRequested();
        QVERIFY(!hub->isVisible());

        hub->show();
        hub->showMinimized();
        captureflows::askAiAbout(QPixmap());
        QVERIFY(!chat->isEmbedded());
        QVERIFY(!hub->hasPageWidget(Page::Ai));
        QVERIFY(chat->isWindow());
        QVERIFY(chat->isVisible());
        // Back on its own, the head row sits in its title bar again.
        QCOMPARE(chat->headRow()->window(), chat);
        QCOMPARE(AiChatDialog::liveInstanceCount(), 1);
    }
};

VORPIX_WIDGET_TEST_MAIN(TestAiChatWiring)
#include "tst_aichatwiring.moc"
