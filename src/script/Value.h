#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisko::script {

// Base of every object a host hands to scripts. Objects created by scripts are owned by the
// values that hold them; objects the host keeps (bound globals) are borrowed and never freed.
class HostObject {
 public:
  virtual ~HostObject() = default;
  // Engine bookkeeping: the class a script created it as, and whether the script has freed it.
  std::string scriptClass;
  bool freedByScript = false;
};

// Thrown by host code to stop the script with a run-time error; any std::exception works the
// same way, this one only names the intent.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StringData;
struct AggregateData;

// A script value. Numbers and Booleans are held inline; strings are copy-on-write UTF-16;
// records and static arrays copy on assignment, dynamic arrays and objects are shared.
class Value {
 public:
  enum class Kind : std::uint8_t { Empty, Integer, Float, Boolean, String, Array, Record, Object, Reference };

  Value() : i_(0) {}
  static Value integer(std::int64_t v);
  static Value floating(double v);
  static Value boolean(bool v);
  static Value string(std::string_view utf8);
  static Value string16(std::u16string text);
  // Fields in the order the record type declares them.
  static Value record(std::vector<Value> fields);
  static Value array(std::vector<Value> elements);
  // An object the script owns together with everyone else holding it.
  static Value object(std::shared_ptr<HostObject> object);
  // An object the host keeps; the script never frees it.
  static Value borrowed(HostObject* object);
  static Value nil();

  Kind kind() const { return kind_; }
  std::int64_t toInteger() const;
  double toFloat() const;
  bool toBoolean() const;
  std::string toString() const;  // UTF-8
  const std::u16string& toUtf16() const;
  HostObject* object() const;
  template <class T>
  T* objectAs() const {
    return dynamic_cast<T*>(object());
  }
  // Record fields or array elements.
  const std::vector<Value>& items() const;
  std::vector<Value>& mutableItems();

  // Engine internals: raw access for the evaluator.
  std::int64_t& rawInt() { return i_; }
  double& rawFloat() { return f_; }
  bool& rawBool() { return b_; }
  Value* rawRef() const { return ref_; }
  static Value reference(Value* target);
  const std::shared_ptr<void>& heap() const { return heap_; }
  StringData* stringData() const;
  // Makes the string unshared and returns it for change in place.
  std::u16string& mutableString();
  std::shared_ptr<HostObject> sharedObject() const;
  AggregateData* aggregate() const;

 private:
  Kind kind_ = Kind::Empty;
  union {
    std::int64_t i_;
    double f_;
    bool b_;
    Value* ref_;
    HostObject* borrowed_;
  };
  std::shared_ptr<void> heap_;
};

struct StringData {
  std::u16string text;
};
struct AggregateData {
  std::vector<Value> items;
};

}  // namespace brisko::script
