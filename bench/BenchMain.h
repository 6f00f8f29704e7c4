#pragma once
// The main() of every benchmark program: its Qt application (windows render
// offscreen), an optional set-up, then the registered benchmarks. An error the
// programs describe themselves ends the run with its text.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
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

inline double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The process's processor time in ms (the engine's threads included): on a
// machine shared with builds the wall time waits for the processor and the
// disk, this does not.
inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Two ways of doing the same work, timed iteration by iteration: the
// counters give both medians and their ratio (the first over the second).
inline void reportSideBySide(benchmark::State &state, const std::vector<double> &ours,
                             const std::vector<double> &floor, const char *oursName = "nosso_ms",
                             const char *floorName = "base_ms")
{
    state.counters[oursName] = median(ours);
    state.counters[floorName] = median(floor);
    state.counters["razao"] = median(floor) > 0 ? median(ours) / median(floor) : 0;
}

// A side-by-side benchmark's loop: each iteration the station's work, then
// its floor, each timed; the station's time is the iteration's.
template <class Ours, class Floor>
void alternate(benchmark::State &state, Ours &&ours, Floor &&floor)
{
    std::vector<double> mine, bare;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ours();
        mine.push_back(msSince(t));
        t.restart();
        floor();
        bare.push_back(msSince(t));
        state.SetIterationTime(mine.back() / 1000.0);
    }
    reportSideBySide(state, mine, bare);
}

// The same for the processor time of both sides.
inline void reportCpuSideBySide(benchmark::State &state, const std::vector<double> &ours,
                                const std::vector<double> &floor)
{
    state.counters["nosso_cpu_ms"] = median(ours);
    state.counters["base_cpu_ms"] = median(floor);
    state.counters["razao_cpu"] = median(floor) > 0 ? median(ours) / median(floor) : 0;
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
