#pragma once

// The program's control center on one of its pages, its window pinged from outside from
// then on (the end-to-end tests of doors that must not hold the window).
#include "e2edesktop.h"
#include "pingwatch.h"

#include <QTest>

#include <memory>

namespace vorpix::test {

struct AnsweringHub {
    quint64 window = 0;
    std::unique_ptr<PingWatch> watch;
};

// The page shown and its window answering a first ping; no watch when it did not.
inline AnsweringHub openHub(Program &vorpix, const QString &page)
{
    AnsweringHub hub;
    hub.window = showHubPage(vorpix, page);
    if (!hub.window)
        return hub;
    hub.watch = std::make_unique<PingWatch>(hub.window);
    if (!QTest::qWaitFor([&] { return hub.watch->answered() > 0; }, scaledMs(10000)))
        hub.watch.reset();
    return hub;
}

// How long the window kept a ping waiting, for a failure's message.
inline QString waited(const AnsweringHub &hub)
{
    return QStringLiteral("the window kept a ping waiting %1 ms").arg(hub.watch->longestWaitMs());
}

} // namespace vorpix::test
