#pragma once

// A console reporter that keeps each benchmark's mean real time, so a benchmark that
// runs another tool beside ours can print the ratios at the end. A benchmark with
// arguments is kept under its name and them ("BM_List/120").

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace vorpix::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime();
        }
    }
    // "label  N.NNx (theirs t ms, ours t ms)": their time divided by ours.
    void ratio(const char *label, const std::string &ours, const std::string &theirs) const
    {
        const auto a = times.find(ours), b = times.find(theirs);
        if (a != times.end() && b != times.end() && a->second > 0)
            std::printf("%-44s %6.2fx  (%s %.1f ms, %s %.1f ms)\n", label, b->second / a->second, theirs.c_str(),
                        b->second, ours.c_str(), a->second);
    }
    std::map<std::string, double> times;
};

} // namespace vorpix::bench
