#pragma once
#include "engine/scene/AssetFileError.h"

namespace engine {

// A file that is not there at all, as opposed to one that is there and refused.
class MissingFileError : public AssetFileError {
 public:
  using AssetFileError::AssetFileError;
};

}  // namespace engine
