#pragma once

#include "base/singleton.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QKeySequence>
#include <QObject>

namespace vorpix {

// The program's global hotkeys: each registered with the window system under an id,
// reported through hotkeyPressed(id) whichever application is in front, from the
// event loop and after the input that came before the key. Only the first key
// combination of a sequence counts. GUI thread only.
class HotkeyService : public QObject, public QAbstractNativeEventFilter, public Singleton<HotkeyService> {
    Q_OBJECT
public:
    HotkeyService();
    ~HotkeyService() override;

    bool registerHotkey(int id, const QKeySequence &sequence);
    void unregisterHotkey(int id);
    void unregisterAll();
    bool isRegistered(int id) const { return m_table.contains(id); }
    // How many hotkeys are registered now.
    int registeredCount() const { return int(m_table.size()); }

    // While a key box records a combination (the settings' hotkey rows, a workflow's
    // key), the program lets go of its hotkeys so that any key reaches the box, and takes
    // them again after: resume grabs every registered combination anew (one that another
    // program took meanwhile is dropped, with a warning). Calls nest; a registration
    // made meanwhile grabs at once.
    void suspend();
    void resume();
    bool isSuspended() const { return m_suspended > 0; }
    // Suspends the hotkeys while `box` (a key sequence box, which records whatever is
    // pressed while it has the focus) has the keyboard focus.
    void suspendWhileFocused(QObject *box);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // The virtual key of a Qt key (0 when hotkeys cannot use it) and the modifier bits
    // (1 Alt, 2 Control, 4 Shift, 8 Meta) of Qt's modifiers; the keypad flag is ignored.
    static int virtualKeyFor(Qt::Key key);
    static quint32 modifiersFor(Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    void hotkeyPressed(int id);

private:
    int grab(int id, const QKeySequence &sequence);

    QHash<int, QKeySequence> m_table;
    int m_suspended = 0;
};

} // namespace vorpix
