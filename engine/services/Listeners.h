#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {

// Callbacks of a platform service. Unlike Event, listeners may be added or removed from any
// thread (services are often connected from a worker); Invoke runs them on the calling thread,
// each guarded, in the order added.
template <class T>
class Listeners {
 public:
  using Id = std::uint64_t;

  Id Add(std::function<void(const T&)> fn) {
    std::lock_guard lock(_mutex);
    _items.emplace_back(++_nextId, std::move(fn));
    return _nextId;
  }
  void Remove(Id id) {
    std::lock_guard lock(_mutex);
    std::erase_if(_items, [id](const auto& item) { return item.first == id; });
  }
  void Clear() {
    std::lock_guard lock(_mutex);
    _items.clear();
  }
  std::size_t Count() const {
    std::lock_guard lock(_mutex);
    return _items.size();
  }

  // Runs the listeners present when it is called, so one may add or remove others.
  void Invoke(const T& value) const {
    std::vector<std::pair<Id, std::function<void(const T&)>>> items;
    {
      std::lock_guard lock(_mutex);
      items = _items;
    }
    for (auto& [id, fn] : items) RunGuarded([&] { fn(value); });
  }

 private:
  mutable std::mutex _mutex;
  std::vector<std::pair<Id, std::function<void(const T&)>>> _items;
  Id _nextId = 0;
};

}  // namespace engine
