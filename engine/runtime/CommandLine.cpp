/*
 * Turns the argument list into a CommandLine and works out the defaults that depend on the
 * environment or the disk. Parse splits each argument into a name and an optional inline value,
 * then checks the value with the strict number helpers, throwing Error at the first bad one. The
 * default directory functions and HeadlessFrameLimit are separate, so parsing itself reads nothing
 * from outside.
 */
#include "engine/runtime/CommandLine.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>

namespace engine {
namespace {

// Accepts a number only if it fills the whole text: "12x", an empty text, a signed number or one
// too large for T gives nullopt.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A leading minus gets through here, so callers check the range themselves. The finite test is
// needed because from_chars also reads "inf" and "nan".
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  if (text.empty() || text.front() == '+') return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

constexpr int kMaxSide = 16384;

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
  CommandLine out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) != 0) throw Error(fmt::format("unexpected argument '{}'", name));
    // Splits at the first '=' only, so "--data=a=b" gives the value "a=b". Cutting the name also
    // keeps the value out of error messages.
    if (auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // Flags are settled before any value is looked for, so they never swallow the next argument.
    const bool isFlag = name == "--headless" || name == "--help";
    if (isFlag) {
      if (inlineValue) throw Error(fmt::format("{} takes no value", name));
      if (name == "--headless")
        out.headless = true;
      else
        out.help = true;
      continue;
    }
    // Without an inline value this takes the next argument and moves the loop index past it, so it
    // must run at most once per option.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw Error(fmt::format("{} needs a value", name));
      return args[++i];
    };
    // An empty text is refused because an empty field means "default"; "--scene=" is an error.
    auto text = [&](std::string& field) {
      field = value();
      if (field.empty()) throw Error(fmt::format("{} needs a value", name));
    };

    if (name == "--frames") {
      const std::string v = value();
      auto n = ParseWhole<std::int64_t>(v);
      if (!n) throw Error(fmt::format("--frames needs a whole number, got '{}'", v));
      out.frames = *n;
    } else if (name == "--seconds") {
      const std::string v = value();
      auto s = ParseNumber(v);
      if (!s || *s < 0)
        throw Error(fmt::format("--seconds needs a number of seconds, got '{}'", v));
      out.seconds = *s;
    } else if (name == "--size") {
      const std::string v = value();
      // "540x960" splits into 540 and 960. In "1x2x3" the second part is "2x3", which ParseWhole
      // refuses.
      const auto x = v.find_first_of("xX");
      std::optional<int> w, h;
      if (x != std::string::npos) {
        w = ParseWhole<int>(std::string_view(v).substr(0, x));
        h = ParseWhole<int>(std::string_view(v).substr(x + 1));
      }
      if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
        throw Error(
            fmt::format("--size needs WIDTHxHEIGHT in pixels (1 to {}), got '{}'", kMaxSide, v));
      out.width = *w;
      out.height = *h;
    } else if (name == "--dpi") {
      const std::string v = value();
      auto d = ParseNumber(v);
      if (!d || *d <= 0) throw Error(fmt::format("--dpi needs a positive number, got '{}'", v));
      out.dpi = static_cast<float>(*d);
    } else if (name == "--seed") {
      const std::string v = value();
      // The unsigned 32-bit type does the range check: 4294967296 overflows and is refused.
      auto s = ParseWhole<std::uint32_t>(v);
      if (!s)
        throw Error(fmt::format("--seed needs a whole number from 0 to {}, got '{}'",
                                std::numeric_limits<std::uint32_t>::max(), v));
      out.seed = *s;
    } else if (name == "--scene") {
      text(out.scene);
    } else if (name == "--data") {
      text(out.dataDir);
    } else if (name == "--user-dir") {
      text(out.userDir);
    } else if (name == "--log") {
      text(out.logFile);
    } else if (name == "--script") {
      text(out.scriptFile);
    } else if (name == "--screenshot-dir") {
      text(out.screenshotDir);
    } else if (name == "--audio-out") {
      text(out.audioOut);
    } else {
      // No value is asked for on this path, so an unknown option at the end is reported as
      // unknown, not as lacking a value.
      throw Error(fmt::format("unknown option '{}' (see --help)", name));
    }
  }
  return out;
}

// Written by hand: the options and defaults listed here must be kept in step with Parse and with
// the sizes used by Program::Run.
std::string CommandLine::Usage() {
  return R"(Usage: lanternfolk [options]
Runs the content pack's first scene in a window, or without one.

  --headless             no window: draws offscreen, steps fixed 1/60 s frames
  --frames N             stop after N frames
  --seconds S            stop after S seconds of engine time (S*60 frames headless)
  --scene NAME           start with the scene NAME instead of the project's first
  --data DIR             content pack (default: the bundled one)
  --user-dir DIR         saves and settings.db (default: $XDG_DATA_HOME/lanternfolk,
                         else ~/.local/share/lanternfolk); created if missing
  --size WxH             screen size in pixels (default 1080x1920 headless, 540x960 window)
  --dpi D                screen density reported to the game
  --seed N               seed of the game's random numbers
  --log FILE             also append the log to FILE
  --script FILE          play scripted input and checks (see docs/scripting.md)
  --screenshot-dir DIR   where the script's screenshots go (default: current dir)
  --audio-out FILE.wav   record the sound played (48 kHz float stereo WAV)
  --help                 show this text
)";
}

std::string CommandLine::DefaultUserDir(const std::function<const char*(const char*)>& getenv) {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
  if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return (std::filesystem::path(xdg) / "lanternfolk").string();
  // HOME only has to be non-empty. When both variables fail, the empty result makes Program::Run
  // ask for --user-dir.
  if (const char* home = getenv("HOME"); home && *home)
    return (std::filesystem::path(home) / ".local/share/lanternfolk").string();
  return {};
}

std::string CommandLine::DefaultDataDir(const std::string& bundled, const std::string& executable) {
  namespace fs = std::filesystem;
  // With an error code, a bundled path that cannot be examined counts as absent instead of
  // throwing.
  std::error_code ec;
  if (!bundled.empty() && fs::is_directory(bundled, ec)) return bundled;
  // "/opt/app/bin/game" gives "/opt/app/data", and an empty executable path gives the relative
  // "data". The folder is not checked here; Program::Run does that.
  return (fs::path(executable).parent_path().parent_path() / "data").string();
}

std::optional<std::int64_t> CommandLine::HeadlessFrameLimit() const {
  std::optional<std::int64_t> limit = frames;
  if (seconds) {
    // Headless frames last 1/60 s, so 0.5 seconds is 30 frames. With both limits set the smaller
    // wins: 600 frames and 5 seconds stop at 300.
    const auto bySeconds = static_cast<std::int64_t>(std::llround(*seconds * 60.0));
    limit = limit ? std::min(*limit, bySeconds) : bySeconds;
  }
  return limit;
}

}  // namespace engine
