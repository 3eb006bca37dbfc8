#pragma once
#include <exception>
#include <functional>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

// Told the message of every exception the engine catches, after it has been logged; the crash
// reporter records them. It may run on any thread. An empty function removes it.
using CaughtExceptionHandler = std::function<void(std::string_view message)>;
void SetCaughtExceptionHandler(CaughtExceptionHandler handler);

namespace detail {
void NotifyCaughtException(std::string_view message);
}  // namespace detail

// Runs one operation of a hook, listener, routine or callback; an exception escaping it is
// logged as an error with its message and stops only that operation.
template <class F>
void RunGuarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(e.what());
    detail::NotifyCaughtException(e.what());
  } catch (...) {
    Log::Error("unknown exception");
    detail::NotifyCaughtException("unknown exception");
  }
}

inline void LogException(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    detail::NotifyCaughtException(e.what());
  } catch (...) {
    Log::Error("unknown exception");
    detail::NotifyCaughtException("unknown exception");
  }
}

}  // namespace engine
