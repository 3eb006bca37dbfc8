/*
 * Registers commands under one name and checks that lookup, running and the usage text all show
 * the later one, and that a command of the app is there too.
 */
#include "engine/runtime/Subcommands.h"

#include <gtest/gtest.h>

using engine::Subcommands;

TEST(SubcommandsTest, RegisteredCommandsAreFoundRunAndListed) {
  Subcommands::Register("zz-echo", "first", [](const auto& args, const std::string& dir) {
    return static_cast<int>(args.size()) + static_cast<int>(dir.size());
  });
  Subcommands::Register("zz-echo", "prints its arguments", [](const auto& args, const auto&) {
    return static_cast<int>(args.size()) * 10;
  });
  const Subcommands::Command* c = Subcommands::Find("zz-echo");
  ASSERT_NE(c, nullptr);
  // Two arguments times 10; the first registration would give 2 + 4 = 6.
  EXPECT_EQ(c->run({"a", "b"}, "pack"), 20);  // the later registration won
  EXPECT_EQ(Subcommands::Find("zz-missing"), nullptr);
  EXPECT_NE(Subcommands::Usage().find("  zz-echo      prints its arguments\n"), std::string::npos)
      << Subcommands::Usage();
  // The app's commands register themselves from static initialisers.
  EXPECT_NE(Subcommands::Find("validate"), nullptr);
}
