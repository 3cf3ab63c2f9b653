#pragma once
// Benchmarks that measure the engine against the simplest code doing the same
// work, side by side in the same run: each iteration times one pass of the
// engine and one of the baseline, so both see the same machine (its load, its
// clock) and the ratio survives a noisy one. Run with repetitions and read the
// median.
#include <benchmark/benchmark.h>

#include <chrono>

namespace pairedbench {

// Prints the figures of `engineSeconds` and `baselineSeconds` spent over the
// state's iterations. `units` is what one pass handles (sprites, nodes): the
// figures are per unit, in nanoseconds, or in milliseconds with `millis`
// (whole processes). `target` is the ratio the engine should stay within; 0
// for a figure shown beside a target rather than held to one (no "target"
// printed).
inline void report(benchmark::State& state, double units, double target, double engineSeconds,
                   double baselineSeconds, bool millis = false) {
    const double n = static_cast<double>(state.iterations()) * units;
    const double scale = millis ? 1e3 : 1e9;
    state.counters[millis ? "engine_ms" : "engine_ns"] = engineSeconds / n * scale;
    state.counters[millis ? "baseline_ms" : "baseline_ns"] = baselineSeconds / n * scale;
    state.counters["ratio"] = baselineSeconds > 0 ? engineSeconds / baselineSeconds : 0;
    if (target > 0) state.counters["target"] = target;
}

// Seconds that `work` takes.
template <class Work>
double seconds(Work&& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times one pass of `engine` and one of `baseline` in each iteration and
// prints the figures as report() does.
template <class Engine, class Baseline>
void run(benchmark::State& state, double units, double target, Engine&& engine, Baseline&& baseline,
         bool millis = false) {
    double engineSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        engineSeconds += seconds(engine);
        baselineSeconds += seconds(baseline);
    }
    report(state, units, target, engineSeconds, baselineSeconds, millis);
}

}  // namespace pairedbench
