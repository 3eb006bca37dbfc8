#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Translations of terms, one column per language. Two forms:
//   CSV (UTF-8, RFC 4180 quoting): a heading row "Term,Russian,English", then a row per term;
//   JSON: { "<term>": { "Russian": "...", "English": "..." }, ... }.
class LocalizationTable {
 public:
  // Throw SceneError "<file>: line L[, column C]: <reason>" (CSV) or "<file>: <term>: ..." (JSON).
  static LocalizationTable ParseCsv(std::string_view text, const std::string& file);
  static LocalizationTable ParseJson(std::string_view text, const std::string& file);
  // By the file's extension, .csv or .json; the text must be UTF-8.
  static LocalizationTable Read(const std::string& file);

  const std::vector<std::string>& Languages() const { return _languages; }
  bool HasLanguage(std::string_view language) const;
  std::size_t TermCount() const { return _terms.size(); }
  // Null when the term is missing or has no text in that language.
  const std::string* Find(std::string_view term, std::string_view language) const;

 private:
  int LanguageIndex(std::string_view language) const;
  // Returns false when the term is already there.
  bool Add(std::string term, std::vector<std::string> cells);

  std::vector<std::string> _languages;
  std::unordered_map<std::string, std::vector<std::string>> _terms;  // cells in language order
};

}  // namespace engine
