/*
 * Builds and looks up the types of a program; derivesFrom and the lookups for unnamed arrays and
 * sets compare types by address.
 */
#include "script/Types.h"

#include "util/Unicode.h"

namespace brisko::script {

// Returns the first match in declaration order, ignoring ASCII case, or -1.
int Type::fieldIndex(const std::string& name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (unicode::equalsIgnoreAsciiCase(fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

// A declared name wins; otherwise the text is built recursively, such as "array of array [1..3] of
// Integer".
std::string Type::displayName() const {
  if (!name.empty()) return name;
  switch (kind) {
    case TypeKind::DynArray:
      return "array of " + elem->displayName();
    case TypeKind::StaticArray:
      return "array [" + std::to_string(low) + ".." + std::to_string(high) + "] of " + elem->displayName();
    case TypeKind::Set:
      return "set of " + elem->displayName();
    case TypeKind::Record:
      return "record";
    case TypeKind::Enum:
      return "enumeration";
    default:
      return "type";
  }
}

// Follows the parent links up to the root; a null `other` gives false.
bool Type::derivesFrom(const Type* other) const {
  for (const Type* t = this; t; t = t->cls.parent)
    if (t == other) return true;
  return false;
}

TypeTable::TypeTable() {
  error_ = make(TypeKind::Error, "<error>");
  void_ = make(TypeKind::Void, "<none>");
  integer_ = make(TypeKind::Integer, "Integer");
  float_ = make(TypeKind::Float, "Float");
  boolean_ = make(TypeKind::Boolean, "Boolean");
  string_ = make(TypeKind::String, "String");
  nil_ = make(TypeKind::Nil, "nil");
}

// The returned type is still open for the caller to fill in, as dynArrayOf does with elem.
Type* TypeTable::make(TypeKind kind, std::string name) {
  owned_.push_back(std::make_unique<Type>());
  Type* t = owned_.back().get();
  t->kind = kind;
  t->name = std::move(name);
  return t;
}

// Reuses an unnamed array type with the same element type, so that equal types share one address.
// Named ones are skipped and stay distinct.
const Type* TypeTable::dynArrayOf(const Type* elem) {
  for (const auto& t : owned_)
    if (t->kind == TypeKind::DynArray && t->elem == elem && t->name.empty()) return t.get();
  Type* t = make(TypeKind::DynArray);
  t->elem = elem;
  return t;
}

const Type* TypeTable::setOf(const Type* elem) {
  for (const auto& t : owned_)
    if (t->kind == TypeKind::Set && t->elem == elem && t->name.empty()) return t.get();
  Type* t = make(TypeKind::Set);
  t->elem = elem;
  return t;
}

}  // namespace brisko::script
