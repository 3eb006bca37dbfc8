/*
 * Checks that Resources finds files in the pack's resources folder by name without extension, and
 * gives null for the rest. The database root is global, so it is set to the temporary pack first
 * and cleared at the end.
 */
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/PngFile.h"
#include "tests/engine/scene/TempPack.h"

using namespace engine;

TEST(ResourcesTest, FindsPicturesAndTextsByNameAndIsNullForAnythingElse) {
  TempPack pack;
  AssetDatabase::SetRoot(pack.Dir());
  std::filesystem::create_directories(pack.Dir() + "/resources");
  // 2 by 3 pixels of four bytes each make 24 bytes.
  const std::vector<std::uint8_t> rgba(2 * 3 * 4, 200);
  ASSERT_TRUE(PngFile::Write(pack.Dir() + "/resources/Kolobok.png", 2, 3, rgba.data(), nullptr));
  pack.Write("resources/Kolobok eng.txt", "A bun rolled away.\n");
  pack.Write("resources/Broken.png", "not a png");
  pack.Write("secret.txt", "outside the folder");

  const auto picture = Resources::Picture("Kolobok");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 2);
  EXPECT_EQ(picture->height, 3);
  // The second lookup must return the same object, not an equal copy.
  EXPECT_EQ(Resources::Picture("Kolobok"), picture);
  const auto text = Resources::Text("Kolobok eng");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "A bun rolled away.\n");

  LogCapture log;
  // Unknown, wrong-kind and empty names are quiet misses; Kolobok exists only as a picture.
  EXPECT_FALSE(Resources::Picture("Masha"));
  EXPECT_FALSE(Resources::Text("Kolobok"));
  EXPECT_FALSE(Resources::Picture(""));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(Resources::Text("../secret"));
  EXPECT_FALSE(Resources::Picture("Broken"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "resources/Broken.png"));
  AssetDatabase::SetRoot("");
}
