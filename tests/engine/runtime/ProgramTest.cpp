// Runs the real program, headless, the way a developer or CI would.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Program.h"
#include "tests/support/Files.h"

namespace engine {
namespace {

using testsupport::Quote;
using testsupport::ReadAll;

namespace fs = std::filesystem;

// What one run left behind: its exit code, or -1 without a normal exit, and everything it wrote to
// stderr.
struct Result {
  int status = -1;
  std::string err;
};

// Gives each test its own folder and runs the binary through the shell; scripts, logs, screenshots
// and stderr pass between test and program as files in that folder.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep tests running in parallel out of each other's folders.
    dir = fs::temp_directory_path() /
          ("lanternfolk-" + std::string(info->name()) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // A failed test keeps its folder, so its logs and screenshots can be looked at.
    if (!HasFailure()) fs::remove_all(dir);
  }

  // The program on the bundled pack, headless, with its own user dir and no display.
  Result Run(std::vector<std::string> args, const std::string& tag = "run") {
    // The command is read by a shell, so the binary, each argument and the stderr path are quoted
    // to arrive unsplit.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + Quote(LANTERNFOLK_BINARY);
    for (const auto& a : args) cmd += " " + Quote(a);
    const fs::path errFile = dir / (tag + ".err");
    cmd += " >/dev/null 2>" + Quote(errFile.string());
    const int raw = std::system(cmd.c_str());
    Result r;
    // WEXITSTATUS means something only after a normal exit; -1 covers the rest, including system()
    // itself failing.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = ReadAll(errFile);
    return r;
  }
  // The tag names the user folder and the log, so runs with different tags share neither. Callers
  // append their own options, and a repeated one overrides the value set here.
  std::vector<std::string> Headless(const std::string& tag) {
    // The project starts with the intro; these runs check the program on the demo scene.
    return {"--headless",
            "--scene",
            "demo",
            "--data",
            LANTERNFOLK_DATA_DIR,
            "--user-dir",
            (dir / (tag + "-user")).string(),
            "--log",
            (dir / (tag + ".log")).string()};
  }
  // Each call overwrites script.txt and shares one user folder with the earlier calls of the same
  // test.
  Result RunScript(const std::string& text, std::vector<std::string> extra = {}) {
    const fs::path script = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the program starts.
    std::ofstream(script) << text;
    auto args = Headless("script");
    args.insert(args.end(), {"--script", script.string()});
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args, "script");
  }

  fs::path dir;
};

TEST_F(ProgramTest, PassingScriptExitsZeroAndKeepsItsLog) {
  auto args = Headless("pass");
  args.insert(args.end(), {"--script", std::string(LANTERNFOLK_TEST_DIR) +
                                           "/fixtures/scripts/demo-checks.txt"});
  const Result r = Run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // the log went to its file
  const std::string log = ReadAll(dir / "pass.log");
  EXPECT_NE(log.find("[info] demo: Lantern at"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(dir / "pass-user" / "settings.db"));
}

TEST_F(ProgramTest, FailingOrUnknownStepExitsNonZeroNamingTheLine) {
  const std::string script = (dir / "script.txt").string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"wait 0.1\nexpect-active Stage/Curtain true\n",
       ":2: expect-active Stage/Curtain: expected true, got false"},
      {"expect-value Stage/Lantern DemoOrbit radius 301\n",
       ":1: expect-value Stage/Lantern DemoOrbit.radius: expected 301, got 300"},
      {"# nothing yet\nexpect-log the end\n", ":2: expect-log the end: no such line was logged"},
      {"tap Stage/Curtain\n", ":1: tap Stage/Curtain: the object is not active"},
      {"wait 1\nfly away\n", ":2: unknown step 'fly'"},
      {"wait 5\n", ":1: wait 5: the run ended after 30 frames before this step was done"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    const Result r = RunScript(text, {"--seconds", "0.5"});
    EXPECT_EQ(r.status, Program::kFailed);
    const std::string start = "lanternfolk: script " + script + message;
    EXPECT_EQ(r.err.substr(0, start.size()), start) << r.err;
    // One newline in all means the failure is the only thing on stderr.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(ProgramTest, SameSeedSameLogAndTheSeedReachesTheGame) {
  // Each tag starts with a fresh user folder, so nothing saved by one run can change the next.
  auto run = [&](const std::string& tag, const std::string& seed) {
    auto args = Headless(tag);
    args.insert(args.end(), {"--seconds", "2", "--seed", seed});
    EXPECT_EQ(Run(args, tag).status, 0) << tag;
    return ReadAll(dir / (tag + ".log"));
  };
  const std::string first = run("a", "7");
  EXPECT_NE(first.find("demo: Moon at"), std::string::npos) << first;
  // Two seconds are 120 frames: the second report is in, a third never comes.
  EXPECT_NE(first.find("after 2 s"), std::string::npos) << first;
  EXPECT_EQ(first.find("after 3 s"), std::string::npos) << first;
  // The logs are compared whole, so a line that varies between runs, such as a clock time or a
  // path with the tag in it, would break this.
  EXPECT_EQ(run("b", "7"), first);
  EXPECT_NE(run("c", "8"), first);  // the moon starts elsewhere
}

TEST_F(ProgramTest, ScreenshotIsAPngOfTheRequestedSize) {
  // The shots folder does not exist yet, and the second name has a subfolder: the program has to
  // create both.
  const Result r = RunScript("screenshot first\nwait 0.5\nscreenshot later/second\n",
                             {"--size", "270x480", "--screenshot-dir", (dir / "shots").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"first.png", "later/second.png"}) {
    SCOPED_TRACE(name);
    png_image image{};
    // libpng's simplified reader wants a zeroed struct with the version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "shots" / name).c_str()))
        << image.message;
    // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format: four bytes a
    // pixel here.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) << image.message;
    EXPECT_EQ(image.width, 270u);
    EXPECT_EQ(image.height, 480u);
    // Drawn: the stage in the middle differs from the night around it, and both are opaque.
    auto at = [&](int x, int y) { return &px[(y * 270 + x) * 4]; };
    // The ranges stop after three bytes, so only colour is compared and alpha can't make the
    // difference.
    EXPECT_NE(std::vector<png_byte>(at(0, 0), at(0, 0) + 3),
              std::vector<png_byte>(at(135, 240), at(135, 240) + 3));
    EXPECT_EQ(at(0, 0)[3], 255);
  }
}

// Headless frames are rasterised only when read: a screenshot must still show the frame just
// stepped, not an older one, and two reads of one frame agree.
TEST_F(ProgramTest, HeadlessScreenshotShowsTheLatestFrame) {
  // There is no wait between b and c, so both read the same frame, while a is 60 frames older than
  // b.
  const Result r = RunScript("wait 0.2\nscreenshot a\nwait 1\nscreenshot b\nscreenshot c\n",
                             {"--size", "270x480", "--screenshot-dir", (dir / "shots").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string a = ReadAll(dir / "shots" / "a.png"), b = ReadAll(dir / "shots" / "b.png");
  // An empty file would also differ from b, so it is ruled out first.
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b) << "the moon moved in that second";
  EXPECT_EQ(b, ReadAll(dir / "shots" / "c.png"));
}

TEST_F(ProgramTest, BadStartExitsNonZeroWithOneLine) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frames", "x"}, "lanternfolk: --frames needs a whole number, got 'x'"},
      {{"--headless", "--bogus"}, "lanternfolk: unknown option '--bogus' (see --help)"},
      {{"--headless", "--data", "/no/such/pack"},
       "lanternfolk: --data: no directory '/no/such/pack'"},
      {{"--headless", "--script", "/no/such.txt"}, "lanternfolk: --script: no file '/no/such.txt'"},
      {{"--headless", "--log", "/no/such/run.log"},
       "lanternfolk: --log: cannot open '/no/such/run.log': No such file or directory"},
      {{"--headless", "--scene", "nowhere"},
       "lanternfolk: --scene: no scene 'nowhere' in the project (scenes: start, main, demo)"},
  };
  // Copied rather than bound by reference, since the table is const and the arguments are extended
  // below.
  for (auto [args, line] : cases) {
    SCOPED_TRACE(line);
    // One frame keeps a wrongly accepted start short. In the first case this adds a second, valid
    // --frames, and the bad one must still be refused.
    args.insert(args.end(), {"--user-dir", (dir / "user").string(), "--frames", "1"});
    const Result r = Run(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, line + "\n");
  }
}

class ProgramPathTest : public ProgramTest {
 protected:
  // Each path option given PATH, the rest as usual: exit 2 and one line naming the option, the
  // path and the reason.
  void ExpectEveryOptionRefuses(const std::string& path, const std::string& reason) {
    for (const std::string& option : std::initializer_list<std::string>{
             "--data", "--user-dir", "--screenshot-dir", "--script"}) {
      SCOPED_TRACE(option);
      // Drops the leading dashes, so "--data" gives the tag "data".
      std::vector<std::string> args = Headless(option.substr(2));
      // Comes after the usual arguments, so the bad path replaces the good --data or --user-dir
      // given there.
      args.insert(args.end(), {option, path, "--frames", "1"});
      const Result r = Run(args, "paths");
      EXPECT_EQ(r.status, 2);
      EXPECT_TRUE(r.err.starts_with("lanternfolk: " + option + ": ")) << r.err;
      // Only the first 60 characters are looked for, which leaves the message free to shorten a
      // very long path.
      EXPECT_NE(r.err.find(path.substr(0, 60)), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
};

TEST_F(ProgramPathTest, PathsLongerThanTheSystemTakesExitTwoWithOneLine) {
  // Linux takes paths of up to 4096 bytes. Each added folder name has 200 characters, under the
  // usual 255 limit for one name, so it is the total length that fails. A 50-character start grows
  // by 201 a step and ends at 4271.
  std::string tooLong = dir.string();
  while (tooLong.size() <= 4200) tooLong += "/" + std::string(200, 'a');
  ExpectEveryOptionRefuses(tooLong, "File name too long");
}

TEST_F(ProgramPathTest, PathsBehindAFolderThatCannotBeSearchedExitTwoWithOneLine) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, which may search any folder";
  const fs::path locked = dir / "locked";
  fs::create_directories(locked / "inside");
  // Without search permission nothing below can be reached, so "inside" has to be created before
  // this.
  fs::permissions(locked, fs::perms::none);
  ExpectEveryOptionRefuses((locked / "inside" / "x").string(), "Permission denied");
  // Given back so that TearDown can enter the folder and delete it.
  fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(ProgramTest, ScreenshotNamesStayInsideTheScreenshotFolder) {
  // Two levels deep, so that names climbing out would still land in the test's folder:
  // "../../outside" in dir and "a/../../b" in deep, where the checks after the loop look.
  const fs::path shots = dir / "deep" / "shots";
  const std::string outside = (dir / "outside").string();
  const std::string script = (dir / "script.txt").string();
  for (const std::string& name :
       {outside, std::string("../../outside"), std::string("a/../../b")}) {
    SCOPED_TRACE(name);
    const Result r = RunScript("screenshot " + name + "\n", {"--screenshot-dir", shots.string()});
    EXPECT_EQ(r.status, Program::kFailed);
    EXPECT_EQ(r.err, "lanternfolk: script " + script + ":1: screenshot " + name +
                         ": the name must stay inside the screenshot folder (no leading '/', no "
                         "'..')\n");
  }
  EXPECT_FALSE(fs::exists(outside + ".png"));
  EXPECT_FALSE(fs::exists(dir / "deep" / "b.png"));
}

TEST_F(ProgramTest, ALogThatCannotBeWrittenIsReportedOnceAndGoesToStderr) {
  auto args = Headless("full");
  // This --log overrides the one from Headless. /dev/full opens normally but fails each write with
  // "No space left on device", so the trouble shows only once logging has begun.
  args.insert(args.end(), {"--log", "/dev/full", "--frames", "30"});
  const Result r = Run(args, "full");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string notice =
      "lanternfolk: --log: cannot write '/dev/full': No space left on device; logging to stderr "
      "instead\n";
  ASSERT_TRUE(r.err.starts_with(notice)) << r.err;
  // Searching from index 1 skips the notice at the start, so a hit would be a second copy.
  EXPECT_EQ(r.err.find(notice, 1), std::string::npos) << r.err;
  // An ordinary log line on stderr shows that logging carried on there.
  EXPECT_NE(r.err.find("running scene 'demo'"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace engine
