/*
 * Builds the static index of tale records from the stories list at creation. The map is filled
 * locally and then replaces the old one whole, so two live components do not merge: the index
 * holds just the records of the latest one created.
 */
#include "app/content/TailNames_TailDictionary.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

// The reference stays good, but the next OnCreate changes what it shows.
const TailNames_TailDictionary::Dictionary& TailNames_TailDictionary::storiesDictionary() {
  return _storiesDictionary;
}

void TailNames_TailDictionary::OnCreate() {
  Dictionary built;
  for (std::size_t i = 0; i < stories.size(); ++i) {
    const auto& story = stories[i];
    if (!story || story->storyName.empty()) {
      engine::Log::Warning(
          fmt::format("TailNames_TailDictionary: stories[{}] has no storyName, skipped", i));
      continue;
    }
    // The first record of a name stays, so a duplicate cannot hide the original.
    if (!built.emplace(story->storyName, story).second)
      engine::Log::Warning(
          fmt::format("TailNames_TailDictionary: stories[{}] repeats the name '{}', skipped", i,
                      story->storyName));
  }
  _storiesDictionary = std::move(built);
}

void TailNames_TailDictionary::Describe(engine::TypeBuilder<TailNames_TailDictionary>& t) {
  t.Field("stories", &TailNames_TailDictionary::stories);
}

ENGINE_REGISTER_TYPE(TailNames_TailDictionary);
