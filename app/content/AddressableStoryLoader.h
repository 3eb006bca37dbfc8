#pragma once
#include <memory>
#include <string>

#include "app/content/Story.h"
#include "engine/assets/LoadHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

class StoryController;

// Fetches a tale's record by its tale id while the menu shows the loading overlay, trying up
// to three times, and hands a fetched record to the story controller.
class AddressableStoryLoader : public engine::Component {
 public:
  static constexpr int kAttempts = 3;

  engine::Ref<StoryController> storyController;
  // Weak, so a destroyed loader reads as none.
  static inline engine::Ref<AddressableStoryLoader> inst;
  // The most recent fetch; each attempt replaces it.
  std::shared_ptr<engine::LoadHandle<Story>> story;
  // Of the running fetch, 0 to 100.
  float progress = 0;

  void LoadStory(const std::string& storyId);

  int Tries() const { return tries; }
  // The overlay's line for a progress in percent: the translated word, a line break, the
  // whole percent and "%".
  static std::string LoadingText(float percent);

  static void Describe(engine::TypeBuilder<AddressableStoryLoader>& t);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Routine LoadStoryRoutine(std::string id);
  void StoryTextureHandle_Completed(const engine::LoadHandle<Story>& handle);
  void SetOverlayText(const std::string& text) const;

  std::string storyId;
  int tries = kAttempts;
};
