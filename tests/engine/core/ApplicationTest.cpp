/*
 * Checks which addresses Application hands to the system, how it reports the language and frame
 * rate, how Screen passes on its sleep timeout, and how AddressOpener starts xdg-open. The
 * Application tests replace the opener with a lambda that records addresses, so nothing is
 * launched there. The AddressOpener tests do start a process, but a script in a scratch folder
 * takes the place of xdg-open. Environment variables, Application and Screen are global to the
 * process, so they are restored or reset around the tests that change them.
 */
#include "engine/core/Application.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/services/AddressOpener.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets an environment variable for the life of the object (nullptr unsets it).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // The value is copied into a string because the pointer from getenv may not survive the setenv
    // that follows.
    if (const char* old = std::getenv(name)) _old = old;
    Set(value);
  }
  ~ScopedEnv() { Set(_old ? _old->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value) {
      setenv(_name.c_str(), value, 1);
    } else {
      unsetenv(_name.c_str());
    }
  }
  std::string _name;
  // Empty when the variable was not set at all, which is restored by unsetting it and differs from
  // a variable set to an empty string.
  std::optional<std::string> _old;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    // The opener captures this fixture, so TearDown resets Application while the fixture still
    // exists.
    Application::SetOpener([this](const std::string& url) {
      _opened.push_back(url);
      return _openerSucceeds;
    });
  }
  void TearDown() override { Application::Reset(); }

  std::vector<std::string> _opened;
  bool _openerSucceeds = true;
};

TEST_F(ApplicationTest, OpenURLHandsOnlyWebStoreAndMailAddressesToTheOpener) {
  struct Case {
    std::string url;
    bool allowed;
    std::string logged = "";  // how a refused address appears in the warning, if not as is
  };
  const std::vector<Case> cases = {
      {"http://example.org", true},
      {"https://example.org/tales?id=7#end", true},
      {"HTTP://x", true},
      {"hTtPs://x", true},
      {"mailto:a@b", true},
      {"market://details?id=x", true},
      {"http://a b", true},
      {"javascript:", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"", false},
      {"http:", false},
      {"https:   ", false},
      {"mailto:", false},
      {"example.org", false},
      {"ftp://example.org", false},
      {"intent://x#Intent;end", false},
      {" http://x", false},
      {"httpx://x", false},
      {"http://x\nforged line", false, "http://x\\nforged line"},
      {"https://x\r\t\x01\x7f", false, "https://x\\r\\t\\x01\\x7f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("url: " + c.url);
    // The fixture lives through the whole loop, so the record is emptied for each case.
    _opened.clear();
    LogCapture log;
    EXPECT_EQ(Application::IsAllowedURL(c.url), c.allowed);
    EXPECT_EQ(Application::OpenURL(c.url), c.allowed);
    const std::string warning =
        "refused to open address with scheme not allowed: " + (c.logged.empty() ? c.url : c.logged);
    if (c.allowed) {
      EXPECT_EQ(_opened, std::vector<std::string>{c.url});
      EXPECT_TRUE(log.Lines().empty());
    } else {
      EXPECT_TRUE(_opened.empty());
      const auto lines = log.Lines();
      // Fatal, because the lines below index the first entry.
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].level, LogLevel::Warning);
      EXPECT_EQ(lines[0].text, warning);
    }
  }
}

TEST_F(ApplicationTest, OpenURLOnlyLogsWhenHeadlessOrWithoutAnOpener) {
  {
    LogCapture log;
    // Headless, the call reports success and logs the address although the opener from SetUp is
    // not called.
    Application::SetHeadless(true);
    EXPECT_TRUE(Application::OpenURL("https://example.org/a"));
    EXPECT_TRUE(_opened.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "open address: https://example.org/a"));
  }
  {
    LogCapture log;
    Application::SetHeadless(false);
    Application::SetOpener(nullptr);
    EXPECT_TRUE(Application::OpenURL("mailto:tales@example.org"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "open address: mailto:tales@example.org"));
  }
  {
    LogCapture log;
    // Headless mode does not get round the check of the scheme: the address is refused and the
    // "open address" line is not written.
    Application::SetHeadless(true);
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(log.Contains("open address:"));
  }
}

TEST_F(ApplicationTest, OpenURLReportsAFailingOpener) {
  _openerSucceeds = false;
  EXPECT_FALSE(Application::OpenURL("https://example.org"));
  // The opener was called once and its failure is passed on, without a second try.
  EXPECT_EQ(_opened.size(), 1u);
}

TEST_F(ApplicationTest, SystemLanguageFollowsTheFirstSetLocaleVariable) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  // LC_ALL comes before LC_MESSAGES and that before LANG. The first one that is not empty decides
  // even if it names no language: "C" gives English although LANG is Russian. The part before the
  // underscore counts and not the country, so ru_UA is Russian. A lone "r" is too short to match
  // and falls back to English.
  const Case cases[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", "Russian"},
      {nullptr, nullptr, "en_US.UTF-8", "English"},
      {nullptr, nullptr, nullptr, "English"},
      {"en_GB.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", "English"},
      {"ru_UA.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "Russian"},
      {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", "Russian"},
      {"", "", "ru", "Russian"},  // empty counts as unset
      {"C", nullptr, "ru_RU.UTF-8", "English"},
      {nullptr, nullptr, "r", "English"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
                 << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
                 << " LANG=" << (c.lang ? c.lang : "(unset)"));
    // The three objects live for one pass of the loop and put the old values back in reverse
    // order.
    ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
    EXPECT_EQ(Application::SystemLanguage(), c.expected);
  }
}

TEST_F(ApplicationTest, FrameRateFallsBackToTheDefaultWhenNotPositive) {
  EXPECT_EQ(Application::TargetFrameRate(), -1);
  // The first element names the pair type, so the others can be plain braces. Both -1 and 0 fall
  // back to 60; positive targets are used as they are.
  for (const auto& [target, effective] : {std::pair{-1, 60}, {0, 60}, {30, 30}, {120, 120}}) {
    Application::SetTargetFrameRate(target);
    EXPECT_EQ(Application::EffectiveFrameRate(), effective) << "target " << target;
  }
}

TEST(ScreenTest, SleepTimeoutHandlerSeesTheCurrentValueThenEachChange) {
  Screen::Reset();
  EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting);
  Screen::SetSleepTimeout(Screen::NeverSleep);  // before the window exists
  std::vector<int> seen;
  // Setting the handler must call it at once with the current value, so a window created late
  // still learns what was asked for earlier.
  Screen::SetSleepTimeoutHandler([&](int timeout) { seen.push_back(timeout); });
  Screen::SetSleepTimeout(Screen::NeverSleep);  // unchanged
  Screen::SetSleepTimeout(30);
  {
    LogCapture log;
    Screen::SetSleepTimeout(-7);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ignored screen sleep timeout -7"));
  }
  Screen::SetSleepTimeout(Screen::SystemSetting);
  // Five steps leave three entries: the value at registration, 30 and the system setting. The
  // repeated value and the rejected -7 do not reach the handler.
  EXPECT_EQ(seen, (std::vector<int>{Screen::NeverSleep, 30, Screen::SystemSetting}));
  EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting);
  Screen::Reset();
}

// Puts a fake xdg-open first on PATH that records its arguments, one per line.
class AddressOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name into this buffer, so it has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/lf-opener-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _dir = pattern;
    const fs::path script = _dir / "xdg-open";
    // The script writes the argument count and then each argument on a line of its own. It writes
    // to args.tmp and renames that to args, so a reader that sees args finds it complete. mv is
    // called by its full path because PATH will hold only this folder.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                          << "done; } > '" << (_dir / "args.tmp").string() << "'\n"
                          << "exec /bin/mv '" << (_dir / "args.tmp").string() << "' '"
                          << (_dir / "args").string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    // PATH becomes this folder alone, so once the script is removed no other xdg-open can be
    // found.
    _path.emplace("PATH", _dir.c_str());
  }
  void TearDown() override {
    // PATH is restored before the folder it names is deleted.
    _path.reset();
    std::error_code ignored;
    fs::remove_all(_dir, ignored);
  }

  // The fake's record of its arguments, once it has written one.
  std::optional<std::string> Recorded() {
    // The handler runs as a separate process and may finish after Open has returned, so its record
    // is waited for, up to five seconds.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!fs::exists(_dir / "args")) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(5ms);
    }
    std::stringstream text;
    text << std::ifstream(_dir / "args").rdbuf();
    return text.str();
  }

  fs::path _dir;
  std::optional<ScopedEnv> _path;
};

TEST_F(AddressOpenerTest, PassesTheAddressAsOneLiteralArgumentAndReapsTheHandler) {
  // A shell would run one of the touch commands in the address and create this file. Its absence
  // shows that the text was passed on as it stood.
  const std::string pwned = (_dir / "pwned").string();
  const std::string url = "https://example.org/?q=1; rm -rf x $(touch " + pwned + ") `touch " +
                          pwned + "` | touch " + pwned + " && 'quoted' \"double\"";
  ASSERT_TRUE(AddressOpener::Open(url));
  const auto recorded = Recorded();
  ASSERT_TRUE(recorded.has_value()) << "the fake xdg-open never ran";
  // The leading 1 is the argument count: the spaces and quotes did not split the address.
  EXPECT_EQ(*recorded, "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(pwned)) << "the address went through a shell";

  // No zombie left behind: the handler disappears from this thread's children once it exits.
  std::ifstream probe("/proc/thread-self/children");
  // Not each system offers this list; without it the rest of the test is skipped, after the checks
  // above have already counted.
  if (!probe) GTEST_SKIP() << "cannot list child processes here";
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  std::string children;
  do {
    std::ifstream list("/proc/thread-self/children");
    std::getline(list, children);
    // The file lists the child process ids separated by spaces, so a line with nothing but spaces
    // means that none is left.
    if (children.find_first_not_of(' ') == std::string::npos) break;
    std::this_thread::sleep_for(5ms);
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(children.find_first_not_of(' '), std::string::npos) << "children left: " << children;
}

TEST_F(AddressOpenerTest, WarnsWhenTheHandlerCannotBeStarted) {
  fs::remove(_dir / "xdg-open");
  LogCapture log;
  EXPECT_FALSE(AddressOpener::Open("https://example.org"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not start xdg-open"));

  // An address starting with '-' would be read as an option.
  fs::copy_file("/bin/true", _dir / "xdg-open");
  // An xdg-open that would succeed is in place again, so the refusal must come from the check of
  // the address and not from a failed start.
  EXPECT_FALSE(AddressOpener::Open("--help"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not an address"));
}

TEST_F(AddressOpenerTest, OverLongAddressesAreCutShortInTheLog) {
  const std::string tail(128 * 1024, 'x');
  LogCapture log;
  // The three calls fail in three places: the scheme check in Application, the check for a leading
  // dash, and the start of a missing program. Each has to shorten the address in its own message.
  EXPECT_FALSE(Application::OpenURL("ftp://example.org/" + tail));
  EXPECT_FALSE(AddressOpener::Open("-" + tail));
  fs::remove(_dir / "xdg-open");
  EXPECT_FALSE(AddressOpener::Open("https://example.org/" + tail));
  ASSERT_EQ(log.Lines().size(), 3u);
  for (const LogLine& line : log.Lines()) {
    // The 120 bytes leave room for the message around the address and the note of its full size.
    EXPECT_LT(line.text.size(), Application::kMaxLoggedAddress + 120) << line.text.substr(0, 300);
    EXPECT_NE(line.text.find("bytes in all"), std::string::npos) << line.text.substr(0, 300);
  }
  // A cut never splits a character.
  std::string cyrillic = "https://example.org/" + std::string(119, 'a');
  for (int i = 0; i < 100; ++i) cyrillic += "\xd0\x96";
  const std::string shown = Application::AddressForLog(cyrillic);
  const std::string kept = shown.substr(0, shown.find("…"));
  EXPECT_EQ(kept, cyrillic.substr(0, Application::kMaxLoggedAddress - 1));
  // The note gives the size of the whole address, here 139 + 200 = 339 bytes, not of the part that
  // is shown.
  EXPECT_TRUE(shown.ends_with(fmt::format("… ({} bytes in all)", cyrillic.size()))) << shown;
}

}  // namespace
}  // namespace engine
