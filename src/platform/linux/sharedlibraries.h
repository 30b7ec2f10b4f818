#pragma once

// Libraries opened on the first use of a feature (sound, video files) instead of being
// linked in: a run that never uses the feature never maps them. What is opened stays
// open until the process ends, as the functions taken from it may be called until then.
#include <span>
#include <vector>

namespace vorpix::platform {

class SharedLibraries {
public:
    // Opens every library named (file names as the loader finds them, "libpulse.so.0");
    // false when one of them cannot be opened.
    bool open(std::span<const char *const> names);
    // The address of `symbol` in the first of the opened libraries that has it, or null.
    void *find(const char *symbol) const;

private:
    std::vector<void *> m_handles;
};

} // namespace vorpix::platform
