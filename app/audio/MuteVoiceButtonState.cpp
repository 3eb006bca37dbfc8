/*
 * Deactivates its object on a frame when the language is not Russian; nothing here activates it
 * again.
 */
#include "app/audio/MuteVoiceButtonState.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/LocalizationManager.h"

void MuteVoiceButtonState::OnFrame() {
  if (engine::LocalizationManager::CurrentLanguage() != "Russian") Owner().SetActive(false);
}

void MuteVoiceButtonState::Describe(engine::TypeBuilder<MuteVoiceButtonState>&) {}

ENGINE_REGISTER_TYPE(MuteVoiceButtonState);
