#include "app/platform/GeneralSceneAsyncLoad.h"

#include "engine/core/TypeBuilder.h"

void GeneralSceneAsyncLoad::Describe(engine::TypeBuilder<GeneralSceneAsyncLoad>& t) {
  // asyncload is a run-time operation, not something a scene file can hold.
  t.Field("logo", &GeneralSceneAsyncLoad::logo);
}

ENGINE_REGISTER_TYPE(GeneralSceneAsyncLoad);
