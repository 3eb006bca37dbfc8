#pragma once
#include <string>

#include "engine/assets/Picture.h"

namespace engine {

// Reviewed reference pictures for drawing tests. A pixel differs when any channel is more
// than `tolerance` away; the picture matches when no more than `allowedFraction` of its
// pixels differ (edges may rasterise a little differently from one GL build to another).
class GoldenImage {
 public:
  struct Result {
    bool matches = false;
    std::string message;  // why not, naming the file; where the actual picture was kept
    int differing = 0;
    int maxDelta = 0;
  };

  // With LANTERNFOLK_UPDATE_GOLDEN=1 the file is (re)written from `actual` instead, and the
  // comparison passes. On a mismatch the actual picture is kept as
  // $TMPDIR/lanternfolk-golden/<name>.actual.png for review.
  static Result Compare(const Picture& actual, const std::string& file, int tolerance = 8,
                        double allowedFraction = 0.005);
  static bool Updating();
};

}  // namespace engine
