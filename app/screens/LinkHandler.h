#pragma once
#include <vector>

#include "app/screens/LinkId.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RichText.h"

// Opens the address of the link region tapped in a rich text.
class LinkHandler : public engine::Component, public engine::PointerHandler {
 public:
  engine::Ref<engine::RichText> text;
  // The first entry with the tapped id wins.
  std::vector<LinkId> linkIds;

  bool HandlesPointerEvent(engine::PointerEventType type) const override;
  void OnPointerClick(const engine::PointerEvent& event) override;

  static void Describe(engine::TypeBuilder<LinkHandler>& t);
};
