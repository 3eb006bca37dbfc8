#pragma once
#include "engine/scene/SceneError.h"

namespace engine {

// A file named as an asset that cannot become one: missing, unreadable, undecodable or
// malformed. The reference to it was fine, so a scene that names it can still load with that
// field left empty; a wrong reference (a path leaving the pack, an asset of the wrong kind) is
// a plain SceneError.
class AssetFileError : public SceneError {
 public:
  using SceneError::SceneError;
};

}  // namespace engine
