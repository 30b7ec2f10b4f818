#pragma once

#include "workflow/workflowrecorder.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace vorpix {

// The floating badge shown while a workflow is recorded: a blinking dot, the number
// of steps so far, the last recorded tool and, for a recording the user started, a
// button that stops and saves it. It sits at the top-right corner of the usable area
// of the screen under the cursor, above other windows, and never takes the focus. It
// only displays and announces a click on its stop button: its owner feeds it from the
// recorder and acts on stopRequested().
class WorkflowRecordBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 600;
    static constexpr int kLastToolMaxPx = 260;

    explicit WorkflowRecordBadge(QWidget *parent = nullptr);

    QString statusText() const;
    void refreshText();
    void reposition();
    void showAtCorner();
    void setInitiator(WorkflowRecorder::Initiator initiator);
    void setStepCount(int count);
    void setLastTool(const QString &tool);

    static QString badgeStyleSheet();

    // What tests and screen readers look at.
    QLabel *statusLabel() const { return m_text; }
    QLabel *lastToolLabel() const { return m_last; }
    QPushButton *stopButton() const { return m_stop; }
    bool isDotDrawn() const { return m_dotOn; }

Q_SIGNALS:
    void stopRequested();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void blink();

    QLabel *m_dot = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_last = nullptr;
    QPushButton *m_stop = nullptr;
    QTimer *m_blink = nullptr;
    bool m_dotOn = true;
    int m_steps = 0;
    QString m_lastTool;
    WorkflowRecorder::Initiator m_initiator = WorkflowRecorder::Ai;
};

} // namespace vorpix
