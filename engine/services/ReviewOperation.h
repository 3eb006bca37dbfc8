#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/Task.h"

namespace engine {

enum class ReviewErrorCode {
  NoError,
  StoreNotFound,
  RequestFlowFailed,
  LaunchFlowFailed,
  InvalidRequest,  // launched without information from a successful request
  InternalError,   // the operation could not run at all
};

const char* ReviewErrorCodeName(ReviewErrorCode code);
std::optional<ReviewErrorCode> ParseReviewErrorCode(std::string_view name);

// What a successful review-flow request hands to the launch.
struct ReviewInfo {
  std::uint64_t id = 0;
  bool IsValid() const { return id != 0; }
};

// A review step in flight. It finishes on the main thread, so a routine can await it
// (co_await operation) and read the outcome when it resumes. Copies share the step.
template <class T>
class ReviewOperation {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  struct Outcome {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    Value value{};
  };

  ReviewOperation() = default;  // never done
  explicit ReviewOperation(Task<Outcome> task) : _task(std::move(task)) {}

  bool IsDone() const { return _task.IsDone(); }
  // Only once done.
  ReviewErrorCode Error() const {
    const Outcome* outcome = Finished();
    return outcome ? outcome->error : ReviewErrorCode::InternalError;
  }
  // The value of a successful step; the empty value otherwise. Only once done.
  const Value& GetResult() const requires(!std::is_void_v<T>) {
    static const Value kNone{};
    const Outcome* outcome = Finished();
    return outcome && outcome->error == ReviewErrorCode::NoError ? outcome->value : kNone;
  }

 private:
  // The outcome, or null when the step faulted.
  const Outcome* Finished() const {
    if (!IsDone()) throw std::logic_error("review operation read before it finished");
    return _task.IsFaulted() ? nullptr : &_task.Result();
  }

  Task<Outcome> _task;
};

}  // namespace engine
