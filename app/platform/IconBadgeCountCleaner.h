#pragma once
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Placed in the start scene; it has no members.
class IconBadgeCountCleaner : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<IconBadgeCountCleaner>& t);
};
