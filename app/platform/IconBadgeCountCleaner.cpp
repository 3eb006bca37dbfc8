/*
 * Registers a component that offers scenes no fields or operations.
 */
#include "app/platform/IconBadgeCountCleaner.h"

#include "engine/core/TypeBuilder.h"

void IconBadgeCountCleaner::Describe(engine::TypeBuilder<IconBadgeCountCleaner>&) {}

ENGINE_REGISTER_TYPE(IconBadgeCountCleaner);
