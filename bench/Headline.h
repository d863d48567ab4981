#pragma once
// Headline figures: each benchmark file measures its own figures and reports
// them here; the benchmark main prints them as "name: value unit" lines.
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct HeadlineFigure {
    std::string name;
    double value;
    std::string unit;
};

using HeadlineFn = std::function<std::vector<HeadlineFigure>()>;

// Registers a measurement that runs after the Google Benchmark cases.
bool RegisterHeadline(const std::string& group, HeadlineFn fn);

// Median of `samples` timings of `fn`, in microseconds.
double MedianMicroseconds(int samples, const std::function<void()>& fn);

} // namespace bench

#define ADRIAN_HEADLINE_CAT2(a, b) a##b
#define ADRIAN_HEADLINE_CAT(a, b) ADRIAN_HEADLINE_CAT2(a, b)
#define ADRIAN_HEADLINE(group, fn) \
    static bool ADRIAN_HEADLINE_CAT(adrianHeadline, __LINE__) = ::bench::RegisterHeadline(group, fn)
