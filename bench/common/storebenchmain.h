#pragma once

// The main() of benchmarks that run against a history store: a fresh data folder, the
// offscreen platform unless another is asked for, the store opened, then the runs.
#include "history/storageservice.h"

#include <QApplication>
#include <QTemporaryDir>

#include "privatehome.h"

#include <benchmark/benchmark.h>

inline int runStoreBenchmarks(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    preferOffscreen();
    QApplication app(argc, argv);
    if (!vorpix::StorageService::instance().initialize())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
