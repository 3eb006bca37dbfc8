#pragma once
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Placed in the start scene; it has nothing left to do.
class GooglePlayServisesFix : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<GooglePlayServisesFix>& t);

 protected:
  void OnCreate() override {}
  void OnFrame() override {}
};
