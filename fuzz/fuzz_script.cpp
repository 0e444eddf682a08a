// libFuzzer target: any script compiles without crashing, and one that compiles runs to an end
// under a step, time and memory limit; every message names a line of the source.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "script/Engine.h"

namespace {

class SilentIO : public brisko::script::ScriptIO {
 public:
  void showMessage(const std::string&) override {}
  std::string inputBox(const std::string&, const std::string&, const std::string& defaultText) override {
    return defaultText;
  }
  void print(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisko::script;
  static SilentIO io;
  static Engine engine;
  engine.setIO(&io);
  const std::string source(reinterpret_cast<const char*>(data), size);
  auto program = engine.compile(source);
  for (const auto& message : program->messages().items())
    if (message.line < 1) std::abort();
  if (program->hasErrors()) return 0;
  RunOptions options;
  options.maxSteps = 200000;
  options.timeLimit = std::chrono::milliseconds(2000);
  options.memoryLimit = std::size_t{64} << 20;
  const MessageList runMessages = program->run(options);
  for (const auto& message : runMessages.items())
    if (message.line < 1) std::abort();
  return 0;
}
