/*
 * Implements the tagged value that scripts compute with. kind_ says which union member is valid,
 * while strings, items and owned objects sit behind heap_. A plain copy of a Value shares that
 * block; mutableString separates it before a change, mutableItems does not. Most accessors follow
 * a Reference to its target and give a zero, empty or null result for a kind that doesn't fit.
 */
#include "script/Value.h"

#include "script/Utf16.h"

namespace brisko::script {
namespace {

// Gives toUtf16 something lasting to refer to when there is no heap block.
const std::u16string& emptyString() {
  static const std::u16string empty;
  return empty;
}
const std::vector<Value>& emptyItems() {
  static const std::vector<Value> empty;
  return empty;
}

}  // namespace

Value Value::integer(std::int64_t v) {
  Value r;
  r.kind_ = Kind::Integer;
  r.i_ = v;
  return r;
}

Value Value::floating(double v) {
  Value r;
  r.kind_ = Kind::Float;
  r.f_ = v;
  return r;
}

Value Value::boolean(bool v) {
  Value r;
  r.kind_ = Kind::Boolean;
  r.i_ = 0;
  r.b_ = v;
  return r;
}

Value Value::string(std::string_view utf8) { return string16(utf8ToUtf16(utf8)); }

Value Value::string16(std::u16string text) {
  Value r;
  r.kind_ = Kind::String;
  // An empty string has no heap block, so stringData returns null for it and toUtf16 gives
  // emptyString.
  if (!text.empty()) r.heap_ = std::make_shared<StringData>(StringData{std::move(text)});
  return r;
}

Value Value::record(std::vector<Value> fields) {
  Value r;
  r.kind_ = Kind::Record;
  r.heap_ = std::make_shared<AggregateData>(AggregateData{std::move(fields)});
  return r;
}

Value Value::array(std::vector<Value> elements) {
  Value r;
  r.kind_ = Kind::Array;
  r.heap_ = std::make_shared<AggregateData>(AggregateData{std::move(elements)});
  return r;
}

Value Value::object(std::shared_ptr<HostObject> object) {
  Value r;
  r.kind_ = Kind::Object;
  // Taken before the move below, which empties `object`.
  r.borrowed_ = object.get();
  r.heap_ = std::move(object);
  return r;
}

// Leaving heap_ empty is what marks the object as not owned.
Value Value::borrowed(HostObject* object) {
  Value r;
  r.kind_ = Kind::Object;
  r.borrowed_ = object;
  return r;
}

Value Value::nil() { return borrowed(nullptr); }

// Holds a bare pointer, so the target must stay in place for as long as the reference is used.
Value Value::reference(Value* target) {
  Value r;
  r.kind_ = Kind::Reference;
  r.ref_ = target;
  return r;
}

// Floats lose their fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
std::int64_t Value::toInteger() const {
  switch (kind_) {
    case Kind::Integer:
      return i_;
    case Kind::Float:
      return static_cast<std::int64_t>(f_);
    case Kind::Boolean:
      return b_ ? 1 : 0;
    case Kind::Reference:
      return ref_->toInteger();
    default:
      return 0;
  }
}

double Value::toFloat() const {
  switch (kind_) {
    case Kind::Integer:
      return static_cast<double>(i_);
    case Kind::Float:
      return f_;
    case Kind::Reference:
      return ref_->toFloat();
    default:
      return 0;
  }
}

bool Value::toBoolean() const {
  switch (kind_) {
    case Kind::Boolean:
      return b_;
    case Kind::Integer:
      return i_ != 0;
    case Kind::Reference:
      return ref_->toBoolean();
    default:
      return false;
  }
}

std::string Value::toString() const { return utf16ToUtf8(toUtf16()); }

const std::u16string& Value::toUtf16() const {
  if (kind_ == Kind::Reference) return ref_->toUtf16();
  if (kind_ != Kind::String || !heap_) return emptyString();
  return static_cast<StringData*>(heap_.get())->text;
}

HostObject* Value::object() const {
  if (kind_ == Kind::Reference) return ref_->object();
  return kind_ == Kind::Object ? borrowed_ : nullptr;
}

// Doesn't follow references, unlike object().
std::shared_ptr<HostObject> Value::sharedObject() const {
  if (kind_ != Kind::Object) return nullptr;
  if (heap_) return std::static_pointer_cast<HostObject>(heap_);
  // Points at the object without owning it, so dropping the result frees nothing. For nil it is a
  // null pointer.
  return std::shared_ptr<HostObject>(std::shared_ptr<HostObject>{}, borrowed_);
}

const std::vector<Value>& Value::items() const {
  if (kind_ == Kind::Reference) return ref_->items();
  if ((kind_ != Kind::Array && kind_ != Kind::Record) || !heap_) return emptyItems();
  return static_cast<AggregateData*>(heap_.get())->items;
}

// Changes are seen by every value that shares the block. A value without a block gets an empty one
// and becomes an array, unless it is a record.
std::vector<Value>& Value::mutableItems() {
  if (kind_ == Kind::Reference) return ref_->mutableItems();
  if (!heap_) {
    if (kind_ != Kind::Record) kind_ = Kind::Array;
    heap_ = std::make_shared<AggregateData>();
  }
  return static_cast<AggregateData*>(heap_.get())->items;
}

StringData* Value::stringData() const {
  return kind_ == Kind::String ? static_cast<StringData*>(heap_.get()) : nullptr;
}

std::u16string& Value::mutableString() {
  if (kind_ == Kind::Reference) return ref_->mutableString();
  // Any other kind is turned into an empty string first, dropping its block.
  if (kind_ != Kind::String) {
    kind_ = Kind::String;
    heap_.reset();
  }
  if (!heap_) {
    // A block held by another value is copied before it is handed out, so changing one string
    // leaves the other as it was.
    heap_ = std::make_shared<StringData>();
  } else if (heap_.use_count() > 1) {
    heap_ = std::make_shared<StringData>(*static_cast<StringData*>(heap_.get()));
  }
  return static_cast<StringData*>(heap_.get())->text;
}

// Doesn't follow references; null for other kinds.
AggregateData* Value::aggregate() const {
  return (kind_ == Kind::Array || kind_ == Kind::Record) ? static_cast<AggregateData*>(heap_.get()) : nullptr;
}

}  // namespace brisko::script
