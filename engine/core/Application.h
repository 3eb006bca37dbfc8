#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Process-wide facts and requests of the running game.
class Application {
 public:
  static constexpr int DefaultFrameRate = 60;

  // -1 (the default), or any value <= 0, means the platform default.
  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
  // What the frame loop paces to.
  static int EffectiveFrameRate();

  static bool IsHeadless();
  static void SetHeadless(bool headless);

  // "Russian" when the first set of LC_ALL, LC_MESSAGES and LANG starts with "ru", otherwise
  // "English".
  static std::string SystemLanguage();

  static std::string UserDir();  // where saves and settings go
  static void SetUserDir(const std::string& dir);
  static std::string DataDir();  // read-only game data
  static void SetDataDir(const std::string& dir);

  // Opens a web, store or mail address outside the game. Only the schemes http, https, market
  // and mailto are allowed (any case), followed by ':' and a non-blank rest without control
  // characters; anything else is refused with a warning. Headless, or before the runtime has
  // installed an opener, the address is only logged. Returns false when refused or when the
  // opener reports failure.
  static bool OpenURL(const std::string& url);
  // Whether OpenURL would accept the address.
  static bool IsAllowedURL(const std::string& url);
  // An address as log lines show it: control characters escaped, and past kMaxLoggedAddress
  // bytes cut off with its whole length noted.
  static constexpr std::size_t kMaxLoggedAddress = 256;
  static std::string AddressForLog(const std::string& url);
  // The runtime installs the platform's opener, which returns whether it handed the address on.
  static void SetOpener(std::function<bool(const std::string&)> opener);

  // Asks the program to end once the current frame is over, with `status` (non-zero for a
  // failure) and a one-line reason it prints; the first request stands.
  struct QuitRequest {
    int status = 0;
    std::string reason;
  };
  static void Quit(int status, const std::string& reason);
  // The pending request, if any, and forgets it.
  static std::optional<QuitRequest> TakeQuitRequest();

  // Back to the start-up state: default frame rate, not headless, no dirs, no opener.
  static void Reset();
};

}  // namespace engine
