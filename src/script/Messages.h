#pragma once

#include <string>
#include <vector>

namespace brisko::script {

enum class Severity { Hint, Warning, Error, RuntimeError };

// One compiler or run-time message. Lines and columns count from 1; columns in UTF-16 units.
struct Message {
  Severity severity = Severity::Error;
  int line = 0;
  int column = 0;
  std::string text;

  bool isError() const { return severity == Severity::Error || severity == Severity::RuntimeError; }
  // "Error: Unknown name "x" [line: 3, column: 5]"
  std::string toString() const;
};

class MessageList {
 public:
  void add(Severity severity, int line, int column, std::string text);
  const std::vector<Message>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  const Message& operator[](std::size_t i) const { return items_[i]; }
  int errorCount() const;
  bool hasErrors() const { return errorCount() > 0; }
  // Every message, each followed by CR LF.
  std::string toString() const;

 private:
  std::vector<Message> items_;
};

}  // namespace brisko::script
