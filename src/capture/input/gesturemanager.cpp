/*
 * Turns the mouse gestures reported by GlobalMouseService into region captures and keeps the
 * service's Gesture client in step with the global mouse setting. initialize() connects the
 * signals and then applies the current setting; from then on control arrives through those
 * signals. A press hands its position to the capture manager and starts one of three requests, and
 * the matching release ends the drag there. Whether the client is held is read from the service
 * each time, so no second copy of that state is kept here.
 */
#include "capture/input/gesturemanager.h"

#include "base/logger.h"
#include "capture/capturemanager.h"
#include "capture/input/globalmouseservice.h"
#include "config/configmanager.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>

namespace vorpix {

namespace {

// Tests the Gesture bit in the service's client set: 3 & 1 gives 1 (held), while 2 & 1, with
// ScrollCapture alone, gives 0.
bool gestureHookHeld()
{
    return GlobalMouseService::instance().clients() & quint8(GlobalMouseService::Client::Gesture);
}

} // namespace

GestureManager::GestureManager(QObject *parent) : Manager(parent) {}

GestureManager::~GestureManager() = default;

QString GestureManager::name() const
{
    return QStringLiteral("GestureManager");
}

void GestureManager::initialize()
{
    GlobalMouseService &mouse = GlobalMouseService::instance();
    connect(&mouse, &GlobalMouseService::gestureTriggered, this, &GestureManager::onGestureTriggered);
    connect(&mouse, &GlobalMouseService::gestureReleased, this, &GestureManager::onGestureReleased);
    connect(&ConfigManager::instance(), &ConfigManager::globalMouseEnabledChanged, this,
            &GestureManager::applyConfigState);
    // The signal reports changes, so the value already in force at startup has to be applied by
    // this call, after the connections stand.
    applyConfigState();
}

void GestureManager::shutdown()
{
    // Gives up the Gesture bit alone: the hook stays while ScrollCapture holds it, and nothing
    // happens if Gesture is not held.
    GlobalMouseService::instance().release(GlobalMouseService::Client::Gesture);
}

// Acts only when the setting and the hold differ, so a repeated call changes nothing. After a
// failed acquire the client is still not held, and the next call tries again.
void GestureManager::applyConfigState()
{
    const bool on = ConfigManager::instance().globalMouseEnabled();
    const bool held = gestureHookHeld();
    if (on && !held) {
        if (GlobalMouseService::instance().acquire(GlobalMouseService::Client::Gesture))
            showOnboardingDialogIfNeeded();
        else
            qCWarning(vpService).noquote() << "GestureManager: failed to enable global mouse";
    } else if (!on && held) {
        GlobalMouseService::instance().release(GlobalMouseService::Client::Gesture);
    }
}

void GestureManager::showOnboardingDialogIfNeeded()
{
    ConfigManager &config = ConfigManager::instance();
    if (config.globalMouseOnboardingShown())
        return;
    auto *box = new QMessageBox(nullptr);
    // The box has no parent to delete it, so closing it must.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(tr("Vorpix · 全局鼠标已启用"));
    box->setTextFormat(Qt::RichText);
    box->setText(tr("在任何窗口上按住 <b>Alt</b> 再按住鼠标键拖动即可触发：<br><br>"
                    "&nbsp;&nbsp;<b>Alt + 左键</b>拖 → 截图并钉到桌面<br>"
                    "&nbsp;&nbsp;<b>Alt + 中键</b>拖 → 截图并复制到剪贴板<br>"
                    "&nbsp;&nbsp;<b>Alt + 右键</b>拖 → 截图并 OCR 复制文字<br><br>"
                    "按下即开始选区，松开鼠标即确认。<br>窗口管理器自己用 Alt + 拖动来移动窗口时，手势不会触发。<br>"
                    "随时可在托盘菜单中关闭此功能。"));
    box->setStandardButtons(QMessageBox::Ok);
    box->setModal(false);
    box->show();
    box->raise();
    box->activateWindow();
    // show() does not wait for an answer, so the flag is set once the box is up, not when the user
    // dismisses it.
    config.setGlobalMouseOnboardingShown(true);
}

void GestureManager::onGestureTriggered(Qt::MouseButton button, const QPoint &globalPos)
{
    if (!m_captureManager) {
        qCWarning(vpService).noquote() << "GestureManager: capture manager not set";
        return;
    }
    // Stored before the request starts, so the press position is already in place when the request
    // runs.
    m_captureManager->pendingGesturePress = globalPos;
    switch (button) {
    case Qt::RightButton:
        qCInfo(vpService).noquote() << "Gesture · Right → requestRegionForOcr";
        m_captureManager->requestRegionForOcr();
        break;
    case Qt::MiddleButton:
        qCInfo(vpService).noquote() << "Gesture · Middle → requestRegion";
        m_captureManager->requestRegion();
        break;
    case Qt::LeftButton:
        qCInfo(vpService).noquote() << "Gesture · Left → requestRegionForPin";
        m_captureManager->requestRegionForPin();
        break;
    default:
        break;
    }
}

// The button is ignored because the service reports only the release of the button that began the
// gesture.
void GestureManager::onGestureReleased(Qt::MouseButton, const QPoint &globalPos)
{
    if (!m_captureManager)
        return;
    qCInfo(vpService).noquote() << "Gesture · released at" << globalPos;
    m_captureManager->endGestureDrag(globalPos);
}

} // namespace vorpix
