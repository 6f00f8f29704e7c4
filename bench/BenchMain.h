#pragma once
// The main() of every benchmark program: its Qt application (windows render
// offscreen), an optional set-up, then the registered benchmarks. An error the
// programs describe themselves ends the run with its text.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <stdexcept>

template <class App = QApplication>
int runBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        qFatal("%s", e.what());
    }
    benchmark::Shutdown();
    return 0;
}
