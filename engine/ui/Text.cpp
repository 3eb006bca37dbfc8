/*
 * Registers the plain text type and the names of the nine anchors.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

// The numeric order of the enum matters: AnchorX uses the remainder by 3 and AnchorY the quotient,
// so MiddleRight, 5, gives 1 and 0.5.
ENGINE_REGISTER_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft},
                                  {"UpperCenter", TextAnchor::UpperCenter},
                                  {"UpperRight", TextAnchor::UpperRight},
                                  {"MiddleLeft", TextAnchor::MiddleLeft},
                                  {"MiddleCenter", TextAnchor::MiddleCenter},
                                  {"MiddleRight", TextAnchor::MiddleRight},
                                  {"LowerLeft", TextAnchor::LowerLeft},
                                  {"LowerCenter", TextAnchor::LowerCenter},
                                  {"LowerRight", TextAnchor::LowerRight}});

void Text::Describe(TypeBuilder<Text>& t) { t.Base<TextGraphic>(); }
ENGINE_REGISTER_TYPE(Text);

}  // namespace engine
