// The scrolling-capture flow over scripted frames: a picked region opens a session
// with its masks, preview and control bar; finishing hands the long image to the
// post-capture pipeline once, also in a later session that reuses the bar; a cancel
// and an empty image end with their notices; a second start is refused; Esc (the
// session hotkey) asks before it drops several frames.
#include "../capture/scroll/scrolldoc.h"
#include "app/scrollcaptureflow.h"
#include "capture/capturemanager.h"
#include "capture/grab/capturememory.h"
#include "capture/input/hotkeyservice.h"
#include "capture/scroll/scrollcaptureservice.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

namespace {

ScrollCaptureService &service()
{
    return ScrollCaptureService::instance();
}

QPushButton *button(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

QString toastBody()
{
    ToastNotification *t = ToastNotification::current();
    return t ? t->body() : QString();
}

} // namespace

class TestScrollCaptureFlow : public QObject {
    Q_OBJECT

    test::ScrollWindow m_win{test::makeDocument(400, 3000, 3), 300};
    int m_offset = 0;
    CaptureManager *m_capture = nullptr;
    ScrollCaptureFlow *m_flow = nullptr;

    bool openSession()
    {
        m_offset = 0;
        m_flow->startSession(QRect(10, 10, 400, 300));
        return QTest::qWaitFor([&] { return service().isActive() && m_flow->hud() && m_flow->hud()->isVisible(); },
                               test::scaledMs(5000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        service().setFrameGrabber([this](const QRect &) { return m_win.frameAt(m_offset); });
        // The kept picture is read after the work is done, which a loaded machine can
        // stretch past the pause after which capture memory goes back.
        capturememory::setQuietMsForTesting(10 * 60 * 1000);
        m_capture = new CaptureManager(qApp);
        m_flow = new ScrollCaptureFlow(m_capture, qApp);
    }

    void cleanup()
    {
        service().cancel();
        QTRY_COMPARE(m_capture->pendingSaves(), 0);
    }

    void finishHandsTheImageToThePipelineOnce()
    {
        QSignalSpy processed(m_capture, &CaptureManager::captureProcessed);
        for (int session = 0; session < 2; ++session) {
            QVERIFY(openSession());
            QCOMPARE(m_flow->maskCount(), int(QGuiApplication::screens().size()));
            QVERIFY(m_flow->preview() && m_flow->preview()->isVisible());
            m_offset = 120;
            QCOMPARE(service().captureNow(), ScrollCaptureService::Stitched);
            QSignalSpy finished(&service(), &ScrollCaptureService::finishedWithImage);
            QTest::mouseClick(button(m_flow->hud(), QStringLiteral("完成")), Qt::LeftButton);
            QCOMPARE(finished.size(), 1); // one click, one finish, in the second session too
            QTRY_COMPARE(processed.size(), session + 1);
            QVERIFY(!m_flow->hud()->isVisible());
            QTRY_COMPARE(m_flow->maskCount(), 0);
            QTRY_VERIFY(!m_flow->preview());
        }
        // The long image, 120 rows longer than a frame, is what the pipeline kept.
        QCOMPARE(m_capture->lastProcessedPixmap().size(), QSize(400, 420));
    }

    void cancelEndsWithANotice()
    {
        QSignalSpy processed(m_capture, &CaptureManager::captureProcessed);
        QVERIFY(openSession());
        QTest::mouseClick(button(m_flow->hud(), QStringLiteral("取消")), Qt::LeftButton);
        QVERIFY(!service().isActive());
        QCOMPARE(toastBody(), QStringLiteral("已取消"));
        QTRY_VERIFY(!m_flow->preview());
        QVERIFY(processed.isEmpty());
    }

    void secondStartIsRefused()
    {
        QVERIFY(openSession());
        m_flow->startSession(QRect(50, 50, 200, 200));
        QCOMPARE(toastBody(), QStringLiteral("已在滚动截图中"));
        QCOMPARE(service().captureRegion(), QRect(10, 10, 400, 300));
    }

    void tooSmallARegionIsRefused()
    {
        m_flow->startSession(QRect(10, 10, 15, 300));
        QTRY_COMPARE(toastBody(), QStringLiteral("无法开始 · 区域太小或抓帧失败"));
        QVERIFY(!service().isActive());
        QVERIFY(!m_flow->isRunning());
    }

    // Esc with several frames only arms the bar's confirmation; the second cancels.
    void escAsksBeforeDroppingFrames()
    {
        QVERIFY(openSession());
        m_offset = 120;
        QCOMPARE(service().captureNow(), ScrollCaptureService::Stitched);
        emit HotkeyService::instance().hotkeyPressed(ScrollCaptureFlow::HkCancel);
        QVERIFY(service().isActive());
        QVERIFY(m_flow->hud()->isCancelArmed());
        emit HotkeyService::instance().hotkeyPressed(ScrollCaptureFlow::HkCancel);
        QVERIFY(!service().isActive());
        // Once the session has ended the session hotkeys do nothing.
        emit HotkeyService::instance().hotkeyPressed(ScrollCaptureFlow::HkFinish);
        QVERIFY(!service().isActive());
    }

    // The bar's hints follow the session: a frame equal to the last one, an undo.
    void hintsFollowTheSession()
    {
        QVERIFY(openSession());
        QTest::mouseClick(button(m_flow->hud(), QStringLiteral("捕获")), Qt::LeftButton);
        QCOMPARE(m_flow->hud()->statusText(), QStringLiteral("画面和上一帧一样 · 先滚一屏再点「捕获」"));
        m_offset = 120;
        QTest::mouseClick(button(m_flow->hud(), QStringLiteral("捕获")), Qt::LeftButton);
        QCOMPARE(m_flow->hud()->statusText(), QStringLiteral("已截 2 帧 · 累积 400 × 420 px"));
        QPushButton *undo = button(m_flow->hud(), QStringLiteral("撤销"));
        QVERIFY(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(m_flow->hud()->statusText(), QStringLiteral("已撤销一帧 · 往回滚一点接上，或直接点「完成」"));
        QVERIFY(!undo->isEnabled());
    }
};

QTEST_MAIN(TestScrollCaptureFlow)
#include "tst_scrollcaptureflow.moc"
