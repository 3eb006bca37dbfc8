/*
 * Registers a component type that describes no fields or operations.
 */
#include "app/menu/CircleManager.h"

#include "engine/core/TypeBuilder.h"

void CircleManager::Describe(engine::TypeBuilder<CircleManager>&) {}

ENGINE_REGISTER_TYPE(CircleManager);
