/*
 * Publishes the two colour lists of a sky scheme under their member names.
 */
#include "app/content/SkyPallet.h"

#include "engine/core/TypeBuilder.h"

void SkyPallet::Describe(engine::TypeBuilder<SkyPallet>& t) {
  t.Field("CircleColors", &SkyPallet::CircleColors).Field("CloudColors", &SkyPallet::CloudColors);
}

ENGINE_REGISTER_TYPE(SkyPallet);
