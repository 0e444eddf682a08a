#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

// Initializes Google Benchmark; unless the arguments say otherwise, each case runs
// `repetitions` times and only the aggregates are reported, so the tables printed
// afterwards take medians (the first run of a large page also maps its memory).
inline void InitializeWithRepetitions(int argc, char** argv, int repetitions) {
  std::vector<char*> args(argv, argv + argc);
  static std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
  static std::string aggregates = "--benchmark_report_aggregates_only=true";
  auto given = [&](std::string_view option) {
    for (int i = 1; i < argc; ++i) {
      if (std::string_view(argv[i]).starts_with(option)) return true;
    }
    return false;
  };
  if (!given("--benchmark_repetitions")) args.push_back(repeat.data());
  if (!given("--benchmark_report_aggregates_only") && !given("--benchmark_display_aggregates_only")) {
    args.push_back(aggregates.data());
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
}

// The run a table takes for a case: its median when the case was repeated, else its one run.
inline bool IsTableRun(const benchmark::BenchmarkReporter::Run& run) {
  using Run = benchmark::BenchmarkReporter::Run;
  return run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1;
}
