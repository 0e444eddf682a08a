/*
 * Fills in the tables through which a host describes its classes, records, enums, constants,
 * functions and globals to scripts. A host creates a unit, adds entries to it, and chains member
 * declarations on the class reference that addClass() hands back. Entries are appended in call
 * order, with no check here for duplicate or unknown names.
 */
#include "script/HostUnit.h"

namespace brisko::script {

// The entry's return type is the class's own name, copied rather than moved because later
// constructors and name() still need it.
HostClass& HostClass::constructor(std::string name, std::vector<Param> params, NativeFunction fn) {
  constructors_.push_back({std::move(name), std::move(params), name_, std::move(fn)});
  return *this;
}

HostClass& HostClass::method(std::string name, std::vector<Param> params, std::string returnType,
                             NativeFunction fn) {
  methods_.push_back({std::move(name), std::move(params), std::move(returnType), std::move(fn)});
  return *this;
}

HostClass& HostClass::property(std::string name, std::string type, NativeFunction getter,
                               NativeFunction setter) {
  // The empty index list is what marks a plain property.
  properties_.push_back({std::move(name), std::move(type), {}, std::move(getter), std::move(setter), false});
  return *this;
}

HostClass& HostClass::indexedProperty(std::string name, std::vector<Param> indexes, std::string type,
                                      NativeFunction getter, NativeFunction setter, bool isDefault) {
  properties_.push_back({std::move(name), std::move(type), std::move(indexes), std::move(getter),
                         std::move(setter), isDefault});
  return *this;
}

HostClass& Unit::addClass(std::string name, std::string parent) {
  // Classes are held by pointer, so a returned reference stays valid while later addClass() calls
  // make the vector grow.
  classes_.push_back(std::make_unique<HostClass>(std::move(name), std::move(parent)));
  return *classes_.back();
}

void Unit::addRecord(std::string name, std::vector<Param> fields) {
  records_.push_back({std::move(name), std::move(fields)});
}

void Unit::addEnum(std::string name, std::vector<std::string> values) {
  enums_.push_back({std::move(name), std::move(values)});
}

void Unit::addConstant(std::string name, std::int64_t value) {
  constants_.push_back({std::move(name), "Integer", Value::integer(value)});
}

void Unit::addConstant(std::string name, std::string type, Value value) {
  constants_.push_back({std::move(name), std::move(type), std::move(value)});
}

void Unit::addFunction(std::string name, std::vector<Param> params, std::string returnType,
                       NativeFunction fn) {
  functions_.push_back({std::move(name), std::move(params), std::move(returnType), std::move(fn)});
}

void Unit::addGlobal(std::string name, std::string type, Value value) {
  globals_.push_back({std::move(name), std::move(type), std::move(value), {}, {}});
}

void Unit::addGlobal(std::string name, std::string type, NativeFunction getter, NativeFunction setter) {
  // The empty Value fills the field that a bound global has no use for.
  globals_.push_back({std::move(name), std::move(type), Value(), std::move(getter), std::move(setter)});
}

}  // namespace brisko::script
