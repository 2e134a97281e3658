#pragma once
// A reporter that keeps each benchmark's CPU time (steadier than wall time on a busy
// machine; the median of the repetitions when there are several) so that a
// bench can print its ratios after the usual table.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) times_[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
  }

 protected:
  // The time of the benchmark named `name`, or 0 when it did not run.
  double time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace bench
