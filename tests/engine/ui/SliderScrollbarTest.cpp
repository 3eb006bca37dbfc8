#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// A 400 × 40 slider across the middle of the screen: x from 340 to 740.
struct SliderScene {
  SliderScene() {
    SceneObject& o = UiTestScene::Box(ui.canvasObject, "Slider", {}, {400, 40});
    o.AddComponent<Image>();
    SceneObject& fillArea = UiTestScene::Box(o, "Fill Area", {}, {}, {0, 0}, {1, 1});
    SceneObject& fill = UiTestScene::Box(fillArea, "Fill", {}, {}, {0, 0}, {1, 1});
    SceneObject& slideArea = UiTestScene::Box(o, "Handle Slide Area", {}, {}, {0, 0}, {1, 1});
    handle = &UiTestScene::Box(slideArea, "Handle", {}, {20, 0});
    handle->AddComponent<Image>();
    slider = &o.AddComponent<Slider>();
    slider->fillRect = &fill;
    slider->handleRect = handle;
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    ui.Frames(1);
  }
  UiTestScene ui;
  Slider* slider;
  SceneObject* handle;
  std::vector<float> changes;
};

TEST(SliderTest, PressAndDragSetTheValueUnderThePointer) {
  SliderScene s;
  s.ui.Touch(TouchPhase::Began, {440, 960});
  EXPECT_FLOAT_EQ(s.slider->value, 0.25f);
  s.ui.Touch(TouchPhase::Moved, {640, 970});
  EXPECT_FLOAT_EQ(s.slider->value, 0.75f);
  s.ui.Touch(TouchPhase::Moved, {900, 970});  // past the end
  s.ui.Touch(TouchPhase::Ended, {900, 970});
  EXPECT_FLOAT_EQ(s.slider->value, 1);
  EXPECT_EQ(s.changes, (std::vector<float>{0.25f, 0.75f, 1}));
  s.ui.Frames(1);
  // The handle sits at the value, the fill reaches it.
  EXPECT_NEAR(s.handle->Position().x, 740, 1e-3f);
  s.slider->SetValue(0.5f);
  s.ui.Frames(1);
  EXPECT_NEAR(s.handle->Position().x, 540, 1e-3f);
  EXPECT_EQ(s.slider->fillRect->Rect()->anchorMax.x, 0.5f);
}

TEST(SliderTest, RangesDirectionsAndDirectWrites) {
  SliderScene s;
  s.slider->maxValue = 10;
  s.slider->wholeNumbers = true;
  s.ui.Tap({640, 960});
  EXPECT_EQ(s.slider->value, 8);  // 7.5 rounded
  s.slider->maxValue = 1;
  s.slider->wholeNumbers = false;
  s.slider->direction = SliderDirection::RightToLeft;
  s.ui.Tap({440, 960});
  EXPECT_FLOAT_EQ(s.slider->value, 0.75f);
  s.slider->interactable = false;
  s.ui.Tap({640, 960});
  EXPECT_FLOAT_EQ(s.slider->value, 0.75f);
  // A value written into the field is announced at the next frame, once.
  s.changes.clear();
  s.slider->value = 0.1f;
  s.ui.Frames(2);
  EXPECT_EQ(s.changes, std::vector<float>{0.1f});
  s.slider->SetValueWithoutNotify(0.3f);
  s.ui.Frames(1);
  EXPECT_EQ(s.changes, std::vector<float>{0.1f});
}

// A 400 × 400 view (y from 760 to 1160) onto 1200 units of content, with a vertical
// scrollbar beside it whose handle is a third of the bar.
struct ScrollScene {
  ScrollScene() {
    SceneObject& view = UiTestScene::Box(ui.canvasObject, "View", {}, {400, 400});
    view.AddComponent<Image>();
    content = &UiTestScene::Box(view, "Content", {}, {0, 1200}, {0, 1}, {1, 1}, {0.5f, 1});
    SceneObject& bar = UiTestScene::Box(ui.canvasObject, "Bar", {300, 0}, {40, 400});
    bar.AddComponent<Image>();
    SceneObject& area = UiTestScene::Box(bar, "Sliding Area", {}, {}, {0, 0}, {1, 1});
    SceneObject& handle = UiTestScene::Box(area, "Handle", {}, {}, {0, 0}, {1, 1});
    handle.AddComponent<Image>();
    scrollbar = &bar.AddComponent<Scrollbar>();
    scrollbar->handleRect = &handle;
    scroll = &view.AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->verticalScrollbar = scrollbar;
    scroll->inertia = false;
    ui.Frames(2);
  }
  float ContentTop() const { return Layout::WorldRect(*content).YMax(); }
  UiTestScene ui;
  SceneObject* content;
  Scrollbar* scrollbar;
  ScrollRect* scroll;
};

TEST(ScrollbarTest, DraggingItsHandleMovesTheValueAndTheView) {
  ScrollScene s;
  EXPECT_FLOAT_EQ(s.scrollbar->value, 1);  // the top shows
  EXPECT_NEAR(s.scrollbar->size, 1 / 3.0f, 1e-5f);
  // The handle spans the top third of the bar, y from 1026.7 to 1160. Half the free travel:
  s.ui.Drag({840, 1100}, {840, 1100 - 400 * (2 / 3.0f) * 0.5f}, 10);
  EXPECT_NEAR(s.scrollbar->value, 0.5f, 1e-4f);
  EXPECT_NEAR(s.ContentTop(), 1160 + 400, 1e-2f);
  // Pressing beside the handle brings its middle there.
  s.ui.Tap({840, 770});
  EXPECT_FLOAT_EQ(s.scrollbar->value, 0);
  s.ui.Frames(1);
  EXPECT_NEAR(s.ContentTop(), 1160 + 800, 1e-2f);
}

TEST(ScrollbarTest, TheViewAndItsScrollbarFollowEachOther) {
  ScrollScene s;
  // Dragging the content up by 400 of its 800 hidden units: half way.
  s.ui.Drag({540, 800}, {540, 1200}, 20, 5);
  EXPECT_NEAR(s.scroll->VerticalNormalizedPosition(), 0.5f, 1e-4f);
  EXPECT_NEAR(s.scrollbar->value, 0.5f, 1e-4f);
  // A value written into the scrollbar scrolls the view.
  s.scrollbar->value = 0.25f;
  s.ui.Frames(2);
  EXPECT_NEAR(s.ContentTop(), 1160 + 600, 1e-2f);
  EXPECT_NEAR(s.scrollbar->value, 0.25f, 1e-4f);
  // Pulled past the top, it springs back.
  s.scroll->SetVerticalNormalizedPosition(1);
  s.ui.Drag({540, 900}, {540, 700}, 10);
  EXPECT_GT(s.ContentTop(), 1160 - 200);
  EXPECT_LT(s.ContentTop(), 1160);
  s.ui.Frames(60);
  EXPECT_NEAR(s.ContentTop(), 1160, 0.5f);
  EXPECT_NEAR(s.scrollbar->value, 1, 1e-3f);
}

}  // namespace
}  // namespace engine
