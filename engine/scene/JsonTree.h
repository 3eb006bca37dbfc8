#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A parsed JSON document (comments allowed), read-only and compact: values sit in one array
// and strings in one block, so parsing and freeing a large scene costs few allocations.
// Object members keep the file's order.
class JsonTree {
 public:
  struct Value {
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint32_t count = 0;  // items of an array or object
    std::uint32_t first = 0;  // while parsing: index of the first item
    union {
      std::int64_t integer = 0;
      std::uint64_t unsignedInteger;
      double number;
    };
    std::string_view text;  // a string's value
    std::string_view key;   // the name of an object member
    const Value* items = nullptr;

    bool IsNull() const { return kind == Kind::Null; }
    bool IsBool() const { return kind == Kind::Bool; }
    bool IsInteger() const { return kind == Kind::Integer || kind == Kind::Unsigned; }
    bool IsNumber() const { return IsInteger() || kind == Kind::Float; }
    bool IsString() const { return kind == Kind::String; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsObject() const { return kind == Kind::Object; }

    std::size_t Size() const { return count; }
    const Value& operator[](std::size_t i) const { return items[i]; }
    const Value* begin() const { return items; }
    const Value* end() const { return items + count; }
    // The first member named `name`; null when absent or not an object.
    const Value* Find(std::string_view name) const;
    double AsDouble() const;
    // The kind and a short text of the value, for messages: `string "up"`, `number 1.5`.
    std::string Show() const;
  };

  // Throws SceneError "<file>: line L, column C: <reason>" on a syntax error.
  static JsonTree Parse(std::string_view text, const std::string& file);
  const Value& Root() const { return _values.back(); }

  // `text` with its control characters written as escapes (\n, \x01), so a message quoting a
  // file's own text stays one line.
  static std::string Printable(std::string_view text);
  // The message for a JSON syntax error at a parser's byte offset (counted from 1).
  static std::string SyntaxError(const std::string& file, std::string_view text, std::size_t byte,
                                 std::string_view parserMessage);

 private:
  friend class JsonTreeBuilder;
  std::vector<Value> _values;  // the root last
  std::unique_ptr<char[]> _strings;
};

}  // namespace engine
