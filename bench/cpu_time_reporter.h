#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace tarvik::bench {

/// The console output, and the CPU and wall-clock time of every benchmark by its name: the median of its
/// repetitions where it was repeated, else its one run. A benchmark program prints its
/// table of ratios from these times when the run is over (Finalize).
class CpuTimeReporter : public benchmark::ConsoleReporter {
 public:
  CpuTimeReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      if (median || !times_.count(name)) {
        // A benchmark that runs other programs counts their CPU time itself ("cpu_ms").
        const auto children = run.counters.find("cpu_ms");
        times_[name] = children != run.counters.end() ? children->second.value : run.GetAdjustedCPUTime();
        wallTimes_[name] = run.GetAdjustedRealTime();
      }
    }
  }

 protected:
  /// The times of benchmarks named "KIND/SUBJECT", as [SUBJECT][KIND].
  std::map<std::string, std::map<std::string, double>> TimesBySubject() const {
    std::map<std::string, std::map<std::string, double>> bySubject;
    for (const auto& [name, time] : times_) {
      const auto slash = name.find('/');
      if (slash != std::string::npos) bySubject[name.substr(slash + 1)][name.substr(0, slash)] = time;
    }
    return bySubject;
  }

  std::map<std::string, double> times_;      ///< CPU time, by the benchmark's name
  std::map<std::string, double> wallTimes_;  ///< wall-clock time, by the benchmark's name
};

}  // namespace tarvik::bench
