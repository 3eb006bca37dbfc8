/*
 * Drives the tale card through filling, opening, fading and closing in a small scene built from
 * JSON, and checks what shows at chosen moments. The fixture builds the world and finds the card,
 * Open fills and shows it, and Run steps the world in fixed frames, so a moment is reached by
 * stepping and not by waiting. The tests then read opacity, scale, mask height and active flags by
 * object path. Init has to come before Show, and the runs within a test add up, so changing one
 * length shifts the later checks too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/content/SecondScreenFlatData.h"
#include "app/menu/PlanetUIManager.h"
#include "app/screens/CharacterFigure.h"
#include "app/screens/CharactersPreview.h"
#include "app/screens/SecondScreen.h"
#include "app/screens/SecondScreenFlat.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTransitionEffect.h"

using namespace engine;

namespace {

// The menu pages and wheel the card hides, the older preview whose chain closes the card, and
// the card itself wired by its field names.
constexpr const char* kScene = R"json({
  "objects": [
    { "name": "Menu", "active": false,
      "components": [{ "type": "PlanetUIManager", "fields": {
        "firstScreens": [{ "ref": "Pages/Kolobok" }, { "ref": "Pages/Repka" }],
        "planetsCenter": { "ref": "Planets" }, "secondScreen": { "ref": "Preview" },
        "secondScreenFlat": { "ref": "Card" } } }] },
    { "name": "Pages", "children": [
      { "name": "Kolobok", "components": [{ "type": "TaleFirstScreen" }] },
      { "name": "Repka", "components": [{ "type": "TaleFirstScreen" }] } ] },
    { "name": "Planets" },
    { "name": "Preview",
      "components": [{ "type": "SecondScreen", "fields": {
        "planetManager": { "ref": "Menu" },
        "playButtons": [{ "ref": "Preview/PlayA" }, { "ref": "Preview/PlayB" }] } }],
      "children": [
        { "name": "PlayA", "components": [{ "type": "Button" }] },
        { "name": "PlayB", "components": [{ "type": "Button" }] } ] },
    { "name": "Card", "active": false, "rect": { "size": [1080, 1920] },
      "components": [
        { "type": "CanvasGroup" }, { "type": "UiTransitionEffect" },
        { "type": "SecondScreenFlat", "fields": {
          "topImage": { "ref": "Card/Mask/Top" }, "topImageMask": { "ref": "Card/Mask" },
          "playButton": { "ref": "Card/Play" }, "title": { "ref": "Card/Title" },
          "description": { "ref": "Card/Description" }, "time": { "ref": "Card/TimeBadge/Time" },
          "figuresCount": { "ref": "Card/FiguresBadge/Figures" },
          "playersCount": { "ref": "Card/PlayersBadge/Players" }, "backButton": { "ref": "Card/Back" },
          "canvasGroup": { "ref": "Card" }, "backgorund": { "ref": "Card/Background" },
          "uiTransitionEffect": { "ref": "Card" } } } ],
      "children": [
        { "name": "Background", "components": [{ "type": "Image" }, { "type": "CanvasGroup" }, { "type": "Fader" }] },
        { "name": "Mask", "rect": { "size": [800, 0] },
          "components": [{ "type": "HeightChanger", "fields": {
            "target": { "ref": "Card/Mask/Top" }, "rectTransform": { "ref": "Card/Mask" } } }],
          "children": [{ "name": "Top", "rect": { "size": [800, 600] }, "components": [{ "type": "Image" }] }] },
        { "name": "Title", "components": [{ "type": "RichText" }, { "type": "CanvasGroup" }, { "type": "Fader" }] },
        { "name": "Description", "components": [{ "type": "Text" }, { "type": "CanvasGroup" }, { "type": "Fader" }] },
        { "name": "Play", "components": [{ "type": "Button" }] },
        { "name": "TimeBadge", "children": [{ "name": "Time", "components": [{ "type": "RichText" }] }] },
        { "name": "FiguresBadge", "children": [{ "name": "Figures", "components": [{ "type": "RichText" }] }] },
        { "name": "PlayersBadge", "children": [{ "name": "Players", "components": [{ "type": "RichText" }] }] },
        { "name": "Back", "components": [{ "type": "Button" }] }
      ] }
  ]
})json";

// Two figures in a 300-wide group that fades as a whole.
constexpr const char* kFigures = R"json({ "root": {
  "name": "KolobokFigures", "rect": { "size": [300, 200] },
  "components": [
    { "type": "CanvasGroup" }, { "type": "Fader" },
    { "type": "CharactersPreview", "fields": { "characters": [{ "ref": "Bun" }, { "ref": "Fox" }] } } ],
  "children": [
    { "name": "Bun", "components": [{ "type": "CharacterFigure", "fields": {
        "charIamge": { "ref": "Bun/CharImage" }, "charName": { "ref": "Bun/CharName" } } }],
      "children": [
        { "name": "CharImage", "components": [{ "type": "Image" }] },
        { "name": "CharName", "components": [{ "type": "RichText" }] } ] },
    { "name": "Fox", "components": [{ "type": "CharacterFigure", "fields": {
        "charIamge": { "ref": "Fox/CharImage" }, "charName": { "ref": "Fox/CharName" } } }],
      "children": [
        { "name": "CharImage", "components": [{ "type": "Image" }] },
        { "name": "CharName", "components": [{ "type": "RichText" }] } ] } ] } })json";

// A power-of-two fraction, so a float holds it exactly and adding it up over a few seconds loses
// nothing. Half a second is exactly 32 frames.
constexpr float kFrame = 1 / 64.0f;

// Makes a new record on each call, with its own picture and prefab, so two openings in one test
// share no data. The prefab is parsed from text but is given a file-like path, which is how the
// error log names it when the figures are refused.
std::shared_ptr<SecondScreenFlatData> Record(const char* figures = kFigures) {
  auto d = std::make_shared<SecondScreenFlatData>();
  d->name = d->id = "Kolobok";
  d->title = "<b>Колобок</b>";
  d->description = "Сказка о круглом хлебе.";
  d->time = "15 мин";
  d->figuresCount = "7";
  d->playersCount = "1-2";
  d->top = std::make_shared<Picture>();
  d->charactersPreview = Prefab::FromFile(SceneFile::Parse(figures, "prefabs/kolobok.prefab.json"));
  return d;
}

class TaleCardTest : public ::testing::Test {
 protected:
  // Seeding comes first so that random draws made after it repeat from run to run. The scene is
  // stepped once before the components are fetched, so its first frame is over when a test calls
  // Open. The Menu object is inactive in the scene, and its manager is put into the static
  // instance by hand.
  TaleCardTest() {
    Random::Seed(3);
    world.SetActiveScene(SceneFile::Parse(kScene, "card.scene.json")
                             .BuildScene("card", 0, "scenes/card.scene.json")
                             .scene);
    world.Step(kFrame);
    PlanetUIManager::instance = At("Menu").GetComponent<PlanetUIManager>();
    card = At("Card").GetComponent<SecondScreenFlat>();
  }
  // The destructor body runs before the world member is destroyed, so the static pointer is
  // cleared while its manager still exists.
  ~TaleCardTest() override { PlanetUIManager::instance = nullptr; }

  // Opened as the menu opens a tale: filled, then shown.
  void Open(const SecondScreenFlatData& data) {
    // Many tests pass *Record(), a temporary released at the end of that statement, so the
    // entrance has to play on without the caller holding the record.
    card->Init(data);
    card->Show();
  }
  void Run(float seconds) {
    // A started frame counts as a whole one: 0.6 s is 38.4 frames and runs 39, about 0.609 s. The
    // 1e-4 slack keeps a rounding error in the argument from adding one frame more.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) world.Step(kFrame);
  }
  // Inactive objects included.
  SceneObject& At(const char* path) {
    SceneObject* o = world.ActiveScene().FindPath(path);
    // Throwing ends the test with the bad path in the message, where a null result would be
    // dereferenced by the helpers below.
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
  }
  float Alpha(const char* path) { return At(path).GetComponent<CanvasGroup>()->alpha; }
  float ScaleOf(const char* path) { return At(path).LocalScale().x; }
  // The scene starts the mask 800 wide and 0 high over a picture 600 high, so this goes from 0,
  // covered, to 600, fully uncovered.
  float MaskHeight() { return At("Card/Mask").Rect()->sizeDelta.y; }
  float Factor() const { return card->uiTransitionEffect->effectFactor; }
  bool PagesShown() { return At("Pages/Kolobok").ActiveSelf() && At("Pages/Repka").ActiveSelf(); }
  bool PagesHidden() {
    return !At("Pages/Kolobok").ActiveSelf() && !At("Pages/Repka").ActiveSelf();
  }
  // Needs a live figure group. After a finished closing, or when the group was refused, characters
  // is empty and this must not be called.
  float FiguresAlpha() const { return card->characters->GetComponent<CanvasGroup>()->alpha; }

  // Declared before the world, so it is already capturing when the scene is built and is destroyed
  // after the world.
  LogCapture log;
  World world;
  SecondScreenFlat* card = nullptr;
};

// Calls Init without Show, so the filled texts, the copied figures and the locked buttons are
// shown to come from Init alone.
TEST_F(TaleCardTest, InitFillsTheCardWithItsOwnCopyOfTheFiguresAndLocksThePreviewButtons) {
  auto data = Record();
  card->Init(*data);
  EXPECT_EQ(card->topImage->sprite, data->top);
  EXPECT_EQ(At("Card/Title").GetComponent<RichText>()->text, "<b>Колобок</b>");
  EXPECT_EQ(At("Card/Description").GetComponent<Text>()->text, "Сказка о круглом хлебе.");
  EXPECT_EQ(At("Card/TimeBadge/Time").GetComponent<RichText>()->text, "15 мин");
  EXPECT_EQ(At("Card/FiguresBadge/Figures").GetComponent<RichText>()->text, "7");
  EXPECT_EQ(At("Card/PlayersBadge/Players").GetComponent<RichText>()->text, "1-2");

  ASSERT_TRUE(card->characters);
  // The copy hangs directly under the card, which is why later tests count ten children with
  // figures and nine without.
  SceneObject& copy = card->characters->Owner();
  EXPECT_EQ(copy.Parent(), &card->Owner());
  EXPECT_NE(&copy, &data->charactersPreview->Root());
  ASSERT_EQ(card->characters->characters.size(), 2u);
  for (const auto& figure : card->characters->characters) {
    ASSERT_TRUE(figure);
    EXPECT_TRUE(figure->Owner().IsDescendantOf(copy));  // the copy's figures, not the template's
  }
  // The older preview is not open, yet its play buttons stop reacting (and stay visible).
  for (const char* path : {"Preview/PlayA", "Preview/PlayB"}) {
    EXPECT_FALSE(At(path).GetComponent<Button>()->Enabled()) << path;
    EXPECT_TRUE(At(path).ActiveSelf()) << path;
  }
}

// The runs add up to 32, 66, 98, 137, 185 and 201 frames, or about 0.5, 1.03, 1.53, 2.14, 2.89 and
// 3.14 s after Open. Values still moving are checked against ranges, while finished ones are
// compared exactly, because a finished step has to land on its target.
TEST_F(TaleCardTest, EntranceRunsOnItsTimeline) {
  Open(*Record());
  // At once.
  EXPECT_TRUE(card->Owner().ActiveSelf());
  EXPECT_EQ(Alpha("Card"), 1);
  EXPECT_EQ(Factor(), 1);
  EXPECT_TRUE(At("Card/Back").ActiveSelf());
  for (const char* path : {"Card/Background", "Card/Title", "Card/Description"})
    EXPECT_EQ(Alpha(path), 0) << path;
  for (const char* path : {"Card/Play", "Card/TimeBadge", "Card/FiguresBadge", "Card/PlayersBadge"})
    EXPECT_EQ(ScaleOf(path), 0) << path;
  EXPECT_EQ(MaskHeight(), 0);
  EXPECT_TRUE(PagesHidden());
  EXPECT_TRUE(At("Planets").ActiveSelf());
  // The values above must hold as soon as Open returns, but the figures' opacity is read only
  // after one frame.
  world.Step(kFrame);
  EXPECT_EQ(FiguresAlpha(), 0);

  // One frame is already spent, so it is taken off here to land on 0.5 s.
  Run(0.5f - kFrame);  // 0.5 s: the background is fading in, the wheel still shows
  EXPECT_GT(Alpha("Card/Background"), 0.2f);
  EXPECT_LT(Alpha("Card/Background"), 1);
  EXPECT_TRUE(At("Planets").ActiveSelf());
  EXPECT_EQ(MaskHeight(), 0);

  // Two extra frames step over the 1.0 s mark, where the wheel goes and the mask starts to grow.
  // At 600 units a second they uncover about 19 units, well below the limit of 100.
  Run(0.5f + 2 * kFrame);  // just past 1.0 s
  EXPECT_FALSE(At("Planets").ActiveSelf());
  EXPECT_GT(MaskHeight(), 0);
  EXPECT_LT(MaskHeight(), 100);
  EXPECT_GT(Alpha("Card/Title"), 0);

  Run(0.5f);  // 1.5 s: halfway uncovered, linearly; the texts are in
  // At 98 frames the mask is 0.53125 s into its one-second growth, which gives 318.75. The
  // allowance of two frames is 600 * 2 / 64 = 18.75, so it just covers the frames added above.
  EXPECT_NEAR(MaskHeight(), 300, 600 * 2 * kFrame);
  EXPECT_EQ(Alpha("Card/Title"), 1);
  EXPECT_EQ(Alpha("Card/Description"), 1);
  EXPECT_EQ(ScaleOf("Card/Play"), 0);

  Run(0.6f);  // 2.1 s: the play button pops, the badges wait their turn
  EXPECT_EQ(MaskHeight(), 600);
  EXPECT_GT(ScaleOf("Card/Play"), 0);
  EXPECT_EQ(ScaleOf("Card/TimeBadge"), 0);

  Run(0.75f);  // 2.89 s: the last badge is nearly up, the figures not yet
  EXPECT_EQ(ScaleOf("Card/Play"), 1);
  EXPECT_EQ(ScaleOf("Card/TimeBadge"), 1);
  EXPECT_EQ(ScaleOf("Card/FiguresBadge"), 1);
  EXPECT_GT(ScaleOf("Card/PlayersBadge"), 0.5f);
  EXPECT_EQ(FiguresAlpha(), 0);
  for (const auto& f : card->characters->characters) EXPECT_TRUE(f->charName->Owner().ActiveSelf());

  Run(0.25f);  // 3.15 s: the figures fade in and are away on their jumps, names hidden
  EXPECT_EQ(ScaleOf("Card/PlayersBadge"), 1);
  EXPECT_GT(FiguresAlpha(), 0);
  EXPECT_LT(FiguresAlpha(), 1);
  for (const auto& f : card->characters->characters)
    EXPECT_FALSE(f->charName->Owner().ActiveSelf());
  // Long enough for both the fade and the jumps to finish, after which the names must be back.
  Run(3.0f);
  EXPECT_EQ(FiguresAlpha(), 1);
  for (const auto& f : card->characters->characters) EXPECT_TRUE(f->charName->Owner().ActiveSelf());
  EXPECT_EQ(Alpha("Card/Background"), 1);
}

// The press comes at 1.0 s and the fade takes 2 s, so the card is gone from view at 3.0 s while
// the badges are still popping up beneath it. The last checks fall at about 3.11 s. Fading out is
// not closing: the opacity is 0 but the object stays active.
TEST_F(TaleCardTest, PlayButtonFadesTheCardOutWhileTheEntranceRunsOn) {
  Open(*Record());
  Run(1.0f);
  At("Card/Play").GetComponent<Button>()->Press();
  EXPECT_FALSE(At("Card/Back").ActiveSelf());
  Run(1.0f);  // halfway through the 2 s fade
  EXPECT_GT(Alpha("Card"), 0.1f);
  EXPECT_LT(Alpha("Card"), 0.9f);
  Run(1.1f);
  EXPECT_EQ(Alpha("Card"), 0);
  EXPECT_TRUE(card->Owner().ActiveSelf());
  EXPECT_EQ(ScaleOf("Card/PlayersBadge"), 1);  // the entrance finished all the same
}

TEST_F(TaleCardTest, ReturnFromTheTextKillsTheFadeAndSkipsTheEntrance) {
  Open(*Record());
  Run(3.5f);
  card->FadeOut();
  Run(0.5f);
  ASSERT_LT(Alpha("Card"), 1);
  card->ShowFromThirdScreen();
  // The return starts from 0, not from the opacity the interrupted fade had reached, and is
  // complete about half a second later.
  EXPECT_EQ(Alpha("Card"), 0);
  EXPECT_TRUE(At("Card/Back").ActiveSelf());
  Run(0.25f);
  const float halfway = Alpha("Card");
  EXPECT_GT(halfway, 0.2f);
  EXPECT_LT(halfway, 1);
  Run(0.3f);
  EXPECT_EQ(Alpha("Card"), 1);
  // About 3 s have now passed since FadeOut, so a 2 s fade still running would have pulled the
  // opacity down to 0 by the end of this run.
  Run(2.0f);  // the killed fade-out never comes back
  EXPECT_EQ(Alpha("Card"), 1);
  EXPECT_EQ(Alpha("Card/Background"), 1);
  EXPECT_EQ(ScaleOf("Card/Play"), 1);
  EXPECT_EQ(MaskHeight(), 600);
}

// Two timelines overlap. The closing starts 0.25 s into the entrance and takes 1 s, so the
// entrance still reaches its 1.0 s step and hides the pages and wheel that Hide has just brought
// back. The closing then ends at about 1.25 s and removes the figures.
TEST_F(TaleCardTest, HideRightAfterShowIsOvertakenByTheEntranceAndDropsTheFigures) {
  Open(*Record());
  Run(0.25f);
  card->Hide();
  EXPECT_TRUE(PagesShown());
  EXPECT_TRUE(At("Planets").ActiveSelf());
  // Show left the factor at 1 and Hide drops it to 0.35 without waiting for a frame. A straight
  // fall over the one-second closing would stand at 0.175 after half a second, so the limit below
  // asks for a quicker start.
  EXPECT_FLOAT_EQ(Factor(), 0.35f);
  Run(0.5f);  // 0.75 s: the effect eases out, the opacity is nearly gone
  EXPECT_GT(Factor(), 0);
  EXPECT_LT(Factor(), 0.35f * 0.5f);
  Run(0.25f + 2 * kFrame);  // 1.0 s of the entrance: it hides the menu again
  EXPECT_TRUE(PagesHidden());
  EXPECT_FALSE(At("Planets").ActiveSelf());
  EXPECT_TRUE(card->Owner().ActiveSelf());
  Run(0.25f);  // 1.0 s of the closing
  EXPECT_FALSE(card->Owner().ActiveSelf());
  EXPECT_FALSE(card->characters);
  EXPECT_EQ(Factor(), 0);
  EXPECT_EQ(Alpha("Card"), 0);
  // This runs the entrance past 3 s, where its figure steps lie. Nine children means that the
  // group is gone and that no late step added another.
  Run(2.5f);  // the entrance's later steps find no figures
  EXPECT_EQ(card->Owner().ChildCount(), 9);

  // Closing a card that is already closed and has no figures must also end inactive and without an
  // error in the log.
  card->Hide();
  Run(1.2f);
  EXPECT_FALSE(card->Owner().ActiveSelf());
  EXPECT_EQ(card->Owner().ChildCount(), 9);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "SecondScreenFlat"));
}

// Closed halfway through its entrance and opened again soon, while the closing still runs or
// just after it: the new card plays its own entrance from the start, stays open, and its
// figures come to rest where the group lays them out.
TEST_F(TaleCardTest, ReopenedSoonAfterClosingPlaysOnlyItsOwnEntrance) {
  // The closing takes 1 s, so the first gap reopens the card in the middle of it and the second
  // just after its end.
  for (float closedFor : {0.5f, 1.2f}) {
    SCOPED_TRACE(closedFor);
    Open(*Record());
    Run(1.5f);
    card->Hide();
    Run(closedFor);
    // Kept in a variable because the figures' laid-out positions are read from this record's
    // prefab further down.
    auto data = Record();
    Open(*data);
    // The first entrance would now be at about 2.9 or 3.6 s, but the new one is at 0.9 s, before
    // the mask moves at 1.0 s. A leftover step would therefore show up as a height, scale or
    // opacity above 0. With the short gap, a leftover closing would also have switched the card
    // off.
    Run(0.9f);  // the last entrance would be popping its badges and figures by now
    ASSERT_TRUE(card->Owner().ActiveSelf());
    ASSERT_TRUE(card->characters);
    EXPECT_EQ(MaskHeight(), 0);
    for (const char* path : {"Card/Play", "Card/TimeBadge", "Card/FiguresBadge", "Card/PlayersBadge"})
      EXPECT_EQ(ScaleOf(path), 0) << path;
    EXPECT_EQ(FiguresAlpha(), 0);

    Run(6.0f);
    EXPECT_TRUE(card->Owner().ActiveSelf());
    EXPECT_EQ(Alpha("Card"), 1);
    EXPECT_EQ(ScaleOf("Card/PlayersBadge"), 1);
    EXPECT_EQ(card->Owner().ChildCount(), 10);  // one group of figures
    const SceneObject& layout = data->charactersPreview->Root();
    // Matching by index works because kFigures lists its characters in the same order as its
    // children, Bun and then Fox.
    ASSERT_EQ(card->characters->characters.size(), layout.ChildCount());
    for (std::size_t i = 0; i < layout.ChildCount(); ++i) {
      const CharacterFigure& f = *card->characters->characters[i];
      const Vec3 home = layout.Children()[i]->LocalPosition();
      EXPECT_EQ(f.startPos, home) << i;
      EXPECT_EQ(f.Owner().LocalPosition(), home) << i;
    }
    // Closes the card fully so that the second gap also starts from a closed card.
    card->Hide();
    Run(1.2f);
    ASSERT_FALSE(card->Owner().ActiveSelf());
  }
}

// Two delays follow one another: the preview's chain takes 1.05 s, then the card's own closing
// takes 1 s. The checks fall at 1.0, about 1.11 and about 2.11 s, so they lie on both sides of the
// first delay and after the second. The play buttons that Init locked work again once the chain
// has run.
TEST_F(TaleCardTest, BackButtonClosesThroughThePreviewChain) {
  Open(*Record());
  Run(3.5f);
  At("Card/Back").GetComponent<Button>()->Press();
  Run(1.0f);
  EXPECT_TRUE(PagesHidden());  // not yet: the preview's chain takes 1.05 s
  Run(0.1f);
  EXPECT_TRUE(PagesShown());
  EXPECT_TRUE(At("Planets").ActiveSelf());
  EXPECT_TRUE(card->Owner().ActiveSelf());
  for (const char* path : {"Preview/PlayA", "Preview/PlayB"})
    EXPECT_TRUE(At(path).GetComponent<Button>()->Enabled()) << path;
  Run(1.0f);
  EXPECT_FALSE(card->Owner().ActiveSelf());
  EXPECT_FALSE(card->characters);
  EXPECT_TRUE(PagesShown());
}

// The JSON itself is well formed and only the component type is unknown, so Record returns
// normally and the refusal appears as a log entry, not an exception. The texts are filled in all
// the same.
TEST_F(TaleCardTest, RefusedFigureGroupIsReportedAndTheCardStillOpens) {
  auto data = Record(
      R"json({ "root": { "name": "Broken", "components": [{ "type": "NoSuchType" }] } })json");
  Open(*data);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "prefabs/kolobok.prefab.json"));
  EXPECT_FALSE(card->characters);
  EXPECT_EQ(At("Card/PlayersBadge/Players").GetComponent<RichText>()->text, "1-2");
  // Runs past 3 s, so the figure steps of the entrance are also reached with an empty group.
  Run(3.5f);
  EXPECT_EQ(ScaleOf("Card/PlayersBadge"), 1);
  EXPECT_TRUE(card->Owner().ActiveSelf());
}

}  // namespace
