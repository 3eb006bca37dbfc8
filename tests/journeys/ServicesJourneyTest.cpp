// The program's background services, seen from outside while it runs: push messages dropped
// into the user dir are taken and logged; a fatal signal leaves a crash report that the next
// start notices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/journeys/Journey.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

// Real-time limits for waits on the program: a loaded two-core machine under the sanitizers
// is many times slower than a desktop, and a wait ends as soon as its event is seen.
constexpr double kStartLimit = 900;
constexpr double kEventLimit = 300;

using testsupport::ReadAll;

// build/lanternfolk started in the background, headless, on the journey's pack and user dir.
class RunningProgram {
 public:
  RunningProgram(const journeys::Journey& j, const std::string& tag) {
    log = j.out / (tag + ".log");
    err = j.out / (tag + ".err");
    std::vector<std::string> args = {LANTERNFOLK_BINARY, "--headless", "--data", j.data.string(),
                                     "--user-dir", j.userDir.string(), "--log", log.string(),
                                     "--size", "540x960",
                                     // a guard only: the test ends the run
                                     "--seconds", "3000"};
    _pid = fork();
    if (_pid == 0) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      const int out = open("/dev/null", O_WRONLY);
      const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(errFd, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~RunningProgram() {
    if (_pid > 0 && !_status) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
  }

  std::string Log() const { return ReadAll(log); }

  // Waits until the log holds TEXT; false when the program ends first or the limit passes.
  bool WaitForLog(const std::string& text, double limitSeconds) {
    return WaitFor([&] { return Log().find(text) != std::string::npos; }, limitSeconds);
  }

  template <class Condition>
  bool WaitFor(Condition done, double limitSeconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(limitSeconds);
    while (Clock::now() < end) {
      if (done()) return true;
      if (Exited()) return done();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void Signal(int sig) { kill(_pid, sig); }

  // The raw wait status once the program has ended, or none after the limit.
  std::optional<int> WaitForExit(double limitSeconds) {
    WaitFor([] { return false; }, limitSeconds);
    return _status;
  }

  fs::path log, err;

 private:
  using Clock = std::chrono::steady_clock;

  bool Exited() {
    if (_status) return true;
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) _status = status;
    return _status.has_value();
  }

  pid_t _pid = -1;
  std::optional<int> _status;
};

// Written elsewhere, then renamed in, so the program never reads half a message.
void Deliver(const fs::path& userDir, const std::string& name, const std::string& json) {
  const fs::path inbox = userDir / "messaging/inbox";
  fs::create_directories(inbox);
  const fs::path temp = userDir / (name + ".tmp");
  std::ofstream(temp) << json;
  fs::rename(temp, inbox / (name + ".json"));
}

std::vector<std::string> Files(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Messaging connects once the main scene is in; from then on every message file dropped into
// the inbox is taken, removed and logged, one after another, for as long as the app runs.
TEST(ServicesJourney, PushMessagesDroppedIntoTheInboxAreTakenAndLogged) {
  journeys::Journey j("services_messaging");
  RunningProgram app(j, "background");
  ASSERT_TRUE(app.WaitForLog("running scene 'start'", kStartLimit)) << ReadAll(app.err);
  // Connected: the token handler is subscribed together with the message handler.
  ASSERT_TRUE(app.WaitForLog("Token was recieved : ", kStartLimit)) << app.Log();
  ASSERT_EQ(app.Log().find("Message was recieved"), std::string::npos);

  const fs::path inbox = j.userDir / "messaging/inbox";
  Deliver(j.userDir, "first",
          R"({"from": "tales", "messageId": "m-1", "data": {"tale": "Kolobok"},
              "notification": {"title": "A new tale", "body": "Kolobok is here"}})");
  ASSERT_TRUE(app.WaitForLog("Message was recieved : ", kEventLimit)) << app.Log();
  EXPECT_TRUE(app.WaitFor([&] { return !fs::exists(inbox / "first.json"); }, kEventLimit));
  EXPECT_NE(app.Log().find(R"(Message was recieved : Message{from: "tales", messageId: "m-1", )"
                           R"(data: {"tale": "Kolobok"}, notification: {title: "A new tale", )"
                           R"(body: "Kolobok is here"}})"),
            std::string::npos)
      << app.Log();

  // A second one later in the same run, and a broken one set aside without stopping anything.
  Deliver(j.userDir, "second", R"({"messageId": "m-2"})");
  Deliver(j.userDir, "third", R"({"messageId": )");
  ASSERT_TRUE(app.WaitForLog(R"(messageId: "m-2")", kEventLimit)) << app.Log();
  EXPECT_TRUE(app.WaitForLog("messaging: malformed message: ", kEventLimit)) << app.Log();
  EXPECT_TRUE(app.WaitFor([&] { return Files(inbox) == std::vector<std::string>{"third.json.bad"}; },
                          kEventLimit))
      << testing::PrintToString(Files(inbox));

  app.Signal(SIGTERM);
  const std::optional<int> status = app.WaitForExit(kEventLimit);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
  const std::string log = app.Log();
  std::size_t count = 0;
  for (auto at = log.find("Message was recieved : "); at != std::string::npos;
       at = log.find("Message was recieved : ", at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << log;
}

// A pipe where the messaging token belongs would hold a worker for ever, and with it the end
// of the run: it is refused with a warning, and the program still ends when asked.
TEST(ServicesJourney, ATokenFileThatIsAPipeIsRefusedAndTheRunStillEnds) {
  journeys::Journey j("services_token_pipe");
  const fs::path token = j.userDir / "messaging/token";
  fs::create_directories(token.parent_path());
  ASSERT_EQ(mkfifo(token.c_str(), 0600), 0);
  RunningProgram app(j, "background");
  ASSERT_TRUE(app.WaitForLog("running scene 'start'", kStartLimit)) << ReadAll(app.err);
  EXPECT_TRUE(app.WaitForLog("\"" + token.string() + "\" refused: not a regular file", kEventLimit))
      << app.Log();
  app.Signal(SIGTERM);
  const std::optional<int> status = app.WaitForExit(kEventLimit);
  if (!status) {
    const int fd = open(token.c_str(), O_WRONLY | O_NONBLOCK);  // let a blocked reader go
    if (fd >= 0) close(fd);
  }
  ASSERT_TRUE(status) << "still running after SIGTERM";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + SIGTERM) << *status;
  EXPECT_EQ(fs::status(token).type(), fs::file_type::fifo);
}

// A crash on the menu leaves exactly one report naming the signal; the next start says so,
// naming the report, and the start after that does not repeat it.
TEST(ServicesJourney, AFatalSignalLeavesOneReportThatTheNextStartNotices) {
  journeys::Journey j("services_crash");
  const fs::path crashes = j.userDir / "crashes";
  {
    RunningProgram app(j, "background");
    ASSERT_TRUE(app.WaitForLog("running scene", kStartLimit)) << ReadAll(app.err);
    app.Signal(SIGSEGV);
    const std::optional<int> status = app.WaitForExit(kEventLimit);
    ASSERT_TRUE(status) << "still running after SIGSEGV";
    // Ended by the signal, or (under the sanitizers) by their handler's failure exit.
    EXPECT_TRUE((WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) ||
                (WIFEXITED(*status) && WEXITSTATUS(*status) != 0))
        << *status;
  }
  std::vector<std::string> reports;
  for (const std::string& name : Files(crashes))
    if (name.starts_with("crash-")) reports.push_back(name);
  ASSERT_EQ(reports.size(), 1u) << testing::PrintToString(Files(crashes));
  EXPECT_TRUE(reports[0].ends_with("-SIGSEGV.txt")) << reports[0];
  const std::string report = ReadAll(crashes / reports[0]);
  EXPECT_NE(report.find("kind: signal\nsignal: SIGSEGV\n"), std::string::npos) << report;
  EXPECT_NE(report.find("backtrace:\n"), std::string::npos) << report;

  const std::string notice = "crash reports: a previous run crashed; its report is " +
                             (crashes / reports[0]).string();
  const journeys::JourneyRun second = j.Play("services_restart.txt");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.LogCount(notice), 1) << second.log;

  const journeys::JourneyRun third = j.Play("services_restart.txt");
  ASSERT_EQ(third.status, 0) << third.err;
  EXPECT_FALSE(third.LogHas("a previous run crashed")) << third.log;
  // The runs that ended normally left no report of their own.
  std::vector<std::string> after;
  for (const std::string& name : Files(crashes))
    if (name.starts_with("crash-")) after.push_back(name);
  EXPECT_EQ(after, reports);
}

}  // namespace
