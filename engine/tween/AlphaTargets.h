#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/IAlphaTarget.h"

namespace engine {

class SceneObject;

// Finds what a fade changes. By default: every component of the object (and, with
// includeChildren, of its descendants, inactive ones too) that implements IAlphaTarget.
// A widget module whose alpha lives elsewhere adds a collector once at start-up, which is
// asked for each object visited and appends what it finds:
//   AlphaTargets::AddCollector([](SceneObject& o, std::vector<Ref<IAlphaTarget>>& out) {...});
class AlphaTargets {
 public:
  using Collector = std::function<void(SceneObject& object, std::vector<Ref<IAlphaTarget>>& out)>;
  using CollectorId = std::uint64_t;

  static std::vector<Ref<IAlphaTarget>> Collect(SceneObject& root, bool includeChildren = true);
  static CollectorId AddCollector(Collector collector);
  static void RemoveCollector(CollectorId id);
};

}  // namespace engine
