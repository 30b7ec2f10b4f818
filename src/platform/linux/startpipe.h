#pragma once

#include <cerrno>

#include <sys/types.h>
#include <unistd.h>

namespace vorpix::platform {

// What the child of a start tells its starter on a close-on-exec pipe: the pipe ends
// when the program has started or the child has given up.
struct StartMessage {
    int kind;  // kStarted, else a failure of the start
    int value; // the program's process id, or the errno of the failure
    static constexpr int kStarted = 1;
};

// Writes one message; safe between fork and exec.
inline void tellStarter(int fd, int kind, int value) noexcept
{
    const StartMessage message{kind, value};
    [[maybe_unused]] const ssize_t n = ::write(fd, &message, sizeof message);
}

// Reads the messages until the pipe ends: the last process id told in `started` (left as
// it is when none was), and the last failure told (kind 0 when none was).
inline StartMessage readStarterMessages(int fd, pid_t *started) noexcept
{
    StartMessage message{0, 0};
    StartMessage failure{0, 0};
    for (;;) {
        const ssize_t got = ::read(fd, &message, sizeof message);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != ssize_t(sizeof message))
            break;
        if (message.kind == StartMessage::kStarted)
            *started = pid_t(message.value);
        else
            failure = message;
    }
    return failure;
}

} // namespace vorpix::platform
