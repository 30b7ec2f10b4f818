// A program that installs the crash handler and then dies the way its second
// argument says; the crash-report tests start it.
//   vorpix_crashchild <folder> null-write|abort|throw|qfatal|deep|thread|wait
// ("wait" says "ready" on standard output and waits for a signal from outside).

#include "platform/crashhandler.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {

volatile int *g_null = nullptr;

__attribute__((noinline)) void crashNullWrite()
{
    *g_null = 42;
}

__attribute__((noinline)) int recurseThenCrash(int depth)
{
    if (depth == 0) {
        crashNullWrite();
        return 0;
    }
    volatile int keep = depth;
    return recurseThenCrash(depth - 1) + keep;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("9.9.9"));
    if (argc < 3)
        return 2;
    if (!vorpix::platform::installCrashHandler(QString::fromLocal8Bit(argv[1]), QStringLiteral("gui")))
        return 3;
    const char *mode = argv[2];
    if (!std::strcmp(mode, "null-write"))
        crashNullWrite();
    else if (!std::strcmp(mode, "abort"))
        std::abort();
    else if (!std::strcmp(mode, "throw"))
        throw std::runtime_error("nobody catches this");
    else if (!std::strcmp(mode, "qfatal"))
        qFatal("%s", QByteArray(300, 'x').prepend("boom ").constData());
    else if (!std::strcmp(mode, "deep"))
        return recurseThenCrash(100);
    else if (!std::strcmp(mode, "wait")) {
        std::puts("ready");
        std::fflush(stdout);
        for (;;)
            ::pause();
    } else if (!std::strcmp(mode, "thread")) {
        QThread *t = QThread::create([] { crashNullWrite(); });
        t->start();
        t->wait();
    }
    return 0;
}
