#pragma once

#include "config/configmanager.h"

#include <QDateTime>
#include <QString>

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

// Which save folder a capture of this source label goes to.
ConfigManager::SaveCategory categoryForSourceLabel(const QString &label);

namespace naming {
// One name segment: line breaks and tabs become spaces, characters illegal in file
// names go, white space is simplified, and the text is cut to `cap` characters.
QString sanitizeSegment(const QString &text, int cap);
} // namespace naming

} // namespace vorpix
