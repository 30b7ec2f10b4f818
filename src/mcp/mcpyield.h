#pragma once

#include <QJsonObject>

namespace vorpix::mcpyield {

// Tells the client that its call was held back while the user worked: `waited` ms of
// automatic waits before this answer. Unchanged for no wait and for errors that carry
// no retry delay.
QJsonObject withAutoWaitNote(QJsonObject result, int waited);

} // namespace vorpix::mcpyield
