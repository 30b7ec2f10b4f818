#pragma once

// The AI end-to-end tests' common ground: the real program's output awaited while the
// test's own event loop serves the scripted AI service, and a profile that reaches it.

#include "e2eprogram.h"

#include "../ai/loopbackaiserver.h"

#include <QTest>

namespace vorpix::test {

// config.ini with one active AI profile on the scripted service (a local service
// needs no key) speaking `provider`'s protocol ("custom": chat completions,
// "anthropic"), ending inside the "[ai]" group so a caller may add keys of it.
inline QByteArray loopbackAiConfig(const QString &endpoint, const QByteArray &provider = "custom")
{
    return "[aiProfiles]\nlist\\1\\id=loop\nlist\\1\\name=Loopback\nlist\\1\\preset=ollama\nlist\\1\\provider=" + provider + "\n"
           "list\\1\\endpoint="
        + endpoint.toUtf8() + "\nlist\\1\\model=vision-1\nlist\\size=1\nschema=2\n[ai]\nactiveId=loop\n";
}

inline QByteArray loopbackAiConfig(const LoopbackAiServer &server)
{
    return loopbackAiConfig(server.url(QStringLiteral("/v1")));
}

// A message typed into the chat window `chat` (its input has the focus once the window
// is active) and sent.
inline bool sendMessage(quint64 chat, const QString &text)
{
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(chat)})
        && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text})
        && xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

} // namespace vorpix::test
