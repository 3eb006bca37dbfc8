/*
 * Gathers the alpha targets of an object and, if asked, of its descendants, depth first: at each
 * object its own components, then whatever the registered collectors add. The list is then
 * stripped of nulls and repeats, keeping the order in which targets were first found.
 */
#include "engine/tween/AlphaTargets.h"

#include <algorithm>
#include <utility>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

struct Entry {
  AlphaTargets::CollectorId id;
  AlphaTargets::Collector collect;
};

std::vector<Entry>& Collectors() {
  static std::vector<Entry> collectors;
  return collectors;
}

void Visit(SceneObject& o, bool includeChildren, std::vector<Ref<IAlphaTarget>>& out) {
  for (const auto& c : o.Components())
    if (auto* t = dynamic_cast<IAlphaTarget*>(c.get())) out.push_back(t);
  // This walks the live list, so a collector must not add or remove collectors while it runs.
  for (const Entry& e : Collectors()) e.collect(o, out);
  if (includeChildren)
    for (const auto& child : o.Children()) Visit(*child, true, out);
}

}  // namespace

std::vector<Ref<IAlphaTarget>> AlphaTargets::Collect(SceneObject& root, bool includeChildren) {
  std::vector<Ref<IAlphaTarget>> out;
  Visit(root, includeChildren, out);
  // A collector may report a component the default pass found already.
  std::vector<Ref<IAlphaTarget>> unique;
  // For example, A, B, A, null becomes A, B.
  for (auto& r : out)
    if (r && std::none_of(unique.begin(), unique.end(), [&](auto& u) { return u == r; }))
      unique.push_back(r);
  return unique;
}

AlphaTargets::CollectorId AlphaTargets::AddCollector(Collector collector) {
  static CollectorId next = 0;
  // Ids count up from 1 and are not reused, so removing the same id twice does nothing the second
  // time.
  Collectors().push_back({++next, std::move(collector)});
  return next;
}

void AlphaTargets::RemoveCollector(CollectorId id) {
  std::erase_if(Collectors(), [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine
