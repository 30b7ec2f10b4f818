/*
 * Turns Qt key combinations and stored key text into the names shown to the user. Text is parsed
 * into a sequence, each combination of it is written as modifier prefix plus key name, and the
 * parts are joined.
 */
#include "base/keynames.h"

#include <QStringList>

namespace vorpix::keynames {

QString prefix(Qt::KeyboardModifiers modifiers)
{
    QString out;
    if (modifiers & Qt::MetaModifier)
        out += QLatin1String("Super+");
    if (modifiers & Qt::ControlModifier)
        out += QLatin1String("Ctrl+");
    if (modifiers & Qt::AltModifier)
        out += QLatin1String("Alt+");
    if (modifiers & Qt::ShiftModifier)
        out += QLatin1String("Shift+");
    return out;
}

// The key is named without its modifiers, otherwise Qt would write its own "Meta+" as well.
QString shown(QKeyCombination combination)
{
    // The key's own name as Qt writes it ("K", "F6", "Esc", "Return"); the modifiers in
    // this desktop's words.
    const QString key = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    return prefix(combination.keyboardModifiers()) + key;
}

QString shown(const QKeySequence &keys)
{
    QStringList chords;
    for (int i = 0; i < keys.count(); ++i)
        chords.append(shown(keys[i]));
    return chords.join(QStringLiteral(", "));
}

QString shownFromText(const QString &storedText)
{
    const QString trimmed = storedText.trimmed();
    const QKeySequence keys = QKeySequence::fromString(trimmed, QKeySequence::PortableText);
    // One unreadable key rejects the whole sequence, so the user sees the stored text and not a
    // half-translated one.
    for (int i = 0; i < keys.count(); ++i)
        if (keys[i].key() == Qt::Key_unknown)
            return trimmed;
    return keys.isEmpty() ? trimmed : shown(keys);
}

} // namespace vorpix::keynames
