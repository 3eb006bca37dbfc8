/*
 * Publishes the list of figure references to scenes under the name "characters".
 */
#include "app/screens/CharactersPreview.h"

#include "engine/core/TypeBuilder.h"

void CharactersPreview::Describe(engine::TypeBuilder<CharactersPreview>& t) {
  t.Field("characters", &CharactersPreview::characters);
}

ENGINE_REGISTER_TYPE(CharactersPreview);
