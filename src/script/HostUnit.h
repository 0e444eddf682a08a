#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "script/Value.h"

namespace brisko::script {

class ScriptIO;

// The arguments of one call from a script into host code.
class Call {
 public:
  Call(HostObject* self, std::span<Value> args, ScriptIO& io) : self_(self), args_(args), io_(io) {}

  // The object a method or property is called on (null for unit functions and constructors).
  HostObject* self() const { return self_; }
  template <class T>
  T& self() const {
    return *static_cast<T*>(self_);
  }
  std::size_t count() const { return args_.size(); }
  Value& arg(std::size_t i) const { return args_[i]; }
  std::int64_t intArg(std::size_t i) const { return args_[i].toInteger(); }
  double floatArg(std::size_t i) const { return args_[i].toFloat(); }
  bool boolArg(std::size_t i) const { return args_[i].toBoolean(); }
  std::string stringArg(std::size_t i) const { return args_[i].toString(); }
  ScriptIO& io() const { return io_; }

 private:
  HostObject* self_;
  std::span<Value> args_;
  ScriptIO& io_;
};

// Host code called by scripts. Return Value() from procedures and setters; throw ScriptError
// (or any std::exception) to stop the script with a run-time error at the calling line.
using NativeFunction = std::function<Value(Call&)>;

enum class ParamMode { Value, Const, Var };

// A parameter, a record field or an index of a property. Types are named as scripts name them:
// "Integer", "Float", "Boolean", "String", "Char", "array of String", or any type of a unit.
struct Param {
  std::string name;
  std::string type;
  ParamMode mode = ParamMode::Value;
};

struct HostMethod {
  std::string name;
  std::vector<Param> params;
  std::string returnType;  // empty for a procedure
  NativeFunction fn;
};

struct HostProperty {
  std::string name;
  std::string type;
  std::vector<Param> indexes;  // empty for a plain property
  NativeFunction getter;       // args: the indexes
  NativeFunction setter;       // args: the indexes, then the new value; empty when read-only
  bool isDefault = false;      // obj[i] stands for obj.Name[i]
};

class HostClass {
 public:
  HostClass(std::string name, std::string parent) : name_(std::move(name)), parent_(std::move(parent)) {}

  // A constructor is called on the class (TStringList.Create) and returns Value::object(...).
  HostClass& constructor(std::string name, std::vector<Param> params, NativeFunction fn);
  HostClass& method(std::string name, std::vector<Param> params, std::string returnType, NativeFunction fn);
  HostClass& property(std::string name, std::string type, NativeFunction getter, NativeFunction setter = {});
  HostClass& indexedProperty(std::string name, std::vector<Param> indexes, std::string type,
                             NativeFunction getter, NativeFunction setter = {}, bool isDefault = false);

  const std::string& name() const { return name_; }
  const std::string& parent() const { return parent_; }
  const std::vector<HostMethod>& constructors() const { return constructors_; }
  const std::vector<HostMethod>& methods() const { return methods_; }
  const std::vector<HostProperty>& properties() const { return properties_; }

 private:
  std::string name_;
  std::string parent_;
  std::vector<HostMethod> constructors_;
  std::vector<HostMethod> methods_;
  std::vector<HostProperty> properties_;
};

struct HostRecord {
  std::string name;
  std::vector<Param> fields;
};

struct HostEnum {
  std::string name;
  std::vector<std::string> values;  // ordinal 0, 1, ...
};

struct HostConstant {
  std::string name;
  std::string type;
  Value value;
};

struct HostGlobal {
  std::string name;
  std::string type;
  Value value;            // initial value of each run, when no getter is given
  NativeFunction getter;  // bound variable: read through the host
  NativeFunction setter;  // empty: read-only for scripts
};

// What a host declares for scripts. Every unit added to an engine is visible to every script,
// whether or not the script names it in a uses clause. Types may be named before they are
// declared; names resolve when a script is compiled.
class Unit {
 public:
  explicit Unit(std::string name) : name_(std::move(name)) {}

  HostClass& addClass(std::string name, std::string parent = "TObject");
  void addRecord(std::string name, std::vector<Param> fields);
  void addEnum(std::string name, std::vector<std::string> values);
  void addConstant(std::string name, std::int64_t value);
  void addConstant(std::string name, std::string type, Value value);
  void addFunction(std::string name, std::vector<Param> params, std::string returnType, NativeFunction fn);
  // A global holding a value; for a host object use Value::borrowed(&object).
  void addGlobal(std::string name, std::string type, Value value);
  // A global read (and written, with a setter) through the host on every use.
  void addGlobal(std::string name, std::string type, NativeFunction getter, NativeFunction setter);

  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<HostClass>>& classes() const { return classes_; }
  const std::vector<HostRecord>& records() const { return records_; }
  const std::vector<HostEnum>& enums() const { return enums_; }
  const std::vector<HostConstant>& constants() const { return constants_; }
  const std::vector<HostMethod>& functions() const { return functions_; }
  const std::vector<HostGlobal>& globals() const { return globals_; }

 private:
  std::string name_;
  std::vector<std::unique_ptr<HostClass>> classes_;
  std::vector<HostRecord> records_;
  std::vector<HostEnum> enums_;
  std::vector<HostConstant> constants_;
  std::vector<HostMethod> functions_;
  std::vector<HostGlobal> globals_;
};

}  // namespace brisko::script
