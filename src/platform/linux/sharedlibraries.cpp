#include "platform/linux/sharedlibraries.h"

#include <dlfcn.h>

namespace vorpix::platform {

bool SharedLibraries::open(std::span<const char *const> names)
{
    for (const char *name : names) {
        void *handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        m_handles.push_back(handle);
    }
    return true;
}

void *SharedLibraries::find(const char *symbol) const
{
    for (void *handle : m_handles) {
        if (void *address = ::dlsym(handle, symbol))
            return address;
    }
    return nullptr;
}

} // namespace vorpix::platform
