#pragma once

#include <stdexcept>
#include <string>

namespace brisko {

// Base of every error raised by the database layer; carries SQLite's extended result code.
class EDatabaseError : public std::runtime_error {
 public:
  EDatabaseError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }
  // The primary result code (SQLITE_BUSY, SQLITE_NOTADB, ...).
  int primaryCode() const { return code_ & 0xff; }

 private:
  int code_;
};

// An expected row is missing.
class ERecordNotFoundException : public EDatabaseError {
 public:
  explicit ERecordNotFoundException(const std::string& message) : EDatabaseError(message, 0) {}
};

// Stored text that must be an integer is not one.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace brisko
