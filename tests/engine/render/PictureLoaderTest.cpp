#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Picture.h"
#include "engine/render/PictureLoader.h"
#include "engine/render/PngFile.h"
#include "engine/scene/SceneError.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PictureLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("lanternfolk-pictures-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "art");
    for (const auto& f : fs::directory_iterator(LANTERNFOLK_TEST_DIR "/engine/render/fixtures"))
      fs::copy(f.path(), dir / "art" / f.path().filename());
    AssetDatabase::SetRoot(dir.string());
  }
  void TearDown() override {
    PictureLoader::SetDrawScale(1);
    AssetDatabase::SetRoot("");
    fs::remove_all(dir);
  }
  std::string Refusal(const std::string& packPath) {
    try {
      AssetDatabase::Load<Picture>(packPath);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "loaded";
  }
  fs::path dir;
};

TEST_F(PictureLoaderTest, SvgIsDrawnAtItsOwnSizeWithStraightAlpha) {
  auto lantern = AssetDatabase::Load<Picture>("art/lantern.svg");
  ASSERT_TRUE(lantern);
  EXPECT_EQ(lantern->name, "lantern");
  EXPECT_EQ(lantern->width, 64);
  EXPECT_EQ(lantern->height, 96);
  EXPECT_EQ(lantern->rgba[3], 0);  // the corner is empty
  // Only a viewBox: its size; half-transparent red stays full red at half alpha.
  auto box = AssetDatabase::Load<Picture>("art/box.svg");
  ASSERT_EQ(box->width, 20);
  ASSERT_EQ(box->height, 10);
  const std::uint8_t* mid = &box->rgba[(5 * 20 + 10) * 4];
  EXPECT_EQ(mid[0], 255);
  EXPECT_EQ(mid[1], 0);
  EXPECT_NEAR(mid[3], 128, 1);
}

// On a half-size screen a drawing has a quarter of the pixels but keeps its design size.
TEST_F(PictureLoaderTest, SvgIsRasterisedAtTheScreensScaleKeepingItsDesignSize) {
  PictureLoader::SetDrawScale(0.5f);
  auto lantern = AssetDatabase::Load<Picture>("art/lantern.svg");
  ASSERT_TRUE(lantern);
  EXPECT_EQ(lantern->width, 32);
  EXPECT_EQ(lantern->height, 48);
  EXPECT_EQ(lantern->rgba.size(), 32u * 48 * 4);
  Image image;
  image.sprite = lantern;
  EXPECT_EQ(image.NativeSize(), (Vec2{64, 96}));
  auto box = AssetDatabase::Load<Picture>("art/box.svg");
  ASSERT_EQ(box->width, 10);
  ASSERT_EQ(box->height, 5);
  const std::uint8_t* mid = &box->rgba[(2 * 10 + 5) * 4];
  EXPECT_EQ(mid[0], 255);
  EXPECT_NEAR(mid[3], 128, 1);
}

TEST_F(PictureLoaderTest, PngComesBackAsWritten) {
  const std::vector<std::uint8_t> px = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                                        10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
  std::string error;
  ASSERT_TRUE(PngFile::Write((dir / "art" / "strip.PNG").string(), 3, 2, px.data(), &error))
      << error;
  auto strip = AssetDatabase::Load<Picture>("art/strip.PNG");
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->width, 3);
  EXPECT_EQ(strip->height, 2);
  EXPECT_EQ(strip->rgba, px);
}

TEST_F(PictureLoaderTest, BrokenOrMissingPictureIsRefusedNamingTheFile) {
  const std::string art = (dir / "art").string();
  EXPECT_EQ(Refusal("art/missing.png"), art + "/missing.png: no such file");
  EXPECT_EQ(Refusal("art/broken.png").rfind(art + "/broken.png: not a readable PNG picture", 0), 0u)
      << Refusal("art/broken.png");
  EXPECT_EQ(Refusal("art/broken.svg").rfind(art + "/broken.svg: not a readable SVG drawing", 0), 0u)
      << Refusal("art/broken.svg");
  std::ofstream(dir / "art" / "empty.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  EXPECT_EQ(Refusal("art/empty.svg"), art +
                                          "/empty.svg: the drawing has no size (give it width "
                                          "and height, or a viewBox)");
}

}  // namespace
}  // namespace engine
