#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "io/IoProgress.h"

namespace brisko::cli {

// A progress line on standard error for runs that take more than a second: rewritten in place
// on a terminal, a line every few seconds otherwise, so short runs print nothing.
class TProgressLine {
 public:
  explicit TProgressLine(const char* verb) : FVerb(verb), FStart(Clock::now()), FTerminal(isatty(2) != 0) {}
  ~TProgressLine() {
    if (FShown && FTerminal) std::fputs("\n", stderr);
  }

  TIoProgress Callback() {
    return [this](std::size_t done, std::size_t total, const std::string&) {
      Show(done, total);
      return TIoStep::Continue;
    };
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Show(std::size_t done, std::size_t total) {
    const Clock::time_point now = Clock::now();
    if (now - FStart < std::chrono::seconds(1)) return;
    const auto gap = FTerminal ? std::chrono::milliseconds(200) : std::chrono::milliseconds(3000);
    if (FShown && now - FLast < gap && done != total) return;
    FLast = now;
    FShown = true;
    std::fprintf(stderr, FTerminal ? "\r%s %zu/%zu\x1b[K" : "%s %zu/%zu\n", FVerb, done, total);
    std::fflush(stderr);
  }

  const char* FVerb;
  Clock::time_point FStart;
  Clock::time_point FLast;
  bool FTerminal;
  bool FShown = false;
};

// Messages of the core break lines with CR LF; a terminal wants LF.
inline std::string WithLf(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

}  // namespace brisko::cli
