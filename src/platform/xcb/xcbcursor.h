#pragma once

#include <QImage>
#include <QPoint>

#include <optional>

namespace vorpix::platform::xcb {

// The cursor the X server shows now (XFixes): its image (ARGB32 premultiplied), hotspot
// and serial number. Nothing without an X server. Safe on any thread.
struct ServerCursor {
    QImage image;
    QPoint hotspot;
    quint32 serial = 0;
};
std::optional<ServerCursor> readServerCursor();

} // namespace vorpix::platform::xcb
