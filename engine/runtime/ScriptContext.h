#pragma once
#include <string>

namespace engine {

class LogCapture;
class Renderer;
class SceneDrawer;
class World;

// What script steps act on: the running world, the frames drawn and the log so far.
struct ScriptContext {
  World& world;
  Renderer* renderer = nullptr;
  const LogCapture* log = nullptr;
  std::string screenshotDir = ".";
  bool quit = false;              // set by a step to end the run at once, successfully
  SceneDrawer* drawer = nullptr;  // flushed before a frame is read
};

}  // namespace engine
