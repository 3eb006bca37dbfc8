#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SliderDirection.h"

namespace engine {

template <class T>
class TypeBuilder;

// A scroll position 0..1 with a handle whose length is `size` (0..1) of the bar. Vertical bars
// go BottomToTop, so value 1 is the top and 0 the bottom. numberOfSteps > 1 snaps the value to
// that many evenly spaced steps. Dragging the handle moves the value; a press beside the
// handle jumps it there.
//
// SetValue notifies onValueChanged when the value changes; writing the `value` field
// directly is noticed at the next frame and notified then.
class Scrollbar : public Selectable {
 public:
  float value = 0;
  float size = 0.2f;
  int numberOfSteps = 0;
  SliderDirection direction = SliderDirection::BottomToTop;
  Ref<SceneObject> handleRect;
  Event<float> onValueChanged;

  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

  static void Describe(TypeBuilder<Scrollbar>& t);

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  float Stepped(float v) const;
  float ValueAt(Vec2 screenPoint, float grabOffset) const;
  float GrabOffset(Vec2 screenPoint) const;
  void UpdateVisuals();
  float _notified = 0;
  float _grab = 0;  // where along the handle it was taken, in bar fractions
};

}  // namespace engine
