/*
 * Turns UTF-8 text with optional tags into a flat list of characters, each carrying its full
 * style, so that layout needs to know nothing about tags. Parse walks the bytes once. At a '<' it
 * tries to apply a tag, which changes the current style, and whatever is not a valid tag goes
 * through the decoder as ordinary text. Each attribute has a stack of its own whose top is the
 * current value, so tags of different kinds may overlap without being nested, and a tag left open
 * lasts to the end of the text.
 */
#include "engine/render/TextMarkup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at s[i], advancing i; malformed bytes give U+FFFD one byte at a time.
char32_t NextChar(std::string_view s, std::size_t& i) {
  // Needs i < s.size(), and moves i by at least one byte on every path, which is what ends Parse's
  // loop.
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int more;
  char32_t cp;
  if ((c & 0xE0) == 0xC0) {
    more = 1, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    more = 2, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    more = 3, cp = c & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  // Each following byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC. If one is
  // missing or wrong, only the lead byte is consumed, so a valid character right after it is still
  // read.
  for (int k = 1; k <= more; ++k) {
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  // The smallest code point each length may hold. A longer form than needed is refused: C0 80
  // would decode to 0, below 0x80, and gives two replacement characters instead.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[more] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++i;
    return kReplacement;
  }
  i += more + 1;
  return cp;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // Through unsigned char because tolower is undefined for negative values, which bytes from 0x80
  // up can be as plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

std::optional<float> ParseNumber(std::string_view v) {
  float f = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
  // The whole string has to be the number, so "12px" is refused. Written as !(f > 0), the test
  // also turns away NaN along with zero and negatives.
  if (ec != std::errc() || end != v.data() + v.size() || !(f > 0) || f > 10000) return {};
  return f;
}

struct NamedColor {
  const char* name;
  std::uint32_t rgb;
};
// Names have to be lower case here, because ParseColor lowers its input before comparing.
constexpr NamedColor kNames[] = {
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"gray", 0x808080},
    {"green", 0x008000},   {"grey", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
};

float Byte(std::uint32_t v, int shift) { return static_cast<float>((v >> shift) & 0xFF) / 255.0f; }

}  // namespace

bool TextMarkup::ParseColor(std::string_view text, Color* out) {
  if (!text.empty() && text.front() == '#') {
    const std::string_view hex = text.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    if (ec != std::errc() || end != hex.data() + hex.size()) return false;
    // Six digits get an opaque alpha: "#FF8000" becomes 0xFF8000FF, so both forms are unpacked by
    // the same shifts.
    if (hex.size() == 6) v = (v << 8) | 0xFF;
    *out = {Byte(v, 24), Byte(v, 16), Byte(v, 8), Byte(v, 0)};
    return true;
  }
  const std::string name = Lower(text);
  for (const auto& n : kNames) {
    if (name == n.name) {
      *out = {Byte(n.rgb, 16), Byte(n.rgb, 8), Byte(n.rgb, 0), 1};
      return true;
    }
  }
  return false;
}

MarkedText TextMarkup::Parse(std::string_view text, const TextStyle& base) {
  MarkedText out;
  out.chars.reserve(text.size());
  // The base style is the bottom element of each stack and is not popped, so back() is valid
  // throughout.
  std::vector<bool> bold{IsBold(base.fontStyle)}, italic{IsItalic(base.fontStyle)};
  std::vector<Color> colors{base.color};
  std::vector<float> sizes{base.fontSize};
  std::vector<int> links{-1};

  auto push = [&](char32_t code, std::size_t source) {
    StyledChar c;
    c.code = code;
    c.source = static_cast<int>(source);
    c.style = CombineStyle(bold.back(), italic.back());
    c.size = sizes.back();
    c.color = colors.back();
    c.link = links.back();
    out.chars.push_back(c);
  };
  // Applies one tag's body (between '<' and '>'); false when it is not markup.
  auto apply = [&](std::string_view body) -> bool {
    const bool closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    const auto eq = body.find('=');
    const std::string name = Lower(body.substr(0, eq));
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : Unquote(body.substr(eq + 1));
    auto pop = [](auto& stack) {
      // A closing tag with nothing open is refused, and so shows up as text.
      if (stack.size() < 2) return false;
      stack.pop_back();
      return true;
    };
    if (closing) {
      if (eq != std::string_view::npos) return false;
      if (name == "b") return pop(bold);
      if (name == "i") return pop(italic);
      if (name == "color") return pop(colors);
      if (name == "size") return pop(sizes);
      if (name == "link") return pop(links);
      return false;
    }
    if (eq == std::string_view::npos) {
      if (name == "b") return bold.push_back(true), true;
      if (name == "i") return italic.push_back(true), true;
      if (name == "br" || name == "br/" || name == "br /") return true;  // the caller breaks
      return false;
    }
    if (name == "color") {
      Color c;
      if (!ParseColor(value, &c)) return false;
      colors.push_back(c);
      return true;
    }
    if (name == "size") {
      std::optional<float> v;
      if (!value.empty() && value.back() == '%') {
        v = ParseNumber(value.substr(0, value.size() - 1));
        // Percentages are of the base size, not of the enclosing tag's: with a base of 40, "50%"
        // is 20 even inside another size tag.
        if (v) *v = base.fontSize * *v / 100;
      } else {
        v = ParseNumber(value);
      }
      if (!v) return false;
      sizes.push_back(*v);
      return true;
    }
    if (name == "link") {
      if (value.empty()) return false;
      // The index is taken before the id is appended, so it points at the new entry. Two tags with
      // the same id remain two links.
      links.push_back(static_cast<int>(out.links.size()));
      out.links.emplace_back(value);
      return true;
    }
    return false;
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (base.richText && text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      const std::size_t nextOpen = text.find('<', i + 1);
      // A '<' opens a tag only if a '>' comes before the next '<'. In "a < b <i>c</i>" the first
      // one is plain text and <i> still works. With no further '<', nextOpen is npos, larger than
      // any position.
      if (close != std::string_view::npos && close < nextOpen) {
        const std::string_view body = text.substr(i + 1, close - i - 1);
        if (apply(body)) {
          const std::string lower = Lower(body);
          // The break is pushed here since apply only changes state; its source is the tag's '<'.
          if (lower == "br" || lower == "br/" || lower == "br /") push('\n', i);
          i = close + 1;
          continue;
        }
      }
    }
    const std::size_t at = i;
    char32_t c = NextChar(text, i);
    if (c == '\r') {
      // Dropping the '\r' leaves the '\n' to be read next as the break, while a lone '\r' becomes
      // '\n', so layout has one break character to handle.
      if (i < text.size() && text[i] == '\n') continue;  // \r\n is one break
      c = '\n';
    }
    push(c, at);
  }
  return out;
}

}  // namespace engine
