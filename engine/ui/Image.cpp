/*
 * Describes the picture component for the type system and converts a picture's pixel dimensions,
 * divided by its scale, into a size for the object's rectangle.
 */
#include "engine/ui/Image.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Layout.h"

namespace engine {

void Image::Describe(TypeBuilder<Image>& t) {
  t.Base<Graphic>();
  t.Field("sprite", &Image::sprite);
  t.Field("type", &Image::type);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillOrigin", &Image::fillOrigin);
  t.Field("fillClockwise", &Image::fillClockwise);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Operation("SetNativeSize", &Image::SetNativeSize);
}
ENGINE_REGISTER_ENUM(Image::Type,
                     {{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}});
ENGINE_REGISTER_ENUM(Image::FillMethod, {{"Horizontal", Image::FillMethod::Horizontal},
                                         {"Vertical", Image::FillMethod::Vertical},
                                         {"Radial360", Image::FillMethod::Radial360}});
ENGINE_REGISTER_TYPE(Image);

Vec2 Image::NativeSize() const {
  if (!sprite) return {};
  // A scale of zero or less counts as 1, which avoids dividing by zero; 200 pixels at scale 2 give
  // 100.
  const float k = sprite->scale > 0 ? sprite->scale : 1.0f;
  return {static_cast<float>(sprite->width) / k, static_cast<float>(sprite->height) / k};
}

void Image::SetNativeSize() {
  // Without a picture the rectangle keeps its size; NativeSize would have given zero.
  if (sprite) Layout::SetSize(Owner(), NativeSize());
}

}  // namespace engine
