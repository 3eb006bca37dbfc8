/*
 * Backs weak handles with one shared table of slots. Constructing an object claims a slot,
 * destroying it clears the slot and moves its generation on, and lookup compares generations, so a
 * handle to a dead object fails even after its slot is reused.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<std::uint32_t> free;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

Object::Object() {
  auto& t = Table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = this;
  _handle = {index, t.slots[index].generation};
}

Object::~Object() {
  auto& t = Table();
  Slot& s = t.slots[_handle.index];
  s.object = nullptr;
  // Wraparound skips 0, which no valid handle carries: after 4294967295 comes 1.
  if (++s.generation == 0) s.generation = 1;
  t.free.push_back(_handle.index);
}

Object* Object::Resolve(ObjectHandle h) {
  auto& t = Table();
  if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace engine
