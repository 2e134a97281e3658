/*
 * Declares the property-list value, a variant over eight kinds, with the Date, Data, Array and
 * Dictionary types it holds. Scalars read out as optional copies; strings, data and containers
 * read as pointers into the held alternative, null when the kind differs.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace foundation {

// A moment as seconds since 1970-01-01 UTC.
struct Date {
  double secondsSince1970 = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

using Data = std::vector<std::uint8_t>;
// Declared ahead so Array and Dictionary can name Value and then be members of its own variant.
class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;

// One property-list value: what the key-value store and plist files hold.
// Integers and reals are both numbers: either reads as the other.
class Value {
 public:
  using Storage = std::variant<bool, std::int64_t, double, std::string, Date, Data, Array, Dictionary>;

  // A default Value is an empty string, not zero or false.
  Value() : v_(std::string()) {}
  Value(bool b) : v_(b) {}
  // Every integer width is stored as int64; an unsigned int always fits, so 4294967295 stays
  // positive.
  Value(int i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  // Without this, a string literal would pick Value(bool) through the built-in pointer-to-bool
  // conversion.
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Date d) : v_(d) {}
  Value(Data d) : v_(std::move(d)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Dictionary d) : v_(std::move(d)) {}

  const Storage& storage() const { return v_; }

  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isNumber() const { return std::holds_alternative<std::int64_t>(v_) || std::holds_alternative<double>(v_); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isArray() const { return std::holds_alternative<Array>(v_); }
  bool isDictionary() const { return std::holds_alternative<Dictionary>(v_); }

  std::optional<bool> asBool() const;
  std::optional<std::int64_t> asInteger() const;
  std::optional<double> asDouble() const;
  const std::string* asString() const { return std::get_if<std::string>(&v_); }
  std::optional<Date> asDate() const;
  const Data* asData() const { return std::get_if<Data>(&v_); }
  const Array* asArray() const { return std::get_if<Array>(&v_); }
  const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&v_); }
  // Mutable pointers let a nested array or dictionary be edited in place.
  Array* asArray() { return std::get_if<Array>(&v_); }
  Dictionary* asDictionary() { return std::get_if<Dictionary>(&v_); }

  // Compares the variants, so different kinds are unequal: Value(1) != Value(1.0), though both
  // read as the number 1.
  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  Storage v_;
};

}  // namespace foundation
