#pragma once

#include <QtGlobal>

class QObject;

namespace vorpix::handlewatch {

inline constexpr int kIntervalMs = 300000;

// One check of the process's open descriptors against their limit: below 70 % an
// info line, from 70 % on a warning that says what running out would do. Nothing
// when either value is unknown. The check only logs, so a later failure can be
// explained from the log.
void check(qint64 count, qint64 limit);

// The watch of the start function: logs the count at start and checks it every five
// minutes for as long as `parent` lives. No timer where the limit cannot be read.
void start(QObject *parent);

} // namespace vorpix::handlewatch
