/*
 * Loads tale records, cards and sky palettes from a fixture pack and compares their fields with
 * the pack's content. The asset database root is process-wide, so it is pointed at the pack before
 * each test and cleared afterwards. Clips are compared as pointers: a match means that the
 * record's field and a direct load share one object, not two equal copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/content/SecondScreenFlatData.h"
#include "app/content/SkyPallet.h"
#include "app/content/Story.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneError.h"

using namespace engine;

namespace {

class TaleRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { AssetDatabase::SetRoot(LANTERNFOLK_TEST_DIR "/fixtures/content-model"); }
  void TearDown() override { AssetDatabase::SetRoot(""); }
};

TEST_F(TaleRecordsTest, StoryLoadsUnderTheTaleId) {
  auto story = AssetDatabase::Load<Story>("records/Kolobok.record.json");
  ASSERT_TRUE(story);
  EXPECT_EQ(story->name, "Kolobok");
  EXPECT_EQ(story->storyName, "Kolobok");
  auto voice = AssetDatabase::Load<AudioClip>("audio/voice.wav");
  auto music = AssetDatabase::Load<AudioClip>("audio/music.wav");
  EXPECT_EQ(story->storyVoice, voice);
  EXPECT_EQ(story->startScreenMusic, music);
  // Two fields may name the same clip, and both then hold the same object.
  EXPECT_EQ(story->storyTextMusic, music);
  // A clip that the record does not provide stays null.
  EXPECT_FALSE(story->engStoryVoice);
  ASSERT_EQ(story->slides.size(), 2u);
  EXPECT_EQ(story->slides[0], AssetDatabase::Load<AudioClip>("audio/slide1.wav"));
  EXPECT_EQ(story->slides[1], voice);
  EXPECT_TRUE(story->HasSlides());

  auto plain = AssetDatabase::Load<Story>("records/Repka.record.json");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->HasSlides());
  EXPECT_FALSE(plain->startScreenMusic);
}

// The answer follows the list's present content, so emptying the list turns it back to false.
TEST_F(TaleRecordsTest, HasSlidesNeedsOneClip) {
  Story story;
  EXPECT_FALSE(story.HasSlides());
  story.slides.push_back(AssetDatabase::Load<AudioClip>("audio/slide1.wav"));
  EXPECT_TRUE(story.HasSlides());
  story.slides.clear();
  EXPECT_FALSE(story.HasSlides());
}

TEST_F(TaleRecordsTest, CardKeepsItsDisplayText) {
  auto card = AssetDatabase::Load<SecondScreenFlatData>("records/KolobokCard.record.json");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->id, "Kolobok");
  EXPECT_EQ(card->title, "Колобок");
  EXPECT_EQ(card->description, "Сказка о круглом хлебе");
  EXPECT_EQ(card->time, "10 мин");
  // Counts are kept as text, which lets the next one hold a range such as "1-2".
  EXPECT_EQ(card->figuresCount, "5");
  EXPECT_EQ(card->playersCount, "1-2");
  EXPECT_FLOAT_EQ(card->buttonsColor.r, 1.0f);
  // Colour channels are scaled by 255, so 128 becomes about 0.502 and not exactly one half.
  EXPECT_FLOAT_EQ(card->buttonsColor.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(card->buttonsColor.b, 0.0f);
  EXPECT_FLOAT_EQ(card->buttonsColor.a, 128 / 255.0f);
  EXPECT_FALSE(card->charactersPreview);
  ASSERT_TRUE(card->top);
  EXPECT_EQ(card->top->width, 4);
  EXPECT_EQ(card->top->height, 2);
}

TEST_F(TaleRecordsTest, SkyPalletStartsWithFiveClearColoursEach) {
  const SkyPallet fresh;
  const std::vector<Color> clear(5, Color{0, 0, 0, 0});
  EXPECT_EQ(fresh.CircleColors, clear);
  EXPECT_EQ(fresh.CloudColors, clear);

  auto dawn = AssetDatabase::Load<SkyPallet>("records/Dawn.record.json");
  ASSERT_TRUE(dawn);
  // Exactly five after loading means that the record's colours took the place of the five
  // defaults; appending would have given ten. The indexing below relies on this size.
  ASSERT_EQ(dawn->CircleColors.size(), 5u);
  ASSERT_EQ(dawn->CloudColors.size(), 5u);
  EXPECT_EQ(dawn->CircleColors[2], (Color{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(dawn->CloudColors[4].a, 0.0f);
}

}  // namespace
