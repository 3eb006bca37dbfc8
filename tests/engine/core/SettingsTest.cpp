/*
 * Tests the Settings store in memory and on an SQLite file: types and defaults, reopening,
 * unusable files, a full disk, a killed writer and two writers at once. Settings is one store per
 * process, so tests open and close it in turn, and the fixture closes it before deleting its
 * folder. Tests that need a fresh process start this same binary with a role in its environment; a
 * static initializer sees the role, runs RunChild and exits before any test. The full-disk test
 * forks instead and reports through a pipe and its exit code.
 */
#include "engine/core/Settings.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/SmallDisk.h"

extern char** environ;

namespace fs = std::filesystem;

namespace engine {
namespace {

using Entry = std::variant<int, float, std::string>;
// Used by the racing children and by the test that checks them. It must stay below 1000 so that
// the values w * 1000 + i of the two writers do not overlap: they end at 1150 and 2150.
constexpr int kRaceWrites = 150;

std::string ReadBytes(const fs::path& p) {
  // A missing file reads as an empty string, so the -wal comparisons also work where there is no
  // such file.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, std::string_view bytes) {
  // Also used with /proc/self/fd paths, which lets it write into a pipe.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Asks the file directly, with a connection of its own.
std::string QueryText(const fs::path& p, const char* sql) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // The text belongs to the statement, so it is copied into result before the statement is
    // finalized.
    result = sqlite3_step(stmt) == SQLITE_ROW
                 ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                 : sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
  }
  // Also needed when opening failed, as SQLite normally hands out a handle even then.
  sqlite3_close(db);
  return result;
}

void Exec(const fs::path& p, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Empty when every getter sees exactly the entry's own type and the default for the others.
std::string Mismatch(const std::string& name, const Entry& e) {
  const int* i = std::get_if<int>(&e);
  const float* f = std::get_if<float>(&e);
  const std::string* s = std::get_if<std::string>(&e);
  // The defaults differ from every value the tests store, so a default cannot be taken for a
  // stored value. For an entry holding 7, GetInt must give 7, GetFloat -7.5 and GetString "dflt".
  const int wantInt = i ? *i : -77;
  const float wantFloat = f ? *f : -7.5f;
  const std::string wantString = s ? *s : "dflt";
  std::string out;
  if (!Settings::HasKey(name)) out += " missing;";
  if (const int got = Settings::GetInt(name, -77); got != wantInt) {
    out += fmt::format(" int {} (want {});", got, wantInt);
  }
  if (const float got = Settings::GetFloat(name, -7.5f); got != wantFloat) {
    out += fmt::format(" float {} (want {});", got, wantFloat);
  }
  if (const std::string got = Settings::GetString(name, "dflt"); got != wantString) {
    out += fmt::format(" string '{}' (want '{}');", got, wantString);
  }
  return out.empty() ? out : fmt::format("'{}':{}", name, out);
}

// Comparing with empty text makes a failure print the whole mismatch.
void ExpectEntry(const std::string& name, const Entry& e) { EXPECT_EQ(Mismatch(name, e), ""); }

void Set(const std::string& name, const Entry& e) {
  if (const int* i = std::get_if<int>(&e)) Settings::SetInt(name, *i);
  if (const float* f = std::get_if<float>(&e)) Settings::SetFloat(name, *f);
  if (const std::string* s = std::get_if<std::string>(&e)) Settings::SetString(name, *s);
}

// A static inside the function is built on first use, which matters because the child roles run
// during static initialization. The child and the test share this list, so both expect the same
// entries.
const std::vector<std::pair<std::string, Entry>>& SampleEntries() {
  // Covers the limits of int and float, a whole float that must not come back as an int, an empty
  // string that must differ from a missing entry, and an empty name. The string with a zero byte
  // needs its length of 3 given, or it would end after the first letter. The name made of SQL must
  // be kept as plain text.
  static const std::vector<std::pair<std::string, Entry>> entries = {
      {"volume", 7},
      {"int.min", INT_MIN},
      {"int.max", INT_MAX},
      {"zero", 0},
      {"speed", 0.1f},
      {"tiny", FLT_TRUE_MIN},
      {"huge", -FLT_MAX},
      {"whole.float", 3.0f},
      {"name", std::string("Mila \xF0\x9F\x8C\x99")},
      {"empty", std::string()},
      {"nul", std::string("a\0b", 3)},
      {"", std::string("unnamed")},
      {"it's'); DROP TABLE settings; --", 1},
  };
  return entries;
}

const std::string& Payload() {
  static const std::string payload(5000, 'p');  // spills onto overflow pages
  return payload;
}

// Tests that need other processes re-run this binary with these set; it turns into the child
// before any test starts.
constexpr const char* kRoleVar = "LANTERNFOLK_SETTINGS_CHILD";
constexpr const char* kDbVar = "LANTERNFOLK_SETTINGS_DB";
// The first number after standard input, output and error.
constexpr int kChannel = 3;  // the child's end of its pipe to the test

// The result becomes the exit code of the child. 0 is success, 4 an unknown role, and the race
// roles tell apart a broken gate (1), a lost write (2) and an unexpected log line (3).
int RunChild(std::string_view role, const std::string& db) {
  if (role == "restart") {
    // Reads everything, changes one entry and ends without closing.
    Settings::Open(db);
    int bad = 0;
    for (const auto& [name, e] : SampleEntries()) {
      const std::string m = Mismatch(name, e);
      if (!m.empty()) fmt::print(stderr, "restarted process: {}\n", m);
      bad += !m.empty();
    }
    // Replaces the 7 from the samples. The process ends through _exit with no Close, so the test
    // finds these two entries only if each Set reached the file by itself.
    Settings::SetInt("volume", 3);
    Settings::SetFloat("from.child", 1.25f);
    return bad == 0 ? 0 : 1;
  }
  if (role == "stream") {
    // Writes until killed, reporting each write once the call has returned.
    Settings::Open(db);
    for (int i = 1;; ++i) {
      Settings::SetInt(fmt::format("count.{}", i), i);
      Settings::SetString(fmt::format("text.{}", i), Payload() + std::to_string(i));
      // Sent after both calls have returned, so a report of i promises count.i and text.i. An int
      // is far below the size up to which pipe writes are atomic, so a kill cannot leave half a
      // report.
      if (write(kChannel, &i, sizeof i) != sizeof i) return 1;
    }
  }
  if (role == "race1" || role == "race2") {
    const int w = role.back() - '0';
    char c;
    // Nobody writes to the gate. The read blocks until the last write end is closed and then
    // returns 0.
    if (read(kChannel, &c, 1) != 0) return 1;  // every writer starts when the gate closes
    LogCapture log;
    Settings::Open(db);  // both may be creating the file
    for (int i = 1; i <= kRaceWrites; ++i) {
      Settings::SetInt(fmt::format("writer{}.{}", w, i), i);
      // Both writers fight over this one name, while the names above belong to one writer each.
      Settings::SetInt("shared", w * 1000 + i);
    }
    for (int i = 1; i <= kRaceWrites; ++i) {
      if (Settings::GetInt(fmt::format("writer{}.{}", w, i)) != i) return 2;
    }
    // Having to wait for the other process must not show up as a logged problem.
    return log.Lines().empty() ? 0 : 3;
  }
  return 4;
}

// Runs before main, so a child never gets as far as gtest. _exit skips destructors and exit
// handlers, which would otherwise run in a program that is only partly initialized.
[[maybe_unused]] const bool kRanAsChild = [] {
  const char* role = std::getenv(kRoleVar);
  const char* db = std::getenv(kDbVar);
  if (role && db) _exit(RunChild(role, db));
  return false;
}();

// Starts this binary as a child in ROLE; CHANNEL, if given, becomes its kChannel.
pid_t Spawn(std::string_view role, const fs::path& db, int channel = -1) {
  // Placed ahead of the copied environment, so a lookup from the front meets these entries first.
  std::vector<std::string> env = {fmt::format("{}={}", kRoleVar, role),
                                  fmt::format("{}={}", kDbVar, db.string())};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  // Takes pointers into the strings, so env must not grow after this; a reallocation could move
  // them.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = "settings-child";
  char* argv[] = {arg0.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 onto itself would leave close-on-exec set.
  if (channel == kChannel) fcntl(channel, F_SETFD, 0);
  if (channel >= 0 && channel != kChannel) {
    // The copy made by dup2 does not have close-on-exec set, so the child gets its channel while
    // the pipe ends opened with O_CLOEXEC stay behind.
    posix_spawn_file_actions_adddup2(&actions, channel, kChannel);
  }
  pid_t pid = -1;
  // The path names the running binary wherever it lies. posix_spawn returns its error instead of
  // setting errno, and a failure comes out of Spawn as -1.
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
  // Put back so that a later child does not inherit the descriptor by accident.
  if (channel == kChannel) fcntl(channel, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The exit code, or 128 + the signal that ended it.
int Wait(pid_t pid) {
  int status = 0;
  // A failed Spawn gives -1, which waitpid would take as "any child", so it is turned away first.
  // A child ended by SIGKILL gives 128 + 9 = 137.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for tests within one process. The folder may still be left from an older process with
    // the same id, so it is cleared.
    _dir = fs::temp_directory_path() / fmt::format("lf-settings-{}-{}", getpid(), ++counter);
    fs::remove_all(_dir);
    // The nested folder is not created here, so Open has to make the missing parents unless a test
    // does.
    _db = _dir / "nested" / "settings.db";
  }
  void TearDown() override {
    Settings::Close();
    fs::remove_all(_dir);
  }

  fs::path _dir;
  fs::path _db;
};

// The same rules must hold with and without a database behind them.
class SettingsTypesTest : public SettingsTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    if (GetParam()) Settings::Open(_db.string());
    // Makes sure the mode named by the parameter is really in effect before the rules are checked.
    ASSERT_EQ(Settings::IsOpen(), GetParam());
  }
};

TEST_P(SettingsTypesTest, TypesReplaceEachOtherAndDefaultsCoverTheRest) {
  LogCapture log;
  for (const auto& [name, e] : SampleEntries()) Set(name, e);
  // Checked only after all are set, so an entry that overwrote another would be noticed.
  for (const auto& [name, e] : SampleEntries()) ExpectEntry(name, e);

  // A name holds one entry: each new type replaces the old one.
  const Entry sequence[] = {5, 2.5f, std::string("five"), 6};
  // Goes from int to float to string and back to int, with the same name throughout.
  for (const Entry& e : sequence) {
    Set("k", e);
    ExpectEntry("k", e);
  }

  Settings::SetFloat("nan", NAN);
  // NaN is not equal to itself, so Mismatch would report it even when stored correctly; it needs
  // this check of its own.
  EXPECT_TRUE(std::isnan(Settings::GetFloat("nan")));

  EXPECT_FALSE(Settings::HasKey("missing"));
  EXPECT_EQ(Settings::GetInt("missing", 4), 4);
  EXPECT_EQ(Settings::GetFloat("missing"), 0.0f);
  EXPECT_EQ(Settings::GetString("missing"), "");

  Settings::DeleteKey("k");
  EXPECT_FALSE(Settings::HasKey("k"));
  EXPECT_TRUE(Settings::HasKey("volume"));
  Settings::DeleteAll();
  for (const auto& [name, e] : SampleEntries()) EXPECT_FALSE(Settings::HasKey(name)) << name;
  EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(MemoryAndDatabase, SettingsTypesTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Database" : "Memory"; });

TEST_F(SettingsTest, EntriesSurviveReopenAndProcessRestart) {
  Settings::Open(_db.string());
  EXPECT_EQ(Settings::Path(), _db.string());
  // WAL mode is recorded in the file, so a separate connection can see it.
  EXPECT_EQ(QueryText(_db, "PRAGMA journal_mode"), "wal");
  for (const auto& [name, e] : SampleEntries()) Set(name, e);
  Settings::Close();
  EXPECT_FALSE(Settings::IsOpen());
  EXPECT_EQ(Settings::Path(), "");
  EXPECT_FALSE(Settings::HasKey("volume")) << "closed settings start empty in memory";

  Settings::Open(_db.string());
  for (const auto& [name, e] : SampleEntries()) ExpectEntry(name, e);
  Settings::Close();

  const pid_t child = Spawn("restart", _db);
  ASSERT_GT(child, 0);
  // Exit code 0 means the other process found each sample entry with its type and value.
  ASSERT_EQ(Wait(child), 0);

  LogCapture log;
  Settings::Open(_db.string());
  EXPECT_EQ(Settings::GetInt("volume"), 3);
  EXPECT_EQ(Settings::GetFloat("from.child"), 1.25f);
  ExpectEntry("speed", 0.1f);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsTest, UnusableFileIsMovedAsideAndReplaced) {
  struct Case {
    const char* label;
    // Puts an unusable file at the given path; the log must then name the matching reason.
    std::function<void(const fs::path&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& p) {
         WriteBytes(p, std::string(5000, '\x5a') + "not a database at all");
         // The stray -wal file must later move aside together with its database.
         WriteBytes(p.string() + "-wal", "stray wal");
       },
       "file is not a database"},
      {"foreign schema",
       [](const fs::path& p) { Exec(p, "CREATE TABLE settings (key TEXT, v INTEGER)"); },
       "unexpected columns in the settings table"},
      {"damaged pages",
       [](const fs::path& p) {
         // Builds a real database first and then overwrites it from byte 4096 on. The SQLite
         // header at the start stays intact, so the damage lies deeper than a check of the header
         // can see.
         Settings::Open(p.string());
         for (int i = 0; i < 300; ++i) {
           Settings::SetString(fmt::format("key.{}", i), std::string(100, 'v'));
         }
         Settings::Close();
         std::string bytes = ReadBytes(p);
         // 300 values of 100 bytes make at least 30000 bytes, so a smaller file would mean the
         // data is not in the main file and there is little to damage.
         ASSERT_GT(bytes.size(), 8192u);
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
         WriteBytes(p, bytes);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(_dir);
    fs::create_directories(_db.parent_path());
    c.spoil(_db);
    // Read before Open, which puts a new database at this path.
    const std::string original = ReadBytes(_db);
    const std::string originalWal = ReadBytes(_db.string() + "-wal");
    // An earlier aside file must not be overwritten.
    const fs::path earlier = _db.string() + ".corrupt-1";
    WriteBytes(earlier, "earlier");
    const fs::path aside = _db.string() + ".corrupt-2";

    LogCapture log;
    Settings::Open(_db.string());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             fmt::format("settings: cannot open {}: {}", _db.string(), c.reason)))
        << (log.Lines().empty() ? "nothing logged" : log.Lines()[0].text);
    EXPECT_TRUE(log.Contains(LogLevel::Error, fmt::format("moved it aside to {}", aside.string())));
    // Moving aside must keep the bad file byte for byte, along with its -wal.
    EXPECT_EQ(ReadBytes(aside), original);
    EXPECT_EQ(ReadBytes(aside.string() + "-wal"), originalWal);
    EXPECT_EQ(ReadBytes(earlier), "earlier");

    EXPECT_TRUE(Settings::IsOpen());
    // The replacement starts empty: nothing is carried over from the damaged database, which did
    // hold key.1.
    EXPECT_FALSE(Settings::HasKey("key.1"));
    Settings::SetInt("fresh", 1);
    Settings::Close();
    log.Clear();
    // A second open without a log line shows that the replacement is a working database and keeps
    // what was written.
    Settings::Open(_db.string());
    EXPECT_EQ(Settings::GetInt("fresh"), 1);
    EXPECT_TRUE(log.Lines().empty());
    Settings::Close();
  }
}

TEST_F(SettingsTest, FallsBackToMemoryWhenNoFileCanBeMade) {
  fs::create_directories(_dir);
  WriteBytes(_dir / "blocker", "a file where a folder should be");
  // The parent of this path is a plain file, so neither the folder nor the database can be
  // created, whatever rights the user has.
  const std::string path = (_dir / "blocker" / "settings.db").string();

  LogCapture log;
  Settings::Open(path);
  EXPECT_TRUE(log.Contains(LogLevel::Error, path));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "keeping settings in memory"));
  // Not open means no file behind it, yet setting and getting still work below.
  EXPECT_FALSE(Settings::IsOpen());
  Settings::SetString("name", "Mila");
  EXPECT_EQ(Settings::GetString("name"), "Mila");
  EXPECT_EQ(ReadBytes(_dir / "blocker"), "a file where a folder should be");
}

TEST_F(SettingsTest, AFullDiskNeverMovesTheFileAsideAndLosesNoChange) {
  fs::create_directories(_dir);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The child mounts and fills the small disk. It leaves through _exit, so it does not go on to
  // TearDown or to the remaining tests.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFds[0]);
    std::string report;
    // A gtest failure in the child would not reach the parent's results, so failures are gathered
    // as text and sent through the pipe.
    auto check = [&](bool ok, const std::string& what) {
      if (!ok) report += what + "\n";
    };
    std::string why;
    if (!testsupport::MountSmallTmpfs(_dir, "384k", &why)) {
      WriteBytes(fmt::format("/proc/self/fd/{}", pipeFds[1]), why);
      // The parent turns 77 into a skipped test, with the text in the pipe as the reason.
      _exit(77);
    }
    const fs::path db = _dir / "settings.db";
    const fs::path filler = _dir / "filler";
    auto asideFiles = [&] {
      std::string names;
      for (const auto& e : fs::directory_iterator(_dir))
        if (e.path().string().find(".corrupt") != std::string::npos) names += e.path().string();
      return names;
    };
    Settings::Open(db.string());
    Settings::SetString("language", "ru");
    Settings::SetInt("review", 1);
    Settings::Close();

    // Full before the start.
    testsupport::FillDisk(filler);
    {
      LogCapture log;
      // A lack of room must not be mistaken for a damaged file: the stored entries have to stay
      // readable in place.
      Settings::Open(db.string());
      check(asideFiles().empty(), "moved aside at open: " + asideFiles());
      check(Settings::GetString("language") == "ru", "language not read on a full disk");
      check(Settings::GetInt("review") == 1, "review flag not read on a full disk");
      Settings::SetString("language", "en");
      check(Settings::GetString("language") == "en", "a change made on a full disk is not seen");
      fs::remove(filler);
      // With room again, the language change refused earlier must reach the file as well; that is
      // checked after the last reopen.
      Settings::SetInt("later", 2);
      Settings::Close();
      // Looked at after Close, so messages from closing count too.
      for (const LogLine& line : log.Lines())
        check(line.text.find("aside") == std::string::npos, "logged: " + line.text);
    }
    // Full while running.
    Settings::Open(db.string());
    check(Settings::IsOpen(), "not opened with room on the disk");
    testsupport::FillDisk(filler);
    {
      LogCapture log;
      const std::string big(16 * 1024, 'b');
      // Eight values of 16 KiB, 128 KiB together, which the 384k disk has to take once the filler
      // is gone.
      for (int i = 0; i < 8; ++i) Settings::SetString(fmt::format("big.{}", i), big);
      Settings::SetInt("review", 0);
      // The file still holds 1, so 0 can only come from the change kept in memory. A default of 5
      // would show a lost entry.
      check(Settings::GetInt("review", 5) == 0, "a change refused by the disk is not seen");
      // The nine refused writes above must give one error line, not nine.
      check(log.Count("settings: cannot write to " + db.string()) == 1,
            fmt::format("the full disk was not reported once but {} times",
                        log.Count("settings: cannot write to ")));
      fs::remove(filler);
      // The first write after room is made also carries the changes kept in memory to the file.
      Settings::SetInt("after", 3);
      check(log.Contains(LogLevel::Info, "the changes kept in memory are in"),
            "no word that the changes were written");
    }
    Settings::Close();
    // Reopening leaves behind what was held in memory, so the checks below see what is in the
    // file.
    Settings::Open(db.string());
    check(Settings::GetString("language") == "en", "language lost");
    check(Settings::GetInt("review", 5) == 0, "review flag lost");
    check(Settings::GetInt("later") == 2 && Settings::GetInt("after") == 3, "a later write lost");
    check(Settings::GetString("big.7").size() == 16 * 1024, "a refused write was not made later");
    check(asideFiles().empty(), "moved aside: " + asideFiles());
    Settings::Close();
    WriteBytes(fmt::format("/proc/self/fd/{}", pipeFds[1]), report);
    _exit(report.empty() ? 0 : 1);
  }
  // While the parent holds its own write end, the read loop below would never see the end of the
  // pipe.
  close(pipeFds[1]);
  std::string report;
  char buffer[4096];
  // Read to the end before waiting: a child blocked on a full pipe could not exit.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(pipeFds[0]);
  const int status = Wait(pid);
  if (status == 77) GTEST_SKIP() << "no small file system to fill: " << report;
  EXPECT_EQ(status, 0) << report;
}

TEST_F(SettingsTest, WritesReportedDoneSurviveKill9) {
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  const pid_t child = Spawn("stream", _db, pipeFds[1]);
  ASSERT_GT(child, 0);
  // Leaves the child as the only writer, so the reads end once it is dead.
  close(pipeFds[1]);

  int last = 0;
  auto readReport = [&] { return read(pipeFds[0], &last, sizeof last) == sizeof last; };
  // Lets at least 60 writes finish, so the kill lands while the child is busy writing.
  while (last < 60 && readReport()) {
  }
  kill(child, SIGKILL);
  // Any other status means the child ended by itself, for example after a failed report, and was
  // not killed at work.
  ASSERT_EQ(Wait(child), 128 + SIGKILL) << "the writer stopped by itself after " << last;
  // These reports were sent before the kill, so their writes count as promised and last moves up
  // to the final one.
  while (readReport()) {  // reports already in the pipe when it died
  }
  close(pipeFds[0]);

  LogCapture log;
  Settings::Open(_db.string());
  EXPECT_TRUE(log.Lines().empty());
  // Stops at the last report; a write that was under way when the child died may be there or not.
  for (int i = 1; i <= last; ++i) {
    ASSERT_EQ(Settings::GetInt(fmt::format("count.{}", i)), i);
    ASSERT_EQ(Settings::GetString(fmt::format("text.{}", i)), Payload() + std::to_string(i));
  }
  EXPECT_EQ(QueryText(_db, "PRAGMA integrity_check"), "ok");
}

TEST_F(SettingsTest, TwoProcessesWriteAtOnce) {
  int gate[2];
  ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
  // Both children block on the gate until the parent closes its ends below, which lets them open
  // the missing file at nearly the same moment. The write end is close-on-exec, so neither child
  // keeps the gate shut for the other.
  const pid_t writers[] = {Spawn("race1", _db, gate[0]), Spawn("race2", _db, gate[0])};
  close(gate[0]);
  close(gate[1]);
  for (pid_t pid : writers) EXPECT_EQ(Wait(pid), 0);

  LogCapture log;
  Settings::Open(_db.string());
  EXPECT_TRUE(log.Lines().empty());
  for (int w = 1; w <= 2; ++w) {
    for (int i = 1; i <= kRaceWrites; ++i) {
      ASSERT_EQ(Settings::GetInt(fmt::format("writer{}.{}", w, i)), i) << w;
    }
  }
  const int shared = Settings::GetInt("shared");
  // Whichever writer was last, its final value must remain: 1150 or 2150. Anything else would be
  // an older value winning over a newer one.
  EXPECT_TRUE(shared == 1000 + kRaceWrites || shared == 2000 + kRaceWrites) << shared;
  EXPECT_EQ(QueryText(_db, "PRAGMA integrity_check"), "ok");
  // Neither process may have taken the file the other was still creating for a damaged one and
  // moved it aside.
  for (const auto& f : fs::directory_iterator(_db.parent_path())) {
    EXPECT_EQ(f.path().string().find(".corrupt"), std::string::npos) << f.path();
  }
}

}  // namespace
}  // namespace engine
