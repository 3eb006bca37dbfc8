#pragma once
#include <fmt/format.h>

#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace Singleton {

// Base of components that exist once: the first T placed in the loaded scenes, or one made
// on demand when a scene has none. Static state is per T.
template <class T>
class Singleton : public engine::Component {
 public:
  static inline bool isApplicationQuitting = false;

  static T& Instance() {
    std::lock_guard guard(_lock);
    if (!_instance) {
      T* found = engine::World::FindFirst<T>();
      if (!found) {
        const std::string name = engine::TypeRegistry::BareName(typeid(T));
        engine::Log::Warning(fmt::format(
            "В сцене не найдено синглтона{}, поэтому он был создан принудительно", name));
        engine::SceneObject& holder =
            engine::World::Current().ActiveScene().CreateRoot("[SINGLETON] " + name);
        found = &holder.AddComponent<T>();
      }
      _instance = found;
    }
    return *_instance;
  }

 protected:
  void OnDestroy() override { isApplicationQuitting = true; }

 private:
  // A weak reference, so an instance destroyed with its scene reads as none.
  static inline engine::Ref<T> _instance;
  // Not recursive: T's creation hook must not ask for Instance() while it is being made.
  static inline std::mutex _lock;
};

}  // namespace Singleton
