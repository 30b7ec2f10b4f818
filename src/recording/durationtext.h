#pragma once

#include <QString>

namespace vorpix::duration {

// Elapsed whole seconds as "mm:ss" below an hour, "h:mm:ss" from an hour on. A
// negative count is a fault upstream: it is logged and shown as 0.
QString elapsed(qint64 seconds);

} // namespace vorpix::duration
