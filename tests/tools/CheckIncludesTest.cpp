// The include-direction check on a copy of engine/ and app/ with one include planted or
// removed, and its layer table against the one the code map shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// parent_path() drops the last path component, so the directory must come without a trailing
// slash: "/src/tests" gives "/src", but "/src/tests/" gives "/src/tests".
const fs::path kRepo = fs::path(LANTERNFOLK_TEST_DIR).parent_path();

// A file that cannot be opened reads as "", the same as an empty one.
std::string Read(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Exit status of the check; what it printed goes to `said`.
int Check(const std::string& args, std::string& said) {
  // The process id keeps test processes running side by side from sharing an output file.
  const fs::path out = fs::temp_directory_path() / ("lf-includes-" + std::to_string(::getpid()));
  // `args` reaches the shell unquoted so that it can hold several words; a caller quotes any path
  // inside it. 2>&1 follows the redirection to the file, so both streams end up in `said`.
  const std::string cmd = std::string("'") + LF_PYTHON + "' '" +
                          (kRepo / "tools/check_includes.py").string() + "' " + args + " > '" +
                          out.string() + "' 2>&1";
  // This is the raw wait status, not the exit code (exit 1 reads as 256 on Linux), so callers only
  // compare it with zero.
  const int status = std::system(cmd.c_str());
  said = Read(out);
  fs::remove(out);
  return status;
}

// Expected as the end of the whole output, so a second reported problem fails the comparison.
const std::string kOneProblem =
    "check_includes: 1 problem(s) with the layers of docs/architecture.md\n";

class CheckIncludesTest : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("lf-tree-" + std::to_string(::getpid()));

  void SetUp() override {
    // Tests also call SetUp between cases. The old copy has to go first: fs::copy without an
    // overwrite option fails on files that already exist.
    fs::remove_all(root);
    fs::create_directories(root);
    for (const char* top : {"engine", "app"})
      fs::copy(kRepo / top, root / top, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root); }

  // Appends an include to a file of the copy (made if missing); returns "file:line".
  std::string Plant(const std::string& file, const std::string& included) {
    const fs::path path = root / file;
    fs::create_directories(path.parent_path());
    const std::string text = fs::exists(path) ? Read(path) : "";
    int lines = 0;
    for (char c : text) lines += c == '\n';
    std::ofstream(path, std::ios::app) << "#include \"" << included << "\"\n";
    return file + ":" + std::to_string(lines + 1);
  }
  int CheckCopy(std::string& said) { return Check("--root '" + root.string() + "'", said); }
};

TEST_F(CheckIncludesTest, TheTreeAsItIsPasses) {
  std::string said;
  EXPECT_EQ(CheckCopy(said), 0) << said;
  EXPECT_EQ(said, "");
}

TEST_F(CheckIncludesTest, AnIncludeAgainstTheLayersFailsNamingItsLine) {
  struct Case {
    const char* file;
    const char* included;
    const char* why;
  };
  const Case cases[] = {
      {"engine/core/Log.cpp", "engine/ui/Button.h", "a lower folder including a higher one"},
      {"engine/ui/Button.cpp", "app/menu/PlanetUIManager.h", "the engine including the app"},
      {"engine/render/DrawList.h", "engine/tween/Tween.h", "a folder including its peer"},
      {"app/menu/LockScreen.cpp", "engine/runtime/Program.h", "the app including the program"},
      {"engine/assets/NewLoader.cpp", "engine/scene/SceneError.h",
       "a known crossing from a file not on the list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh copy for each case; an include left from the previous one would be reported too and
    // break the exact match below.
    SetUp();
    const std::string place = Plant(c.file, c.included);
    std::string said;
    EXPECT_NE(CheckCopy(said), 0);
    EXPECT_EQ(said, place + ": #include \"" + std::string(c.included) + "\": " +
                        fs::path(c.file).parent_path().string() + " may not include " +
                        fs::path(c.included).parent_path().string() + "\n" + kOneProblem);
  }
}

TEST_F(CheckIncludesTest, IncludesDownTheLayersAndAcrossTheAppPass) {
  // The first entry names std::pair because the list's element type is deduced from it; the bare
  // braces after it cannot supply one.
  for (const auto& [file, included] :
       {std::pair{"engine/runtime/Program.cpp", "engine/tween/Tween.h"},
        {"app/language/LanguagePanel.cpp", "app/screens/Fader.h"},
        {"engine/media/AudioSource.cpp", "engine/ui/Image.h"}}) {
    SCOPED_TRACE(file);
    SetUp();
    Plant(file, included);
    std::string said;
    EXPECT_EQ(CheckCopy(said), 0) << said;
  }
}

TEST_F(CheckIncludesTest, AFolderOutsideTheTableAndAStaleAllowanceFail) {
  // Two problems are planted for one run, so the output is searched for each message instead of
  // being compared whole.
  const std::string place = Plant("engine/text/Shaper.h", "engine/core/Log.h");
  std::string graphic = Read(root / "engine/ui/Graphic.h");
  const std::string crossing = "#include \"engine/tween/IAlphaTarget.h\"\n";
  // Stops here if the header no longer has this include; erase() would throw on npos.
  ASSERT_NE(graphic.find(crossing), std::string::npos);
  graphic.erase(graphic.find(crossing), crossing.size());
  // Opening truncates the file, and the temporary stream closes at the end of the statement,
  // before the check reads it.
  std::ofstream(root / "engine/ui/Graphic.h", std::ios::binary) << graphic;

  std::string said;
  EXPECT_NE(CheckCopy(said), 0);
  EXPECT_NE(said.find(place + ": folder not in the layer table"), std::string::npos) << said;
  EXPECT_NE(said.find("engine/ui/Graphic.h: allowed crossing to \"engine/tween/IAlphaTarget.h\" "
                      "no longer found"),
            std::string::npos)
      << said;
}

TEST(CheckIncludesTableTest, TheCodeMapShowsTheCheckedTable) {
  std::string table;
  ASSERT_EQ(Check("--table", table), 0) << table;
  const std::string map = Read(kRepo / "docs/architecture.md");
  // The match is byte for byte, so spacing and line ends in the document count too.
  EXPECT_NE(map.find(table), std::string::npos)
      << "docs/architecture.md must hold the table `tools/check_includes.py --table` prints:\n"
      << table;
}

}  // namespace
