#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints as the console does and keeps the median run of every benchmark and argument, so that
// a bench can print its ratios against the baseline measured in the same run at the end.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                medians_.insert_or_assign(run.run_name.function_name + "/" + run.run_name.args,
                                          run);
            }
        }
    }

    // The median run of a benchmark at an argument ("EngineFrame", "200"); null when it did not
    // run.
    const Run* median(const std::string& function, const std::string& args) const {
        auto it = medians_.find(function + "/" + args);
        return it != medians_.end() ? &it->second : nullptr;
    }
    // Its median time, or 0 when it did not run.
    double medianTime(const std::string& function, const std::string& args) const {
        const Run* run = median(function, args);
        return run != nullptr ? run->GetAdjustedRealTime() : 0.0;
    }
    // The median runs of one benchmark at every argument it ran with, by argument.
    std::map<std::string, const Run*> mediansOf(const std::string& function) const {
        std::map<std::string, const Run*> found;
        for (const auto& [key, run] : medians_) {
            if (run.run_name.function_name == function) {
                found[run.run_name.args] = &run;
            }
        }
        return found;
    }

  private:
    std::map<std::string, Run> medians_;
};
