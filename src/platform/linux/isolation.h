#pragma once

// What the program takes away from the programs it starts on its hidden desktop, as far
// as this system lets a program of the user do so without privileges: folders covered
// by empty ones of their own (the user's X sockets and runtime folder, where the user's
// buses live), through an unprivileged user and mount namespace; and the sockets in the
// abstract namespace and signals of every program outside (the user's X server and
// buses listen there too), through Landlock's scopes (Linux 6.12 and later).

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace vorpix::platform::isolation {

struct Support {
    bool folders = false;         // unprivileged user and mount namespaces (for root, a mount namespace)
    bool abstractSockets = false; // Landlock's scopes of abstract sockets and signals
};
// Probed once, with a short-lived child that tries it.
Support support();

// The covers of one start, made before the fork; apply() runs in the forked child.
class Plan {
public:
    explicit Plan(Support support);
    // An empty folder of its own over `folder` (when it exists), in which the named
    // entries of it stay what they are. `everyone`: the cover may be written by every
    // user (a folder such as /tmp/.X11-unix), else by the user alone.
    void cover(const QString &folder, const QStringList &keep = {}, bool everyone = false);
    // An empty file over `file` (when it exists).
    void blank(const QString &file);
    // In the forked child before exec: only system calls, no allocation. 0, or the errno
    // of the step that failed (the start is then given up).
    int apply() const noexcept;

private:
    struct Cover {
        std::string folder;
        std::vector<std::string> keep;
        bool everyone = false;
    };
    Support m_support;
    bool m_root = false;
    std::vector<Cover> m_covers;
    std::vector<std::string> m_blanks;
    std::string m_uidMap, m_gidMap;
};

} // namespace vorpix::platform::isolation
