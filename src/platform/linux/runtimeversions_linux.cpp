#include "platform/runtimeversions.h"

extern "C" {
#include <libavutil/avutil.h>
}

#include <gnu/libc-version.h>

namespace vorpix::platform {

QString mediaLibraryVersion()
{
    return QString::fromLatin1(av_version_info());
}

QString mediaLibraryLicence()
{
    return QString::fromLatin1(avutil_license());
}

QString cLibraryVersion()
{
    return QString::fromLatin1(gnu_get_libc_version());
}

} // namespace vorpix::platform
