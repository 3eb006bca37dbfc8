#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// A tale text as the narrator speaks it: markup (rich-text tags, link regions, the slide
// marker) taken out, with the way back from every spoken character to the original text, so
// word timings can name ranges of the file the app shows.
class NarrationText {
 public:
  // A word of the spoken text, as a range of characters (code points) of the original text.
  struct Word {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;  // UTF-8, as in the original
  };

  // The whole text.
  static NarrationText FromText(std::string_view original);
  // Piece `index` of the text cut at every "<slide>", empty pieces kept (n markers, n + 1
  // pieces). Throws std::out_of_range for a piece that does not exist.
  static NarrationText FromSlide(std::string_view original, std::size_t index);
  static std::size_t SlideCount(std::string_view original);

  const std::string& Spoken() const { return _spoken; }        // UTF-8
  std::size_t SpokenLength() const { return _origin.size(); }  // in characters
  // Where the spoken piece starts in the original text, in characters.
  std::size_t SliceBegin() const { return _sliceBegin; }
  bool IsSilent() const;

  // The word that the narrator starts at spoken character `position` (0-based), stretched to
  // its whole extent ("Жили-были", "goat's") both ways; false when no word is there or after
  // it before the next blank.
  bool WordAt(std::size_t position, Word& word) const;

 private:
  static NarrationText Strip(std::string_view original, std::size_t begin, std::size_t end);

  std::string _spoken;
  std::vector<char32_t> _chars;      // the spoken text, decoded
  std::vector<std::size_t> _origin;  // for each spoken character, its original index
  std::vector<char32_t> _original;   // the whole original text, decoded
  std::size_t _sliceBegin = 0;
};

}  // namespace tools
