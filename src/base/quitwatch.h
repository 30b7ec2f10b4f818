#pragma once

// Whether the application is quitting: from the moment its quit event arrives (a quit
// from the tray, "--quit", a signal or an update) until a window refuses to close and
// so cancels that quit. Windows that only hide when closed (the control center, the
// chat, the workflow and history windows) close for real then, so that the quit is not
// held up, and pins keep their saved sessions. GUI thread.
#include <QObject>

namespace vorpix {

class QuitWatch : public QObject {
    Q_OBJECT
public:
    // The watch of the application object, made with the first call.
    static QuitWatch &instance();
    bool quitting() const;

Q_SIGNALS:
    // A quit begins: sent before any window is asked to close, so what must be kept
    // is written while every window still exists.
    void quitStarting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QuitWatch();
    bool m_quitting = false;
};

} // namespace vorpix
