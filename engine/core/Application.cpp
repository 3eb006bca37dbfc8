/*
 * Holds process-wide settings and requests in one State, reachable from any thread. The frame rate
 * and the headless flag are atomics; the rest is copied in and out under the mutex, so no caller
 * keeps a reference to guarded data. OpenURL puts an address through IsAllowedURL and then hands
 * it to the opener, or only logs it when headless or without one. Quit merely leaves a request,
 * which TakeQuitRequest hands over later.
 */
#include "engine/core/Application.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
  std::atomic<int> targetFrameRate{-1};
  std::atomic<bool> headless{false};
  std::mutex mutex;  // guards the rest
  std::string userDir;
  std::string dataDir;
  std::function<bool(const std::string&)> opener;
  std::optional<Application::QuitRequest> quit;
};

// Built on first use, so it is ready even for static initialisers in other sources, and the
// language makes that first use thread-safe.
State& TheState() {
  static State state;
  return state;
}

// Takes an unsigned char on purpose: where char is signed, UTF-8 bytes would be negative and pass
// for controls.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Addresses come from data and links; a refused one is echoed without letting it forge or
// break log lines.
std::string EscapeForLog(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // An escape byte, for example, comes out as the four characters \x1b; bytes from 0x80 up
        // are kept, so UTF-8 text stays readable.
        if (IsControl(c)) {
          out += fmt::format("\\x{:02x}", c);
        } else {
          out += ch;
        }
    }
  }
  return out;
}

}  // namespace

std::string Application::AddressForLog(const std::string& url) {
  // The limit counts bytes before escaping, so the logged text can be longer than it.
  if (url.size() <= kMaxLoggedAddress) return EscapeForLog(url);
  std::size_t cut = kMaxLoggedAddress;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(url[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("{}… ({} bytes in all)", EscapeForLog(url.substr(0, cut)), url.size());
}

int Application::TargetFrameRate() { return TheState().targetFrameRate.load(); }
void Application::SetTargetFrameRate(int framesPerSecond) {
  TheState().targetFrameRate = framesPerSecond;
}
// Zero and negative rates, including the initial -1, mean the default.
int Application::EffectiveFrameRate() {
  const int rate = TargetFrameRate();
  return rate > 0 ? rate : DefaultFrameRate;
}

bool Application::IsHeadless() { return TheState().headless.load(); }
void Application::SetHeadless(bool headless) { TheState().headless = headless; }

std::string Application::SystemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. The first one with a value decides alone: LC_ALL=C with
    // LANG=ru_RU gives English.
    if (!value || !*value) continue;
    const bool russian = Lower(value[0]) == 'r' && value[1] != '\0' && Lower(value[1]) == 'u';
    return russian ? "Russian" : "English";
  }
  return "English";
}

std::string Application::UserDir() {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.userDir;
}

void Application::SetUserDir(const std::string& dir) {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  s.userDir = dir;
}

std::string Application::DataDir() {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.dataDir;
}

void Application::SetDataDir(const std::string& dir) {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  s.dataDir = dir;
}

bool Application::IsAllowedURL(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = Lower(c);
  if (scheme != "http" && scheme != "https" && scheme != "market" && scheme != "mailto") {
    return false;
  }
  const std::string rest = url.substr(colon + 1);
  if (rest.find_first_not_of(' ') == std::string::npos) return false;  // empty or blank
  // Looks through the whole address, so a line break or tab anywhere refuses it.
  for (char c : url) {
    if (IsControl(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool Application::OpenURL(const std::string& url) {
  if (!IsAllowedURL(url)) {
    Log::Warning("refused to open address with scheme not allowed: " + AddressForLog(url));
    return false;
  }
  // Copied under the lock and called after it, so an opener may itself use Application without
  // deadlocking, and a SetOpener meanwhile does not disturb the call.
  std::function<bool(const std::string&)> opener;
  if (!IsHeadless()) {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    opener = s.opener;
  }
  if (!opener) {
    Log::Info("open address: " + AddressForLog(url));
    // Logging alone also counts as success; false means a refused address or the opener's own
    // answer.
    return true;
  }
  return opener(url);
}

void Application::SetOpener(std::function<bool(const std::string&)> opener) {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  s.opener = std::move(opener);
}

void Application::Quit(int status, const std::string& reason) {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  // The first request stands until it is taken: Quit(1) followed by Quit(0) ends with status 1.
  if (!s.quit) s.quit = QuitRequest{status, reason};
}

std::optional<Application::QuitRequest> Application::TakeQuitRequest() {
  auto& s = TheState();
  std::lock_guard lock(s.mutex);
  // Reads and clears in one locked step, so one request is never handed out twice.
  return std::exchange(s.quit, std::nullopt);
}

// Repeats the initial values declared in State; a field added there needs its line here too.
void Application::Reset() {
  auto& s = TheState();
  s.targetFrameRate = -1;
  s.headless = false;
  std::lock_guard lock(s.mutex);
  s.userDir.clear();
  s.dataDir.clear();
  s.opener = nullptr;
  s.quit.reset();
}

}  // namespace engine
