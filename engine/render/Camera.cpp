/*
 * Looks the camera up in the world on each call, keeping no pointer, and registers its field of
 * view.
 */
#include "engine/render/Camera.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace engine {

Camera* Camera::Main() { return World::FindFirst<Camera>(); }

void Camera::Describe(TypeBuilder<Camera>& t) { t.Field("fieldOfView", &Camera::fieldOfView); }
ENGINE_REGISTER_TYPE(Camera);

}  // namespace engine
