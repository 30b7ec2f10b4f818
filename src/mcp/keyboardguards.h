#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

// The guards shared by every tool that sends keys to the foreground. Keystrokes go
// wherever the keyboard focus is, and the user may click elsewhere between two steps
// of an AI client, so a key-sending tool runs, in this order: splitKeyCombo (key
// presses), prepareKeyboardTarget, refuseIfFocusMayHaveMoved, then sends; typing goes
// through typeTextWithFocusGuard and may end with readBackWarning. GUI thread only;
// refusals are tool results built with mcpRefused, so the dispatcher audits them as
// "denied".
namespace vorpix::mcptools {

// Brings a window named by "hwnd" / "title_contains" to the front, and refuses when
// the keys would land in the caller's own host window. False with the result in `out`.
bool prepareKeyboardTarget(const QJsonObject &args, const QString &tool, QJsonObject *out, QString *note);
// True (the refusal in `out`) when the user clicked or pressed a key in another
// window after the AI's previous action, unless the client sent "focus_confirmed".
bool refuseIfFocusMayHaveMoved(const QJsonObject &args, const QString &tool, QJsonObject *out);
// Types at most the first 1000 UTF-16 units and stops as soon as the foreground, the
// focused control or the user's activity changes; false with how far it got in `out`.
bool typeTextWithFocusGuard(const QString &text, QJsonObject *out);
// Empty, or a warning for the tool's success text when the field read back within
// `timeoutMs` does not contain the typed text. Silent when the field cannot be read.
QString readBackWarning(const QString &typed, const std::function<bool(QString *)> &read, const QString &target,
                        int timeoutMs);
// "ctrl+shift+s" with modifiers [alt] becomes key "s" with [ctrl, shift, alt];
// anything that is not a clean combination stays as it is.
void splitKeyCombo(QString *key, QStringList *modifiers);
QString unconfirmedActionText(const QString &target, const QString &action);

} // namespace vorpix::mcptools
