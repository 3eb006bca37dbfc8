/*
 * Registers the type with the engine, describing no fields or operations.
 */
#include "app/platform/FlashlightController.h"

#include "engine/core/TypeBuilder.h"

void FlashlightController::Describe(engine::TypeBuilder<FlashlightController>& /*t*/) {}

ENGINE_REGISTER_TYPE(FlashlightController);
