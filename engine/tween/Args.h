#pragma once
#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/tween/ArgValue.h"

namespace engine {

// A table of named arguments for the older, table-driven animations (Animate). Names are
// case-insensitive ("easeType" is "easetype"); setting a name again replaces its value.
//   Args{{"x", 1.0}, {"time", 0.5f}, {"easeType", "easeOutBack"}}
class Args {
 public:
  Args() = default;
  Args(std::initializer_list<std::pair<std::string, ArgValue>> items);

  Args& Set(std::string name, ArgValue value);
  const ArgValue* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  std::size_t Size() const { return _items.size(); }

  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  using Map = std::map<std::string, ArgValue, NameLess>;
  Map::const_iterator begin() const { return _items.begin(); }
  Map::const_iterator end() const { return _items.end(); }

 private:
  Map _items;
};

namespace detail {
inline void HashInto(Args&) {}
template <class V, class... Rest>
void HashInto(Args& args, std::string_view name, V&& value, Rest&&... rest) {
  args.Set(std::string(name), ArgValue(std::forward<V>(value)));
  HashInto(args, std::forward<Rest>(rest)...);
}
}  // namespace detail

// A table from alternating names and values: Hash("x", 1, "time", 0.5).
template <class... A>
Args Hash(A&&... items) {
  static_assert(sizeof...(A) % 2 == 0, "Hash takes names and values in pairs");
  Args args;
  detail::HashInto(args, std::forward<A>(items)...);
  return args;
}

}  // namespace engine
