#pragma once
#include <stdexcept>

namespace engine {

// A script step that cannot be read or that failed; what() is one line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
