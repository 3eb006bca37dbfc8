/*
 * Exercises service start-up, push tokens and the crash test helpers against a temporary user
 * directory. Adding CrashlyticsInit and stepping a frame leads to a dependency check; its success
 * connects messaging and requests a token, whose result comes back through MainThreadQueue. Tests
 * therefore wait for the check, then drain the queue until the effect appears. Much of the state
 * is static, so ServicesFixture resets it before each test and lets pending work finish before
 * removing the directory.
 */
#include "app/platform/CrashlyticsInit.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/support/DrainUntil.h"
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/platform/CrashlyticsTester.h"
#include "app/platform/NotificationDebug.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/Messaging.h"
#include "engine/services/ServiceApp.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace std::chrono_literals;

namespace {

const char* kDependencyError = "Could not resolve all Firebase dependencies: ";

using testsupport::DrainUntil;

// A user directory of its own, with the profile marker already set unless a test removes it.
class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id separates test runs going on at the same time, and the counter separates
    // tests within one process.
    _dir = fs::temp_directory_path() / fmt::format("lf-crashinit-{}-{}", getpid(), ++counter);
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    Application::SetUserDir(_dir.string());
    MainThreadQueue::Clear();
    Messaging::Reset();
    NotificationDebug::token.clear();
    // With the marker in place, adding a NotificationDebug leaves the cache alone, so only the
    // profile test has to deal with clearing.
    Settings::SetString("currentProfile", "vantory");
  }
  void TearDown() override {
    // Nothing may still be running against this directory.
    if (CrashlyticsInit::instace && CrashlyticsInit::instace->DependencyCheck().IsValid()) {
      CrashlyticsInit::instace->DependencyCheck().Wait();
    }
    // Connected handlers mean a token request may still be on its way. Both signs are awaited, the
    // stored token and the handler's log line, because they need not arrive together.
    if (Messaging::TokenReceived().Count() > 0) {
      DrainUntil([this] {
        return !NotificationDebug::token.empty() && log.Contains("Token was recieved : ");
      });
      MainThreadQueue::Drain();
    }
    MainThreadQueue::Clear();
    Messaging::Reset();
    // The keys are deleted while the user directory is still set; the directory itself goes last,
    // and a failure to remove it does not fail the test.
    Settings::DeleteKey("currentProfile");
    Settings::DeleteKey(ServiceApp::kForceStatusSetting);
    Application::SetUserDir("");
    std::error_code ignored;
    fs::remove_all(_dir, ignored);
  }
  // Reads the file Messaging keeps the token in, as a source independent of
  // NotificationDebug::token. A file that cannot be opened gives an empty string.
  std::string StoredToken() const {
    std::ifstream in(Messaging::TokenPath());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path _dir;
  // Declared before world, so it is destroyed after it and still captures what components log
  // while they go down.
  LogCapture log;
  World world;
};

struct Menu {
  CrashlyticsInit* init;
  NotificationDebug* debug;
  InputField* field;
};

// Joins the three components before any frame runs, so that the token has a field to appear in by
// the time the check succeeds. The pointers belong to the world's scene.
Menu MakeMenu(World& world) {
  SceneObject& root = world.ActiveScene().CreateRoot("Services");
  auto& field = root.CreateChild("Token").AddComponent<InputField>();
  auto& debug = root.AddComponent<NotificationDebug>();
  debug.inputField = &field;
  auto& init = root.AddComponent<CrashlyticsInit>();
  init.notificationDebug = &debug;
  return {&init, &debug, &field};
}

using NotificationDebugProfileTest = ServicesFixture;

TEST_F(NotificationDebugProfileTest, CacheIsClearedOnlyWhenTheMarkerDiffers) {
  const fs::path cached = _dir / "cache" / "tales" / "pack.bin";
  struct Case {
    const char* stored;  // null: no entry
    bool cleared;
  };
  // A missing marker counts as a different profile. The file is created anew for each case, since
  // the case before may have wiped it.
  for (const Case& c : {Case{nullptr, true}, Case{"vantory", false}, Case{"oldprofile", true}}) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    if (c.stored)
      Settings::SetString("currentProfile", c.stored);
    else
      Settings::DeleteKey("currentProfile");
    fs::create_directories(cached.parent_path());
    std::ofstream(cached) << "x";

    world.ActiveScene().CreateRoot("Debug").AddComponent<NotificationDebug>();
    // No frame is stepped, so the clearing has to happen as the component is added.
    EXPECT_EQ(fs::exists(cached), !c.cleared);
    EXPECT_EQ(Settings::GetString("currentProfile"), "vantory");
  }
}

using CrashlyticsInitTest = ServicesFixture;

TEST_F(CrashlyticsInitTest, AvailableServicesConnectMessagingAndShowTheToken) {
  Menu menu = MakeMenu(world);
  world.Step(0.02f);
  menu.init->DependencyCheck().Wait();
  EXPECT_EQ(Messaging::TokenReceived().Count(), 1u);
  EXPECT_EQ(Messaging::MessageReceived().Count(), 1u);
  EXPECT_TRUE(Messaging::IsTokenRegistrationOnInitEnabled());

  ASSERT_TRUE(DrainUntil([] { return !NotificationDebug::token.empty(); }));
  const std::string token = StoredToken();
  EXPECT_EQ(NotificationDebug::token, token);
  EXPECT_EQ(menu.field->text, token);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "token =========================================== \n" +
                                               Messaging::MaskToken(token) +
                                               "\n ==========================================="));
  EXPECT_FALSE(log.Contains(token));  // a secret: never logged whole
  // The app pointer may be set later than the token, so the queue is drained again until it
  // appears.
  ASSERT_TRUE(DrainUntil([&] { return menu.init->app != nullptr; }));
  EXPECT_EQ(menu.init->app, ServiceApp::DefaultInstance());
  EXPECT_FALSE(log.Contains(kDependencyError));
}

TEST_F(CrashlyticsInitTest, UnavailableServicesLogOneErrorAndConnectNothing) {
  Settings::SetString(ServiceApp::kForceStatusSetting, "UnavailableMissing");
  Menu menu = MakeMenu(world);
  world.Step(0.02f);
  menu.init->DependencyCheck().Wait();
  // Runs whatever the failed check queued, so the absent handlers and token below are not just
  // late.
  MainThreadQueue::Drain();
  EXPECT_EQ(log.Count(kDependencyError), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(kDependencyError) + "UnavailableMissing"));
  EXPECT_EQ(Messaging::TokenReceived().Count(), 0u);
  EXPECT_EQ(Messaging::MessageReceived().Count(), 0u);
  EXPECT_FALSE(Messaging::IsTokenRegistrationOnInitEnabled());
  EXPECT_TRUE(NotificationDebug::token.empty());
  EXPECT_EQ(menu.init->app, nullptr);
}

TEST_F(CrashlyticsInitTest, SecondCopyRemovesItselfAndTheFirstOutlivesSceneLoads) {
  Menu menu = MakeMenu(world);
  world.Step(0.02f);
  menu.init->DependencyCheck().Wait();
  Ref<CrashlyticsInit> first = menu.init;

  auto next = std::make_unique<Scene>("Next");
  SceneObject& copyHolder = next->CreateRoot("Services");
  // A Ref turns false once its object is destroyed, which lets the test ask about the copy without
  // touching freed memory.
  Ref<SceneObject> copy = &copyHolder;
  copyHolder.AddComponent<CrashlyticsInit>();
  world.SetActiveScene(std::move(next));
  // The copy removes its whole object, not only the component, and this frame gives that removal
  // time to take effect.
  world.Step(0.02f);

  EXPECT_TRUE(first);
  EXPECT_EQ(CrashlyticsInit::instace, first);
  EXPECT_FALSE(copy);
  EXPECT_EQ(log.Count(kDependencyError), 0);
}

TEST_F(CrashlyticsInitTest, CollectionTestShowsTheSwitch) {
  Menu menu = MakeMenu(world);
  auto& text = world.ActiveScene().CreateRoot("Log").AddComponent<Text>();
  menu.init->textLog = &text;
  for (bool enabled : {true, false}) {
    CrashReporter::SetCollectionEnabled(enabled);
    menu.init->CrashliticsTest();
    const std::string expected = enabled ? "crashliticsEnabled True" : "crashliticsEnabled False";
    EXPECT_EQ(text.text, expected);
    EXPECT_TRUE(log.Contains(LogLevel::Error, expected));
  }
  // The switch is global, so it is turned back on for the tests that follow.
  CrashReporter::SetCollectionEnabled(true);
}

using NotificationDebugTest = ServicesFixture;

TEST_F(NotificationDebugTest, DebugTokenRequestsATokenFirstAndThenLogsIt) {
  auto& debug = world.ActiveScene().CreateRoot("Debug").AddComponent<NotificationDebug>();
  debug.DebugToken();
  ASSERT_TRUE(DrainUntil([] { return !NotificationDebug::token.empty(); }));
  // Without an input field the token is still stored; only the display step is skipped, with a
  // warning.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no input field"));
  const std::string masked = Messaging::MaskToken(NotificationDebug::token);
  EXPECT_TRUE(log.Contains("token =========================================== \n" + masked));
  EXPECT_EQ(log.Count(NotificationDebug::token), 0);
  // Taken as a baseline, so the check below measures only the second call, which must log at once
  // from the stored token.
  const int before = log.Count(masked);

  debug.DebugToken();
  EXPECT_EQ(log.Count(masked), before + 1);
  MainThreadQueue::Drain();
  EXPECT_EQ(log.Count(masked), before + 1);  // no second request
}

TEST_F(NotificationDebugTest, FailedTokenRequestKeepsThePreviousToken) {
  Menu menu = MakeMenu(world);
  NotificationDebug::token = "earlier";
  menu.field->SetText("earlier");
  // An empty user directory makes the request fail, and the failure must leave both the static
  // token and the visible text as they were.
  Application::SetUserDir("");  // the token cannot be kept anywhere
  menu.debug->ForceToken();
  ASSERT_TRUE(DrainUntil([&] { return log.Contains("token request failed"); }));
  EXPECT_EQ(NotificationDebug::token, "earlier");
  EXPECT_EQ(menu.field->text, "earlier");
}

TEST_F(NotificationDebugTest, DeliveredTokensAndMessagesAreLogged) {
  auto& debug = world.ActiveScene().CreateRoot("Debug").AddComponent<NotificationDebug>();
  // Connects the handlers and also starts a token request of its own.
  debug.InitFirebaseMessaging();
  // Its token request must finish before the directory goes.
  ASSERT_TRUE(DrainUntil([] { return !NotificationDebug::token.empty(); }));
  Messaging::TokenReceived().Invoke({"abc123"});
  Message message;
  message.from = "tales";
  message.messageId = "m1";
  message.data = {{"tale", "moon"}};
  Messaging::MessageReceived().Invoke({message});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Token was recieved : abc123"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Message was recieved : " + message.ToString()));
  // The handlers only log, so they stay safe after the component is gone.
  World::DestroyImmediate(debug.Owner());
  Messaging::TokenReceived().Invoke({"later"});
  EXPECT_TRUE(log.Contains("Token was recieved : later"));
}

TEST(CrashlyticsTesterTest, ThrowsFirstAndThenAfterEvery61QuietCalls) {
  World world;
  auto& tester = world.ActiveScene().CreateRoot("T").AddComponent<CrashlyticsTester>();
  tester.updatesBeforeException = 5;
  // The first frame overwrites the preset 5 with 0, which is why the very first call below throws.
  world.Step(0.02f);
  ASSERT_EQ(tester.updatesBeforeException, 0);
  std::vector<int> thrownAt;
  // Calls 2 to 62 are the 61 quiet ones, so the second throw comes at 63 and the third at 63 + 62
  // = 125, the last call made.
  for (int call = 1; call <= 125; ++call) {
    try {
      tester.throwExceptionEvery61Updates();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "test exception please ignore test-peretest for ios");
      thrownAt.push_back(call);
    }
  }
  EXPECT_EQ(thrownAt, (std::vector<int>{1, 63, 125}));
}

TEST(CrashReportingTypesTest, ScenesCanNameTheFieldsAndOperations) {
  struct Expected {
    const char* type;
    std::vector<std::string> fields, operations;
  };
  // Whole lists are compared, in registration order, so adding, removing or reordering a
  // registered member means updating this table. The two empty operation lists also state that
  // those types offer scenes nothing of their own to call.
  const Expected kTypes[] = {
      {"CrashlyticsInit", {"textLog", "notificationDebug"}, {}},
      {"CrashlyticsTester", {"updatesBeforeException"}, {}},
      {"NotificationDebug",
       {"inputField", "delay"},
       {"InitFirebaseMessaging", "ForceToken", "DebugToken", "GetStuff"}},
  };
  for (const Expected& e : kTypes) {
    SCOPED_TRACE(e.type);
    const TypeInfo* t = TypeRegistry::Find(e.type);
    ASSERT_NE(t, nullptr);
    std::vector<std::string> fields, operations;
    for (const FieldInfo& f : t->fields) fields.push_back(f.name);
    // SetEnabled is filtered out, so the table need not repeat it for every type.
    for (const OperationInfo& o : t->operations)
      if (o.name != "SetEnabled") operations.push_back(o.name);
    EXPECT_EQ(fields, e.fields);
    EXPECT_EQ(operations, e.operations);
  }
}

}  // namespace
