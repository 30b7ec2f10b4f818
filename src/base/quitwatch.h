#pragma once

// Whether the application is quitting: from the moment its quit event arrives (a quit
// from the tray, "--quit", a signal or an update) until a window refuses to close and
// so cancels that quit. Windows that only hide when closed (the control center, the
// chat, the workflow and history windows) close for real then, so that the quit is not
// held up, and pins keep their saved sessions. GUI thread.
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace vorpix {

class QuitWatch : public QObject {
    Q_OBJECT
public:
    // The watch of the application object, made with the first call.
    static QuitWatch &instance();
    bool quitting() const;

    // Work in flight that every end of the program finishes or keeps (a recording being
    // made, an answer being streamed): `keep` runs once on the GUI thread, when a quit
    // begins (before quitStarting, while every window still exists) or, when the
    // program ends without a quit (Qt ends it with exit() once its display has gone,
    // as at the end of a session), from that exit. It must finish without the event
    // loop and without the display. It goes with `owner`. A quit that a window
    // refuses arms the keepers again.
    void addKeeper(QObject *owner, std::function<void()> keep);
    // Runs the keepers as a quit does (the exit without a quit, tests); from then on the
    // program is quitting.
    void runKeepers();

Q_SIGNALS:
    // A quit begins: sent before any window is asked to close, so what must be kept
    // is written while every window still exists.
    void quitStarting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QuitWatch();
    struct Keeper {
        QPointer<QObject> owner;
        std::function<void()> keep;
    };
    bool m_quitting = false;
    bool m_kept = false;
    QList<Keeper> m_keepers;
};

} // namespace vorpix
