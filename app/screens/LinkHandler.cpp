/*
 * Accepts pointer clicks alone, asks the rich text which link region lies under the click, and
 * opens the address listed for that region's id. An id with no entry in linkIds is ignored.
 */
#include "app/screens/LinkHandler.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

bool LinkHandler::HandlesPointerEvent(engine::PointerEventType type) const {
  return type == engine::PointerEventType::PointerClick;
}

void LinkHandler::OnPointerClick(const engine::PointerEvent& event) {
  if (!text) {
    engine::Log::Warning(fmt::format("LinkHandler on {}: text is not set", Owner().Path()));
    return;
  }
  const int index = text->FindIntersectingLink(event.position);
  // A negative index means the click hit no link, so there is no id to ask for.
  if (index < 0) return;
  const std::string id = text->LinkId(index);
  for (const LinkId& entry : linkIds) {
    if (entry.id == id) {
      engine::Application::OpenURL(entry.link);
      return;
    }
  }
}

void LinkHandler::Describe(engine::TypeBuilder<LinkHandler>& t) {
  t.Field("text", &LinkHandler::text);
  t.Field("linkIds", &LinkHandler::linkIds);
}

ENGINE_REGISTER_TYPE(LinkHandler);
