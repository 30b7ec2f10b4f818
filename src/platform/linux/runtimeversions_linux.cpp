#include "platform/runtimeversions.h"

#include <gnu/libc-version.h>

namespace vorpix::platform {

// The media libraries' version and licence come with the media file code, which loads
// those libraries.

QString cLibraryVersion()
{
    return QString::fromLatin1(gnu_get_libc_version());
}

} // namespace vorpix::platform
