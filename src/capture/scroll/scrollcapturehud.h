#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace vorpix {

// The control bar of a scrolling capture, beside the capture rectangle: a status
// line and the buttons auto scroll, capture, undo, finish and cancel. The flow
// creates it at the first session, pushes the session's state into it, connects its
// signals to the service and only hides it at the end, so later sessions reuse it.
// Cancelling a session of several frames asks once more (Esc or the button again
// within 3 s). It hides itself before it emits finishClicked or a confirmed
// cancelClicked.
class ScrollCaptureHud : public QWidget {
    Q_OBJECT
public:
    explicit ScrollCaptureHud(QWidget *parent = nullptr);

    void setStatus(int frames, QSize size);
    void setHint(const QString &text);
    void setAnchorRect(const QRect &r);
    void setUndoEnabled(bool on);
    void setAutoScrollAvailable(bool on);
    void setAutoScrolling(bool running);
    void requestCancel();

    bool isCancelArmed() const { return cancelArmed; }
    QString statusText() const;
    QPushButton *autoScrollButton() const { return autoButton; }
    QPushButton *captureFrameButton() const { return captureButton; }

Q_SIGNALS:
    void autoScrollClicked();
    void captureClicked();
    void undoClicked();
    void finishClicked();
    void cancelClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void refit_();
    void applyAutoIcon_(bool running);
    void disarmCancel_(bool byTimeout);

    QLabel *statusLabel = nullptr;
    QPushButton *autoButton = nullptr;
    QPushButton *captureButton = nullptr;
    QPushButton *undoButton = nullptr;
    QPushButton *finishButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QTimer *cancelTimer = nullptr;
    bool cancelArmed = false;
    int frameCount = 0;
    QSize accumulatedSize{-1, -1};
};

// The available area of the screen that holds the centre of r (the primary screen
// when none does; r itself without any screen).
QRect scrollAnchorArea(const QRect &r);

} // namespace vorpix
