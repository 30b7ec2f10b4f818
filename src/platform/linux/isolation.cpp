#include "platform/linux/isolation.h"

#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vorpix::platform::isolation {

namespace {

// Landlock, as the kernel's interface defines it (newer than the system's headers).
constexpr long kCreateRuleset = 444;
constexpr long kRestrictSelf = 446;
constexpr uint32_t kRulesetVersion = 1u << 0;
constexpr uint64_t kScopeAbstractSockets = 1u << 0;
constexpr uint64_t kScopeSignals = 1u << 1;
struct RulesetAttr {
    uint64_t handledAccessFs;
    uint64_t handledAccessNet;
    uint64_t scoped;
};

int writeText(const char *path, const char *text) noexcept
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const size_t length = std::strlen(text);
    const ssize_t n = ::write(fd, text, length);
    const int code = n == ssize_t(length) ? 0 : (n < 0 ? errno : EIO);
    ::close(fd);
    return code;
}

// "/proc/self/fd/N" without a formatting function.
void fdPath(int fd, char (&out)[32]) noexcept
{
    const char head[] = "/proc/self/fd/";
    std::memcpy(out, head, sizeof head);
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + fd % 10);
        fd /= 10;
    } while (fd > 0 && n < 11);
    int at = int(sizeof head) - 1;
    while (n > 0)
        out[at++] = digits[--n];
    out[at] = 0;
}

// The user's own id alone, as a user may map it without privileges.
std::string idMap(unsigned int id)
{
    return std::to_string(id) + ' ' + std::to_string(id) + " 1\n";
}

// A view of the folders of its own: for a user through a user namespace of its own (its
// one id mapped as it is); root, who may make one without (and whose programs hand files
// to every id, a terminal its pty to the tty group), keeps its ids.
int enterNamespaces(const std::string &uidMap, const std::string &gidMap, bool root) noexcept
{
    if (::unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return errno;
    if (!root) {
        // A user's one group may be mapped only once the extra groups are given up.
        if (const int e = writeText("/proc/self/setgroups", "deny"); e != 0 && e != ENOENT)
            return e;
        if (const int e = writeText("/proc/self/uid_map", uidMap.c_str()))
            return e;
        if (const int e = writeText("/proc/self/gid_map", gidMap.c_str()))
            return e;
    }
    // Nothing mounted here reaches back into the user's own view of the folders.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    return 0;
}

int scopeOut() noexcept
{
    const RulesetAttr attr{0, 0, kScopeAbstractSockets | kScopeSignals};
    const int fd = int(::syscall(kCreateRuleset, &attr, sizeof attr, 0u));
    if (fd < 0)
        return errno;
    int code = 0;
    // Without a namespace of its own the program may not gain privileges again.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::syscall(kRestrictSelf, fd, 0u) != 0)
        code = errno;
    ::close(fd);
    return code;
}

Support probe()
{
    Support s;
    const long abi = ::syscall(kCreateRuleset, nullptr, 0, kRulesetVersion);
    s.abstractSockets = abi >= 6;
    // A child tries the namespaces and covers a folder there.
    const std::string uidMap = idMap(::getuid());
    const std::string gidMap = idMap(::getgid());
    const bool root = ::getuid() == 0;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool ok = enterNamespaces(uidMap, gidMap, root) == 0
                        && ::mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0700") == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (child > 0) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        s.folders = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return s;
}

} // namespace

Support support()
{
    static const Support s = probe();
    return s;
}

Plan::Plan(Support support)
    : m_support(support)
    , m_root(::getuid() == 0)
    , m_uidMap(idMap(::getuid()))
    , m_gidMap(idMap(::getgid()))
{
}

void Plan::cover(const QString &folder, const QStringList &keep, bool everyone)
{
    if (folder.isEmpty() || !m_support.folders)
        return;
    Cover c;
    c.folder = QFile::encodeName(folder).toStdString();
    for (const QString &name : keep)
        c.keep.push_back(QFile::encodeName(folder + u'/' + name).toStdString());
    c.everyone = everyone;
    m_covers.push_back(std::move(c));
}

void Plan::blank(const QString &file)
{
    if (!file.isEmpty() && m_support.folders)
        m_blanks.push_back(QFile::encodeName(file).toStdString());
}

int Plan::apply() const noexcept
{
    if (m_support.folders) {
        if (const int e = enterNamespaces(m_uidMap, m_gidMap, m_root))
            return e;
        for (const Cover &c : m_covers) {
            struct stat st {};
            if (::stat(c.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                continue;
            // What stays is held open before the folder is covered, and put back.
            int held[16];
            const size_t count = c.keep.size() < 16 ? c.keep.size() : 16;
            for (size_t i = 0; i < count; ++i)
                held[i] = ::open(c.keep[i].c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
            int code = 0;
            if (::mount("tmpfs", c.folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                        c.everyone ? "mode=1777" : "mode=0700") != 0)
                code = errno;
            for (size_t i = 0; i < count && code == 0; ++i) {
                if (held[i] < 0)
                    continue;
                struct stat kept {};
                if (::fstat(held[i], &kept) != 0) {
                    code = errno;
                    break;
                }
                if (S_ISDIR(kept.st_mode)) {
                    if (::mkdir(c.keep[i].c_str(), 0700) != 0)
                        code = errno;
                } else {
                    const int made = ::open(c.keep[i].c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
                    if (made < 0)
                        code = errno;
                    else
                        ::close(made);
                }
                char source[32];
                fdPath(held[i], source);
                if (code == 0 && ::mount(source, c.keep[i].c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
                    code = errno;
            }
            for (size_t i = 0; i < count; ++i) {
                if (held[i] >= 0)
                    ::close(held[i]);
            }
            if (code)
                return code;
        }
        for (const std::string &file : m_blanks) {
            if (::access(file.c_str(), F_OK) != 0)
                continue;
            if (::mount("/dev/null", file.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return errno;
        }
    }
    if (m_support.abstractSockets) {
        if (const int e = scopeOut())
            return e;
    }
    return 0;
}

} // namespace vorpix::platform::isolation
