#pragma once
#include <string_view>

#include "engine/services/ReviewOperation.h"

namespace engine {

// The store's in-app review. On the desktop there is no dialog: a request succeeds and a launch
// shows nothing and succeeds. Both steps run on a worker and finish on the main thread (at the
// next MainThreadQueue drain). A stored string naming an error code makes that step fail with
// it, for tests and rehearsals; the setting is read when the step starts.
class ReviewManager {
 public:
  static constexpr std::string_view kForceRequestErrorSetting = "review.forceRequestError";
  static constexpr std::string_view kForceLaunchErrorSetting = "review.forceLaunchError";

  ReviewOperation<ReviewInfo> RequestReviewFlow();
  ReviewOperation<void> LaunchReviewFlow(const ReviewInfo& info);
};

}  // namespace engine
