#pragma once
// Damages real files the ways disks, editors and hostile packs do. Deterministic for a seed.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzz {

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : _rng(seed) {}

  // One to three damages of `seed`; `others` gives splices their material. For JSON, most
  // cases keep the syntax and damage values instead, so they reach past the parser.
  std::string Mutate(std::string s, const std::vector<std::string>& others, bool json = false) {
    if (json && Below(4) != 0) {
      nlohmann::json doc = nlohmann::json::parse(s, nullptr, false, true);
      if (!doc.is_discarded()) {
        const int edits = 1 + Below(3);
        for (int i = 0; i < edits; ++i) EditValue(doc);
        // Compact: indenting deep nesting would take the square of its depth.
        std::string out = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (Below(6) == 0) out = BadUtf8InString(std::move(out));
        return out;
      }
    }
    const int rounds = 1 + Below(3);
    for (int i = 0; i < rounds; ++i) s = Once(std::move(s), others);
    return s;
  }

 private:
  // One value anywhere in the document becomes something no real file holds there.
  void EditValue(nlohmann::json& doc) {
    std::vector<nlohmann::json*> all;
    Collect(doc, all);
    nlohmann::json& v = *all[Below(all.size())];
    static const std::vector<nlohmann::json> odd = {
        nullptr, true, false, "", "x", nlohmann::json::array(), nlohmann::json::object(), 0, -1,
        9.2e18, 1e308, -1e308, 4.29e9, 4294967296LL, 2147483648LL, -9223372036854775807LL - 1,
        18446744073709551615ULL, 1e-320, {{"asset", "../../etc/passwd"}}, {{"asset", "/etc/passwd"}},
        {{"asset", "pictures/none.svg"}}, {{"asset", "catalog.json"}}, {{"asset", "fonts/DejaVuSans.ttf"}},
        {{"asset", "scenes/main.scene.json"}}, {{"ref", "No/Such/Object"}}, {{"ref", ""}},
        {1, 2, 3}, "#ZZZZZZ", "<slide><slide>", "a\u0000b"};
    switch (Below(7)) {
      case 0: v = Pick(odd); break;
      case 1:  // a long string: its own text again and again, or one long word
        if (v.is_string() && !v.get_ref<const std::string&>().empty()) {
          const std::string piece = v.get<std::string>();
          std::string many;
          const std::size_t target = 1 + Below(1 << (10 + Below(11)));  // up to a megabyte
          while (many.size() < target) many += piece;
          v = many;
        } else {
          v = std::string(1 + Below(1 << (10 + Below(11))), 'W');
        }
        break;
      case 2: {  // deep nesting in place of the value; deeper is left to Nest, as writing
                 // this document out is recursive
        const int depth = 1 + Below(Below(2) ? 2000 : 200);
        nlohmann::json deep = v;
        for (int i = 0; i < depth; ++i) deep = nlohmann::json::array({std::move(deep)});
        v = std::move(deep);
        break;
      }
      case 3:  // an array grown to many items
        if (v.is_array() && !v.empty()) {
          const nlohmann::json item = v[Below(v.size())];
          const std::size_t itemSize = item.dump().size() + 1;
          const std::size_t copies =
              std::min<std::size_t>(1 + Below(Below(2) ? 5000 : 50), (4u << 20) / itemSize);
          for (std::size_t i = 0; i < copies; ++i) v.push_back(item);
        } else {
          v = nlohmann::json::array({v, v, v});
        }
        break;
      case 4:  // a member gone
        if (v.is_object() && !v.empty()) {
          auto it = v.begin();
          std::advance(it, Below(v.size()));
          v.erase(it);
        } else {
          v = nullptr;
        }
        break;
      case 5:  // a member no reader knows, or one renamed
        if (v.is_object()) v[Below(2) ? "unknownField" : ""] = Pick(odd);
        else v = Pick(odd);
        break;
      default:  // a number pushed to the ends of its range
        if (v.is_number()) v = Pick(std::vector<nlohmann::json>{9.2e18, -9.2e18, 1e308, 4.29e9, -0.0, 1e-320, 65536, -65536});
        else v = Pick(odd);
    }
  }

  static void Collect(nlohmann::json& v, std::vector<nlohmann::json*>& out) {
    out.push_back(&v);
    if (v.is_structured())
      for (auto& child : v) Collect(child, out);
  }

  // A bad byte inside a string, where a reader that checks the syntax still takes it in.
  std::string BadUtf8InString(std::string s) {
    std::vector<std::size_t> quotes;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i] == '"') quotes.push_back(i);
    if (quotes.empty()) return s;
    return s.insert(quotes[Below(quotes.size())] + 1, Pick(kInvalidUtf8));
  }

  std::string Once(std::string s, const std::vector<std::string>& others) {
    switch (Below(9)) {
      case 0: return FlipBits(std::move(s));
      case 1: return s.substr(0, s.empty() ? 0 : Below(s.size()));  // truncated
      case 2: return Splice(std::move(s), others);
      case 3: return HugeNumber(std::move(s));
      case 4: return Nest(std::move(s));
      case 5: return BadUtf8(std::move(s));
      case 6: return Insert(std::move(s), Pick(kTokens));
      case 7: return Repeat(std::move(s));
      default: return Erase(std::move(s));
    }
  }

  std::string FlipBits(std::string s) {
    if (s.empty()) return s;
    for (int n = 1 + Below(8); n > 0; --n) s[Below(s.size())] ^= static_cast<char>(1 << Below(8));
    return s;
  }

  // A piece of another file (or of itself) over a piece of this one.
  std::string Splice(std::string s, const std::vector<std::string>& others) {
    const std::string& from = others.empty() ? s : others[Below(others.size())];
    if (from.empty()) return s;
    const std::size_t start = Below(from.size());
    const std::string piece = from.substr(start, 1 + Below(std::min<std::size_t>(4096, from.size() - start)));
    const std::size_t at = Below(s.size() + 1);
    const std::size_t cut = std::min(s.size() - at, Below(64));
    return s.replace(at, cut, piece);
  }

  // A number of the file, or any place, becomes one no real file holds.
  std::string HugeNumber(std::string s) {
    static const std::vector<std::string> huge = {
        "1e309", "-1e309", "9.2e18", "4294967296", "18446744073709551616", "-9223372036854775809",
        "4.29e9", "1e-400", "99999999999999999999999999999999", "-0", "NaN", "Infinity",
        "2147483648", "-2147483649", "1" + std::string(400, '0')};
    std::vector<std::size_t> digits;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i] >= '0' && s[i] <= '9' && (i == 0 || s[i - 1] < '0' || s[i - 1] > '9'))
        digits.push_back(i);
    if (digits.empty()) return Insert(std::move(s), Pick(huge));
    std::size_t at = digits[Below(digits.size())], end = at;
    while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == '.')) ++end;
    return s.replace(at, end - at, Pick(huge));
  }

  // Deep nesting, balanced or not, where a value may stand.
  std::string Nest(std::string s) {
    static const std::vector<std::string> opens = {"[", "{\"a\":", "<b>", "<size=2>", "\""};
    static const std::vector<std::string> closes = {"]", "}", "</b>", "</size>", "\""};
    const std::size_t kind = Below(opens.size());
    const int depth = 1 + Below(Below(2) ? 100000 : 300);
    std::string deep;
    for (int i = 0; i < depth; ++i) deep += opens[kind];
    if (Below(2))
      for (int i = 0; i < depth; ++i) deep += closes[kind];
    const std::size_t colon = s.find(':', Below(s.size() + 1));
    return s.insert(colon == std::string::npos ? Below(s.size() + 1) : colon + 1, deep);
  }

  std::string BadUtf8(std::string s) { return Insert(std::move(s), Pick(kInvalidUtf8)); }

  // A piece of the file said again and again, up to about a megabyte.
  std::string Repeat(std::string s) {
    if (s.empty()) return s;
    const std::size_t start = Below(s.size());
    const std::string piece = s.substr(start, 1 + Below(std::min<std::size_t>(64, s.size() - start)));
    const std::size_t times = 1 + Below((1 << 20) / piece.size());
    std::string many;
    many.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) many += piece;
    return s.insert(start, many);
  }

  std::string Erase(std::string s) {
    if (s.empty()) return s;
    const std::size_t at = Below(s.size());
    return s.erase(at, 1 + Below(std::min<std::size_t>(256, s.size() - at)));
  }

  std::string Insert(std::string s, const std::string& what) {
    return s.insert(Below(s.size() + 1), what);
  }

  template <class T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(from.size())];
  }
  std::size_t Below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(_rng);
  }

  // Pieces of the formats the readers know, for a mutation to land inside a construct.
  inline static const std::vector<std::string> kTokens = {
      "<slide>", "<slide", "<link=\"", "<link=\"x\">", "</link>", "<b>", "</b>", "<i>",
      "<color=#", "<color=#FFFFFFFFFF>", "<color=red>", "</color>", "<size=", "<size=1e30>",
      "<size=-5%>", "<size=0>", "</size>", "<br>", "\"asset\":", "{\"asset\": \"../../etc/passwd\"}",
      "{\"asset\": \"/etc/passwd\"}", "{\"ref\": \"\"}", "\"type\":", "null", "true", "[]", "{}",
      "\"\\u0000\"", "\"\\uD800\"", "/*", "//", ",", ",,", "\"\"\"", "\r\n", "\n", "\r",
      "\"size\": -1", "\"sha256\": \"\"", "Term,Russian,English\n", "\"a\",\"b\nc\"", "\"\""};

  inline static const std::vector<std::string> kInvalidUtf8 = {
      "\xFF", "\xC0\x80", "\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82",
      "\xF0\x9F\x98", "\xFE\xFF", std::string("\0", 1), "\xEF\xBB\xBF"};

  std::mt19937_64 _rng;
};

}  // namespace fuzz
