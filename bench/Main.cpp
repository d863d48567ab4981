/*
 * Runs the Google Benchmark cases first, then the registered headline measurements, printing their
 * figures as each measurement returns. Measurements are registered while statics are initialised,
 * before main starts, and gather in one shared list. Main sorts a copy of that list by group name,
 * stably, so a group's own entries keep their order of registration.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "Headline.h"
#include "platform/Log.h"

namespace bench {

namespace {
// A function-local static is built on first use, so registering works whichever source file's
// statics are initialised first.
std::vector<std::pair<std::string, HeadlineFn>>& Headlines() {
    static std::vector<std::pair<std::string, HeadlineFn>> list;
    return list;
}
} // namespace

bool RegisterHeadline(const std::string& group, HeadlineFn fn) {
    Headlines().emplace_back(group, std::move(fn));
    return true;
}

double MedianMicroseconds(int samples, const std::function<void()>& fn) {
    std::vector<double> times;
    times.reserve(samples);
    for (int i = 0; i < samples; ++i) {
        auto start = std::chrono::steady_clock::now();
        fn();
        auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace bench

int main(int argc, char** argv) {
    eng::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    auto headlines = bench::Headlines();
    std::stable_sort(headlines.begin(), headlines.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [group, fn] : headlines)
        for (auto& figure : fn())
            std::printf("%s: %.3g %s\n", figure.name.c_str(), figure.value, figure.unit.c_str());
    return 0;
}
