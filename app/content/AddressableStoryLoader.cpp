/*
 * Fetches a story in a routine: LoadStory keeps the id and starts LoadStoryRoutine, which shows
 * the overlay, updates its percentage each frame and hides it after the fetch has ended. Two
 * callbacks are registered on the fetch: one hands the record to the story controller or starts
 * another attempt, the other ends the polling loop. The count in tries carries over from one
 * attempt's routine to the next.
 */
#include "app/content/AddressableStoryLoader.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>
#include <utility>

#include "app/content/Story.h"
#include "app/content/StoryController.h"
#include "app/menu/LockScreen.h"
#include "app/menu/PlanetUIManager.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/LocalizationManager.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kLoadingTerm = "загрузка";
}  // namespace

void AddressableStoryLoader::OnCreate() { inst = this; }

void AddressableStoryLoader::OnDestroy() {
  // A loader destroyed after its successor was created must not clear the successor's entry.
  if (inst.Get() == this) inst.Reset();
}

std::string AddressableStoryLoader::LoadingText(float percent) {
  // Converting NaN or infinity to int is undefined, so such a progress counts as 0. Others are
  // cut: 42.9 shows 42.
  const int whole = std::isfinite(percent) ? static_cast<int>(percent) : 0;
  return engine::LocalizationManager::GetTranslation(kLoadingTerm) + "\n" + std::to_string(whole) +
         "%";
}

void AddressableStoryLoader::LoadStory(const std::string& id) {
  storyId = id;
  StartRoutine(LoadStoryRoutine(id));
}

void AddressableStoryLoader::SetOverlayText(const std::string& text) const {
  // ShowLoading has already named a missing overlay; this runs every frame, so it stays quiet.
  PlanetUIManager* menu = PlanetUIManager::instance.Get();
  LockScreen* lock = menu ? menu->lockScreen.Get() : nullptr;
  if (engine::Text* line = lock ? lock->lockText.Get() : nullptr) line->SetText(text);
}

// The id is taken by value because the routine outlives the call that started it, and a reference
// could dangle after the first wait.
engine::Routine AddressableStoryLoader::LoadStoryRoutine(std::string id) {
  // Each run has its own flag: runs of earlier attempts must not see this one's end.
  auto isDone = std::make_shared<bool>(false);
  if (PlanetUIManager* menu = PlanetUIManager::instance.Get())
    menu->ShowLoading();
  else
    engine::Log::Warning(fmt::format(
        "AddressableStoryLoader on {}: there is no PlanetUIManager to show the loading of '{}'",
        Owner().Path(), id));
  *isDone = false;
  auto handle = engine::ContentLoader::Load<Story>(id);
  story = handle;
  // The fetch can complete after this loader is destroyed; the callbacks then find the weak
  // reference empty and skip it.
  const engine::Ref<AddressableStoryLoader> self(this);
  handle->Completed([self](const engine::LoadHandle<Story>& h) {
    if (AddressableStoryLoader* loader = self.Get()) loader->StoryTextureHandle_Completed(h);
  });
  handle->Completed([self, isDone](const engine::LoadHandle<Story>&) {
    *isDone = true;
    if (AddressableStoryLoader* loader = self.Get()) loader->progress = 100;
  });
  while (!*isDone) {
    progress = handle->PercentComplete() * 100;
    SetOverlayText(LoadingText(progress));
    co_await engine::NextFrame();
  }
  co_await engine::NextFrame();
  if (PlanetUIManager* menu = PlanetUIManager::instance.Get()) menu->HideLoading();
}

void AddressableStoryLoader::StoryTextureHandle_Completed(const engine::LoadHandle<Story>& handle) {
  if (handle.Status() == engine::LoadStatus::Succeeded) {
    StoryController* controller = storyController.Get();
    if (!controller) {
      engine::Log::Error(
          fmt::format("AddressableStoryLoader on {}: storyController is not set; '{}' not opened",
                      Owner().Path(), handle.Address()));
      return;
    }
    try {
      controller->LoadStory(handle.Result());
      // An opened story restores the full number of attempts for the next load.
      tries = kAttempts;
    } catch (const std::exception& e) {
      // The tale stays closed; the run's own end still takes the overlay away.
      engine::Log::Error(fmt::format("cannot open story '{}': {}", handle.Address(), e.what()));
      return;
    }
  }
  if (handle.Status() == engine::LoadStatus::Failed) {
    // Starting at 3, a first failure leaves 2 and a second leaves 1, each starting another fetch.
    // A third leaves 0, which gives up and refills the count for the next LoadStory.
    --tries;
    if (tries < 1) {
      tries = kAttempts;
      engine::Log::Error("no luck today" + std::to_string(tries));
    } else {
      // Uses the id stored by the latest LoadStory call, not the address of the handle that
      // failed.
      StartRoutine(LoadStoryRoutine(storyId));
      engine::Log::Error("some error let's try again: " + std::to_string(tries));
    }
  }
}

void AddressableStoryLoader::Describe(engine::TypeBuilder<AddressableStoryLoader>& t) {
  t.Field("storyController", &AddressableStoryLoader::storyController);
  t.Field("progress", &AddressableStoryLoader::progress);
  t.Operation("LoadStory", &AddressableStoryLoader::LoadStory);
}

ENGINE_REGISTER_TYPE(AddressableStoryLoader);
