/*
 * Describes the hero entry to the engine by exposing its three widget references by name; the
 * entry has no behaviour here.
 */
#include "app/screens/Hero.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void Hero::Describe(engine::TypeBuilder<Hero>& t) {
  t.Field("heroName", &Hero::heroName);
  t.Field("heroImage", &Hero::heroImage);
  t.Field("aspectRatioFitter", &Hero::aspectRatioFitter);
}

ENGINE_REGISTER_TYPE(Hero);
