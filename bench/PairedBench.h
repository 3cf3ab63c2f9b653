#pragma once
// Benchmarks that measure the engine against the simplest code doing the same
// work, side by side in the same run: each iteration times one pass of the
// engine and one of the baseline, so both see the same machine (its load, its
// clock) and the ratio survives a noisy one. Run with repetitions and read the
// median.
#include <benchmark/benchmark.h>

#include <chrono>

namespace pairedbench {

// `units` is what one pass handles (sprites, nodes): the figures are per unit,
// in nanoseconds, or in milliseconds with `millis` (whole processes).
// `target` is the ratio the engine should stay within.
template <class Engine, class Baseline>
void run(benchmark::State& state, double units, double target, Engine&& engine, Baseline&& baseline,
         bool millis = false) {
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine();
        auto t1 = Clock::now();
        baseline();
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations()) * units;
    const double scale = millis ? 1e3 : 1e9;
    state.counters[millis ? "engine_ms" : "engine_ns"] = engineSeconds / n * scale;
    state.counters[millis ? "baseline_ms" : "baseline_ns"] = baselineSeconds / n * scale;
    state.counters["ratio"] = baselineSeconds > 0 ? engineSeconds / baselineSeconds : 0;
    state.counters["target"] = target;
}

}  // namespace pairedbench
