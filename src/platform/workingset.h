#pragma once

#include <QtGlobal>

namespace vorpix::platform {

// What trimWorkingSet took out of the program's resident set.
struct WorkingSetTrim {
    qint64 trimmedKb = 0; // resident file pages let go of
    int mappings = 0;     // mappings they belonged to
};

// Trims the program's working set at rest: the pages of read-only file mappings (the
// libraries' code, fonts) that the program reads but never wrote are taken out of its
// resident set. They stay in the system's file cache and come back on the next read
// without touching the disk while the system has not needed the memory elsewhere.
// Mappings with pages of the program's own (relocated data, anything written) are left
// as they are. GUI thread, at a quiet moment: the next use of a trimmed page costs a
// fault.
WorkingSetTrim trimWorkingSet();

} // namespace vorpix::platform
