/*
 * Checks how argument lists turn into run settings, without starting the program. Each test hands
 * CommandLine plain strings and compares the parsed fields, the thrown message, the frame limit or
 * a default folder. Environment lookups go through a function argument, so the tests supply
 * variables from a map and leave the process environment alone. Error texts are compared whole, so
 * rewording one in the parser means changing the table here too.
 */
#include "engine/runtime/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, ReadsEveryOptionInBothSpellings) {
  const CommandLine c =
      CommandLine::Parse({"--headless", "--frames", "90",       "--seconds=2.5", "--scene",
                          "demo",       "--data",   "/d",       "--user-dir=/u", "--size",
                          "540x960",    "--dpi",    "326",      "--seed",        "4294967295",
                          "--log",      "run.log",  "--script", "s.txt",         "--screenshot-dir",
                          "shots"});
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.frames, 90);
  EXPECT_EQ(c.seconds, 2.5);
  EXPECT_EQ(c.scene, "demo");
  EXPECT_EQ(c.dataDir, "/d");
  EXPECT_EQ(c.userDir, "/u");
  EXPECT_EQ(c.width, 540);
  EXPECT_EQ(c.height, 960);
  EXPECT_EQ(c.dpi, 326.0f);
  // The largest 32-bit unsigned value; one more is refused in the test below.
  EXPECT_EQ(c.seed, 4294967295u);
  EXPECT_EQ(c.logFile, "run.log");
  EXPECT_EQ(c.scriptFile, "s.txt");
  EXPECT_EQ(c.screenshotDir, "shots");
  EXPECT_FALSE(c.help);

  const CommandLine none = CommandLine::Parse({});
  EXPECT_FALSE(none.headless);
  EXPECT_FALSE(none.frames || none.seconds || none.width || none.seed || none.dpi);
  EXPECT_TRUE(CommandLine::Parse({"--help"}).help);
  // A later repeat wins, so wrappers can put defaults first.
  EXPECT_EQ(CommandLine::Parse({"--seconds", "5", "--seconds", "1"}).seconds, 1.0);
}

TEST(CommandLineTest, RefusesBadArgumentsWithOneLineReason) {
  // Keyed by the whole argument list, so of two rows with the same arguments only one would run.
  const std::map<Args, std::string> cases = {
      {{"--frames", "x"}, "--frames needs a whole number, got 'x'"},
      {{"--frames", "-3"}, "--frames needs a whole number, got '-3'"},
      {{"--frames", "2.5"}, "--frames needs a whole number, got '2.5'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--seconds", "-1"}, "--seconds needs a number of seconds, got '-1'"},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds, got 'inf'"},
      {{"--size", "540"}, "--size needs WIDTHxHEIGHT in pixels (1 to 16384), got '540'"},
      {{"--size", "0x960"}, "--size needs WIDTHxHEIGHT in pixels (1 to 16384), got '0x960'"},
      {{"--size", "540x960x2"},
       "--size needs WIDTHxHEIGHT in pixels (1 to 16384), got '540x960x2'"},
      {{"--dpi", "0"}, "--dpi needs a positive number, got '0'"},
      {{"--seed", "4294967296"},
       "--seed needs a whole number from 0 to 4294967295, got '4294967296'"},
      {{"--scene", ""}, "--scene needs a value"},
      {{"--script"}, "--script needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--fast"}, "unknown option '--fast' (see --help)"},
      {{"demo"}, "unexpected argument 'demo'"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args.front());
    try {
      CommandLine::Parse(args);
      // Reached only when Parse returned without throwing; an exception of another type leaves the
      // loop and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const CommandLine::Error& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

TEST(CommandLineTest, HeadlessRunsStopAtTheEarlierLimit) {
  EXPECT_FALSE(CommandLine::Parse({}).HeadlessFrameLimit());
  EXPECT_EQ(CommandLine::Parse({"--seconds", "2"}).HeadlessFrameLimit(), 120);
  // Time counts at 60 frames a second: 0.5 s is 30 frames and beats 100, while 5 s is 300 and
  // loses to it.
  EXPECT_EQ(CommandLine::Parse({"--seconds", "0.5", "--frames", "100"}).HeadlessFrameLimit(), 30);
  EXPECT_EQ(CommandLine::Parse({"--seconds", "5", "--frames", "100"}).HeadlessFrameLimit(), 100);
}

TEST(CommandLineTest, UserDirFollowsXdgThenHome) {
  auto env = [](std::map<std::string, std::string> vars) {
    // The lambda keeps its own copy of the map, so the returned pointers stay valid as long as the
    // lambda does. A missing name gives null, as getenv would.
    return [vars](const char* name) -> const char* {
      auto it = vars.find(name);
      return it == vars.end() ? nullptr : it->second.c_str();
    };
  };
  EXPECT_EQ(CommandLine::DefaultUserDir(env({{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}})),
            "/x/lanternfolk");
  EXPECT_EQ(CommandLine::DefaultUserDir(env({{"XDG_DATA_HOME", ""}, {"HOME", "/h"}})),
            "/h/.local/share/lanternfolk");
  // A relative XDG_DATA_HOME is passed over just like an empty one, and HOME takes over.
  EXPECT_EQ(CommandLine::DefaultUserDir(env({{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}})),
            "/h/.local/share/lanternfolk");
  EXPECT_EQ(CommandLine::DefaultUserDir(env({})), "");
}

TEST(CommandLineTest, DataDirFallsBackBesideTheExecutablesFolder) {
  EXPECT_EQ(CommandLine::DefaultDataDir(LANTERNFOLK_DATA_DIR, "/opt/lf/bin/lanternfolk"),
            LANTERNFOLK_DATA_DIR);
  // The given folder does not exist, so the file name and its bin folder are dropped from the
  // executable's path and data is added.
  EXPECT_EQ(CommandLine::DefaultDataDir("/no/such/pack", "/opt/lf/bin/lanternfolk"),
            "/opt/lf/data");
}

}  // namespace
}  // namespace engine
