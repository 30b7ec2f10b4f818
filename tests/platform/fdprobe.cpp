// A stand-in for the programs the program starts: it writes the descriptors it was
// started with, one "number target" a line, to a file beside itself named after it
// ("<its own path>.fds"), then ends with 0 writing nothing else. Copied under the name
// of the program a starter looks for, it tells what that starter handed on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

int main()
{
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 2;
    std::string listing;
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return 2;
    const int own = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
            continue;
        char target[PATH_MAX] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        listing += std::string(entry->d_name) + ' ' + (n > 0 ? std::string(target, size_t(n)) : std::string("?")) + '\n';
    }
    ::closedir(dir);
    const std::string out = std::string(self) + ".fds";
    const std::string part = out + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, listing.data(), listing.size()) != ssize_t(listing.size()) || ::close(fd) != 0)
        return 2;
    return std::rename(part.c_str(), out.c_str()) == 0 ? 0 : 2;
}
