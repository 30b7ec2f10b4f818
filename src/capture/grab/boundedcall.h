#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace vorpix::boundedcall {

// Calls that are still running, each under a key (for window captures: the window),
// with the generation of the call that registered it.
struct StuckKeys {
    std::mutex mutex;
    std::unordered_map<quint64, quint64> active;
    quint64 nextGeneration = 0;
};

enum class Outcome {
    Done = 0,       // the result was delivered
    TimedOut = 1,   // the deadline passed; the call goes on in the background
    StillStuck = 2, // refused: the key's earlier call is still running
};

// Runs fn on a detached worker and waits at most timeoutMs for it. While a call for
// the key has not finished, further calls for that key are refused at once, so a
// target that never answers costs one stuck thread, not one per attempt. The result
// is written only on Done. The registry and the call's state are shared with the
// worker, which may outlive the caller.
template <class R, class F>
Outcome runBounded(const std::shared_ptr<StuckKeys> &registry, quint64 key, int timeoutMs, F fn, R *result)
{
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        R value{};
    };
    auto state = std::make_shared<State>();
    quint64 generation = 0;
    {
        std::lock_guard lock(registry->mutex);
        if (registry->active.count(key))
            return Outcome::StillStuck;
        generation = ++registry->nextGeneration;
        registry->active[key] = generation;
    }

    std::thread([state, registry, key, generation, fn = std::move(fn)]() mutable {
        R value = fn();
        {
            std::lock_guard lock(state->mutex);
            state->value = std::move(value);
            state->done = true;
        }
        state->cv.notify_all();
        std::lock_guard lock(registry->mutex);
        const auto it = registry->active.find(key);
        if (it != registry->active.end() && it->second == generation)
            registry->active.erase(it);
    }).detach();

    std::unique_lock lock(state->mutex);
    if (!state->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->done; }))
        return Outcome::TimedOut;
    {
        // State first, then registry: the worker never holds both.
        std::lock_guard regLock(registry->mutex);
        const auto it = registry->active.find(key);
        if (it != registry->active.end() && it->second == generation)
            registry->active.erase(it);
    }
    *result = std::move(state->value);
    return Outcome::Done;
}

} // namespace vorpix::boundedcall
