/*
 * Program entry: a first argument naming a registered subcommand runs that command, and anything
 * else is parsed as options for Program::Run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "engine/runtime/CommandLine.h"
#include "engine/runtime/Program.h"
#include "engine/runtime/Subcommands.h"

#ifndef LANTERNFOLK_DATA_DIR
#define LANTERNFOLK_DATA_DIR ""
#endif

int main(int argc, char** argv) {
  using engine::CommandLine;
  // Looked up before option parsing, so a subcommand receives its arguments unparsed; argv + 2
  // skips the program's and the command's names.
  if (argc > 1) {
    if (const engine::Subcommands::Command* command = engine::Subcommands::Find(argv[1]))
      return command->run(std::vector<std::string>(argv + 2, argv + argc), LANTERNFOLK_DATA_DIR);
  }
  CommandLine options;
  try {
    options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const CommandLine::Error& e) {
    std::fprintf(stderr, "lanternfolk: %s\n", e.what());
    return engine::Program::kBadUsage;
  }
  if (options.help) {
    std::fputs(CommandLine::Usage().c_str(), stdout);
    std::fputs(engine::Subcommands::Usage().c_str(), stdout);
    return 0;
  }
  return engine::Program::Run(options, LANTERNFOLK_DATA_DIR);
}
