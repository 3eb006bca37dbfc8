/*
 * Hooks the click of the Button on the same object when the scene starts and opens the stored link
 * on each press. Without a Button it only warns.
 */
#include "app/screens/LinkButton.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"

void LinkButton::OnSceneStart() {
  auto* button = Owner().GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning(fmt::format("LinkButton on {}: no Button on the object", Owner().Path()));
    return;
  }
  // The listener tests its Ref before use, so a click that comes after this component is gone does
  // nothing.
  engine::Ref<LinkButton> self(this);
  button->onClick.AddListener([self] {
    if (self) self->FollowLink();
  });
}

void LinkButton::FollowLink() { engine::Application::OpenURL(link); }

void LinkButton::Describe(engine::TypeBuilder<LinkButton>& t) {
  t.Field("link", &LinkButton::link);
  t.Operation("FollowLink", &LinkButton::FollowLink);
}

ENGINE_REGISTER_TYPE(LinkButton);
