#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QScreen;
class QTimer;
class QWidget;

namespace vorpix::platform {

namespace windowmemory {

// One screen of the current screen list.
struct Screen {
    QString name;
    QRect geometry;
    QRect available;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// "WxH" of every screen in pixels, sorted and joined with "+": monitor sets with the
// same pixel sizes share one key, whatever their arrangement or names.
QString layoutKey(const QList<Screen> &screens);
// Name, logical origin and pixel size of every screen, sorted and joined with "|".
QString screenSignature(const QList<Screen> &screens);

} // namespace windowmemory

// Remembers where one top-level window was, separately for every screen layout, in
// "window-memory.json", and puts it back when that layout returns. Moves the system
// makes while monitors come and go are told apart from the user's own: they are not
// recorded, and once the screen set has settled the window is moved back. The window
// manager moves and resizes windows for the user, so a move made while a mouse button
// is held counts as the user's drag.
class WindowMemory : public QObject
{
public:
    WindowMemory(QWidget *window, const QString &filePath, QObject *parent = nullptr);
    ~WindowMemory() override;

    bool hasRecord() const;
    // Moves the window to its place for the current layout, or onto the primary screen
    // when the layout has none; true when it moved the window.
    bool correct();
    // Records the window's place unless the move looks like the system's.
    void capture();

    void load();
    void save() const;

    // The screen set changed (or may have): real changes start the settle window and
    // schedule the two corrections.
    void onScreensChanged();

    // Tests replace where screens and time come from.
    using ScreenSource = std::function<QList<windowmemory::Screen>()>;
    void setScreenSource(ScreenSource source) { m_screenSource = std::move(source); }
    void setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }
    int pendingCorrections() const { return m_pendingCorrections; }
    int layoutCount() const { return int(m_layouts.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot {
        QString screen;
        int pw = 0, ph = 0;
        int x = 0, y = 0, w = 0, h = 0;
        bool max = false;
        qint64 used = 0;
    };

    void scheduleCorrect(int ms);
    bool settling() const;
    bool draggingNow() const;
    bool userMoved() const;
    QList<windowmemory::Screen> currentScreens() const;
    int indexOfWindowScreen(const QList<windowmemory::Screen> &screens) const;
    int indexOfPrimary(const QList<windowmemory::Screen> &screens) const;
    void watchScreen(QScreen *screen);
    void noteMoveInput();
    qint64 now() const;

    QWidget *m_window = nullptr;
    QString m_filePath;
    QHash<QString, Slot> m_layouts;
    qint64 m_clock = 0;
    QTimer *m_saveTimer = nullptr;
    QString m_lastSignature;
    qint64 m_settleStartedMs = -1;
    qint64 m_dragSeenMs = -1; // last move or resize made with a mouse button held
    bool m_wasMinimized = false;
    int m_pendingCorrections = 0;
    ScreenSource m_screenSource;
    std::function<qint64()> m_now;
};

} // namespace vorpix::platform
