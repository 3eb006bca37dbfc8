#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/ScriptStep.h"

namespace engine {

struct ScriptContext;

// A script of steps, one per line, run between frames. Every failure is one ScriptError
// line naming the file and the line: "script demo.txt:7: expect-active Canvas/Menu: ...".
class ScriptRunner {
 public:
  // Reads and checks every line before anything runs; throws ScriptError.
  static ScriptRunner Load(const std::string& path);
  // `name` stands for the file in messages.
  static ScriptRunner FromText(const std::string& name, const std::string& text);

  // Runs steps until one needs a frame to pass, the script ends or a step asks to quit.
  // Throws ScriptError when a step fails.
  void Tick(ScriptContext& ctx);
  bool Finished() const { return _next >= _lines.size(); }
  // "script FILE:LINE: STEP" of the running step, for a run that stops before it is done.
  std::string Where() const;

 private:
  struct Line {
    int number;
    std::string text;
    std::unique_ptr<ScriptStep> step;
  };
  std::string _name;
  std::vector<Line> _lines;
  std::size_t _next = 0;
};

}  // namespace engine
