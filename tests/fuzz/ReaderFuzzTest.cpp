// Damaged copies of the bundled pack's files, each read in a child process: every one must be
// accepted or refused with a one-line reason naming the file, and none may crash, hang or run
// past a memory cap. LANTERNFOLK_FUZZ_SEED and LANTERNFOLK_FUZZ_CASES (per reader) choose
// another run, LANTERNFOLK_FUZZ_VERBOSE=1 prints every verdict; a failing case is written out for the libFuzzer target of its reader to replay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/BuildInfo.h"
#include "tests/fuzz/FuzzReaders.h"
#include "tests/fuzz/Isolated.h"
#include "tests/fuzz/Mutate.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

// An unset or empty variable gives the fallback. Other text goes through strtoull, so "12" gives
// 12 and a word without leading digits gives 0.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// The size check comes first because the subtraction is unsigned and would wrap for a string
// shorter than its ending.
bool Ends(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The real files of a reader's format: the bundled pack's, and a few samples where the pack
// has none of the format.
std::vector<std::string> Seeds(fuzz::Reader reader) {
  const fs::path pack = LANTERNFOLK_DATA_DIR;
  const fs::path samples = LANTERNFOLK_TEST_DIR "/fuzz/seeds";
  // Directory iteration has no fixed order, and a test case picks its seed by index, so the paths
  // are sorted to let one seed number choose the same files again.
  auto under = [&](const fs::path& dir, const std::string& end) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && Ends(e.path().string(), end)) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
  };
  std::vector<std::string> files;
  switch (reader) {
    case fuzz::Reader::Scene: files = under(pack / "scenes", ".scene.json"); break;
    case fuzz::Reader::Prefab: files = under(pack / "prefabs", ".prefab.json"); break;
    case fuzz::Reader::Record:
      // One reader takes all three kinds of record. They are joined kind by kind, each kind sorted
      // within itself, which keeps the order repeatable.
      for (const char* kind : {".card.json", ".story.json", ".sky.json"})
        for (const auto& f : under(pack / "records", kind)) files.push_back(f);
      break;
    case fuzz::Reader::Catalog: files = {(pack / "catalog.json").string()}; break;
    case fuzz::Reader::TableCsv: files = {(pack / "localization.csv").string()}; break;
    case fuzz::Reader::TableJson: files = {(samples / "localization.json").string()}; break;
    case fuzz::Reader::TaleText: files = under(pack / "texts", ".txt"); break;
    case fuzz::Reader::Markup:
      files = {(samples / "markup.txt").string(), (pack / "texts/Shelkynchik.txt").string()};
      break;
  }
  // The caller gets file contents, not paths, in the order gathered above.
  std::vector<std::string> texts;
  for (const auto& f : files) texts.push_back(testsupport::ReadAll(f));
  return texts;
}

// The harness itself: each way a case can go wrong is told apart, and the parent lives on.
TEST(IsolatedRun, TellsFinishedCrashedHungAndOverMemoryApart) {
  using End = fuzz::Isolated::End;
  struct Case {
    const char* name;
    std::function<std::string()> work;
    End end;
  };
  const std::vector<Case> cases = {
      {"finishes", [] { return std::string("accepted"); }, End::Finished},
      {"crashes", []() -> std::string { std::abort(); }, End::Crashed},
      {"hangs", []() -> std::string { for (;;) ::pause(); }, End::Hung},
      {"grows",
       []() -> std::string {
         // The vector keeps every block alive, and memset writes to the whole block so its pages
         // are really used rather than only reserved. Blocks of 1 MiB reach the 64 MiB cap below
         // after about 64 rounds.
         std::vector<std::unique_ptr<char[]>> blocks;
         for (;;) {
           blocks.emplace_back(new char[1 << 20]);
           std::memset(blocks.back().get(), 1, 1 << 20);
         }
       },
       End::OverMemory},
  };
  for (const Case& c : cases) {
    const fuzz::Isolated run = fuzz::RunIsolated(c.work, 2, 64LL << 20);
    EXPECT_EQ(run.end, c.end) << c.name << ": " << run.detail;
    if (c.end == End::Finished) EXPECT_EQ(run.output, "accepted");
  }
}

class ReaderFuzzTest : public ::testing::TestWithParam<fuzz::ReaderInfo> {};

TEST_P(ReaderFuzzTest, DamagedFilesAreAcceptedOrRefusedInOneLineWithoutCrashHangOrRunawayMemory) {
  const fuzz::ReaderInfo info = GetParam();
  const std::uint64_t seed = EnvNumber("LANTERNFOLK_FUZZ_SEED", 20261226);
  const std::uint64_t cases = EnvNumber("LANTERNFOLK_FUZZ_CASES", 40);
  // Sanitizers slow a program down, so a sanitized build gets four times the limit before a case
  // counts as hung.
  const double limit = engine::kSanitizedBuild ? 60 : 15;
  const long long cap = 1LL << 30;
  const bool verbose = EnvNumber("LANTERNFOLK_FUZZ_VERBOSE", 0) != 0;
  fuzz::Prepare(LANTERNFOLK_DATA_DIR);

  const std::vector<std::string> seeds = Seeds(info.reader);
  // Tells the mutator whether the seeds are JSON. The three plain formats are listed by exclusion,
  // so a reader added later counts as JSON unless it is named here.
  const bool json = info.reader != fuzz::Reader::TableCsv && info.reader != fuzz::Reader::TaleText &&
                    info.reader != fuzz::Reader::Markup;
  // The loop below takes a remainder by seeds.size(), which must not be zero.
  ASSERT_FALSE(seeds.empty());
  // The undamaged files are read here, in this process: they must pass, and what they load
  // stays cached for the children.
  for (const auto& text : seeds) {
    const fuzz::Verdict v = fuzz::Run(info.reader, text);
    ASSERT_TRUE(v.accepted) << "a bundled file is refused: " << v.reason;
  }

  const fs::path failures = fs::temp_directory_path() / "lanternfolk-fuzz-failures";
  // Mixing in the reader's name gives each reader its own stream of damage from one seed number.
  // The value of std::hash is up to the standard library, so a seed repeats its bytes only with
  // the same one.
  fuzz::Mutator mutator(seed ^ std::hash<std::string>{}(info.name));
  std::mt19937_64 pick(seed);
  int refused = 0, accepted = 0, crashes = 0, hangs = 0, overMemory = 0, unclear = 0;
  for (std::uint64_t i = 0; i < cases; ++i) {
    // Damage is made in the parent, so both generators move on whatever happens to the child, and
    // the bytes are still at hand if it dies. Case 7 depends on the draws of cases 0 to 6, so
    // reaching it again means running from case 0 with the same seed.
    const std::string bytes = mutator.Mutate(seeds[pick() % seeds.size()], seeds, json);
    // The child can't touch the parent's counters, so its verdict comes back as text: "accepted",
    // or a string starting with "refused " or "fault ".
    const fuzz::Isolated run = fuzz::RunIsolated(
        [&] {
          const fuzz::Verdict v = fuzz::Run(info.reader, bytes);
          // A fault is looked at before the verdict, so a badly formed refusal isn't counted as a
          // plain one.
          const std::string fault = v.Fault();
          if (!fault.empty()) return "fault " + fault;
          return v.accepted ? std::string("accepted") : "refused " + v.reason;
        },
        limit, cap);
    std::string problem;
    switch (run.end) {
      case fuzz::Isolated::End::Finished:
        if (verbose) std::printf("%s %llu: %s\n", info.name, static_cast<unsigned long long>(i),
                                 run.output.substr(0, 300).c_str());
        // Anything but the two expected forms is unclear, including a child that finished without
        // output. Only that branch sets a problem here, so accepted and refused cases pass.
        if (run.output == "accepted") ++accepted;
        else if (run.output.starts_with("refused ")) ++refused;
        else ++unclear, problem = run.output.empty() ? "no verdict" : run.output;
        break;
      case fuzz::Isolated::End::Crashed: ++crashes, problem = "crashed: " + run.detail; break;
      case fuzz::Isolated::End::Hung: ++hangs, problem = "hung: " + run.detail; break;
      case fuzz::Isolated::End::OverMemory: ++overMemory, problem = "over memory: " + run.detail; break;
    }
    if (!problem.empty()) {
      fs::create_directories(failures);
      // Reader, seed and case number make up the name, so case 7 of seed 20261226 ends in
      // "-20261226-7.bin" and different cases don't overwrite each other.
      const fs::path file = failures / (std::string(info.name) + "-" + std::to_string(seed) + "-" +
                                        std::to_string(i) + ".bin");
      testsupport::Replace(file, bytes);
      // ADD_FAILURE doesn't leave the test, so the remaining cases still run and the totals below
      // cover them all.
      ADD_FAILURE() << info.name << " case " << i << " (" << file.string() << "): " << problem;
    }
  }
  std::printf("fuzz %s: seed %llu, %llu cases: %d refused, %d accepted, %d unclear, %d crashes, "
              "%d hangs, %d over memory\n",
              info.name, static_cast<unsigned long long>(seed), static_cast<unsigned long long>(cases),
              refused, accepted, unclear, crashes, hangs, overMemory);
}

// The reader's name becomes part of the test's name, so it must be unique and hold only characters
// GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Readers, ReaderFuzzTest, ::testing::ValuesIn(fuzz::Readers()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
