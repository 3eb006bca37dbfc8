/*
 * Registers an empty component, giving scenes no fields or operations to bind.
 */
#include "app/platform/GooglePlayServisesFix.h"

#include "engine/core/TypeBuilder.h"

void GooglePlayServisesFix::Describe(engine::TypeBuilder<GooglePlayServisesFix>&) {}

ENGINE_REGISTER_TYPE(GooglePlayServisesFix);
