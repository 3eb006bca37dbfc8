#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A refused scene, prefab or record file. The message names the file, the object path and
// the field: "data/scenes/main.json: Canvas/Menu/Play: Button.onClick[0].call: no operation 'LoadStry' on StoryController".
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
