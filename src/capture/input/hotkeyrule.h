#pragma once

#include <QKeySequence>
#include <QString>

// What a global hotkey may be. A global hotkey acts whichever program is in front, so
// it must never take a key that people type or a combination that programs and
// desktops use for everyday work: it has Ctrl, Alt or Super held, or is a key no
// typing uses (F1–F12), and it is none of the everyday combinations (select all, copy,
// paste, undo, save, find, close, quit, switch windows …). Every road that sets or
// registers a global hotkey asks here: the key fields, the settings and workflows an
// import brings, the keys stored in config.ini and in the workflow store, and the
// registration itself.
namespace vorpix::hotkeyrule {

enum class Verdict {
    Allowed,
    Unsupported, // a key the global hotkeys cannot grab (only F1–F12, letters, digits,
                 // Space, Esc, Tab, Backspace and Return can be their key)
    TypingKey,   // a key typing or everyday work uses, without Ctrl, Alt or Super
    Everyday,    // a combination programs or the desktop use for everyday work
};

// The verdict on one combination; on a sequence, on its first combination (an empty
// sequence is Unsupported).
Verdict judge(QKeyCombination combination);
Verdict judge(const QKeySequence &keys);
inline bool isAllowed(const QKeySequence &keys)
{
    return judge(keys) == Verdict::Allowed;
}

// The virtual key of a Qt key as the global hotkeys register it (0 when they cannot use
// it): F1–F12, letters, digits, Space, Esc, Tab, Backspace and Return (or Enter).
int virtualKeyFor(Qt::Key key);

// Why the keys cannot be a global hotkey, in the user's words and naming the keys and
// what they do ("Ctrl+A 是各个程序里的「全选」……"); empty when they can.
QString refusal(QKeyCombination combination);
QString refusal(const QKeySequence &keys);
// The same for the log, in English ("an everyday combination (select all)").
QString refusalForLog(const QKeySequence &keys);

} // namespace vorpix::hotkeyrule
