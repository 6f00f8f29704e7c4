#pragma once
// The main() of every benchmark program: its Qt application (windows render
// offscreen), an optional set-up, then the registered benchmarks. An error the
// programs describe themselves ends the run with its text.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// What a benchmark keeps for the whole run (a window, a database) must be
// released before the application object goes, or the program crashes at its
// exit: keep it here instead of in a function-local static.
inline std::vector<std::function<void()>> &releasesAtExit()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

template <class T>
T &keptForTheRun()
{
    static T *kept = [] {
        auto *made = new T;
        releasesAtExit().push_back([made] { delete made; });
        return made;
    }();
    return *kept;
}

// One fixture of a sized kind at a time, for the whole run: a database with
// its windows holds a connection name that a second one alive would take
// over. The benchmarks of one size run together; asking for another size
// releases the last before making the next.
template <class Fixture>
Fixture &oneSizeAtATime(int scale)
{
    struct Current {
        std::unique_ptr<Fixture> fixture;
        int scale = 0;
    };
    Current &c = keptForTheRun<Current>();
    if (c.scale != scale) {
        c.fixture.reset();
        c.fixture = std::make_unique<Fixture>(scale);
        c.scale = scale;
    }
    return *c.fixture;
}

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
    // Newest first, as statics would have gone.
    auto &releases = releasesAtExit();
    while (!releases.empty()) {
        releases.back()();
        releases.pop_back();
    }
    return 0;
}
