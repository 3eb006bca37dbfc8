/*
 * Registers the image list, the current image and ShowNext with the type system; calling ShowNext
 * has an empty body and changes neither field.
 */
#include "app/menu/BackgroundManager.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"

void BackgroundManager::ShowNext(int) {}

void BackgroundManager::Describe(engine::TypeBuilder<BackgroundManager>& t) {
  t.Field("backgrounds", &BackgroundManager::backgrounds)
      .Field("current", &BackgroundManager::current)
      .Operation("ShowNext", &BackgroundManager::ShowNext);
}

ENGINE_REGISTER_TYPE(BackgroundManager);
