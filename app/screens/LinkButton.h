#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Opens a fixed address whenever the button on the same object is pressed.
class LinkButton : public engine::Component {
 public:
  std::string link;

  void FollowLink();

  static void Describe(engine::TypeBuilder<LinkButton>& t);

 protected:
  void OnSceneStart() override;
};
