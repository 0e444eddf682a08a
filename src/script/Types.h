/*
 * Describes script types as plain records that point to one another, with a table that owns them.
 * Type serves all kinds, and `kind` decides which of its members carry meaning. The pointers
 * between types don't own anything, so types must not be used after their TypeTable is gone.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace brisko::script {

class HostClass;

enum class TypeKind : std::uint8_t {
  Error,  // stands in after a reported error, compatible with everything
  Void,
  Integer,
  Float,
  Boolean,
  String,
  Enum,
  Record,
  StaticArray,
  DynArray,
  Class,
  Set,
  Nil,
};

struct Type;

struct Field {
  std::string name;
  const Type* type;
};

// Used by class types; a null parent ends the walk in derivesFrom.
struct ClassInfo {
  const HostClass* host = nullptr;
  const Type* parent = nullptr;
};

struct Type {
  TypeKind kind = TypeKind::Error;
  std::string name;
  const Type* elem = nullptr;       // arrays and sets
  // The defaults 0 and -1 describe an empty range.
  std::int64_t low = 0, high = -1;  // static arrays
  std::vector<Field> fields;        // records
  std::vector<std::string> enumNames;
  ClassInfo cls;

  // Float is numeric but not ordinal.
  bool isOrdinal() const {
    return kind == TypeKind::Integer || kind == TypeKind::Enum || kind == TypeKind::Boolean;
  }
  bool isNumeric() const { return kind == TypeKind::Integer || kind == TypeKind::Float; }
  int fieldIndex(const std::string& name) const;
  std::string displayName() const;
  // Whether this class type is `other` or derives from it.
  bool derivesFrom(const Type* other) const;
};

// Owns every type of one compiled program.
class TypeTable {
 public:
  TypeTable();
  const Type* error() const { return error_; }
  const Type* voidType() const { return void_; }
  const Type* integer() const { return integer_; }
  const Type* floating() const { return float_; }
  const Type* boolean() const { return boolean_; }
  const Type* string() const { return string_; }
  const Type* nil() const { return nil_; }
  Type* make(TypeKind kind, std::string name = {});
  const Type* dynArrayOf(const Type* elem);
  const Type* setOf(const Type* elem);

 private:
  // Each type has its own allocation, so its address holds while the table grows.
  std::deque<std::unique_ptr<Type>> owned_;
  // Set once in the constructor and pointing into owned_.
  const Type *error_, *void_, *integer_, *float_, *boolean_, *string_, *nil_;
};

}  // namespace brisko::script
