/*
 * Drives the messaging service through its files: a token kept in the user directory, and an inbox
 * folder where each JSON file is one message. Poll() takes files from the inbox and queues their
 * messages, and MainThreadQueue::Drain() then hands them to the listeners on the draining thread.
 * Tests therefore write files, add a listener, poll and drain, in that order, or step a World that
 * has the poll system. Files that cannot be used are renamed with a .bad ending and logged. Each
 * test gets its own user directory, because the service, the queue and the directory setting are
 * process-wide.
 */
#include "engine/services/Messaging.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/DrainUntil.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

using namespace std::chrono_literals;

// Reads bytes unchanged. A file that cannot be opened gives an empty string, so a missing file
// shows up as a failed comparison.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and the
// service can read it at once.
void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

using testsupport::DrainUntil;

class MessagingTest : public testing::Test {
 protected:
  // Anything still queued by an earlier test would otherwise be delivered into this one, so the
  // queue is emptied first.
  void SetUp() override {
    MainThreadQueue::Clear();
    Messaging::Reset();
    _dir = NewUserDir();
    Application::SetUserDir(_dir.string());
    fs::create_directories(Inbox());
  }
  void TearDown() override {
    MainThreadQueue::Clear();
    Messaging::Reset();
    Application::SetUserDir("");
    for (const auto& dir : _dirs) fs::remove_all(dir);
  }
  // Returns a path that does not exist yet, such as lf-messaging-4242-1, and remembers it for
  // TearDown. The counter separates tests within a process and the process id separates processes;
  // remove_all clears leftovers from an earlier process that had the same id.
  fs::path NewUserDir() {
    static int counter = 0;
    _dirs.push_back(fs::temp_directory_path() /
                    fmt::format("lf-messaging-{}-{}", getpid(), ++counter));
    fs::remove_all(_dirs.back());
    return _dirs.back();
  }
  fs::path Inbox() const { return _dir / "messaging" / "inbox"; }
  // Listens for messages, noting the thread each arrives on.
  void Listen() {
    Messaging::MessageReceived().Add([this](const MessageReceivedEventArgs& e) {
      _messages.push_back(e.message);
      _threads.push_back(std::this_thread::get_id());
    });
  }

  fs::path _dir;
  std::vector<fs::path> _dirs;
  std::vector<Message> _messages;
  std::vector<std::thread::id> _threads;
};

TEST_F(MessagingTest, TokenIsMadeOnceKeptPrivateAndLoggedMasked) {
  LogCapture log;
  std::vector<std::string> received;
  Messaging::TokenReceived().Add(
      [&](const TokenReceivedEventArgs& e) { received.push_back(e.token); });
  Messaging::SetTokenRegistrationOnInitEnabled(true);
  ASSERT_TRUE(DrainUntil([&] { return !received.empty(); }));

  const std::string token = Messaging::GetTokenAsync().Result();
  // The event must carry the same token that the task returns, and must have fired just once.
  EXPECT_EQ(received, std::vector<std::string>{token});
  EXPECT_EQ(token.size(), 43u);
  EXPECT_EQ(
      token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
      std::string::npos);
  const fs::path file = Messaging::TokenPath();
  EXPECT_EQ(ReadFile(file), token);
  // The mask covers owner, group and others, so equality means that nobody but the owner has any
  // access.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // The next run finds the same token; another installation gets its own.
  Messaging::Reset();
  EXPECT_EQ(Messaging::GetTokenAsync().Result(), token);
  // There is no Reset() here: changing the user directory alone is enough to get a different
  // token, so a token must not be carried over from the previous directory.
  Application::SetUserDir(NewUserDir().string());
  EXPECT_NE(Messaging::GetTokenAsync().Result(), token);
  // Runs announcements that are still queued, so that a second one would be counted below.
  MainThreadQueue::Drain();
  EXPECT_EQ(received.size(), 1u) << "the token is announced once per run";

  // The log may show the first six characters followed by an ellipsis; the loop below checks that
  // the full token is on no line.
  EXPECT_TRUE(log.Contains(token.substr(0, 6) + "…"));
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

TEST_F(MessagingTest, BadTokenFileIsKeptAsideAndReplaced) {
  fs::create_directories(fs::path(Messaging::TokenPath()).parent_path());
  WriteFile(Messaging::TokenPath(), "not a token");
  LogCapture log;
  const std::string token = Messaging::GetTokenAsync().Result();
  EXPECT_EQ(token.size(), 43u);
  // The unreadable content survives under a new name, so replacing the token loses nothing.
  EXPECT_EQ(ReadFile(Messaging::TokenPath() + ".bad"), "not a token");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, Messaging::TokenPath() + " is malformed"));

  // With no user directory there is nowhere to keep a token, so the request fails.
  Application::SetUserDir("");
  EXPECT_THROW(Messaging::GetTokenAsync().Result(), std::runtime_error);
}

TEST_F(MessagingTest, TokenThatIsNotARegularFileIsRefusedWithoutWaitingOnIt) {
  const fs::path token = Messaging::TokenPath();
  fs::create_directories(token.parent_path());
  // Opening a pipe for reading normally blocks until a writer appears. No writer ever comes here,
  // so a reader that opens it plainly would hang.
  ASSERT_EQ(mkfifo(token.c_str(), 0600), 0);
  LogCapture log;
  Messaging::SetTokenRegistrationOnInitEnabled(true);
  auto task = Messaging::GetTokenAsync();
  // The wait is bounded so that a hang becomes a test failure. Sanitized builds run slower and get
  // a longer limit.
  const bool ended = task.WaitFor(kSanitizedBuild ? 20s : 5s);
  if (!ended) {
    // Let the blocked reader go, so the pool can still be joined at exit.
    const int fd = open(token.c_str(), O_WRONLY | O_NONBLOCK);
    // A non-blocking open for writing fails when nobody is reading the pipe, so there may be no
    // descriptor to close.
    if (fd >= 0) close(fd);
  }
  ASSERT_TRUE(ended) << "the token task waits on the pipe";
  try {
    task.Result();
    ADD_FAILURE() << "a pipe was taken for a token";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(
        std::string(e.what()),
        fmt::format("messaging: token file \"{}\" refused: not a regular file", token.string()));
  }
  // The warning may be logged after the task has ended, so the test waits for it and does not look
  // just once.
  EXPECT_TRUE(DrainUntil([&] { return log.Contains(LogLevel::Warning, "not a regular file"); }));
  EXPECT_EQ(fs::status(token).type(), fs::file_type::fifo) << "left where it is";
}

TEST_F(MessagingTest, InboxTakesOnlyRegularFilesAndQuotesNamesInTheLog) {
  // The entries are named a to e so that the four bad ones sort before the good one. Receiving
  // "inbox" shows that a refused entry does not stop the rest from being read.
  const fs::path outside = _dir / "outside.json";
  WriteFile(outside, R"({"from": "outside"})");
  fs::create_symlink(outside, Inbox() / "a-link.json");
  ASSERT_EQ(mkfifo((Inbox() / "b-pipe.json").c_str(), 0600), 0);
  fs::create_directory(Inbox() / "c-folder.json");
  // The file name contains a line break followed by text that looks like a log entry. Its content
  // is malformed on purpose, so that the name gets logged.
  const std::string forged = "d\n[error] forged.json";
  WriteFile(Inbox() / forged, "{");
  WriteFile(Inbox() / "e.json", R"({"from": "inbox"})");
  Listen();
  LogCapture log;
  std::thread([] { EXPECT_EQ(Messaging::Poll(), 1); }).join();  // a blocked open never returns
  MainThreadQueue::Drain();
  ASSERT_EQ(_messages.size(), 1u);
  EXPECT_EQ(_messages[0].from, "inbox");

  EXPECT_EQ(ReadFile(outside), R"({"from": "outside"})") << "a link's target is not touched";
  const std::pair<const char*, const char*> refused[] = {
      {"a-link.json", "is a link, which is not followed"},
      {"b-pipe.json", "not a regular file"},
      {"c-folder.json", "not a regular file"},
  };
  for (const auto& [name, why] : refused) {
    // symlink_status looks at the entry itself. Plain exists() would follow the link and report on
    // its target.
    EXPECT_TRUE(fs::exists(fs::symlink_status(Inbox() / (name + std::string(".bad"))))) << name;
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, fmt::format("\"{}\": {}", (Inbox() / name).string(), why)))
        << name;
  }
  // The doubled backslash makes this a literal backslash and n: the log shows the line break
  // escaped, which keeps each entry on one line.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, (Inbox() / "d\\n[error] forged.json").string()));
  for (const LogLine& line : log.Lines())
    EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
}

TEST_F(MessagingTest, ALargeInboxIsTakenABoundedPartPerFrameInNameOrder) {
  constexpr int kFiles = 300;
  // Zero padding makes name order equal number order; without it "10.json" would sort before
  // "2.json". The id inside is not padded, so it can be compared with std::to_string(i) below.
  for (int i = 0; i < kFiles; ++i)
    WriteFile(Inbox() / fmt::format("{:04}.json", i), fmt::format(R"({{"messageId": "{}"}})", i));
  // Puts the real clock back even when a failed ASSERT leaves the test early.
  struct ClockGuard {
    ~ClockGuard() { Time::SetRealClock({}); }
  } clockGuard;
  Time::SetRealClock([] { return 0.0; });  // no real time passes: only the backlog drives polls
  World world;
  Messaging::AddPollSystem(world);
  Listen();
  world.Step(0.1f);
  EXPECT_GT(_messages.size(), 0u);
  EXPECT_LT(_messages.size(), 100u) << "one frame took most of the inbox";
  // The frame limit allows for as little as one message per frame, and it ends the loop if
  // delivery stalls.
  for (int frame = 0; frame < kFiles && _messages.size() < kFiles; ++frame) world.Step(0.1f);
  ASSERT_EQ(_messages.size(), static_cast<std::size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i) EXPECT_EQ(_messages[i].messageId, std::to_string(i));
  EXPECT_FALSE(Messaging::PollHasMore());
}

TEST_F(MessagingTest, InboxMessagesReachTheMainThreadInNameOrderAndLeaveTheInbox) {
  // b.json is written before a.json, so delivery in name order cannot be mistaken for delivery in
  // order of creation.
  WriteFile(Inbox() / "b.json", R"({"from": "/topics/tales", "data": {"tale": "Kolobok"}})");
  WriteFile(Inbox() / "a.json",
            R"({"from": "sender", "messageId": "m1", "data": {"k": "v", "n": "2"},
                "notification": {"title": "New tale", "body": "Repka is here"}})");
  // A writer can fill a file under a .tmp name and rename it when complete; the poll leaves such
  // names alone.
  WriteFile(Inbox() / "c.json.tmp", "{ still being written");
  EXPECT_EQ(Messaging::Poll(), 0);  // nobody listens yet: the files wait
  EXPECT_TRUE(fs::exists(Inbox() / "a.json"));

  Listen();
  // Polling on another thread removes the files at once, yet _messages stays empty until the
  // drain. The recorded thread ids then show that the listeners ran here and not on the polling
  // thread.
  std::thread([] { EXPECT_EQ(Messaging::Poll(), 2); }).join();
  EXPECT_FALSE(fs::exists(Inbox() / "a.json"));
  EXPECT_FALSE(fs::exists(Inbox() / "b.json"));
  EXPECT_TRUE(fs::exists(Inbox() / "c.json.tmp"));
  EXPECT_TRUE(_messages.empty());
  MainThreadQueue::Drain();

  ASSERT_EQ(_messages.size(), 2u);
  Message first{
      "sender", "m1", {{"k", "v"}, {"n", "2"}}, Message::Notification{"New tale", "Repka is here"}};
  EXPECT_EQ(_messages[0], first);
  // Fields left out of the JSON get defaults: an empty messageId and no notification.
  EXPECT_EQ(_messages[1], (Message{"/topics/tales", "", {{"tale", "Kolobok"}}, std::nullopt}));
  EXPECT_EQ(_threads, std::vector<std::thread::id>(2, std::this_thread::get_id()));
  EXPECT_EQ(fmt::format("{}", first),
            R"(Message{from: "sender", messageId: "m1", data: {"k": "v", "n": "2"}, )"
            R"(notification: {title: "New tale", body: "Repka is here"}})");
}

TEST_F(MessagingTest, MalformedMessagesAreMovedAsideWithAWarningNamingThePlace) {
  struct Bad {
    const char* name;
    const char* text;
    const char* problem;
  };
  // Each row pairs a bad file with the place its warning must name. The text in syntax.json is
  // nine characters long, so the parser runs out of input at column 10. A nested field is named by
  // its path, as in data.count.
  const Bad bad[] = {
      {"syntax.json", R"({"from": )", "parse error at line 1, column 10"},
      {"array.json", "[1, 2]", "top level: expected an object, got array"},
      {"typo.json", R"({"form": "x"})", "form: unknown field"},
      {"number.json", R"({"data": {"count": 5}})", "data.count: expected a string, got number"},
      {"title.json", R"({"notification": {"title": 1}})", "notification.title: expected a string"},
  };
  for (const Bad& b : bad) WriteFile(Inbox() / b.name, b.text);
  // Occupies the usual .bad name, so the file moved aside has to become syntax.json.2.bad and must
  // not overwrite the older one.
  WriteFile(Inbox() / "syntax.json.bad", "an older bad file");
  WriteFile(Inbox() / "good.json", R"({"from": "x"})");
  Listen();
  LogCapture log;
  EXPECT_EQ(Messaging::Poll(), 1);
  MainThreadQueue::Drain();
  EXPECT_EQ(_messages.size(), 1u);

  for (const Bad& b : bad) {
    const fs::path path = Inbox() / b.name;
    // One side has to be a std::string, because comparing two const char* values would compare
    // addresses.
    const fs::path aside = b.name == std::string("syntax.json")
                               ? Inbox() / "syntax.json.2.bad"
                               : Inbox() / (b.name + std::string(".bad"));
    EXPECT_FALSE(fs::exists(path)) << b.name;
    EXPECT_EQ(ReadFile(aside), b.text) << b.name;
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, fmt::format("\"{}\": {}", path.string(), b.problem)))
        << b.name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved to \"" + aside.string() + "\"")) << b.name;
  }
  EXPECT_EQ(ReadFile(Inbox() / "syntax.json.bad"), "an older bad file");
  EXPECT_EQ(Messaging::Poll(), 0) << "files moved aside are not read again";
}

TEST_F(MessagingTest, PollSystemChecksTheInboxAboutOnceASecond) {
  double now = 0;
  struct ClockGuard {
    ~ClockGuard() { Time::SetRealClock({}); }
  } clockGuard;
  // The lambda reads now by reference, so the test moves time on just by assigning to it.
  Time::SetRealClock([&] { return now; });
  World world;
  Messaging::AddPollSystem(world);
  Listen();
  WriteFile(Inbox() / "1.json", "{}");
  world.Step(0.1f);
  EXPECT_EQ(_messages.size(), 1u) << "delivered in the frame that found it";

  WriteFile(Inbox() / "2.json", "{}");
  // Half a second after the first poll the new file must still wait; at 1.0 it is taken. The three
  // steps add up to only 0.3 seconds of world time, so it is the real clock that sets the pace.
  now = 0.5;
  world.Step(0.1f);
  EXPECT_EQ(_messages.size(), 1u);
  now = 1.0;
  world.Step(0.1f);
  EXPECT_EQ(_messages.size(), 2u);
}

}  // namespace
}  // namespace engine
