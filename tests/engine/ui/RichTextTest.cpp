/*
 * Checks that a tap on a drawn link finds that link. The test lays the component's text out a
 * second time on its own, takes the link and glyph boxes from that layout, carries them to the
 * screen through the object's transform and asks the component what lies there.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

TEST(RichTextTest, LinksOfAWrappedTextAreFoundWhereTheyAreDrawn) {
  FontCache::SetSharedDirectory(LANTERNFOLK_DATA_DIR "/fonts");
  // On a half-size screen, moved and turned a little, so the tap goes through the transforms.
  UiTestScene ui({540, 960});
  SceneObject& o = UiTestScene::Box(ui.canvasObject, "Story", {100, -50}, {360, 400});
  o.SetLocalEulerAngles({0, 0, 10});
  auto& text = o.AddComponent<RichText>();
  text.fontSize = 40;
  text.alignment = TextAnchor::UpperCenter;
  text.text =
      "Once upon a time <link=\"bun\">a little round bun rolled away</link> from <b>home</b>"
      " to <link=\"fox\">the fox</link>.";
  ui.Frames(1);
  ASSERT_EQ(text.LinkCount(), 2);
  EXPECT_EQ(text.LinkId(0), "bun");
  EXPECT_EQ(text.LinkId(1), "fox");
  EXPECT_EQ(text.LinkId(2), "");

  // Has to agree with the component's font size, centring and box; otherwise the lines could break
  // elsewhere and the boxes would miss the drawn text.
  TextStyle style;
  style.fontSize = 40;
  style.horizontal = HorizontalAlign::Center;
  style.richText = true;
  const TextLayout layout(text.text, style, Layout::Size(o), FontCache::Shared());
  ASSERT_EQ(layout.Links().size(), 2u);
  const auto& bun = layout.Links()[0].rects;
  ASSERT_GE(bun.size(), 2u);  // the link wraps
  // A point of the layout's box (y down from the top-left) on the screen.
  const UiRect r = Layout::LocalRect(o);
  // Local y grows upward, so a point 30 below a top edge at 200 is at 170 before the transform.
  auto screen = [&](float x, float y) { return o.TransformPoint({r.x + x, r.YMax() - y, 0}).XY(); };
  for (const TextBox& b : bun)
    EXPECT_EQ(text.FindIntersectingLink(screen(b.x + b.width / 2, b.y + b.height / 2)), 0);
  const TextBox& fox = layout.Links()[1].rects.front();
  EXPECT_EQ(text.FindIntersectingLink(screen(fox.x + 2, fox.Bottom() - 2)), 1);
  const TextBox& once = layout.Glyphs().front().box;
  // The first glyph belongs to "Once", plain text ahead of both links.
  EXPECT_EQ(text.FindIntersectingLink(screen(once.x + 1, once.y + 1)), -1);
  EXPECT_EQ(text.FindIntersectingLink({0, 0}), -1);
}

}  // namespace
}  // namespace engine
