/*
 * Exposes the id and link fields to the engine by name.
 */
#include "app/screens/LinkId.h"

#include "engine/core/TypeBuilder.h"

void LinkId::Describe(engine::TypeBuilder<LinkId>& t) {
  t.Field("id", &LinkId::id);
  t.Field("link", &LinkId::link);
}

ENGINE_REGISTER_TYPE(LinkId);
