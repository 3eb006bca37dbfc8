/*
 * Builds one figure per name by copying a template under its own object, then fills in the picture
 * and the label. The names and sprites lists are matched by index, so their order must agree. A
 * missing picture or label does not stop the run: the copy stays and the next name follows.
 */
#include "app/screens/FigureGenerator.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Each call adds a further set of children and leaves earlier ones in place.
void FigureGenerator::Generate() {
  if (!figureTemplate) {
    engine::Log::Warning(
        fmt::format("FigureGenerator on {}: figureTemplate is not set", Owner().Path()));
    return;
  }
  for (const std::string& name : names) {
    // A repeated name reuses the picture of its first occurrence.
    const auto j =
        static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    engine::SceneObject& copy = engine::World::Instantiate(*figureTemplate, &Owner());
    engine::SceneObject* imageObject = copy.FindChild("Image");
    engine::Image* image = imageObject ? imageObject->GetComponent<engine::Image>() : nullptr;
    // For the names A, B, A the third copy has j = 0 and takes the first sprite. With two sprites
    // a third distinct name has j = 2, fails this test and keeps the template's picture.
    if (!image || j >= sprites.size()) {
      engine::Log::Warning(fmt::format("FigureGenerator on {}: no image or sprite for \"{}\"",
                                       Owner().Path(), name));
    } else {
      image->sprite = sprites[j];
    }
    // Reached after the warning too, so a figure without a sprite still gets its name.
    if (auto* text = copy.GetComponentInChildren<engine::Text>(true)) text->text = name;
  }
}

void FigureGenerator::Describe(engine::TypeBuilder<FigureGenerator>& t) {
  t.Field("figureTemplate", &FigureGenerator::figureTemplate);
  t.Field("names", &FigureGenerator::names);
  t.Field("sprites", &FigureGenerator::sprites);
  t.Field("description", &FigureGenerator::description);
  t.Operation("Generate", &FigureGenerator::Generate);
}

ENGINE_REGISTER_TYPE(FigureGenerator);
