/*
 * Describes the text settings that derived types such as Text take over by naming this class as
 * their base.
 */
#include "engine/ui/TextGraphic.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

void TextGraphic::Describe(TypeBuilder<TextGraphic>& t) {
  // Brings in what Graphic describes, ahead of the text fields.
  t.Base<Graphic>();
  t.Field("text", &TextGraphic::text);
  t.Field("fontSize", &TextGraphic::fontSize);
  t.Field("bold", &TextGraphic::bold);
  t.Field("italic", &TextGraphic::italic);
  t.Field("alignment", &TextGraphic::alignment);
  t.Field("wrapping", &TextGraphic::wrapping);
  t.Field("lineSpacing", &TextGraphic::lineSpacing);
  t.Operation("SetText", &TextGraphic::SetText);
}

}  // namespace engine
