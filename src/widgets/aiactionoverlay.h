#pragma once

#include "mcp/mcptooldispatcher.h"

#include <QRect>
#include <QWidget>

class QTimer;

namespace vorpix {

// Shows on the real desktop what an AI client is doing through the desktop-automation
// tools: a ring around the acted-on area and a small dark label with the action, its
// detail and then its result; also that the AI waits while the user works. Never
// takes the focus; mouse input passes through.
class AiActionOverlay : public QWidget {
    Q_OBJECT
public:
    enum class State : int { Running = 0, Ok = 1, Failed = 2, Yielding = 3 };
    Q_ENUM(State)

    explicit AiActionOverlay(QWidget *parent = nullptr);

    void showAction(const QRect &target, const QString &action, const QString &detail);
    // (0, 0) stands for the current cursor position.
    void showActionAt(const QPoint &point, const QString &action, const QString &detail);
    void markResult(bool ok, const QString &message);
    // `usersReplay`: what waits is a replay the user started, not an AI.
    void setYielding(bool on, int seconds, bool usersReplay = false);
    void hideNow();

    // The dispatcher's marker callbacks bound to this overlay; they do nothing once
    // the overlay is gone.
    McpToolDispatcher::ActionOverlayHooks dispatcherHooks();

    QString labelText() const;
    QColor accentColor() const;
    void relayoutAndShow();

    State state() const { return m_state; }
    QRect target() const { return m_target; }
    QString detail() const { return m_detail; }
    QString resultText() const { return m_resultText; }
    // The ring and the label in global coordinates (the ring is null without one).
    QRect globalRing() const;
    QRect globalLabel() const;

    static constexpr int kHideDelayMs = 700;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QRect m_target;
    QRect m_localRing;
    QRect m_localLabel;
    QString m_action;
    QString m_detail;
    QString m_resultText;
    State m_state = State::Running;
    int m_yieldSeconds = 0;
    bool m_yieldForReplay = false;
    QTimer *m_hideTimer = nullptr;
};

} // namespace vorpix
