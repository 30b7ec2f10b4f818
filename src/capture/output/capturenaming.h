#pragma once

#include "config/configmanager.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace vorpix {

// The values a file-name template can refer to.
struct NameContext {
    QDateTime time; // capture time; the current time when invalid
    QString source; // source label as it should read in the name ("Region")
    QString app;    // foreground application
    QString title;  // foreground window title
    int seq = 0;    // sequence number
};

inline constexpr auto kDefaultNameTemplate = "Vorpix_%source%_%date%_%time%";

// The next value of the process-wide sequence (1, 2, 3, … within one run). Thread-safe.
int nextNameSequence();

// Expands %date%, %time%, %source%, %app%, %title% and %seq% and cleans the result into
// a safe file base name (no folder, no extension). Never empty.
QString expandNameTemplate(const QString &templ, const NameContext &ctx);

// Puts the foreground window's title and program name (without ".exe") into %app% and
// %title% of a context.
void fillForegroundWindow(NameContext &ctx);
// How a source label reads in a file name ("%source%"): "region" → "Region",
// "tray-ai" → "Ai", "tray-ocr" → "Ocr"; others with the first letter upper-cased.
QString sourceForFileName(const QString &label);
// How a source label reads to the user (a toast's title): "region" → "区域截图",
// "ocr" → "文字识别", …; an unknown label as it is.
QString sourceDisplayName(const QString &label);

// Which save folder a capture of this source label goes to.
ConfigManager::SaveCategory categoryForSourceLabel(const QString &label);

// A new, absolute path for a capture file of this source label: the category's save
// folder, the name template expanded for the foreground window, and the extension
// (without dot, used as given). When that name is taken, "_2", "_3", … are tried; a
// name is taken when a file or folder of that name exists or when an earlier call
// handed it out and releaseSavePath() has not been called for it yet, so captures
// whose files are still being written never share a name. GUI thread.
QString buildSavePath(const QString &sourceLabel, const QString &extension);
// Ends the reservation of a path handed out by buildSavePath (written or given up).
void releaseSavePath(const QString &path);

namespace naming {
// The first of "folder/base.ext", "folder/base_2.ext", "folder/base_3.ext", … for
// which `taken` is false. The numbering goes on past any limit: a name in use is
// never returned.
QString firstFreePath(const QString &folder, const QString &base, const QString &extension,
                      const std::function<bool(const QString &)> &taken);
// "region" → "Region": the label as the name template shows it.
QString capitalisedLabel(const QString &label);

// One name segment: line breaks and tabs become spaces, characters illegal in file
// names go, white space is simplified, and the text is cut to `cap` characters.
QString sanitizeSegment(const QString &text, int cap);
} // namespace naming

} // namespace vorpix
