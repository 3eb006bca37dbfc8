#pragma once
#include "app/platform/Singleton.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Holds the place of a torch controller shared by scenes; it adds nothing to Singleton.
class FlashlightController : public Singleton::Singleton<FlashlightController> {
 public:
  static void Describe(engine::TypeBuilder<FlashlightController>& t);
};
