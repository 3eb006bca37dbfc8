/*
 * Checks how NarrationText turns marked-up text into what is spoken while keeping each word tied
 * to its place in the original. Text goes in through FromText, or through FromSlide for one piece
 * between slide markers, and the Words helper then asks WordAt about each spoken position. Offsets
 * count characters of the original, markup included, so a Cyrillic letter counts once and a tag
 * shifts what follows it.
 */
#include "tools/media/NarrationText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using tools::NarrationText;

namespace {

// Every word the narrator could start at, as "begin-end:text" over the original.
std::vector<std::string> Words(const NarrationText& t) {
  std::vector<std::string> out;
  // The largest size_t means no word yet, so a first word beginning at 0 is still listed.
  // Neighbouring positions can give the same word, and comparing begins keeps it to one entry.
  std::size_t last = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; i < t.SpokenLength(); ++i) {
    NarrationText::Word w;
    if (t.WordAt(i, w) && w.begin != last) {
      out.push_back(std::to_string(w.begin) + "-" + std::to_string(w.end) + ":" + w.text);
      last = w.begin;
    }
  }
  return out;
}

TEST(NarrationTextTest, MarkupIsNotSpoken) {
  struct Case {
    const char* original;
    const char* spoken;
  };
  const Case cases[] = {
      {"<b>Колобок</b>\nЖили-были", "Колобок\nЖили-были"},
      {"Go <link=\"https://x.example/a\">to the theatre</link>!", "Go to the theatre!"},
      {"<color=#ffd58a>warm</color> <i>lamp</i>", "warm lamp"},
      {"one<slide>two", "one\ntwo"},
      {"a < b and c > d, 3<4", "a < b and c > d, 3<4"},  // no tags here
      {"<b unclosed", "<b unclosed"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NarrationText::FromText(c.original).Spoken(), c.spoken) << c.original;
}

TEST(NarrationTextTest, WordsAreRangesOfTheOriginalInCharacters) {
  // The opening tag takes characters 0 to 2, so the first word begins at 3 and its seven letters
  // give the exclusive end 10.
  const auto t = NarrationText::FromText("<b>Колобок</b> — «Жили-были», goat's <i>kids</i>.");
  EXPECT_EQ(Words(t), (std::vector<std::string>{"3-10:Колобок", "18-27:Жили-были", "30-36:goat's",
                                                "40-44:kids"}));
}

TEST(NarrationTextTest, SlidesKeepEmptyPiecesAndTheirPlaceInTheText) {
  // Four markers cut five pieces. The first marker covers 0 to 6, so piece 1 begins at 7; its nine
  // characters and the next marker put the empty piece 2 at 23.
  const std::string text = "<slide>Раз, два.<slide><slide>Три<slide>";
  ASSERT_EQ(NarrationText::SlideCount(text), 5u);
  struct Case {
    std::size_t index;
    const char* spoken;
    std::size_t begin;
    bool silent;
  };
  const Case cases[] = {
      {0, "", 0, true},      {1, "Раз, два.", 7, false}, {2, "", 23, true},
      {3, "Три", 30, false}, {4, "", 40, true},
  };
  for (const Case& c : cases) {
    const auto slide = NarrationText::FromSlide(text, c.index);
    EXPECT_EQ(slide.Spoken(), c.spoken) << c.index;
    EXPECT_EQ(slide.SliceBegin(), c.begin) << c.index;
    EXPECT_EQ(slide.IsSilent(), c.silent) << c.index;
  }
  EXPECT_EQ(Words(NarrationText::FromSlide(text, 3)), std::vector<std::string>{"30-33:Три"});
  EXPECT_EQ(NarrationText::SlideCount("no markers"), 1u);
  EXPECT_THROW(NarrationText::FromSlide(text, 5), std::out_of_range);
}

TEST(NarrationTextTest, RefusesTextThatIsNotUtf8) {
  // In turn: a byte UTF-8 never uses, a two-byte lead with nothing after it, and a three-byte
  // sequence with only one continuation byte.
  for (const std::string& bad :
       {std::string("ok \xff"), std::string("cut \xd0"), std::string("\xe2\x80 x")}) {
    try {
      NarrationText::FromText(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("not UTF-8"), std::string::npos);
    }
  }
}

}  // namespace
