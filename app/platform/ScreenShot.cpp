/*
 * Marks its owner to outlive scene loads, then destroys it in the same hook.
 */
#include "app/platform/ScreenShot.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

void ScreenShot::OnCreate() {
  engine::World::DontDestroyOnLoad(Owner());
  engine::World::Destroy(Owner());
}

ENGINE_REGISTER_TYPE(ScreenShot);
