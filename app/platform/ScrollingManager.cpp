/*
 * Registers a component whose start and frame hooks do nothing.
 */
#include "app/platform/ScrollingManager.h"

#include "engine/core/TypeBuilder.h"

void ScrollingManager::OnSceneStart() {}

void ScrollingManager::OnFrame() {}

ENGINE_REGISTER_TYPE(ScrollingManager);
