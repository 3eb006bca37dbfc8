#include <cstdio>
#include <string>
#include <vector>

#include "engine/runtime/CommandLine.h"
#include "engine/runtime/Program.h"

#ifndef LANTERNFOLK_DATA_DIR
#define LANTERNFOLK_DATA_DIR ""
#endif

int main(int argc, char** argv) {
  using engine::CommandLine;
  CommandLine options;
  try {
    options = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const CommandLine::Error& e) {
    std::fprintf(stderr, "lanternfolk: %s\n", e.what());
    return engine::Program::kBadUsage;
  }
  if (options.help) {
    std::fputs(CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  return engine::Program::Run(options, LANTERNFOLK_DATA_DIR);
}
