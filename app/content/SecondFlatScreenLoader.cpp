#include "app/content/SecondFlatScreenLoader.h"

#include <string_view>

#include "engine/core/TypeBuilder.h"

void SecondFlatScreenLoader::UnloadAsset(const std::string& id) {
  // An address names no particular load: the loader warns and lets go of nothing.
  engine::ContentLoader::Release(std::string_view(id));
}

void SecondFlatScreenLoader::Describe(engine::TypeBuilder<SecondFlatScreenLoader>& t) {
  t.Operation("UnloadAsset", &SecondFlatScreenLoader::UnloadAsset);
}

ENGINE_REGISTER_TYPE(SecondFlatScreenLoader);
