#pragma once

#include <QKeySequence>
#include <QString>

// Keys as the user reads them, in this desktop's words: every key field, chip, tool
// tip, notice and the key overlay of recordings names keys here. The logo key between
// Ctrl and Alt is "Super", as X11 desktops call it. Stored settings keep Qt's
// portable text ("Meta+F"); only what is shown goes through these.
namespace vorpix::keynames {

// "Super+Ctrl+Alt+Shift+" for the held modifiers, in that order (empty for none); the
// keypad flag is not a modifier the user holds.
QString prefix(Qt::KeyboardModifiers modifiers);
// One combination: "Ctrl+Alt+K", "Super+F", "F6".
QString shown(QKeyCombination combination);
// Every combination of a sequence, joined by ", "; empty for an empty sequence.
QString shown(const QKeySequence &keys);
// Keys stored as Qt's portable text ("Meta+F", "ctrl+alt+k"), shown; text that names no
// key comes back trimmed as it was.
QString shownFromText(const QString &storedText);

} // namespace vorpix::keynames
