// The real program, headless, played by a seeded monkey for a few engine minutes: it must not
// crash or log an error, and its resident memory at the end must be within a margin of the
// figure after the first minute and of the one half way. The long run (tools/measure/soak.py)
// sets LANTERNFOLK_SOAK_MINUTES, LANTERNFOLK_SOAK_SIZE, LANTERNFOLK_SOAK_SEED,
// LANTERNFOLK_SOAK_MARGIN and LANTERNFOLK_SOAK_LATE_MARGIN (percent).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/BuildInfo.h"
#include "tests/soak/Monkey.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;
using testsupport::Quote;
using testsupport::ReadAll;

namespace {

std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// The menu's pages, as the generated main scene names them.
std::vector<std::string> Pages() {
  const std::string scene = ReadAll(fs::path(LANTERNFOLK_DATA_DIR) / "scenes/main.scene.json");
  std::set<std::string> pages;
  const std::regex page("\"(Page[0-9]{2}[A-Za-z]+)\"");
  for (std::sregex_iterator it(scene.begin(), scene.end(), page), end; it != end; ++it)
    pages.insert((*it)[1]);
  return {pages.begin(), pages.end()};
}

// Resident kB of a `log-memory` line, or -1.
long long Resident(const std::string& log, const std::string& name) {
  const std::string key = "memory " + name + ": resident ";
  const auto at = log.find(key);
  return at == std::string::npos ? -1 : std::atoll(log.c_str() + at + key.size());
}

TEST(MonkeySoakJourney, RandomPlayForEngineMinutesKeepsMemoryFlatAndLogsNoError) {
  const double minutes = std::stod(Env("LANTERNFOLK_SOAK_MINUTES", engine::kSanitizedBuild ? "3" : "5"));
  const std::string size = Env("LANTERNFOLK_SOAK_SIZE", "540x960");
  const std::uint64_t seed = std::stoull(Env("LANTERNFOLK_SOAK_SEED", "7"));
  // Growth allowed in percent: from minute one to the end (pictures of tales the first minute
  // did not reach are still loaded for the first time), and over the second half. The
  // sanitizer's allocator keeps shadow and freed blocks of its own above the program's.
  const double margin = std::stod(Env("LANTERNFOLK_SOAK_MARGIN", engine::kSanitizedBuild ? "35" : "20"));
  const double lateMargin = std::stod(Env("LANTERNFOLK_SOAK_LATE_MARGIN", engine::kSanitizedBuild ? "15" : "10"));

  const fs::path out = fs::path(LANTERNFOLK_BINARY).parent_path() / "journeys" / ("monkey-" + size);
  fs::remove_all(out);
  fs::create_directories(out / "user");
  fs::create_directories(out / "bin");
  // Taps land on the rating button and on links: their addresses go to a stand-in opener.
  std::ofstream(out / "bin/xdg-open") << "#!/bin/sh\nexit 0\n";
  fs::permissions(out / "bin/xdg-open", fs::perms::owner_all);
  const fs::path script = out / "monkey.txt";
  std::ofstream(script) << soak::Monkey(seed, Pages()).Script(minutes);

  const fs::path log = out / "run.log", err = out / "run.err";
  // Only a hung program meets the timeout; the script ends the run.
  const int timeout = static_cast<int>(minutes * 60 * (engine::kSanitizedBuild ? 40 : 10)) + 600;
  // A small quarantine, so freed memory the sanitizer holds back does not pass for growth.
  const std::string asan = Env("ASAN_OPTIONS", "");
  const std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u LANG -u LC_MESSAGES ASAN_OPTIONS=" +
      Quote(asan + (asan.empty() ? "" : ":") + "quarantine_size_mb=16") + " LC_ALL=ru_RU.UTF-8 PATH=" +
      Quote((out / "bin").string()) + ":\"$PATH\" timeout " + std::to_string(timeout) + " " +
      Quote(LANTERNFOLK_BINARY) + " --headless --data " + Quote(LANTERNFOLK_DATA_DIR) +
      " --user-dir " + Quote((out / "user").string()) + " --log " + Quote(log.string()) +
      " --script " + Quote(script.string()) + " --screenshot-dir " + Quote(out.string()) +
      " --size " + size + " >/dev/null 2>" + Quote(err.string());
  const int raw = std::system(cmd.c_str());
  const std::string text = ReadAll(log);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)
      << "seed " << seed << ", exit " << raw << ": " << ReadAll(err) << "\nscript: " << script;

  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(line.find("[error]"), std::string::npos) << "seed " << seed << ": " << line;

  const long long first = Resident(text, "minute-one"), half = Resident(text, "half"),
                  last = Resident(text, "end");
  ASSERT_GT(first, 0) << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
  ASSERT_GT(half, 0);
  ASSERT_GT(last, 0);
  const double growth = 100.0 * (last - first) / first, lateGrowth = 100.0 * (last - half) / half;
  std::printf("soak %s: %.1f engine minutes, seed %llu: resident after minute one %lld MB, half way "
              "%lld MB, at the end %lld MB (%+.1f%% on minute one, %+.1f%% on half way)\n",
              size.c_str(), minutes, static_cast<unsigned long long>(seed), first / 1024, half / 1024,
              last / 1024, growth, lateGrowth);
  EXPECT_LE(growth, margin) << "resident memory grew from " << first << " kB after minute one to "
                            << last << " kB";
  // A leak keeps growing once every screen has been seen; caches filling do not.
  EXPECT_LE(lateGrowth, lateMargin) << "resident memory grew from " << half << " kB half way to "
                                    << last << " kB";
}

}  // namespace
