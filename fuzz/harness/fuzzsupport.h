#pragma once

// What every fuzz target shares: a quiet Qt, a check that fails the run with its
// reason, and helpers that turn the fuzzer's bytes into Qt values.

#include <QByteArray>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// The application object the program's functions expect (its path names the
// sidecar beside it, translations go through it) and a silenced log: a parser that
// warns about every bad input would drown the fuzzer's own output and slow it down.
// Call from LLVMFuzzerInitialize.
void init(int *argc, char ***argv);

// A property that must hold for every input; a failure ends the run as a finding,
// with the input saved by libFuzzer.
[[noreturn]] void fail(const char *what, const QString &detail = {});

inline void check(bool condition, const char *what, const QString &detail = {})
{
    if (!condition)
        fail(what, detail);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QByteArray takeBytes(FuzzedDataProvider &in, size_t maxLength)
{
    const std::string s = in.ConsumeRandomLengthString(maxLength);
    return QByteArray(s.data(), qsizetype(s.size()));
}

inline QByteArray restBytes(FuzzedDataProvider &in)
{
    const std::string s = in.ConsumeRemainingBytesAsString();
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace fuzz
