#include "engine/core/Guard.h"

#include <memory>
#include <mutex>

namespace engine {
namespace {

struct HandlerSlot {
  std::mutex mutex;
  std::shared_ptr<const CaughtExceptionHandler> handler;
};

HandlerSlot& TheSlot() {
  // Never destroyed: workers may still catch exceptions while statics are torn down.
  static HandlerSlot* slot = new HandlerSlot;
  return *slot;
}

// A handler that itself runs guarded code must not be told about its own failures.
thread_local bool tInHandler = false;

}  // namespace

void SetCaughtExceptionHandler(CaughtExceptionHandler handler) {
  auto& slot = TheSlot();
  auto next =
      handler ? std::make_shared<const CaughtExceptionHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(slot.mutex);
  slot.handler = std::move(next);
}

namespace detail {

void NotifyCaughtException(std::string_view message) {
  if (tInHandler) return;
  std::shared_ptr<const CaughtExceptionHandler> handler;
  {
    auto& slot = TheSlot();
    std::lock_guard lock(slot.mutex);
    handler = slot.handler;
  }
  if (!handler) return;
  tInHandler = true;
  try {
    (*handler)(message);
  } catch (...) {
    // Reporting is best effort; the caught exception has been logged already.
  }
  tInHandler = false;
}

}  // namespace detail
}  // namespace engine
