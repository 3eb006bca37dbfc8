/*
 * Stores named arguments in a map whose ordering ignores case, so lookup, replacement and
 * iteration share one notion of a name.
 */
#include "engine/tween/Args.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool Args::NameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Later duplicates win: {"x", 1}, {"X", 2} leaves one entry, still spelt "x", holding 2.
Args::Args(std::initializer_list<std::pair<std::string, ArgValue>> items) {
  for (const auto& [name, value] : items) Set(name, value);
}

Args& Args::Set(std::string name, ArgValue value) {
  if (auto it = _items.find(name); it != _items.end())
    it->second = std::move(value);
  else
    _items.emplace(std::move(name), std::move(value));
  return *this;
}

// The pointer stays valid only while the table keeps the entry.
const ArgValue* Args::Find(std::string_view name) const {
  auto it = _items.find(name);
  return it == _items.end() ? nullptr : &it->second;
}

}  // namespace engine
