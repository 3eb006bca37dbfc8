#include "engine/render/PicturePrefetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/BuildInfo.h"

namespace engine {
namespace {

struct Counted {
  std::shared_ptr<Picture> picture = std::make_shared<Picture>();
  std::shared_ptr<std::atomic<int>> decodes = std::make_shared<std::atomic<int>>(0);
  Counted() {
    picture->width = picture->height = 1;
    picture->path = "p.png";
    picture->source = std::make_shared<const PictureSource>(
        "px", "p.png", [d = decodes](const std::string&, const std::string&) {
          ++*d;
          return PixelData{1, 1, {1, 2, 3, 255}};
        });
  }
  const PictureSource& Source() const { return *picture->source; }
};

std::array<Vec2, 4> At(float x, float y) { return {{{x, y}, {x, y + 10}, {x + 10, y + 10}, {x + 10, y}}}; }

// Waits for the pool, with a limit far past any real decoding.
bool EventuallyHeld(const Counted& c) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kSanitizedBuild ? 120 : 20);
  while (std::chrono::steady_clock::now() < until) {
    if (c.Source().Held()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

constexpr Vec2 kScreen{100, 200};

// Pictures within a screen of the screen are decoded ahead, on the pool; farther ones are
// not; pixels decoded ahead and never drawn go once out of reach for a while.
TEST(PicturePrefetchTest, PicturesWithinAScreenAreDecodedAheadAndLetGoOutOfReach) {
  Counted next, far, above;
  PicturePrefetch prefetch;
  DrawList list;
  list.AddQuad(next.picture, At(150, 50), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);   // the next page
  list.AddQuad(far.picture, At(350, 50), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);    // three pages on
  list.AddQuad(above.picture, At(20, 330), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);  // half a screen up
  prefetch.Ahead(list, kScreen);
  EXPECT_EQ(prefetch.Posted(), 2) << "the far one is not asked for";
  ASSERT_TRUE(EventuallyHeld(next));
  ASSERT_TRUE(EventuallyHeld(above));
  prefetch.Ahead(list, kScreen);
  EXPECT_EQ(prefetch.Posted(), 2) << "held: not asked for again";
  EXPECT_EQ(*next.decodes, 1);
  EXPECT_EQ(prefetch.HeldCount(), 2);

  DrawList elsewhere;
  elsewhere.AddQuad(above.picture, At(20, 330), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);
  for (std::uint64_t i = 0; i <= PicturePrefetch::kKeepFrames + 1; ++i)
    prefetch.Ahead(elsewhere, kScreen);
  EXPECT_FALSE(next.Source().Held()) << "out of reach: let go";
  EXPECT_TRUE(above.Source().Held()) << "still in reach";
}

// On the screen a picture is decoded ahead only as it first shows (the renderer decodes it
// anyway); one already uploaded is not, nor one that stays on the screen under a panel after
// its texture went.
TEST(PicturePrefetchTest, OnScreenOnlyAPictureJustShownIsDecodedAhead) {
  Counted fresh, uploaded;
  uploaded.Source().AddUploaded(1);
  PicturePrefetch prefetch;
  DrawList list;
  list.AddQuad(fresh.picture, At(10, 10), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);
  list.AddQuad(uploaded.picture, At(40, 10), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);
  prefetch.Ahead(list, kScreen);
  EXPECT_EQ(prefetch.Posted(), 1);
  ASSERT_TRUE(EventuallyHeld(fresh));
  // Drawn: uploaded and its pixels let go; later its texture goes (hidden under a panel).
  fresh.Source().AddUploaded(1);
  fresh.Source().Release();
  fresh.Source().AddUploaded(-1);
  for (int i = 0; i < 5; ++i) prefetch.Ahead(list, kScreen);
  EXPECT_EQ(prefetch.Posted(), 1) << "only the fresh one, once";
  EXPECT_EQ(*fresh.decodes, 1);
  uploaded.Source().AddUploaded(-1);
}

}  // namespace
}  // namespace engine
