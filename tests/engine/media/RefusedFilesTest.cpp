// Files the decoders refuse: the refusal names the file, and nothing of it stays allocated
// (under the leak checker, what a library keeps on these paths is listed in tests/lsan.supp).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/render/SvgFile.h"
#include "engine/scene/SceneError.h"
#include "tests/engine/media/MediaFiles.h"

namespace engine {
namespace {

// Entities that expand into each other ten times over, ten levels deep.
std::string NestedEntities() {
  std::string svg = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e0 \"lol\">\n";
  for (int level = 1; level <= 10; ++level) {
    svg += "<!ENTITY e" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) svg += "&e" + std::to_string(level - 1) + ";";
    svg += "\">\n";
  }
  return svg +
         "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
         "<text>&e10;</text></svg>\n";
}

TEST(RefusedFilesTest, AnSvgOfNestedEntitiesIsRefusedOnOneReason) {
  for (int round = 0; round < 3; ++round) {
    try {
      SvgFile::Decode(NestedEntities(), "art/laughs.svg", 1);
      ADD_FAILURE() << "decoded";
    } catch (const SceneError& e) {
      const std::string why = e.what();
      EXPECT_EQ(why.rfind("art/laughs.svg: not a readable SVG drawing (", 0), 0u) << why;
      EXPECT_EQ(why.find('\n'), std::string::npos) << why;
      EXPECT_TRUE(why.ends_with(")")) << why;
    }
  }
}

TEST(RefusedFilesTest, AnOggWhoseHeadersAreDamagedIsRefused) {
  const media_test::TempDir dir;
  const std::string good = dir.Path("good.ogg");
  std::vector<float> tone(48000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(i * 0.05f);
  media_test::WriteSound(good, tone, 1, 48000, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  std::ifstream in(good, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // The second page holds the comment and setup headers.
  const auto second = bytes.find("OggS", 4);
  ASSERT_NE(second, std::string::npos);
  ASSERT_GT(bytes.size(), second + 400);
  const std::pair<const char*, std::string> kDamaged[] = {
      {"cut.ogg", bytes.substr(0, second + 200)},
      {"setup.ogg",
       bytes.substr(0, second + 120) + std::string(200, '\x55') + bytes.substr(second + 320)},
  };
  for (const auto& [name, damaged] : kDamaged) {
    SCOPED_TRACE(name);
    const std::string file = dir.Path(name);
    std::ofstream(file, std::ios::binary) << damaged;
    try {
      AudioClip::FromFile(file);
      ADD_FAILURE() << "decoded";
    } catch (const SceneError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
