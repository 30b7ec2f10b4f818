#pragma once

#include <QString>

namespace vorpix::duration {

// Elapsed whole seconds as "mm:ss" below an hour, "h:mm:ss" from an hour on. A
// negative count is a fault upstream: it is logged and shown as 0.
QString elapsed(qint64 seconds);

// Seconds left as "m:ss", the whole minutes unpadded: 300 → "5:00", 59 → "0:59",
// 7200 → "120:00". A negative count is logged and shown as "0:00".
QString countdown(qint64 seconds);

} // namespace vorpix::duration
