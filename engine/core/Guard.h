#pragma once
#include <exception>

#include "engine/core/Log.h"

namespace engine {

// Runs one operation of a hook, listener, routine or callback; an exception escaping it is
// logged as an error with its message and stops only that operation.
template <class F>
void RunGuarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(e.what());
  } catch (...) {
    Log::Error("unknown exception");
  }
}

inline void LogException(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  } catch (...) {
    Log::Error("unknown exception");
  }
}

}  // namespace engine
