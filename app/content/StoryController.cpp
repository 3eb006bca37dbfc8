/*
 * Opens a tale in two passes that share the name LoadStory. The string form only asks the
 * AddressableStoryLoader for the record; the record form prepares the StoryViewer and then has the
 * PlanetUIManager play the tale. A missing loader is logged, whereas a missing record, viewer or
 * menu throws.
 */
#include "app/content/StoryController.h"

#include <fmt/format.h>

#include <stdexcept>

#include "app/content/AddressableStoryLoader.h"
#include "app/content/Story.h"
#include "app/menu/PlanetUIManager.h"
#include "app/screens/StoryViewer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

void StoryController::LoadStory(const std::string& storyName) {
  engine::Log::Info("load story: " + storyName);
  AddressableStoryLoader* loader = AddressableStoryLoader::inst.Get();
  if (!loader) {
    engine::Log::Error(
        fmt::format("StoryController on {}: there is no AddressableStoryLoader to load '{}'",
                    Owner().Path(), storyName));
    return;
  }
  loader->LoadStory(storyName);
}

void StoryController::LoadStory(const std::shared_ptr<const Story>& s) {
  if (!s)
    throw std::invalid_argument(
        fmt::format("StoryController on {}: no story record to hand over", Owner().Path()));
  StoryViewer* viewer = storyViewer.Get();
  if (!viewer)
    throw std::runtime_error(
        fmt::format("StoryController on {}: storyViewer is not set; '{}' not opened",
                    Owner().Path(), s->storyName));
  // The viewer is prepared before the menu is looked up, so a missing menu throws with Init
  // already done.
  viewer->Init(s);
  PlanetUIManager* menu = PlanetUIManager::instance.Get();
  if (!menu)
    throw std::runtime_error(
        fmt::format("StoryController on {}: there is no PlanetUIManager to open '{}'",
                    Owner().Path(), s->storyName));
  menu->OnPlay(s->storyName);
}

StoryViewer* StoryController::Viewer() const { return storyViewer.Get(); }

void StoryController::Describe(engine::TypeBuilder<StoryController>& t) {
  t.Field("storyViewer", &StoryController::storyViewer);
  // Only the string form can be called by name; the record form is for C++ callers.
  t.Operation("LoadStory", engine::Overload<const std::string&>(&StoryController::LoadStory));
}

ENGINE_REGISTER_TYPE(StoryController);
