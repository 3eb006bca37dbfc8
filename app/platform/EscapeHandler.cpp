/*
 * Turns key presses into button presses or carousel turns. OnFrame polls four keys and passes each
 * one that went down to OnKey, which picks the key's button list and presses the first button that
 * Pressable accepts. Left and Right fall back to the carousels when no button qualifies. The
 * returned text goes to the log.
 */
#include "app/platform/EscapeHandler.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollSnap.h"

namespace {

using engine::SceneObject;

// Walks up the parents, counting root itself as inside; a null object gives false, which covers a
// raycast that hit nothing.
bool Within(const SceneObject* o, const SceneObject& root) {
  for (; o; o = o->Parent())
    if (o == &root) return true;
  return false;
}

// Whether a tap at the object's centre would reach it: nothing drawn over it takes the tap.
bool Reachable(const SceneObject& o) {
  engine::World* world = engine::World::TryCurrent();
  if (!world || !o.ActiveInHierarchy()) return false;
  // The hit may be a child such as a button's label, so anything below the object counts as
  // reaching it.
  return Within(engine::EventSystem::Of(*world).Raycast(engine::Layout::WorldCenter(o)), o);
}

engine::Button* Pressable(const std::vector<engine::Ref<engine::Button>>& buttons) {
  for (const auto& ref : buttons) {
    engine::Button* b = ref.Get();
    // List order decides between several usable buttons, and the cheap state checks run before the
    // raycast.
    if (b && b->IsActiveAndEnabled() && b->IsInteractable() && Reachable(b->Owner())) return b;
  }
  return nullptr;
}

}  // namespace

void EscapeHandler::Describe(engine::TypeBuilder<EscapeHandler>& t) {
  t.Field("backButtons", &EscapeHandler::backButtons);
  t.Field("previousButtons", &EscapeHandler::previousButtons);
  t.Field("nextButtons", &EscapeHandler::nextButtons);
  t.Field("pauseButtons", &EscapeHandler::pauseButtons);
  t.Field("carousels", &EscapeHandler::carousels);
}
ENGINE_REGISTER_TYPE(EscapeHandler);

void EscapeHandler::OnFrame() {
  for (std::string_view key : {"escape", "left", "right", "space"}) {
    if (!engine::Input::GetKeyDown(key)) continue;
    const std::string did = OnKey(key);
    if (!did.empty()) engine::Log::Info("key " + std::string(key) + ": " + did);
  }
}

std::string EscapeHandler::OnKey(std::string_view key) {
  const std::vector<engine::Ref<engine::Button>>* list = nullptr;
  if (key == "escape") list = &backButtons;
  if (key == "left") list = &previousButtons;
  if (key == "right") list = &nextButtons;
  if (key == "space") list = &pauseButtons;
  if (!list) return {};
  if (engine::Button* b = Pressable(*list)) {
    // The path is read before the press, since the listeners may change or remove the button.
    const std::string path = b->Owner().Path();
    b->Press();
    return "presses " + path;
  }
  if (key != "left" && key != "right") return {};
  for (const auto& ref : carousels) {
    engine::ScrollSnap* snap = ref.Get();
    // A carousel that is unset, disabled or covered is passed over, and the first usable one takes
    // the key alone.
    if (!snap || !snap->IsActiveAndEnabled() || !Reachable(snap->Owner())) continue;
    key == "left" ? snap->PreviousPage() : snap->NextPage();
    return "turns " + snap->Owner().Path();
  }
  return {};
}
