/*
 * Registers the widget references of the scrolling reading screen under strings equal to their
 * member names, and the struct itself as a type, so that the components field of StoryViewer can
 * be filled from the scene.
 */
#include "app/screens/StoryViewerComponents.h"

#include "engine/core/TypeBuilder.h"

void StoryViewerComponents::Describe(engine::TypeBuilder<StoryViewerComponents>& t) {
  t.Field("storyText", &StoryViewerComponents::storyText);
  t.Field("textBackground", &StoryViewerComponents::textBackground);
  t.Field("backgroundForTextTrick", &StoryViewerComponents::backgroundForTextTrick);
  t.Field("storyBackground", &StoryViewerComponents::storyBackground);
  t.Field("startAutoScroll", &StoryViewerComponents::startAutoScroll);
  t.Field("pauseAutoScroll", &StoryViewerComponents::pauseAutoScroll);
  t.Field("scrollRect", &StoryViewerComponents::scrollRect);
  t.Field("scroll", &StoryViewerComponents::scroll);
}

ENGINE_REGISTER_TYPE(StoryViewerComponents);
