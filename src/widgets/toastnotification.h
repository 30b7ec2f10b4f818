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
// of the primary screen. At most one is visible: a new one closes the previous one at
// once. It never takes the focus and, unless it has a click action or is persistent,
// lets the mouse through. Titles and bodies are shown as plain text.
class ToastNotification : public QWidget {
    Q_OBJECT
public:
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
    static void notifyPersistent(const QString &title, const QString &body);
    static void notifyThumbnail(const QString &title, const QPixmap &thumbnail, std::function<void()> onLeftClick,
                                std::function<void()> onRightClick, int durationMs = 3500);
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
    static void closeCurrent();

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
    QPixmap m_thumbnail;
    std::function<void()> m_onLeftClick;
    std::function<void()> m_onRightClick;
    bool m_hovered = false;
};

} // namespace vorpix
