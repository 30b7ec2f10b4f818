#pragma once

// The accessibility test program (tests/desktop/a11ypeer) as the element benchmarks
// run it, and pyatspi reading the same program as the peer a user would pick. Needs a
// display and an accessibility bus (scripts/x11-session.sh -- scripts/a11y-session.sh).

#include "desktop/a11y.h"
#include "platform/backend.h"
#include "platform/windowsystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <benchmark/benchmark.h>

namespace vorpix::bench {

struct A11yBenchPeer {
    QProcess process;
    quint64 window = 0;
    QByteArray out;

    // Starts the program and waits until its window `title` lists `elements` elements.
    bool start(const QString &program, const QStringList &args, const QString &title, int elements)
    {
        process.start(program, args);
        if (!process.waitForStarted())
            return false;
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents();
            platform::WindowBackend &windows = platform::windows();
            for (const quint64 w : windows.topLevelWindows()) {
                const auto props = windows.properties(w);
                QString err;
                if (props && props->mapped && props->title == title
                    && a11y::listClickableElements(w, elements + 10, &err).size() >= elements) {
                    window = w;
                    return true;
                }
            }
            QThread::msleep(50);
        }
        return false;
    }
    // Waits for the program to print `line` (and forgets what came before it).
    bool waitForLine(const QByteArray &line)
    {
        for (;;) {
            const qsizetype at = out.indexOf(QByteArray(line + '\n'));
            if (at >= 0) {
                out.remove(0, at + line.size() + 1);
                return true;
            }
            if (!process.waitForReadyRead(5000))
                return false;
            out += process.readAllStandardOutput();
        }
    }
    ~A11yBenchPeer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

// One pyatspi listing of every element of the process per iteration (the script reads
// what a listing reads); the "elements" counter says how many it saw.
inline void runPyAtspiListing(benchmark::State &state, qint64 pid, const QString &script)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {script, QString::number(pid)});
    if (!py.waitForStarted()) {
        state.SkipWithError("python3 with pyatspi is missing (scripts/setup.sh installs it)");
        return;
    }
    qint64 n = 0;
    for (auto _ : state) {
        py.write("list\n");
        while (!py.canReadLine())
            py.waitForReadyRead(30000);
        n = py.readLine().trimmed().toLongLong();
    }
    state.counters["elements"] = double(n);
    py.closeWriteChannel();
    py.waitForFinished(5000);
}

} // namespace vorpix::bench
