#pragma once
#include <functional>
#include <string>

#include "engine/assets/ContentLoader.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Loads one asset by address and only reports that the load has ended.
class SecondFlatScreenLoader : public engine::Component {
 public:
  // onComplete (may be empty) runs once the load ends, on success and failure alike; the
  // asset itself is not kept.
  template <class T>
  engine::Routine LoadAssets(std::string storyId, std::function<void()> onComplete) {
    auto handle = engine::ContentLoader::Load<T>(storyId);
    handle->Completed([onComplete = std::move(onComplete)](const engine::LoadHandle<T>&) {
      if (onComplete) onComplete();
    });
    co_await handle;
  }

  void UnloadAsset(const std::string& id);

  static void Describe(engine::TypeBuilder<SecondFlatScreenLoader>& t);
};
