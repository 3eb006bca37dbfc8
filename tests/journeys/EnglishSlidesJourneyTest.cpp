#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "tests/journeys/Journey.h"

namespace {

// Length of a 48 kHz float stereo recording: its data chunk, wherever the header puts it.
double Seconds(const std::filesystem::path& wav) {
  std::ifstream in(wav, std::ios::binary);
  in.seekg(12);
  char id[4];
  std::uint32_t size = 0;
  while (in.read(id, 4) && in.read(reinterpret_cast<char*>(&size), 4)) {
    if (std::string(id, 4) == "data") return size / (48000.0 * 8);
    in.seekg(size + (size & 1), std::ios::cur);
  }
  return 0;
}

// A Russian phone switched to English on the language panel reads the goat's tale slide by
// slide: the reader follows next and previous with one clip per slide, the narrator never
// reads the whole tale, and in English the Russian slide voices stay silent under the music.
TEST(EnglishSlidesJourney, PanelToEnglishThenSlidesAndBackToTheMenu) {
  journeys::Journey j("english_slides");
  const auto wav = j.out / "journey.wav";
  j.locale = "ru_RU.UTF-8";
  const journeys::JourneyRun r =
      j.Play("english_slides.txt", {"--scene", "main", "--audio-out", wav.string()});
  ASSERT_EQ(r.status, 0) << r.err;

  // The voice starts only when asked, twice here; the scrolling narration never starts.
  EXPECT_EQ(r.LogCount("music manager play voice"), 2);
  EXPECT_EQ(r.LogCount("[info] play voice"), 2);
  // Opening stops the voice three times, next and previous twice each; the first clip's own
  // end stops nothing, it only swaps the buttons and moves the hint.
  EXPECT_EQ(r.LogCount("music manager stop voice"), 7);
  EXPECT_EQ(r.LogCount("load story: Koza"), 1);

  // After the fetch every step takes fixed engine time, so the recording is read back from
  // its end: menu music 0-2 s before it, the card 4.5-6.5 s, the slides with the voice
  // stopped 7.6-10.6 s, slide 2's voice 10.7-13.7 s.
  const double end = Seconds(wav);
  ASSERT_GT(end, 30);
  const auto peak = [&](double from, double to) {
    return journeys::PeakBetween(wav, end - from, end - to);
  };
  const float menu = peak(1.8, 0.1);
  const float card = peak(6.3, 4.8);
  const float slidesOnly = peak(10.3, 7.9);
  const float slideVoice = peak(13.4, 11.0);
  EXPECT_GT(menu, 0.02f);
  EXPECT_GT(card, 0.02f);
  // Not silent while the slide voice plays: the reading music goes on beneath it.
  EXPECT_GT(slideVoice, 0.002f);
  // But the voice adds nothing: a narrator at full volume would stand far above music at
  // 0.055.
  EXPECT_LT(slideVoice, 0.08f);
  EXPECT_LT(slideVoice, 2 * slidesOnly + 0.01f);
}

}  // namespace
