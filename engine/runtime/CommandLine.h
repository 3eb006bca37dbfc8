#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// The program's options, parsed without touching the file system or the display, so every
// spelling can be checked in a unit test. Empty strings and unset optionals mean "default".
struct CommandLine {
  // A refused argument; what() is one line without the program's name.
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  bool headless = false;
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  std::string scene;
  std::string dataDir;
  std::string userDir;
  std::optional<int> width, height;
  std::optional<float> dpi;
  std::optional<std::uint32_t> seed;
  std::string logFile;
  std::string scriptFile;
  std::string screenshotDir;
  std::string audioOut;  // WAV file recording everything the mixer plays
  bool help = false;

  // The arguments after the program name. Options take "--name value" or "--name=value";
  // a repeated option keeps its last value. Throws Error.
  static CommandLine Parse(const std::vector<std::string>& args);
  static std::string Usage();

  // $XDG_DATA_HOME/lanternfolk, else $HOME/.local/share/lanternfolk, else "" (unknown).
  static std::string DefaultUserDir(const std::function<const char*(const char*)>& getenv);
  // The bundled pack when it exists, else the "data" folder beside the executable's folder.
  static std::string DefaultDataDir(const std::string& bundled, const std::string& executable);

  // How many frames a headless run may step, when limited.
  std::optional<std::int64_t> HeadlessFrameLimit() const;
};

}  // namespace engine
