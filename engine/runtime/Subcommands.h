#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Program subcommands ("lanternfolk validate --data DIR"). Code above the engine registers
// its commands from static initialisers, so the runtime runs them without knowing them.
class Subcommands {
 public:
  // The arguments after the command's name and the pack built into the program; returns the
  // exit status.
  using Run =
      std::function<int(const std::vector<std::string>& args, const std::string& bundledDataDir)>;
  struct Command {
    std::string name;
    std::string summary;  // one line for the usage text
    Run run;
  };

  // A second command under a taken name replaces the first. Returns true, for use in a
  // static initialiser.
  static bool Register(std::string name, std::string summary, Run run);
  // Null when no command has that name.
  static const Command* Find(std::string_view name);
  // By name.
  static std::vector<Command> All();
  // "Commands:" and one line per command, or "" when there is none.
  static std::string Usage();
};

}  // namespace engine
