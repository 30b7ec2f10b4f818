#pragma once

// The main() of in-process benchmarks that paint: the offscreen platform unless another
// is asked for, a GUI application object, then the runs.
#include <QGuiApplication>

#include "privatehome.h"

#include <benchmark/benchmark.h>

inline int runGuiBenchmarks(int argc, char **argv)
{
    preferOffscreen();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
