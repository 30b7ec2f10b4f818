#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolButton;

namespace vorpix {

// The program's one kind of transient notice: a small card in the bottom-right corner
// of the primary screen. A new one closes the previous one at once, unless that one
// tells of a failure: such a notice stays until the user closes it, and later ones show
// above it. It never takes the focus and, unless it has a click action, is persistent
// or tells of a failure, lets the mouse through. Titles and bodies are shown as plain
// text.
//
// One action the user started (a capture with what the settings do with it: copy,
// save, upload, recognise, translate; an export) may end in several notices, some of
// them coming late from other flows. They are notices of one action: a failure of it
// gathers the action's other outcomes into its own notice, says the failure last and
// stays; no later notice of the action takes its place.
class ToastNotification : public QWidget {
    Q_OBJECT
public:
    enum class Outcome {
        Progress, // a passing state ("正在上传…"): forgotten once the action says more
        Done,
        Failed,
    };
    // A new action's id (never 0).
    static quint64 newAction();
    // While one lives on this thread, the flows an action starts from here take its id
    // (actionInScope()) for their notices.
    class ActionScope {
    public:
        explicit ActionScope(quint64 action);
        ~ActionScope();
        ActionScope(const ActionScope &) = delete;
        ActionScope &operator=(const ActionScope &) = delete;

    private:
        quint64 m_saved;
    };
    // The action of the innermost ActionScope, else a new action.
    static quint64 actionInScope();
    // A notice of one outcome of `action` (see the class comment); 0 is an action of
    // its own.
    static void notifyOutcome(quint64 action, Outcome outcome, const QString &title, const QString &body,
                              int durationMs = 3500, std::function<void()> onClick = {});

    // A duration below 1 makes a persistent toast (spinner, close button, no time-out).
    ToastNotification(const QString &title, const QString &body, int durationMs);
    ~ToastNotification() override;

    static void notify(const QString &title, const QString &body, int durationMs = 3500,
                       std::function<void()> onClick = {});
    // A notice of a passing state (automation stepping back for the user and going on):
    // it takes the place of another such notice, never of a toast that tells the user
    // something else, which stays up until it goes by itself. Returns whether it shows.
    static bool notifyPassing(const QString &title, const QString &body, int durationMs);
    static void notifyCopied(const QString &text);
    // A file the user asked for is written (saved, exported): the notice names where it
    // is, and a click on it shows it in the file manager.
    static void notifyFile(const QString &title, const QString &path, int durationMs = 5000);
    static void notifyPersistent(const QString &title, const QString &body);
    static void notifyThumbnail(const QString &title, const QPixmap &thumbnail, std::function<void()> onLeftClick,
                                std::function<void()> onRightClick, int durationMs = 3500, quint64 action = 0);
    static void dismissPersistent();
    // Takes every toast off the screen at once (no fade), before a grab that must not
    // show one.
    static void dismissAll();

    // The toast shown last, while it lives.
    static ToastNotification *current();

    // A window toasts must never cover while it shows (the recording bar, whose stop
    // button must stay within reach): a toast that would is placed above it, or at the
    // top of the screen when there is no room above.
    static void keepClearOf(QWidget *window);
    // Where a toast of `size` goes in `area` (the screen's available area) so that it
    // covers none of `avoid`.
    static QPoint placement(const QRect &area, const QSize &size, const QList<QRect> &avoid);

    void startFadeOut();
    void applyThemeStyles();
    void layoutToScreen();
    void setClickThrough(bool on);

    bool isPersistent() const { return m_persistent; }
    // It tells of a failure: it stays until the user closes it.
    bool isSticky() const { return m_sticky; }
    quint64 action() const { return m_action; }
    QString title() const;
    QString body() const;
    QPixmap thumbnail() const { return m_thumbnail; }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Step {
        Outcome outcome = Outcome::Done;
        QString title;
        QString body;
    };
    static void closeCurrent();
    // The live notice of `action`, if one shows.
    static ToastNotification *showingFor(quint64 action);
    // Takes the step into this notice: the texts say every outcome, the worst last, and
    // a failure makes it stay.
    void mergeStep(const Step &step, int durationMs, std::function<void()> onClick);
    void makeSticky();

    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_bodyLabel = nullptr;
    QLabel *m_spinnerLabel = nullptr;
    QToolButton *m_closeButton = nullptr;
    QTimer *m_dismissTimer = nullptr;
    QTimer *m_spinnerTimer = nullptr;
    QPropertyAnimation *m_fadeOut = nullptr;
    int m_spinnerIndex = 0;
    bool m_persistent = false;
    bool m_passing = false;
    bool m_sticky = false;
    quint64 m_action = 0;
    QList<Step> m_steps;
    QPixmap m_thumbnail;
    std::function<void()> m_onLeftClick;
    std::function<void()> m_onRightClick;
    bool m_hovered = false;
};

} // namespace vorpix
