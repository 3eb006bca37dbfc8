#include "engine/runtime/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/render/DrawList.h"

namespace engine {
namespace {

std::array<Vec2, 4> Square(float x0, float y0, float x1, float y1) {
  return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}};
}

std::array<int, 4> At(const Pixels& p, int x, int yFromTop) {
  const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(yFromTop) * p.width + x) * 4];
  return {px[0], px[1], px[2], px[3]};
}

void ExpectNear(std::array<int, 4> got, std::array<int, 4> want) {
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 3) << "channel " << k;
}

class RendererTest : public ::testing::Test {
 protected:
  Pixels Frame(const DrawList& list) {
    renderer->BeginFrame(list.background);
    renderer->Draw(list);
    renderer->EndFrame();
    return renderer->ReadPixels();
  }
  std::string why;
  std::unique_ptr<Renderer> renderer = Renderer::Offscreen(64, 64, &why);
};

// Fitted, the game draws in its own screen coordinates inside the output, its clips are its
// own too, and the spare sides show the frame's background.
TEST(RendererFitTest, DrawsTheGameInsideBarsOfTheBackground) {
  struct Case {
    int w, h;
  } cases[] = {{200, 90}, {90, 200}};
  for (const Case& c : cases) {
    std::string why;
    auto renderer = Renderer::Offscreen(c.w, c.h, &why);
    ASSERT_TRUE(renderer) << why;
    renderer->SetFitCanvas(true);
    const CanvasView::PixelRect s = renderer->Screen();
    ASSERT_EQ(renderer->Width(), s.width);
    ASSERT_EQ(renderer->Height(), s.height);
    ASSERT_TRUE(s.x > 0 || s.y > 0) << c.w << "x" << c.h;
    const float W = static_cast<float>(s.width), H = static_cast<float>(s.height);
    DrawList list;
    list.background = {0, 0, 1, 1};
    // Red wider than the screen on every side: the screen holds it, the bars stay blue.
    list.AddQuad(nullptr, Square(-50, -50, W + 50, H + 50), {0, 0}, {1, 1}, {1, 0, 0, 1}, -1);
    // Green clipped to the screen's top-left quarter.
    const int clip = list.AddClip({0, H / 2, W / 2, H});
    list.AddQuad(nullptr, Square(0, 0, W, H), {0, 0}, {1, 1}, {0, 1, 0, 1}, clip);
    renderer->BeginFrame(list.background);
    renderer->Draw(list);
    renderer->EndFrame();
    const Pixels p = renderer->ReadPixels();
    ASSERT_EQ(p.width, c.w);
    ASSERT_EQ(p.height, c.h);
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    ExpectNear(At(p, 0, 0), {0, 0, 255, 255});                // a bar
    ExpectNear(At(p, c.w - 1, c.h - 1), {0, 0, 255, 255});    // the other bar
    ExpectNear(At(p, s.x + 1, s.y + 1), {0, 255, 0, 255});    // the screen's top left
    ExpectNear(At(p, s.x + s.width - 2, s.y + s.height - 2), {255, 0, 0, 255});
    ExpectNear(At(p, s.x + s.width - 2, s.y + 1), {255, 0, 0, 255});  // right of the clip
  }
}

TEST_F(RendererTest, BlendsStraightColoursClipsAndFollowsScreenCoordinates) {
  ASSERT_TRUE(renderer) << why;
  DrawList list;
  list.background = {0, 0, 1, 1};
  // Half-transparent red over the blue, in the bottom-left quarter (y up).
  list.AddQuad(nullptr, Square(0, 0, 32, 32), {0, 0}, {1, 1}, {1, 0, 0, 0.5f}, -1);
  // A picture, half of it transparent, clipped to its right half.
  auto picture = std::make_shared<Picture>();
  picture->width = 4;
  picture->height = 1;
  picture->rgba = {0, 255, 0, 255, 0, 255, 0, 255, 255, 255, 255, 0, 255, 255, 255, 0};
  const int clip = list.AddClip({48, 32, 64, 64});
  list.AddQuad(picture, Square(32, 32, 64, 64), {0, 0}, {0.5f, 1}, {1, 1, 1, 1}, clip);
  const Pixels p = Frame(list);
  ASSERT_EQ(p.width, 64);
  ExpectNear(At(p, 8, 56), {128, 0, 128, 255});
  ExpectNear(At(p, 8, 8), {0, 0, 255, 255});
  ExpectNear(At(p, 52, 8), {0, 255, 0, 255});  // top right, inside the clip
  ExpectNear(At(p, 40, 8), {0, 0, 255, 255});  // outside it
  EXPECT_EQ(renderer->TextureCount(), 1);
}

TEST_F(RendererTest, DynamicPictureIsUploadedAgainWhenItsVersionMovesAndLetGoWhenGone) {
  ASSERT_TRUE(renderer) << why;
  auto frame = std::make_shared<Picture>();
  frame->width = frame->height = 1;
  frame->rgba = {255, 0, 0, 255};
  auto draw = [&] {
    DrawList list;
    if (frame) list.AddQuad(frame, Square(0, 0, 64, 64), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);
    return Frame(list);
  };
  ExpectNear(At(draw(), 32, 32), {255, 0, 0, 255});
  frame->rgba = {0, 0, 255, 255};
  ExpectNear(At(draw(), 32, 32), {255, 0, 0, 255});  // same version: the old upload stands
  ++frame->version;
  ExpectNear(At(draw(), 32, 32), {0, 0, 255, 255});
  EXPECT_EQ(renderer->TextureCount(), 1);
  frame.reset();
  draw();
  EXPECT_EQ(renderer->TextureCount(), 0);
}

// Pack pictures decode from a source; pictures of one source (a drawing under two names)
// share one texture, and letting go of one name leaves the other drawn.
std::shared_ptr<const PictureSource> OnePixel(std::vector<std::uint8_t> rgba, int* decodes) {
  return std::make_shared<const PictureSource>(
      std::string(rgba.begin(), rgba.end()), "test.png",
      [decodes](const std::string& bytes, const std::string&) {
        if (decodes) ++*decodes;
        return PixelData{1, 1, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
      });
}

std::shared_ptr<Picture> PackPicture(std::string path, std::shared_ptr<const PictureSource> s) {
  auto p = std::make_shared<Picture>();
  p->width = p->height = 1;
  p->source = std::move(s);
  p->path = std::move(path);
  return p;
}

TEST_F(RendererTest, PackPicturesWithTheSamePixelsShareOneTexture) {
  ASSERT_TRUE(renderer) << why;
  int decodes = 0;
  auto red = OnePixel({255, 0, 0, 255}, &decodes);
  auto a = PackPicture("a/cat.svg", red);
  auto b = PackPicture("b/cat.svg", red);
  auto other = PackPicture("b/dog.svg", OnePixel({0, 255, 0, 255}, nullptr));
  auto made = std::make_shared<Picture>();  // made at run time: it may change, so its own
  made->width = made->height = 1;
  made->rgba = {255, 0, 0, 255};
  SDL_Texture* ta = renderer->Texture(a);
  ASSERT_TRUE(ta);
  ASSERT_TRUE(b->Pixels());  // as culling looks at a picture it has not seen
  EXPECT_EQ(renderer->Texture(b), ta);
  EXPECT_EQ(decodes, 2);
  EXPECT_FALSE(b->HoldsPixels()) << "the shared texture is the only copy";
  EXPECT_NE(renderer->Texture(other), ta);
  EXPECT_NE(renderer->Texture(made), ta);
  a.reset();
  DrawList list;
  list.AddQuad(b, Square(0, 0, 64, 64), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);
  Frame(list);
  ExpectNear(At(Frame(list), 32, 32), {255, 0, 0, 255});
  EXPECT_EQ(renderer->Texture(b), ta);
}

// Once uploaded, a pack picture's decoded pixels are let go (the texture is the copy); a
// picture not drawn for a while loses its texture too, and is decoded again when shown.
TEST_F(RendererTest, PackPictureKeepsOnlyItsTextureAndIsDecodedAgainWhenShownAgain) {
  ASSERT_TRUE(renderer) << why;
  int decodes = 0;
  auto blue = PackPicture("blue.svg", OnePixel({0, 0, 255, 255}, &decodes));
  DrawList shown, empty;
  shown.AddQuad(blue, Square(0, 0, 64, 64), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);
  ExpectNear(At(Frame(shown), 32, 32), {0, 0, 255, 255});
  EXPECT_EQ(decodes, 1);
  EXPECT_FALSE(blue->HoldsPixels());
  ExpectNear(At(Frame(shown), 32, 32), {0, 0, 255, 255});
  EXPECT_EQ(decodes, 1) << "drawn from its texture";
  for (int i = 0; i < 200; ++i) Frame(empty);
  EXPECT_EQ(renderer->TextureCount(), 0);
  ExpectNear(At(Frame(shown), 32, 32), {0, 0, 255, 255});
  EXPECT_EQ(decodes, 2);
  EXPECT_FALSE(blue->HoldsPixels());
}

// SDL's software renderer draws large scaled-down pictures by a path of its own: they must
// come out the same way round, mirrored and tinted as on the GPU, and stay inside the texture.
TEST(SoftwareRendererTest, LargeScaledPicturesKeepTheirOrientationMirrorAndTint) {
  setenv("LANTERNFOLK_RENDERER", "software", 1);
  std::string why;
  auto renderer = Renderer::Offscreen(64, 64, &why);
  unsetenv("LANTERNFOLK_RENDERER");
  ASSERT_TRUE(renderer) << why;
  ASSERT_EQ(renderer->Backend(), "software");
  // Quarters: red top left, green top right, blue bottom left, white bottom right.
  auto picture = std::make_shared<Picture>();
  picture->width = 1080;
  picture->height = 1920;
  picture->rgba.resize(std::size_t{1080} * 1920 * 4);
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x) {
      const bool right = x >= 540, bottom = y >= 960;
      const std::array<std::uint8_t, 4> c =
          bottom ? (right ? std::array<std::uint8_t, 4>{255, 255, 255, 255}
                          : std::array<std::uint8_t, 4>{0, 0, 255, 255})
                 : (right ? std::array<std::uint8_t, 4>{0, 255, 0, 255}
                          : std::array<std::uint8_t, 4>{255, 0, 0, 255});
      std::copy(c.begin(), c.end(), &picture->rgba[(std::size_t{1080} * y + x) * 4]);
    }
  const Vec2 bl{0, 0}, tl{0, 64}, tr{64, 64}, br{64, 0};
  struct Case {
    const char* name;
    std::array<Vec2, 4>
        corners;  // where the picture's bottom left, top left, top right, bottom right go
    Color tint;
    std::array<int, 4> quarters[4];  // screen top left, top right, bottom left, bottom right
  };
  const std::array<int, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
      white{255, 255, 255, 255};
  const Case cases[] = {
      {"upright", {bl, tl, tr, br}, {1, 1, 1, 1}, {red, green, blue, white}},
      {"turned left", {br, bl, tl, tr}, {1, 1, 1, 1}, {green, white, red, blue}},
      {"mirrored", {br, tr, tl, bl}, {1, 1, 1, 1}, {green, red, white, blue}},
      {"tinted",
       {bl, tl, tr, br},
       {1, 0.5f, 0.5f, 1},
       {{255, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255}, {255, 128, 128, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.background = {0, 0, 0, 1};
    list.AddQuad(picture, c.corners, {0, 0}, {1, 1}, c.tint, -1);
    renderer->BeginFrame(list.background);
    renderer->Draw(list);
    renderer->EndFrame();
    const Pixels p = renderer->ReadPixels();
    ExpectNear(At(p, 16, 16), c.quarters[0]);
    ExpectNear(At(p, 48, 16), c.quarters[1]);
    ExpectNear(At(p, 16, 48), c.quarters[2]);
    ExpectNear(At(p, 48, 48), c.quarters[3]);
  }
}

}  // namespace
}  // namespace engine
