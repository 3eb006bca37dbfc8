#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace engine {

class Scene;

// A scene loading in the background. Parsing and asset loading run on a worker; the scene
// is built and let in on the main thread, at the end of a frame, once activation is allowed.
// Awaitable from routines (IsDone).
class SceneLoad {
 public:
  // True once the scene has been let in, or the load has failed.
  bool IsDone() const { return _done.load(); }
  // 0..0.9 while loading, held at 0.9 until activation is allowed, 1 when let in.
  float Progress() const { return _progress.load(); }
  bool Failed() const { return _failed.load(); }
  const std::string& Error() const { return _error; }  // read after IsDone()
  void AllowActivation() { _allow.store(true); }
  bool ActivationAllowed() const { return _allow.load(); }

 private:
  friend class Scenes;
  std::atomic<bool> _done{false}, _failed{false}, _allow{true};
  std::atomic<float> _progress{0};
  std::string _error;
};

}  // namespace engine
