/*
 * Loads SVG and PNG pictures through AssetDatabase and checks the sizes, pixels, sharing and error
 * text that come back. The fixture gives each test a fresh asset root in the temporary directory,
 * filled with the fixture files, so a test can add, copy or cut files without touching the source
 * tree. Sizes are read straight after loading while pixels are asked for through Pixels(), and
 * several tests depend on that split. The draw scale and asset root are shared settings, so
 * TearDown sets them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Picture.h"
#include "engine/core/Log.h"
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
    // The process id keeps test processes running at the same time out of each other's files;
    // clearing the directory first removes what an interrupted run with the same id left behind.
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
  // Turns a load into a string that can be compared: the SceneError's message, or "loaded" if
  // nothing was thrown, so a picture wrongly accepted shows up in the failure text. An exception
  // of another type passes through and fails the test.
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
  const PixelView px = lantern->Pixels();
  ASSERT_TRUE(px);
  EXPECT_EQ(px.width, 64);
  EXPECT_EQ(px.rgba[3], 0);  // the corner is empty
  // Only a viewBox: its size; half-transparent red stays full red at half alpha.
  auto box = AssetDatabase::Load<Picture>("art/box.svg");
  ASSERT_EQ(box->width, 20);
  ASSERT_EQ(box->height, 10);
  const PixelView boxPx = box->Pixels();
  ASSERT_TRUE(boxPx);
  // Row 5, column 10 of a picture 20 wide: (5 * 20 + 10) * 4 = byte 440. With colour multiplied by
  // alpha, red would be about 128 here rather than 255.
  const std::uint8_t* mid = &boxPx.rgba[(5 * 20 + 10) * 4];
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
  const PixelView px = lantern->Pixels();
  EXPECT_EQ(px.width, 32);
  EXPECT_EQ(px.height, 48);
  Image image;
  image.sprite = lantern;
  EXPECT_EQ(image.NativeSize(), (Vec2{64, 96}));
  auto box = AssetDatabase::Load<Picture>("art/box.svg");
  ASSERT_EQ(box->width, 10);
  ASSERT_EQ(box->height, 5);
  const PixelView boxPx = box->Pixels();
  ASSERT_TRUE(boxPx);
  const std::uint8_t* mid = &boxPx.rgba[(2 * 10 + 5) * 4];
  EXPECT_EQ(mid[0], 255);
  EXPECT_NEAR(mid[3], 128, 1);
}

TEST_F(PictureLoaderTest, PngComesBackAsWritten) {
  // Six pixels in two rows of three, with alphas from 0 to 255. The third is blue with alpha 0, so
  // colour under full transparency has to survive the round trip too.
  const std::vector<std::uint8_t> px = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                                        10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
  std::string error;
  ASSERT_TRUE(PngFile::Write((dir / "art" / "strip.PNG").string(), 3, 2, px.data(), &error))
      << error;
  auto strip = AssetDatabase::Load<Picture>("art/strip.PNG");
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->width, 3);
  EXPECT_EQ(strip->height, 2);
  const PixelView got = strip->Pixels();
  ASSERT_TRUE(got);
  EXPECT_EQ(std::vector<std::uint8_t>(got.rgba, got.rgba + px.size()), px);
}

// A picture holds only its file's bytes until it is first drawn, and lets its pixels go again
// once they are uploaded; files with the same bytes decode once, for both names.
TEST_F(PictureLoaderTest, PixelsAreMadeOnDemandLetGoAndSharedBetweenCopies) {
  fs::copy(dir / "art" / "lantern.svg", dir / "art" / "lantern-copy.svg");
  auto lantern = AssetDatabase::Load<Picture>("art/lantern.svg");
  auto copy = AssetDatabase::Load<Picture>("art/lantern-copy.svg");
  auto box = AssetDatabase::Load<Picture>("art/box.svg");
  ASSERT_TRUE(lantern && copy && box);
  EXPECT_EQ(lantern->width, 64);  // sized without being drawn
  EXPECT_FALSE(lantern->HoldsPixels());
  EXPECT_FALSE(box->HoldsPixels());
  EXPECT_EQ(lantern->source, copy->source);
  EXPECT_NE(lantern->source, box->source);

  const PixelView first = lantern->Pixels();
  ASSERT_TRUE(first);
  // Only lantern was asked for pixels; copy holds them as well because both point at one source.
  EXPECT_TRUE(copy->HoldsPixels());
  EXPECT_FALSE(box->HoldsPixels());
  const std::vector<std::uint8_t> pixels(first.rgba, first.rgba + 64 * 96 * 4);
  lantern->ReleasePixels();
  EXPECT_FALSE(lantern->HoldsPixels());
  EXPECT_EQ(pixels[(48 * 64 + 32) * 4 + 3], 255) << "the middle is drawn";
  const PixelView again = copy->Pixels();
  ASSERT_TRUE(again);
  EXPECT_EQ(std::vector<std::uint8_t>(again.rgba, again.rgba + pixels.size()), pixels);
}

// A file whose header reads but whose pixels do not: it loads at its size, then says once,
// naming the file, that it cannot be drawn, and gives no pixels.
TEST_F(PictureLoaderTest, PictureThatFailsToDecodeSaysSoOnceAndGivesNoPixels) {
  const std::vector<std::uint8_t> px(40 * 30 * 4, 90);
  const fs::path file = dir / "art" / "cut.png";
  ASSERT_TRUE(PngFile::Write(file.string(), 40, 30, px.data(), nullptr));
  // A PNG has its header at the front, so the size survives; the last 30 bytes take the 12-byte
  // end chunk and part of what stands before it.
  fs::resize_file(file, fs::file_size(file) - 30);
  auto cut = AssetDatabase::Load<Picture>("art/cut.png");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width, 40);
  EXPECT_EQ(cut->height, 30);
  // Started after the load, so it counts what the two Pixels() calls log: one line for two
  // failures.
  LogCapture log;
  EXPECT_FALSE(cut->Pixels());
  EXPECT_FALSE(cut->Pixels());
  EXPECT_EQ(log.Count(file.string() + ": broken PNG data"), 1) << log.Lines().size();
}

TEST_F(PictureLoaderTest, BrokenOrMissingPictureIsRefusedNamingTheFile) {
  const std::string art = (dir / "art").string();
  EXPECT_EQ(Refusal("art/missing.png"), art + "/missing.png: no such file");
  // rfind with start 0 can match only at the very beginning, so this checks a prefix and leaves
  // open whatever detail follows it.
  EXPECT_EQ(Refusal("art/broken.png").rfind(art + "/broken.png: not a readable PNG picture", 0), 0u)
      << Refusal("art/broken.png");
  EXPECT_EQ(Refusal("art/broken.svg").rfind(art + "/broken.svg: not a readable SVG drawing", 0), 0u)
      << Refusal("art/broken.svg");
  // The temporary stream closes at the end of this statement, so the file is complete before
  // Refusal reads it.
  std::ofstream(dir / "art" / "empty.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  EXPECT_EQ(Refusal("art/empty.svg"), art +
                                          "/empty.svg: the drawing has no size (give it width "
                                          "and height, or a viewBox)");
}

}  // namespace
}  // namespace engine
