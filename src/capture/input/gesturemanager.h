#pragma once

#include "base/manager.h"

#include <QPoint>

namespace vorpix {

class CaptureManager;

// Mouse gestures: with the gesture modifier held, a press starts a region capture
// whose selection drag begins at the press, and the release ends the drag. The left
// button pins the region, the middle one runs the normal capture, the right one
// recognises its text. Active while "globalMouse/enabled" is on.
class GestureManager : public Manager {
    Q_OBJECT
public:
    explicit GestureManager(QObject *parent = nullptr);
    ~GestureManager() override;

    void initialize() override;
    void shutdown() override;
    QString name() const override;

    // Not owned; set by the creator before initialize().
    CaptureManager *m_captureManager = nullptr;

public Q_SLOTS:
    void applyConfigState();
    void showOnboardingDialogIfNeeded();
    void onGestureTriggered(Qt::MouseButton button, const QPoint &globalPos);
    void onGestureReleased(Qt::MouseButton button, const QPoint &globalPos);
};

} // namespace vorpix
