// The bundled main scene decodes only the pictures its screens show, and a journey through
// it (menu, card, reading, back, another tale) draws each screen as a renderer that has just
// started draws it: pictures let go and decoded again come back whole.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/content/StoryController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Picture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/SceneDrawer.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

constexpr float kFrame = 1 / 60.0f;
constexpr int kWidth = 540, kHeight = 960;

// A renderer with its own scene drawer, as the program draws.
struct Drawing {
  explicit Drawing(FontCache& fonts) : drawer(fonts) {
    renderer = Renderer::Offscreen(kWidth, kHeight, &why);
  }
  Pixels Draw(World& world) {
    drawer.Draw(world, *renderer);
    return renderer->ReadPixels();
  }
  std::string why;
  std::unique_ptr<Renderer> renderer;
  SceneDrawer drawer;
};

class MainScenePicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    Screen::SetSize(kWidth, kHeight);
    AssetDatabase::SetRoot(LANTERNFOLK_DATA_DIR);
    Scenes::UseProject(Project::Load(LANTERNFOLK_DATA_DIR), LANTERNFOLK_DATA_DIR);
    ASSERT_TRUE(Scenes::LoadNow("main"));
  }
  void TearDown() override {
    Screen::Reset();
    Log::SetStderr(true);
  }

  // Frames drawn by the long-running renderer.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      world.Step(kFrame);
      running.Draw(world);
    }
  }
  // Frames with real time for the pool's workers, until `done`.
  template <class Done>
  bool StepUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      Steps(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool StepUntilActive(const std::string& path) {
    return StepUntil([&] {
      SceneObject* o = World::Find(path);
      return o && o->ActiveInHierarchy();
    });
  }
  void Click(const std::string& path) {
    SceneObject* o = World::Find(path);
    ASSERT_TRUE(o && o->GetComponent<Button>()) << path;
    o->GetComponent<Button>()->onClick.Invoke();
  }
  void ExpectDrawnAsFresh(const char* screen) {
    const Pixels got = running.Draw(world);
    Drawing fresh(fonts);
    ASSERT_TRUE(fresh.renderer) << fresh.why;
    const Pixels want = fresh.Draw(world);
    EXPECT_FALSE(want.rgba.empty()) << screen;
    EXPECT_TRUE(want.rgba == got.rgba) << screen;
  }
  static int Decodes(const std::string& path) {
    auto picture = AssetDatabase::Load<Picture>(path);
    EXPECT_TRUE(picture && picture->source) << path;
    return picture && picture->source ? picture->source->Decodes() : -1;
  }

  LogCapture log;
  World world;
  FontCache fonts{LANTERNFOLK_DATA_DIR "/fonts"};
  Drawing running{fonts};
};

TEST_F(MainScenePicturesTest, OnlyShownPicturesAreDecodedAndEveryScreenDrawsWhole) {
  ASSERT_TRUE(running.renderer) << running.why;
  Steps(400);  // past the intro, on the menu's first page
  SceneObject* russian = World::Find("Canvas/Menu/Planets/Russian");
  const bool ru = russian && russian->ActiveInHierarchy();
  ASSERT_TRUE(ru || World::Find("Canvas/Menu/Planets/English"));
  // The first page's background and planet are drawn from textures alone.
  EXPECT_GE(Decodes("pictures/backgrounds/page-0.svg"), 1);
  EXPECT_GE(Decodes(ru ? "pictures/planets/ru-0.svg" : "pictures/planets/en-Kolobok.svg"), 1);
  EXPECT_FALSE(AssetDatabase::Load<Picture>("pictures/backgrounds/page-0.svg")->HoldsPixels());
  // Screens not shown: the other language's planets, a far page, a tale's preview.
  EXPECT_EQ(Decodes(ru ? "pictures/planets/en-Alice.svg" : "pictures/planets/ru-7.svg"), 0);
  EXPECT_EQ(Decodes(ru ? "pictures/planets/ru-7.svg" : "pictures/planets/en-Alice.svg"), 0);
  EXPECT_EQ(Decodes("pictures/tales/Repka/preview/background.svg"), 0);
  EXPECT_EQ(Decodes("pictures/ui/pause.svg"), 0);
  ExpectDrawnAsFresh("menu");

  auto* controller = World::FindFirst<StoryController>();
  ASSERT_TRUE(controller);
  controller->LoadStory("RedHat");
  ASSERT_TRUE(StepUntilActive("Canvas/Card"));
  Steps(240);
  ExpectDrawnAsFresh("card");
  Click("Canvas/Card/Play");
  ASSERT_TRUE(StepUntilActive("Canvas/TextScreen"));
  Steps(120);
  ExpectDrawnAsFresh("reading");

  Click("Canvas/TextScreen/Close");
  Steps(240);  // long enough for the reading screen's textures to go
  ExpectDrawnAsFresh("the card again");
  Click("Canvas/Card/Back");
  Steps(120);
  Click("Canvas/ListHeader/Back");
  Steps(240);
  ExpectDrawnAsFresh("the menu again");
  controller->LoadStory("Koza");
  ASSERT_TRUE(StepUntilActive("Canvas/Card"));
  Steps(240);
  ExpectDrawnAsFresh("another tale's card");
  EXPECT_FALSE(log.Contains("not drawn"));
}

}  // namespace
}  // namespace engine
