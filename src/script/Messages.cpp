/*
 * Turns compiler and run-time messages into text and collects them in the order they arrive.
 * MessageList neither sorts nor filters; its text form joins the text of each item.
 */
#include "script/Messages.h"

namespace brisko::script {

std::string Message::toString() const {
  const char* prefix = "Error";
  switch (severity) {
    case Severity::Hint:
      prefix = "Hint";
      break;
    case Severity::Warning:
      prefix = "Warning";
      break;
    case Severity::Error:
      prefix = "Error";
      break;
    case Severity::RuntimeError:
      prefix = "Runtime Error";
      break;
  }
  std::string s = std::string(prefix) + ": " + text;
  // Lines count from 1, so the default 0 means no position and the suffix is left out.
  if (line > 0) s += " [line: " + std::to_string(line) + ", column: " + std::to_string(column) + "]";
  return s;
}

void MessageList::add(Severity severity, int line, int column, std::string text) {
  items_.push_back({severity, line, column, std::move(text)});
}

int MessageList::errorCount() const {
  int n = 0;
  // Run-time errors count too; hints and warnings do not.
  for (const auto& m : items_) n += m.isError() ? 1 : 0;
  return n;
}

std::string MessageList::toString() const {
  std::string s;
  for (const auto& m : items_) s += m.toString() + "\r\n";
  return s;
}

}  // namespace brisko::script
