#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Which settings of an imported bundle may take effect without the user's consent,
// and how a change is put to the user. The rule is turned towards refusal: only a
// short list of presentation settings (look and feel) applies silently, a few belong
// to this installation and are never taken from a bundle, and every other key, known
// or not, waits for the user to tick its group in the import's review.
namespace vorpix::settingsbackup::guard {

enum class Kind {
    Presentation, // applied from a bundle without asking
    LocalState,   // this installation's own (a grant, a remembered region): never imported
    Guarded,      // applied only when the user ticks its group
};

Kind kindOf(const QString &key);

// The group a guarded key is reviewed under ("ai", "aigates", "external", "capture",
// "upload", "savedir", "history", "ocr", "hotkeys", "startup", "language", "proxy",
// "recording", "pin", "other"), and the group's title in the user's words.
QString groupOf(const QString &key);
QString groupTitle(const QString &group);
// The groups in the order the review shows them.
QStringList groupOrder();

// Settings other parts of the program read from "config.ini" besides the store's own
// keys, with the value a missing one stands for; an invalid value for any other key.
QVariant outsideDefault(const QString &key);

// Keys the settings store reads only to migrate them into its own keys, or removes
// at its start: their effect is in the store's values, so a staged file leaves them out.
bool isConsumedAtStart(const QString &key);

// The values after the import that the lines of other changes name.
struct Context {
    QString aiAddress;      // where the AI service in use after the import sends requests
    QString screenshotDir;  // the screenshot folder after the import
    QString ocrEngine;      // "ocr/engine" after the import
    QString externalAfter;  // the program (and arguments) run after a capture, after the import
    QString uploadTarget;   // where uploads go after the import
    QString proxyAfter;     // host:port of the proxy after the import
};
// What a change does, in the interface's words: a setting the settings page shows is
// named as the page names it, with its values as the page offers them. Empty for a key
// whose change another key's line says ("capture/copyAfter" with "capture/clipboard").
QString describe(const QString &key, const QVariant &now, const QVariant &after, const Context &context);

// Why a bundle's value for a hotkey setting ("hotkey/…") cannot be taken (keys typing or
// everyday work needs, see hotkeyrule.h); empty when it can, or when the key is no hotkey.
// Such a value is never staged: the setting keeps its value here.
QString refusedHotkey(const QString &key, const QVariant &value);

// A value as the review shows it ("（空）" for an empty one).
QString shown(const QVariant &value);

} // namespace vorpix::settingsbackup::guard
