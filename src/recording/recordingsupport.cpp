#include "recording/recordingsupport.h"

namespace vorpix {

bool mp4RecordingSupported()
{
    return true;
}

} // namespace vorpix
