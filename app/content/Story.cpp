/*
 * Publishes the tale's name and clips as fields; filling or emptying slides also decides which way
 * the tale is read.
 */
#include "app/content/Story.h"

#include "engine/core/TypeBuilder.h"

void Story::Describe(engine::TypeBuilder<Story>& t) {
  t.Field("storyName", &Story::storyName)
      .Field("startScreenMusic", &Story::startScreenMusic)
      .Field("storyTextMusic", &Story::storyTextMusic)
      .Field("storyVoice", &Story::storyVoice)
      .Field("engStoryVoice", &Story::engStoryVoice)
      .Field("slides", &Story::slides);
}

ENGINE_REGISTER_TYPE(Story);
