#pragma once

// For benchmarks that start the real program: the build to time (this one's, or the one
// VORPIX_BENCH_EXE names, to time two builds one right after the other) and the
// environment of a home of its own, with its own single-instance socket so that an
// instance already running for this user cannot take the start over.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

inline QString benchProgramPath(const QString &built)
{
    const QString other = qEnvironmentVariable("VORPIX_BENCH_EXE");
    return other.isEmpty() ? built : other;
}

inline QProcessEnvironment programHomeEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("VORPIX_SOCKET_DIR"), home.path());
    env.remove(QStringLiteral("VORPIX_DEV"));
    return env;
}

// Reads the program's output into `seen` until it holds `needle`, the program has ended
// or `ms` have passed; whether `seen` holds it.
inline bool readUntil(QProcess &proc, QByteArray &seen, const char *needle, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!seen.contains(needle) && proc.state() != QProcess::NotRunning && t.elapsed() < ms) {
        proc.waitForReadyRead(50);
        seen += proc.readAll();
    }
    return seen.contains(needle);
}
