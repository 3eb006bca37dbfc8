#pragma once
#include "engine/scene/SceneError.h"

namespace engine {

// A file that is not there at all, as opposed to one that is there and refused. A scene that
// refers to a missing asset still loads, with that field left empty.
class MissingFileError : public SceneError {
 public:
  using SceneError::SceneError;
};

}  // namespace engine
