#pragma once
#include <string>

namespace engine {

// Hands an address to the desktop's handler (xdg-open) without waiting for it.
class AddressOpener {
 public:
  // Starts `xdg-open <url>` with the address as one argument, never through a shell, and
  // reaps it in the background. Returns false, with a warning, when it cannot be started.
  // Callers are expected to have checked the address (Application::OpenURL does).
  static bool Open(const std::string& url);
};

}  // namespace engine
