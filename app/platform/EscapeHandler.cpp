#include "app/platform/EscapeHandler.h"

#include "engine/core/TypeBuilder.h"

ENGINE_REGISTER_TYPE(EscapeHandler);
