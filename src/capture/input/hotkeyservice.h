#pragma once

#include "base/singleton.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QSet>

namespace vorpix {

namespace ui {
class KeyField;
}

// The program's global hotkeys: each registered with the window system under an id,
// reported through hotkeyPressed(id) whichever application is in front, from the
// event loop and (unless registered Immediate) after the input that came before the
// key. Only the first key combination of a sequence counts. When the application is
// about to quit every combination is let go, so a program started in its place can
// take them. GUI thread only.
class HotkeyService : public QObject, public QAbstractNativeEventFilter, public Singleton<HotkeyService> {
    Q_OBJECT
public:
    HotkeyService();
    ~HotkeyService() override;

    // How a press reaches hotkeyPressed: after the input that came before it (the
    // rule), or at once, also while a tool waits with user input held back (the kill
    // switch, which must end such a wait).
    enum class Delivery { AfterPrecedingInput, Immediate };
    bool registerHotkey(int id, const QKeySequence &sequence, Delivery delivery = Delivery::AfterPrecedingInput);
    // A key a session the user started holds only while it runs (Esc ends a scrolling
    // capture whichever window has the focus): not held to the rule of lasting hotkeys.
    bool registerSessionKey(int id, const QKeySequence &sequence);
    void unregisterHotkey(int id);
    void unregisterAll();
    bool isRegistered(int id) const { return m_table.contains(id); }
    QKeySequence sequenceOf(int id) const { return m_table.value(id); }
    // Failed registrations are logged unless this is off (a retry that is expected to
    // fail for a while says what it does itself).
    void setFailuresLogged(bool logged) { m_logFailures = logged; }
    // How many hotkeys are registered now.
    int registeredCount() const { return int(m_table.size()); }
    // The registered hotkey a press of the virtual key with the modifier bits would be;
    // empty when it is none.
    QKeySequence combinationHeld(int virtualKey, quint32 modifiers) const;

    // While a key box records a combination (the settings' hotkey rows, a workflow's
    // key), the program lets go of its hotkeys so that any key reaches the box, and takes
    // them again after: resume grabs every registered combination anew (one that another
    // program took meanwhile is dropped, with a warning). Calls nest; a registration
    // made meanwhile grabs at once. Immediate keys (the kill switch) are never let go.
    void suspend();
    void resume();
    bool isSuspended() const { return m_suspended > 0; }
    // Suspends the hotkeys while `field` records a key.
    void suspendWhileRecording(ui::KeyField *field);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // The virtual key of a Qt key (0 when hotkeys cannot use it) and the modifier bits
    // (1 Alt, 2 Control, 4 Shift, 8 Meta) of Qt's modifiers; the keypad flag is ignored.
    static int virtualKeyFor(Qt::Key key);
    static quint32 modifiersFor(Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    void hotkeyPressed(int id);

private:
    // Whether a key is held to the rule of lasting hotkeys (no key everyday work needs).
    enum class Rule { Held, NotHeld };
    bool registerKey(int id, const QKeySequence &sequence, Delivery delivery, Rule rule);
    // hotkeyPressed(id) from the event loop, unless the id is let go meanwhile.
    void reportLater(int id);
    int grab(int id, const QKeySequence &sequence);

    QHash<int, QKeySequence> m_table;
    QSet<int> m_immediate; // ids registered with Delivery::Immediate
    bool m_logFailures = true;
    int m_suspended = 0;
};

} // namespace vorpix
