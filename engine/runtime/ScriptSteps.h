#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/ScriptArgs.h"
#include "engine/runtime/ScriptStep.h"

namespace engine {

// The table of step names a script may use. A factory reads the line's words (throwing
// ScriptError for bad ones) and returns the step, so a whole script is checked before it runs.
class ScriptSteps {
 public:
  using Factory = std::function<std::unique_ptr<ScriptStep>(const ScriptArgs& args)>;

  // Adds or replaces a step.
  static void Add(const std::string& name, Factory factory);
  // Throws ScriptError for an unknown name or bad arguments.
  static std::unique_ptr<ScriptStep> Make(const ScriptArgs& args);
};

}  // namespace engine
