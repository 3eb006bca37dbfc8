/*
 * Registers the component with its one described field, and adds no behaviour.
 */
#include "app/menu/LockScreen.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"

void LockScreen::Describe(engine::TypeBuilder<LockScreen>& t) { t.Field("lockText", &LockScreen::lockText); }

ENGINE_REGISTER_TYPE(LockScreen);
