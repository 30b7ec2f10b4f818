#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <type_traits>

namespace vorpix {

// One process-wide instance of T, created on first use (thread-safe local static)
// and destroyed at exit. A class opts in by deriving from Singleton<T> and, when its
// constructor is not public, befriending Singleton<T>.
//
// An instance that is a QObject lives in the application's main thread, whichever
// thread used it first: its timers and queued calls run there, not in a worker that
// has gone by the time they are due.
template <class T>
class Singleton {
public:
    static T &instance()
    {
        static T *const theInstance = [] {
            static T object;
            if constexpr (std::is_base_of_v<QObject, T>) {
                const QCoreApplication *app = QCoreApplication::instance();
                if (app && object.thread() != app->thread())
                    object.moveToThread(app->thread());
            }
            return &object;
        }();
        return *theInstance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton &) = delete;
    Singleton &operator=(const Singleton &) = delete;
};

} // namespace vorpix
