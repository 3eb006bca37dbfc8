/*
 * Registers an empty component so that scenes can carry it.
 */
#include "app/platform/Tester.h"

#include "engine/core/TypeBuilder.h"

ENGINE_REGISTER_TYPE(Tester);
