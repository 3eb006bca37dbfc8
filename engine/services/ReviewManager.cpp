/*
 * Turns the two review steps into operations that a worker computes and the main thread completes.
 * A successful request yields a ReviewInfo with a nonzero id, and the launch refuses one without
 * it. Each step settles its forced error on the calling thread and captures it by value, so
 * changing the setting later does not affect a step in flight.
 */
#include "engine/services/ReviewManager.h"

#include <fmt/format.h>

#include <atomic>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {

// NoError means nothing is forced: an empty string gives it silently, an unknown name gives it
// with a warning.
ReviewErrorCode ForcedError(std::string_view setting) {
  const std::string name = Settings::GetString(setting);
  if (name.empty()) return ReviewErrorCode::NoError;
  if (auto code = ParseReviewErrorCode(name)) return *code;
  Log::Warning(fmt::format("setting {}: unknown review error code {:?}; ignored", setting, name));
  return ReviewErrorCode::NoError;
}

// Runs `step` on a worker; the operation finishes when the main thread picks the outcome up.
template <class T, class F>
ReviewOperation<T> Start(F step) {
  using Outcome = typename ReviewOperation<T>::Outcome;
  auto onMain = Task<Outcome>::Run(std::move(step)).ThenOnMain([](const Task<Outcome>& done) {
    return done.Result();
  });
  return ReviewOperation<T>(std::move(onMain));
}

}  // namespace

ReviewOperation<ReviewInfo> ReviewManager::RequestReviewFlow() {
  static std::atomic<std::uint64_t> lastId{0};
  const ReviewErrorCode forced = ForcedError(kForceRequestErrorSetting);
  return Start<ReviewInfo>([forced] {
    using Outcome = ReviewOperation<ReviewInfo>::Outcome;
    if (forced != ReviewErrorCode::NoError) return Outcome{forced, {}};
    // The increment comes first, so ids start at 1, clear of the 0 that IsValid rejects.
    return Outcome{ReviewErrorCode::NoError, ReviewInfo{++lastId}};
  });
}

ReviewOperation<void> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
  // An invalid info wins over the forced setting, which is then not read.
  const ReviewErrorCode forced =
      info.IsValid() ? ForcedError(kForceLaunchErrorSetting) : ReviewErrorCode::InvalidRequest;
  return Start<void>([forced] {
    using Outcome = ReviewOperation<void>::Outcome;
    if (forced == ReviewErrorCode::NoError) {
      Log::Info("review: the review flow has nothing to show on this platform");
    }
    return Outcome{forced, {}};
  });
}

}  // namespace engine
