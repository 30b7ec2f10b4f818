#pragma once

namespace vorpix {

// One process-wide instance of T, created on first use (thread-safe local static)
// and destroyed at exit. A class opts in by deriving from Singleton<T> and, when its
// constructor is not public, befriending Singleton<T>.
template <class T>
class Singleton {
public:
    static T &instance()
    {
        static T theInstance;
        return theInstance;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
    Singleton(const Singleton &) = delete;
    Singleton &operator=(const Singleton &) = delete;
};

} // namespace vorpix
