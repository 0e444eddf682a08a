#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/HostUnit.h"
#include "script/Messages.h"

namespace brisko::script {

// What scripts reach outside the engine: the two dialogs and the text of Print/PrintLn. The
// window shows real dialogs; tests and the command-line tool supply their own.
class ScriptIO {
 public:
  virtual ~ScriptIO() = default;
  virtual void showMessage(const std::string& message) = 0;
  // The entered text, or aDefault when the user cancels.
  virtual std::string inputBox(const std::string& caption, const std::string& prompt,
                               const std::string& defaultText) = 0;
  virtual void print(const std::string& text) = 0;
};

// Memory a run may hold at once unless RunOptions says otherwise: strings, arrays, records and
// objects together, measured as the heap grows while the script runs.
constexpr std::size_t kDefaultMemoryLimit = std::size_t{256} << 20;

struct RunOptions {
  // Checked often while running; setting it (from any thread) stops the script with
  // "Script stopped." within a few milliseconds.
  const std::atomic<bool>* stop = nullptr;
  // Called every few milliseconds on the running thread, so a window can process its events
  // (and set the stop flag from a Stop button).
  std::function<void()> poll;
  std::uint64_t maxSteps = 0;              // 0: no limit
  std::chrono::milliseconds timeLimit{0};  // 0: no limit
  int maxCallDepth = 10000;
  std::size_t memoryLimit = kDefaultMemoryLimit;  // bytes; 0: no limit
};

// For host code in long loops (sorting, searching long texts): ends the script running on this
// thread when it was asked to stop or ran out of time or memory, by throwing past the host code,
// and lets the window process its events meanwhile. Does nothing outside a run.
void checkRunLimits();
// For host code about to allocate a large block for the script running on this thread: ends the
// script with the memory message when the block would take the run over its memory limit.
void reserveRunMemory(std::size_t bytes);

struct CompiledProgram;

// A compiled script. Run it any number of times; each run starts with fresh globals.
class Program {
 public:
  ~Program();
  const MessageList& messages() const { return messages_; }
  bool hasErrors() const { return messages_.hasErrors(); }
  // The program as the evaluator runs it (slots and chosen operations), as text; empty when it
  // did not compile.
  std::string lowered() const;
  // Runs the program; returns the run-time messages (empty after a clean run). A program with
  // compile errors does not run and returns its compile messages.
  MessageList run(const RunOptions& options = {});
  // Thread-safe: stops the current run as RunOptions::stop does.
  void requestStop() { stopRequested_.store(true); }

 private:
  friend class Engine;
  Program();
  MessageList messages_;
  std::unique_ptr<CompiledProgram> compiled_;
  std::atomic<bool> stopRequested_{false};
  ScriptIO* io_ = nullptr;
};

// The script engine: the standard functions, the "Classes" unit and the units a host adds.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Units are read at every compile, so a unit may be changed between compiles.
  void addUnit(std::shared_ptr<Unit> unit);
  // Not owned; must outlive the programs run. Without one, dialogs and output go nowhere.
  void setIO(ScriptIO* io) { io_ = io; }

  std::unique_ptr<Program> compile(std::string_view source) const;

 private:
  std::vector<std::shared_ptr<Unit>> units_;
  ScriptIO* io_ = nullptr;
};

}  // namespace brisko::script
