#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Initializes Google Benchmark; run without arguments, each case runs `repetitions` times
// and only the aggregates are reported, so the tables printed afterwards take medians.
inline void InitializeWithRepetitions(int argc, char** argv, int repetitions) {
  std::vector<char*> args(argv, argv + argc);
  static std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
  static std::string aggregates = "--benchmark_report_aggregates_only=true";
  if (argc == 1) {
    args.push_back(repeat.data());
    args.push_back(aggregates.data());
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
}
