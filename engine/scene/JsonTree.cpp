/*
 * Parses JSON text into one flat array of values plus one block of characters, and describes
 * values and syntax errors for messages. Parse runs nlohmann's event parser over a
 * JsonTreeBuilder, whose Finish either throws a SceneError with line and column or moves both
 * buffers into the tree. Containers point at their items inside the array and strings are views
 * into the block, so values are usable only while the tree's buffers live.
 */
#include "engine/scene/JsonTree.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/scene/SceneError.h"

namespace engine {

// Receives the parser's events and lays the values out flat: the items of each container
// gather on a stack and move, in one block, into the final array when it closes.
class JsonTreeBuilder {
 public:
  using Value = JsonTree::Value;

  explicit JsonTreeBuilder(std::size_t textSize)
      : _strings(std::make_unique<char[]>(textSize + 1)), _capacity(textSize) {}

  bool null() { return Add({}); }
  bool boolean(bool b) {
    Value v;
    v.kind = Value::Kind::Bool;
    v.boolean = b;
    return Add(v);
  }
  bool number_integer(std::int64_t i) {
    Value v;
    v.kind = Value::Kind::Integer;
    v.integer = i;
    return Add(v);
  }
  bool number_unsigned(std::uint64_t u) {
    Value v;
    v.kind = Value::Kind::Unsigned;
    v.unsignedInteger = u;
    return Add(v);
  }
  bool number_float(double d, const std::string&) {
    Value v;
    v.kind = Value::Kind::Float;
    v.number = d;
    return Add(v);
  }
  bool string(std::string& s) {
    Value v;
    v.kind = Value::Kind::String;
    v.text = Store(s);
    return Add(v);
  }
  bool binary(nlohmann::json::binary_t&) { return false; }  // not produced by JSON text
  bool key(std::string& k) {
    // Held until the next value starts; Add or Open then takes it and leaves it empty, so array
    // items have no key.
    _key = Store(k);
    return true;
  }
  bool start_object(std::size_t) { return Open(Value::Kind::Object); }
  bool start_array(std::size_t) { return Open(Value::Kind::Array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  // Only records the failure, since the message needs the text and file name that Finish is given.
  // Returning false stops the parser.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    _errorAt = position;
    _error = e.what();
    return false;
  }

  JsonTree Finish(std::string_view text, const std::string& file) {
    // A complete document leaves exactly one value on the stack, its root, which becomes the last
    // element of the array.
    if (!_error.empty() || _stack.size() != 1)
      throw SceneError(JsonTree::SyntaxError(file, text, _errorAt, _error));
    _values.push_back(_stack.back());
    // Indices turn into pointers only now that the array has stopped growing; earlier, a
    // reallocation would have left them dangling. Moving the vector into the tree keeps its
    // buffer, so they stay valid.
    for (Value& v : _values)
      if (v.kind == Value::Kind::Array || v.kind == Value::Kind::Object)
        v.items = _values.data() + v.first;
    JsonTree tree;
    tree._values = std::move(_values);
    tree._strings = std::move(_strings);
    return tree;
  }

 private:
  bool Add(Value v) {
    v.key = std::exchange(_key, {});
    _stack.push_back(v);
    return true;
  }
  bool Open(Value::Kind kind) {
    Value v;
    v.kind = kind;
    // The container takes its key here, before its first child could claim it.
    v.key = std::exchange(_key, {});
    _open.push_back(v);
    _marks.push_back(_stack.size());
    return true;
  }
  // Moves the items above the container's mark into the array as one block and leaves the
  // container itself as an item of its parent. For [1,[2,3]] the inner array closes first with
  // first 0 and count 2, and the stack becomes 1, inner. The outer one then gets first 2 and count
  // 2, and the array reads 2, 3, 1, inner. Children thus come before their parents, and siblings
  // are contiguous.
  bool Close() {
    Value v = _open.back();
    const std::size_t mark = _marks.back();
    _open.pop_back();
    _marks.pop_back();
    v.first = static_cast<std::uint32_t>(_values.size());
    v.count = static_cast<std::uint32_t>(_stack.size() - mark);
    _values.insert(_values.end(), _stack.begin() + static_cast<std::ptrdiff_t>(mark), _stack.end());
    _stack.resize(mark);
    _stack.push_back(v);
    return true;
  }
  // Decoded strings are never longer than their source text, so one block of the text's size
  // holds them all and views into it stay put.
  std::string_view Store(const std::string& s) {
    // The block must never be reallocated, because earlier views point into it; running out is
    // therefore an error and not a reason to grow.
    if (_used + s.size() > _capacity) throw std::logic_error("JSON strings outgrew their text");
    char* at = _strings.get() + _used;
    std::memcpy(at, s.data(), s.size());
    _used += s.size();
    return {at, s.size()};
  }

  std::vector<Value> _values, _stack, _open;
  std::vector<std::size_t> _marks;
  std::unique_ptr<char[]> _strings;
  std::size_t _capacity, _used = 0;
  std::string_view _key;
  std::size_t _errorAt = 0;
  std::string _error;
};

JsonTree JsonTree::Parse(std::string_view text, const std::string& file) {
  JsonTreeBuilder builder(text.size());
  nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json,
                            /*strict=*/true, /*ignore_comments=*/true);
  return builder.Finish(text, file);
}

std::string JsonTree::SyntaxError(const std::string& file, std::string_view text, std::size_t byte,
                                  std::string_view parserMessage) {
  // The parser reports the last byte it read.
  const std::size_t at = std::min(byte == 0 ? 0 : byte - 1, text.size());
  const std::string_view before = text.substr(0, at);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const auto newline = before.rfind('\n');
  const std::size_t column = newline == std::string_view::npos ? at + 1 : at - newline;
  std::string_view reason = parserMessage;
  // Drops the parser's own prefix with its exception id and position, keeping what follows the
  // first ": " after "parse error". A message of another form is used whole.
  if (auto p = reason.find("parse error"); p != std::string_view::npos) {
    if (auto colon = reason.find(": ", p); colon != std::string_view::npos)
      reason = reason.substr(colon + 2);
  }
  if (reason.empty()) reason = "not a JSON document";
  return fmt::format("{}: line {}, column {}: {}", file, line, column, reason);
}

const JsonTree::Value* JsonTree::Value::Find(std::string_view name) const {
  if (kind != Kind::Object) return nullptr;
  // A linear search, so of duplicate names the first in the text wins.
  for (const Value& v : *this)
    if (v.key == name) return &v;
  return nullptr;
}

// Integers beyond 2^53 may be rounded, and a value that is not a number gives 0, so callers who
// must tell that from a real 0 check kind first.
double JsonTree::Value::AsDouble() const {
  switch (kind) {
    case Kind::Integer:
      return static_cast<double>(integer);
    case Kind::Unsigned:
      return static_cast<double>(unsignedInteger);
    case Kind::Float:
      return number;
    default:
      return 0;
  }
}

std::string JsonTree::Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (u < 0x20 || u == 0x7F)
      out += fmt::format("\\x{:02X}", u);
    else
      out += c;
  }
  return out;
}

std::string JsonTree::Value::Show() const {
  switch (kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return boolean ? "true" : "false";
    case Kind::Integer:
      return fmt::format("number {}", integer);
    case Kind::Unsigned:
      return fmt::format("number {}", unsignedInteger);
    case Kind::Float:  // keeps the point, so 7.0 does not read as an integer
      return std::abs(number) < 1e15 && std::floor(number) == number
                 ? fmt::format("number {:.1f}", number)
                 : fmt::format("number {}", number);
    case Kind::String:
      if (text.size() > 40) {
        // Steps back from a continuation byte to the start of its character. If a three-byte
        // character fills bytes 36 to 38, the cut moves from 37 to 36 and the whole character is
        // left out.
        std::size_t cut = 37;  // not inside a UTF-8 sequence
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        return fmt::format("string \"{}...\"", Printable(text.substr(0, cut)));
      }
      return fmt::format("string \"{}\"", Printable(text));
    case Kind::Array:
      return fmt::format("an array of {}", count);
    case Kind::Object:
      // Names only the first key, enough to recognise the object in a message; an empty object has
      // no items[0] to read.
      return count ? fmt::format("an object with \"{}\"", Printable(items[0].key)) : "{}";
  }
  return "?";
}

}  // namespace engine
