#pragma once
#include <functional>

namespace engine {

// Whether the torch is on, as the device bridge reports it: while lit, the drawing adds a
// warm glow in the screen's top-right corner. Main thread only.
class LampIndicator {
 public:
  // Null (the default) means no torch: never lit.
  static void SetSource(std::function<bool()> isLit);
  static bool IsLit();
};

}  // namespace engine
