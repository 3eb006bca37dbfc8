#pragma once
#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/ContentLoader.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

// Instantiates every asset that carries a label, in catalog order, one after another.
class AddressablesLoader {
 public:
  AddressablesLoader() = delete;

  // T is SceneObject or a component type; an instance without a T is added as none. The
  // list is appended to, never cleared, and must outlive the routine. A failed step ends the
  // routine with an exception naming the label and the loader's reason; what was added stays.
  template <class T>
  static engine::Routine InitAssets(std::string label, std::vector<engine::Ref<T>>& createdObjs,
                                    engine::Ref<engine::SceneObject> parent) {
    auto listing = engine::ContentLoader::LoadResourceLocations(label);
    co_await listing;
    if (listing->Status() != engine::LoadStatus::Succeeded)
      throw std::runtime_error(
          fmt::format("AddressablesLoader: label '{}': {}", label, listing->Error()));
    // Copied: the listing's result is gone once its handle is released elsewhere.
    const engine::ResourceLocations locations = listing->Result();
    for (const engine::ResourceLocation& where : locations) {
      auto instance = engine::ContentLoader::Instantiate(where, parent.Get());
      co_await instance;
      if (instance->Status() != engine::LoadStatus::Succeeded)
        throw std::runtime_error(fmt::format("AddressablesLoader: label '{}', asset '{}': {}",
                                             label, where.address, instance->Error()));
      engine::SceneObject* made = instance->Result();
      if constexpr (std::is_same_v<T, engine::SceneObject>) {
        createdObjs.emplace_back(made);
      } else {
        createdObjs.emplace_back(made ? made->template GetComponent<T>() : nullptr);
      }
    }
  }
};
