/*
 * Turns marked-up UTF-8 text into what is to be spoken and keeps the way back to the original.
 * Input is decoded to code points first, so indexes count characters, not bytes. The whole text
 * and a single slide both go through Strip, which drops tags and fills two arrays in step: the
 * kept characters and the original index of each. WordAt relies on that pairing to turn a spoken
 * position into a range of the original, widened to a whole word.
 */
#include "tools/media/NarrationText.h"

#include <stdexcept>

namespace tools {
namespace {

constexpr std::u32string_view kSlide = U"<slide>";
// The farthest a '>' may lie from its '<', in characters; beyond that the '<' is plain text.
constexpr std::size_t kLongestTag = 300;

// The lead byte gives the number of bytes that follow. C3 A9: C3 >> 5 is 6, so one follows; C3 &
// 1f is 3, and (3 << 6) | 29 is e9, 'é'. An error names the byte where the sequence starts.
std::vector<char32_t> Decode(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size())
      throw std::invalid_argument("byte " + std::to_string(i) + ": not UTF-8");
    char32_t c = extra == 0 ? b : b & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n >> 6) != 2) throw std::invalid_argument("byte " + std::to_string(i) + ": not UTF-8");
      c = (c << 6) | (n & 0x3f);
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

bool IsWordChar(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c == 0xd7 || c == 0xf7) return false;
  if (c >= 0x2000 && c <= 0x206f) return false;           // dashes, quotes, ellipsis
  if (c == 0xab || c == 0xbb || c == 0xa0) return false;  // guillemets, no-break space
  return c >= 0xc0;
}

// WordAt lets these into a word only between two word characters.
bool IsJoiner(char32_t c) { return c == '-' || c == '\'' || c == 0x2019; }

// Where each "<slide>" starts, in characters.
std::vector<std::size_t> Markers(const std::vector<char32_t>& text) {
  std::vector<std::size_t> at;
  const std::u32string_view view(text.data(), text.size());
  for (std::size_t p = view.find(kSlide); p != view.npos; p = view.find(kSlide, p + kSlide.size()))
    at.push_back(p);
  return at;
}

// The end of a tag starting at `i` ('<' then a letter or '/'), or `end` when it is no tag.
std::size_t TagEnd(const std::vector<char32_t>& t, std::size_t i, std::size_t end) {
  if (i + 1 >= end) return end;
  const char32_t n = t[i + 1];
  if (!(n == '/' || (n < 0x80 && IsWordChar(n)))) return end;
  // A line break or another '<' ends the search, so a loose "<b" cannot swallow the text after it.
  // A '>' is found only before `end`, so `end` can stand for "no tag".
  for (std::size_t j = i + 1; j < end && j - i <= kLongestTag; ++j) {
    if (t[j] == '>') return j;
    if (t[j] == '\n' || t[j] == '<') return end;
  }
  return end;
}

}  // namespace

// Decodes the whole text but walks only [begin, end), so origins count from the start of the text
// even for a slide. "Hi <b>you</b>" gives "Hi you" with origins 0 1 2 6 7 8.
NarrationText NarrationText::Strip(std::string_view original, std::size_t begin, std::size_t end) {
  NarrationText n;
  n._original = Decode(original);
  // FromText passes npos for "up to the end".
  if (end > n._original.size()) end = n._original.size();
  n._sliceBegin = begin;
  const auto& t = n._original;
  for (std::size_t i = begin; i < end; ++i) {
    if (t[i] == '<') {
      const std::size_t close = TagEnd(t, i, end);
      if (close != end) {
        // A slide boundary inside a whole text still ends a sentence.
        if (std::u32string_view(&t[i], close - i + 1) == kSlide) {
          // The newline takes the index of the marker's '<', which keeps both arrays the same
          // length.
          n._chars.push_back('\n');
          n._origin.push_back(i);
        }
        i = close;
        continue;
      }
    }
    n._chars.push_back(t[i]);
    n._origin.push_back(i);
  }
  for (char32_t c : n._chars) Encode(c, n._spoken);
  return n;
}

NarrationText NarrationText::FromText(std::string_view original) {
  return Strip(original, 0, std::string_view::npos);
}

std::size_t NarrationText::SlideCount(std::string_view original) {
  return Markers(Decode(original)).size() + 1;
}

NarrationText NarrationText::FromSlide(std::string_view original, std::size_t index) {
  const auto text = Decode(original);
  const auto at = Markers(text);
  if (index > at.size())
    throw std::out_of_range("slide " + std::to_string(index) + " of " +
                            std::to_string(at.size() + 1));
  // In "a<slide>b" the marker is at 1, so piece 0 is [0, 1) and piece 1 is [8, 9).
  const std::size_t begin = index == 0 ? 0 : at[index - 1] + kSlide.size();
  const std::size_t end = index == at.size() ? text.size() : at[index];
  return Strip(original, begin, end);
}

bool NarrationText::IsSilent() const {
  for (char32_t c : _chars)
    if (IsWordChar(c)) return false;
  return true;
}

bool NarrationText::WordAt(std::size_t position, Word& word) const {
  std::size_t p = position;
  // A position on punctuation, such as an opening quote, moves forward to the word behind it, but
  // not across a blank. On false `word` is left as it was.
  while (p < _chars.size() && !IsWordChar(_chars[p])) {
    if (_chars[p] == ' ' || _chars[p] == '\n' || _chars[p] == '\t') return false;
    ++p;
  }
  if (p >= _chars.size()) return false;
  // The narrator sometimes names a point inside a word ("for a" as "f|or a"): the whole word.
  auto joined = [&](std::size_t i) {
    return IsWordChar(_chars[i - 1]) ||
           (i >= 2 && IsJoiner(_chars[i - 1]) && IsWordChar(_chars[i - 2]));
  };
  while (p > 0 && joined(p)) --p;
  // Position 5 in "goat's", the s, has gone back over the apostrophe to 0; from there the end runs
  // to 6. A joiner with no word character after it stays outside.
  std::size_t e = p;
  while (e < _chars.size() &&
         (IsWordChar(_chars[e]) ||
          (IsJoiner(_chars[e]) && e + 1 < _chars.size() && IsWordChar(_chars[e + 1]))))
    ++e;
  word.begin = _origin[p];
  // One past the last character's own origin; the next character's origin could lie behind a tag.
  word.end = _origin[e - 1] + 1;
  word.text.clear();
  for (std::size_t i = word.begin; i < word.end; ++i) Encode(_original[i], word.text);
  return true;
}

}  // namespace tools
