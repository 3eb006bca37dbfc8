/*
 * Holds one replaceable callback for the whole process and asks it anew on each query, caching
 * nothing.
 */
#include "engine/render/LampIndicator.h"

namespace engine {
namespace {
std::function<bool()>& Source() {
  static std::function<bool()> source;
  return source;
}
}  // namespace

void LampIndicator::SetSource(std::function<bool()> isLit) { Source() = std::move(isLit); }

bool LampIndicator::IsLit() { return Source() && Source()(); }

}  // namespace engine
