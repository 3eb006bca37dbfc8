#include "app/menu/FollowObject.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

void FollowObject::OnFrame() {
  // A destroyed target leaves the object where it last was.
  if (const engine::SceneObject* target = ObjectToFolow.Get())
    Owner().SetPosition(target->Position());
}

void FollowObject::Describe(engine::TypeBuilder<FollowObject>& t) {
  t.Field("ObjectToFolow", &FollowObject::ObjectToFolow);
}

ENGINE_REGISTER_TYPE(FollowObject);
