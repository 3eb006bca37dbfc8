/*
 * Holds the process-wide torch state, the camera hold and a log of bridge calls in one State made
 * on first use. The two flags are atomics and need no lock, while the call list is reached only
 * under the mutex.
 */
#include "engine/services/TorchModel.h"

#include <atomic>
#include <mutex>

namespace engine {
namespace {

struct State {
  std::atomic<bool> on{false};
  std::atomic<bool> cameraHeld{false};
  std::mutex mutex;  // guards calls
  std::vector<std::string> calls;
};

State& TheState() {
  static State state;
  return state;
}

}  // namespace

bool TorchModel::IsOn() { return TheState().on.load(); }

void TorchModel::SetOn(bool on) {
  // exchange hands back the old value, so calling SetOn(true) twice from off raises Changed once:
  // false to true, then true to true.
  if (TheState().on.exchange(on) != on) Changed().Invoke(on);
}

Event<bool>& TorchModel::Changed() {
  static Event<bool> changed;
  return changed;
}

void TorchModel::RecordCall(std::string call) {
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  state.calls.push_back(std::move(call));
}

std::vector<std::string> TorchModel::Calls() {
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  // The copy is made while the lock is held, so later calls do not alter the caller's list.
  return state.calls;
}

void TorchModel::ClearCalls() {
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  state.calls.clear();
}

// True only for the caller that turned the flag from free to held.
bool TorchModel::TryAcquireCamera() { return !TheState().cameraHeld.exchange(true); }
void TorchModel::ReleaseCamera() { TheState().cameraHeld = false; }
bool TorchModel::IsCameraHeld() { return TheState().cameraHeld.load(); }

void TorchModel::Reset() {
  auto& state = TheState();
  // Stored directly rather than through SetOn, so a reset does not raise Changed.
  state.on = false;
  state.cameraHeld = false;
  ClearCalls();
  Changed().RemoveAllListeners();
  Changed().bindings.clear();
}

}  // namespace engine
