#pragma once

// Whole-process timings of a command-line shell fed a script on standard input (the
// sqlite3 shell beside the program's own queries).
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// Seconds from starting `shell` with `args` until it has read `script` and ended; its
// output is thrown away.
inline double runShellSeconds(const QString &shell, const QStringList &args, const QString &script)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(shell, args);
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e9;
}
