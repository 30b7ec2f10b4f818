#pragma once

#include <QString>

// Versions of the system libraries this process runs with, as they report themselves
// at run time (not as the build saw them), for the open-source notices.
namespace vorpix::platform {

// The media libraries (FFmpeg as the system builds it): their version text and the
// licence they were configured under ("GPL version 2 or later", "LGPL version 2.1
// or later").
QString mediaLibraryVersion();
QString mediaLibraryLicence();
// The C library (glibc).
QString cLibraryVersion();

} // namespace vorpix::platform
