#pragma once

namespace engine {

struct ScriptContext;

// One line of a script, run between frames: input it feeds goes into the coming frame.
class ScriptStep {
 public:
  enum class Progress { Done, NeedsFrame };
  virtual ~ScriptStep() = default;
  // Called before each frame until it is Done; the next step may then start before the
  // same frame. Throws ScriptError when the step fails.
  virtual Progress Tick(ScriptContext& ctx) = 0;
};

}  // namespace engine
