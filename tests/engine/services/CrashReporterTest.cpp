/*
 * Checks crash reporting by reading the files it leaves in the "crashes" folder of the user
 * directory, together with the captured log. A fatal signal would end the test run, so
 * RunCrashingChild starts the same binary again with an environment variable set; the kRanAsChild
 * initializer sees it, installs the reporter and crashes, and the parent inspects the exit status
 * and the report. Caught exceptions, leftover files and the announcements at start are tested in
 * process. The reporter's state is process-wide, so the CrashReporterTest fixture gives each test
 * a fresh directory and undoes that state afterwards.
 */
#include "engine/core/BuildInfo.h"
#include "engine/services/CrashReporter.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

extern char** environ;

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr bool kSanitized = kSanitizedBuild;

// "HOW:DIR": the re-run test binary installs the reporter for DIR and crashes HOW before any
// test starts.
constexpr const char* kChildVar = "LANTERNFOLK_CRASH_CHILD";

// Runs as a static initializer. Without the variable it yields false and the tests go on as usual;
// with it, control never comes back, because each path ends in a signal or an _exit.
[[maybe_unused]] const bool kRanAsChild = [] {
  const char* spec = std::getenv(kChildVar);
  if (!spec) return false;
  const std::string_view text(spec);
  // Splits at the first colon, so "segv:/tmp/a:b" gives "segv" and "/tmp/a:b": the directory may
  // hold colons itself.
  const std::string_view how = text.substr(0, text.find(':'));
  Application::SetUserDir(std::string(text.substr(how.size() + 1)));
  // The crash is deliberate, so no core file should be written for it.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // 90 means the reporter could not be installed and 91 below that the crash did not end the
  // process; both differ from the 128 + signal the parent expects.
  if (!CrashReporter::Install()) _exit(90);
  if (how == "segv") {
    // Not null, so the undefined-behaviour sanitizer lets the store reach the hardware.
    volatile int* volatile unmapped = reinterpret_cast<int*>(std::uintptr_t{0x10});
    *unmapped = 1;
  } else if (how == "abort") {
    std::abort();
  }
  _exit(91);
}();

// The exit code, or 128 + the signal that ended it. The child's stderr goes to `errors`.
int RunCrashingChild(const std::string& how, const fs::path& dir, const fs::path& errors) {
  std::vector<std::string> env = {fmt::format("{}={}:{}", kChildVar, how, dir.string())};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // Pointers are taken only once env is complete, because growing the vector could move the
  // strings. The env vector must also outlive the spawn call.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = "crash-child";
  char* argv[] = {arg0.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // /proc/self/exe names the running binary whatever path it was started by.
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn or wait gives -1, which can't be confused with an exit code or with 128 + a
  // signal.
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // On Linux SIGSEGV is 11 and SIGABRT is 6, so these children end as 139 and 134.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that can't be opened reads as an empty string, so a check on its content fails rather
// than throws.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  // The order is unspecified, so callers that expect several files compare counts or sort first. A
  // missing directory throws.
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

// backtrace_symbols_fd writes one "object(symbol+offset)[address]" line per frame.
int FrameLines(const std::string& report) {
  const auto start = report.find("backtrace:\n");
  if (start == std::string::npos) return 0;
  int frames = 0;
  // Counts "[0x" from the heading onward, so the "address: 0x10" line, which has no bracket, can't
  // pass for a frame.
  for (auto at = report.find("[0x", start); at != std::string::npos;
       at = report.find("[0x", at + 1)) {
    ++frames;
  }
  return frames;
}

class CrashReporterTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    _dir = fs::temp_directory_path() / fmt::format("lf-crash-{}-{}", getpid(), ++counter);
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    Application::SetUserDir(_dir.string());
  }
  void TearDown() override {
    // Uninstalling comes before the directory is deleted, since it removes this process's pending
    // file from there. Collection is switched back on because a test may have left it off.
    CrashReporter::Uninstall();
    CrashReporter::SetCollectionEnabled(true);
    Application::SetUserDir("");
    fs::remove_all(_dir);
  }
  fs::path Reports() const { return _dir / "crashes"; }
  fs::path _dir;
};

// The how string is the word passed to the child, while name is expected both at the end of the
// report's file name and in its signal line.
struct CrashCase {
  const char* how;
  int signal;
  const char* name;
  const char* detail;  // what the report says about this crash
  // Found by gtest through argument-dependent lookup, so a failure shows the signal name instead
  // of raw bytes.
  friend void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }
};

class CrashReporterSignalTest : public CrashReporterTest,
                                public testing::WithParamInterface<CrashCase> {};

TEST_P(CrashReporterSignalTest, FatalSignalLeavesAReportAndStillEndsTheProcess) {
  const CrashCase& c = GetParam();
  const fs::path errors = _dir / "child-stderr.txt";
  const int status = RunCrashingChild(c.how, _dir, errors);
  if (kSanitized) {
    EXPECT_NE(status, 0) << ReadFile(errors);  // the sanitizer's handler takes it on and exits
  } else {
    EXPECT_EQ(status, 128 + c.signal) << ReadFile(errors);
  }
  const std::vector<fs::path> files = FilesIn(Reports());
  ASSERT_EQ(files.size(), 1u) << "the pending file is renamed, not left beside the report";
  EXPECT_TRUE(files[0].filename().string().ends_with(fmt::format("-{}.txt", c.name))) << files[0];
  const std::string report = ReadFile(files[0]);
  EXPECT_NE(report.find(fmt::format("signal: {}\n", c.name)), std::string::npos) << report;
  EXPECT_NE(report.find(c.detail), std::string::npos) << report;
  EXPECT_NE(report.find("\ntime: 20"), std::string::npos) << report;
  EXPECT_GE(FrameLines(report), 2) << report;
}

// 0x10 is the address the child stores to. The last argument names each test after its how string,
// such as Signals/...segv.
INSTANTIATE_TEST_SUITE_P(Signals, CrashReporterSignalTest,
                         testing::Values(CrashCase{"segv", SIGSEGV, "SIGSEGV", "\naddress: 0x10\n"},
                                         CrashCase{"abort", SIGABRT, "SIGABRT",
                                                   "\nmessage: aborted\n"}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST_F(CrashReporterTest, CaughtExceptionIsLoggedExactlyAndReported) {
  ASSERT_TRUE(CrashReporter::Install());
  LogCapture log;
  // The line break is there on purpose: the log keeps it as it is, while the report must write it
  // as a backslash and an n so the message stays on one line.
  RunGuarded([] { throw std::runtime_error("lamp oil spilt\nover the stage"); });
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].text, "lamp oil spilt\nover the stage");

  std::vector<fs::path> files = FilesIn(Reports());
  // While the reporter is installed its own pending file lies beside the reports and must not be
  // counted.
  std::erase_if(files, [](const fs::path& p) { return p.extension() == ".pending"; });
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().ends_with("-exception.txt")) << files[0];
  const std::string report = ReadFile(files[0]);
  EXPECT_NE(report.find("kind: exception\nmessage: lamp oil spilt\\nover the stage\n"),
            std::string::npos)
      << report;
  EXPECT_GE(FrameLines(report), 2) << report;

  // Nothing is recorded while collection is off or once the reporter is gone.
  CrashReporter::SetCollectionEnabled(false);
  RunGuarded([] { throw std::runtime_error("quiet"); });
  CrashReporter::SetCollectionEnabled(true);
  CrashReporter::Uninstall();
  // An int carries no message, hence the "unknown exception" text looked for below.
  RunGuarded([] { throw 7; });
  // No filter is needed now: Uninstall has removed the pending file, so only the first report is
  // left.
  EXPECT_EQ(FilesIn(Reports()).size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown exception"));
}

TEST_F(CrashReporterTest, CaughtExceptionsStopBeingRecordedAfterTheLimit) {
  ASSERT_TRUE(CrashReporter::Install());
  LogCapture log;
  // Goes five past the limit, so the notice that the rest are dropped has five chances to be
  // logged and must appear once.
  for (int i = 0; i < CrashReporter::kMaxCaughtReportsPerRun + 5; ++i) {
    LogException(std::make_exception_ptr(std::runtime_error("every frame")));
  }
  EXPECT_EQ(FilesIn(Reports()).size(), CrashReporter::kMaxCaughtReportsPerRun + 1u);  // + pending
  EXPECT_EQ(log.Count("the rest are not recorded"), 1);
}

TEST_F(CrashReporterTest, LeftoversOfDeadProcessesAreTidiedWithoutLosingReports) {
  fs::create_directories(Reports());
  constexpr int kGone = 999999999;  // above any pid the kernel hands out
  // Three cases follow: a dead process with text, which becomes a recovered report; a dead one
  // with an empty file, which just disappears; and the parent process, which is still running and
  // keeps its file.
  std::ofstream(Reports() / fmt::format("crash-{}.pending", kGone)) << "kind: signal\n";
  std::ofstream(Reports() / fmt::format("crash-{}.pending", kGone - 1));
  std::ofstream(Reports() / fmt::format("crash-{}.pending", getppid())) << "its own";
  LogCapture log;
  ASSERT_TRUE(CrashReporter::Install());
  std::vector<std::string> names;
  for (const auto& p : FilesIn(Reports())) names.push_back(p.filename().string());
  const auto recovered = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
    return name.ends_with(fmt::format("-{}-recovered.txt", kGone));
  });
  ASSERT_NE(recovered, names.end());
  EXPECT_EQ(ReadFile(Reports() / *recovered), "kind: signal\n");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, *recovered));
  // Erasing invalidates the iterator, so everything that reads the recovered name stands above
  // this line.
  names.erase(recovered);
  std::sort(names.begin(), names.end());
  std::vector<std::string> pending = {fmt::format("crash-{}.pending", getpid()),
                                      fmt::format("crash-{}.pending", getppid())};
  // Both lists are sorted as text because pids don't sort by value there: "crash-1000.pending"
  // comes before "crash-999.pending".
  std::sort(pending.begin(), pending.end());
  EXPECT_EQ(names, pending) << "a running process keeps its pending file";

  CrashReporter::Uninstall();
  EXPECT_FALSE(fs::exists(Reports() / fmt::format("crash-{}.pending", getpid())));
}

TEST(CaughtExceptionHandlerTest, HookSeesEveryCaughtExceptionButNeverItsOwn) {
  std::vector<std::string> seen;
  // The hook misbehaves in two ways, by catching an exception of its own and by letting another
  // escape. Neither may call the hook again, or seen would gain entries and the calls could
  // recurse without end.
  SetCaughtExceptionHandler([&](std::string_view message) {
    seen.emplace_back(message);
    RunGuarded([] { throw std::runtime_error("inside the hook"); });
    throw std::runtime_error("escaping the hook");
  });
  LogCapture log;
  RunGuarded([] { throw std::runtime_error("one"); });
  LogException(std::make_exception_ptr(std::runtime_error("two")));
  // The hook holds a reference to the local seen, so it has to be cleared before the test returns.
  // "three" then reaches the log but not the list.
  SetCaughtExceptionHandler({});
  RunGuarded([] { throw std::runtime_error("three"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(log.Count("three"), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// What a start says about crashes of earlier runs: each report of a fatal signal (or one
// recovered from a run that died writing it) once, by its path; caught exceptions are not
// crashes, and a report already announced is not announced again.
TEST_F(CrashReporterTest, AStartAnnouncesEachEarlierCrashOnce) {
  fs::create_directories(Reports());
  const std::vector<std::string> names = {
      "crash-20260101T000000Z-41-SIGSEGV.txt", "crash-20260101T000001Z-42-recovered.txt",
      "crash-20260101T000002Z-43-1-exception.txt"};
  // The three files hold the same text, so only the file name can tell a crash from a caught
  // exception.
  for (const auto& name : names) std::ofstream(Reports() / name) << "kind: signal\n";
  // Keeps just the announcement lines, in log order, so other messages of the start don't disturb
  // the comparison.
  auto announced = [](const LogCapture& log) {
    std::vector<std::string> out;
    for (const LogLine& line : log.Lines())
      if (line.text.find("a previous run crashed") != std::string::npos) out.push_back(line.text);
    return out;
  };
  const std::string said = "crash reports: a previous run crashed; its report is ";
  {
    LogCapture log;
    ASSERT_TRUE(CrashReporter::Install());
    EXPECT_EQ(announced(log), (std::vector<std::string>{said + (Reports() / names[0]).string(),
                                                        said + (Reports() / names[1]).string()}));
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Warning);
  }
  // The second start finds the two announced reports still in the folder, yet only the file added
  // here may be named.
  CrashReporter::Uninstall();
  std::ofstream(Reports() / "crash-20260102T000000Z-44-SIGABRT.txt") << "kind: signal\n";
  {
    LogCapture log;
    ASSERT_TRUE(CrashReporter::Install());
    EXPECT_EQ(announced(log),
              (std::vector<std::string>{
                  said + (Reports() / "crash-20260102T000000Z-44-SIGABRT.txt").string()}));
  }
}

TEST_F(CrashReporterTest, APipeWhereTheNoticedListBelongsIsRefusedWithoutWaitingOnIt) {
  fs::create_directories(Reports());
  // An earlier crash gives the start something to announce, and so a reason to consult the noticed
  // list.
  std::ofstream(Reports() / "crash-20260101T000000Z-41-SIGSEGV.txt") << "kind: signal\n";
  const fs::path noticed = Reports().parent_path() / "crashes.noticed";
  ASSERT_EQ(mkfifo(noticed.c_str(), 0600), 0);
  LogCapture log;
  // Opening a pipe can block until the other end is opened, so Install runs on its own thread
  // where the wait can be timed.
  auto install = std::async(std::launch::async, [] { return CrashReporter::Install(); });
  const bool ended =
      install.wait_for(kSanitizedBuild ? std::chrono::seconds(20) : std::chrono::seconds(5)) ==
      std::future_status::ready;
  // Let a blocked start go (it may wait on either end), so the test can end.
  int reader = -1;
  // A non-blocking read end opens at once and frees a start that waits to write. With that reader
  // present a write end opens too, and closing it gives a waiting reader end of file.
  while (install.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    if (reader < 0) reader = open(noticed.c_str(), O_RDONLY | O_NONBLOCK);
    const int writer = open(noticed.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    char sink[256];
    // Draining keeps a start that writes from blocking on a full pipe.
    while (reader >= 0 && read(reader, sink, sizeof sink) > 0) {
    }
  }
  if (reader >= 0) close(reader);
  // Checked only after the loop: a future from std::async waits for its thread when destroyed, so
  // returning earlier with Install still blocked would hang the test.
  ASSERT_TRUE(ended) << "the start waits on the pipe";
  EXPECT_TRUE(install.get());
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning,
                   fmt::format("crash reports: \"{}\" is not a regular file", noticed.string())));
  // The pipe must be left in place, neither deleted nor replaced by a regular file.
  EXPECT_EQ(fs::status(noticed).type(), fs::file_type::fifo);
}

}  // namespace
}  // namespace engine
