/*
 * Checks a static index of tales keyed by storyName, which is built when the component holding the
 * list is created. Make fills the list while its object is inactive and then activates it, so
 * creation sees the whole list. The index is shared by all instances, and the latest creation
 * decides its content.
 */
#include "app/content/TailNames_TailDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::shared_ptr<const Story> Named(const std::string& storyName) {
  auto s = std::make_shared<Story>();
  s->storyName = storyName;
  return s;
}

class TailNames_TailDictionaryTest : public ::testing::Test {
 protected:
  TailNames_TailDictionary& Make(std::vector<std::shared_ptr<const Story>> stories) {
    SceneObject& holder = world.ActiveScene().CreateRoot("Tales");
    holder.SetActive(false);
    auto& d = holder.AddComponent<TailNames_TailDictionary>();
    d.stories = std::move(stories);
    holder.SetActive(true);
    return d;
  }

  LogCapture log;
  World world;
};

TEST_F(TailNames_TailDictionaryTest, IndexesByStoryNameAndIsRebuiltOnCreation) {
  auto kolobok = Named("Kolobok");
  auto repka = Named("Repka");
  Make({kolobok, repka});
  const auto& index = TailNames_TailDictionary::storiesDictionary();
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index.at("Kolobok"), kolobok);
  EXPECT_EQ(index.at("Repka"), repka);
  EXPECT_EQ(index.count("kolobok"), 0u);

  // The first component is still alive here, yet its two tales are gone: a new creation replaces
  // the index instead of adding to it.
  auto masha = Named("Masha");
  Make({masha});
  ASSERT_EQ(TailNames_TailDictionary::storiesDictionary().size(), 1u);
  EXPECT_EQ(TailNames_TailDictionary::storiesDictionary().at("Masha"), masha);
}

TEST_F(TailNames_TailDictionaryTest, BadEntriesAreSkippedWithAWarning) {
  auto first = Named("Koza");
  // Five slots leave two entries. The first "Koza" keeps the key against slot 1, while the empty
  // name and the null slot get the same warning, each with its own index.
  Make({first, Named("Koza"), Named(""), nullptr, Named("Alice")});
  const auto& index = TailNames_TailDictionary::storiesDictionary();
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index.at("Koza"), first);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "stories[1] repeats the name 'Koza', skipped"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "stories[2] has no storyName, skipped"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "stories[3] has no storyName, skipped"));
}

}  // namespace
