/*
 * Registers a component whose start and frame hooks are empty.
 */
#include "app/platform/Storymanager.h"

#include "engine/core/TypeBuilder.h"

void Storymanager::OnSceneStart() {}

void Storymanager::OnFrame() {}

ENGINE_REGISTER_TYPE(Storymanager);
