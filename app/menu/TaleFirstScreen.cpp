/*
 * Finds a page's play button and title texts by searching the first child of the owner, and lists
 * both fields and the search in the type description. Without a child, both fields keep their
 * earlier values.
 */
#include "app/menu/TaleFirstScreen.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void TaleFirstScreen::init() {
  if (Owner().ChildCount() == 0) {
    engine::Log::Warning(
        fmt::format("TaleFirstScreen on {}: the page has no child to search", Owner().Path()));
    return;
  }
  // Authoring-time search: hidden parts of the page count too.
  const engine::SceneObject& page = *Owner().Child(0);
  playButton = page.GetComponentInChildren<engine::Button>(true);
  std::vector<engine::Text*> found;
  page.GetComponentsInChildren(found, true);
  // Assigning replaces the whole list, so running init again does not add the same titles twice.
  titleLines.assign(found.begin(), found.end());
}

void TaleFirstScreen::Describe(engine::TypeBuilder<TaleFirstScreen>& t) {
  t.Field("playButton", &TaleFirstScreen::playButton);
  t.Field("titleLines", &TaleFirstScreen::titleLines);
  t.Operation("init", &TaleFirstScreen::init);
}

ENGINE_REGISTER_TYPE(TaleFirstScreen);
