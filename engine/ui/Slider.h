#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SliderDirection.h"

namespace engine {

template <class T>
class TypeBuilder;

// A value between minValue and maxValue picked by dragging a handle. The handle's rectangle
// (handleRect) is anchored at the value's place within its parent (the slide area); the
// fill's rectangle (fillRect) stretches from the start to that place. A press on the slider
// jumps to the pointer, a drag follows it.
//
// SetValue notifies onValueChanged when the value changes; writing the `value` field
// directly is noticed at the next frame and notified then.
class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<SceneObject> fillRect;
  Ref<SceneObject> handleRect;
  Event<float> onValueChanged;

  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float n);

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

  static void Describe(TypeBuilder<Slider>& t);

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  float Clamped(float v) const;
  void FollowPointer(Vec2 screenPoint);
  void UpdateVisuals();
  float _notified = 0;
};

}  // namespace engine
