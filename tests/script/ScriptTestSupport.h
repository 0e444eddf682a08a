#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/Engine.h"

namespace brisko::script::test {

// Records what a script prints and shows; InputBox answers from a queue.
class RecordingIO : public ScriptIO {
 public:
  void showMessage(const std::string& message) override { shown.push_back(message); }
  std::string inputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override {
    asked.push_back(caption + "|" + prompt + "|" + defaultText);
    if (answers.empty()) return defaultText;
    std::string a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void print(const std::string& text) override { output += text; }

  std::string output;
  std::vector<std::string> shown;
  std::vector<std::string> asked;
  std::vector<std::string> answers;
};

// Compiles and runs a script; returns its printed output, or its messages when there are any.
inline std::string runScript(Engine& engine, const std::string& source, RecordingIO* io = nullptr,
                             const RunOptions& options = {}) {
  RecordingIO local;
  RecordingIO& out = io ? *io : local;
  engine.setIO(&out);
  auto program = engine.compile(source);
  if (program->hasErrors()) return program->messages().toString();
  MessageList runMessages = program->run(options);
  engine.setIO(nullptr);
  if (!runMessages.empty()) return out.output + runMessages.toString();
  return out.output;
}

inline std::string runScript(const std::string& source) {
  Engine engine;
  return runScript(engine, source);
}

// One row of a table: a program and what running it prints (output, then any messages).
struct Case {
  const char* name;
  const char* source;
  const char* expected;
};

inline std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

class ScriptTable : public ::testing::TestWithParam<Case> {
 protected:
  void check() { EXPECT_EQ(runScript(GetParam().source), GetParam().expected); }
};

}  // namespace brisko::script::test
