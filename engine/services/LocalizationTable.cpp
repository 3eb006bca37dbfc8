#include "engine/services/LocalizationTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/JsonTree.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

struct Row {
  int line = 0;
  std::vector<std::string> cells;
};

// RFC 4180: fields split by commas, rows by CRLF or LF; a quoted field may hold commas, line
// breaks and doubled quotes.
std::vector<Row> SplitCsv(std::string_view text, const std::string& file) {
  std::vector<Row> rows;
  std::size_t i = 0;
  int line = 1;
  std::size_t lineStart = 0;
  const std::size_t n = text.size();
  while (i < n) {
    Row row{line, {}};
    for (;;) {
      std::string cell;
      if (i < n && text[i] == '"') {
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= n)
            throw SceneError(
                fmt::format("{}: line {}: a quoted field is never closed", file, opened));
          const char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              cell += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (c == '\n') ++line, lineStart = i + 1;
          cell += c;
          ++i;
        }
        if (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
          throw SceneError(
              fmt::format("{}: line {}, column {}: expected a comma after the closing quote", file,
                          line, i - lineStart + 1));
      } else {
        while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') cell += text[i++];
      }
      row.cells.push_back(std::move(cell));
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      if (i < n && text[i] == '\r') ++i;
      if (i < n && text[i] == '\n') ++i, ++line, lineStart = i;
      break;
    }
    const bool blank = row.cells.size() == 1 && row.cells[0].empty();
    if (!blank) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

LocalizationTable LocalizationTable::ParseCsv(std::string_view text, const std::string& file) {
  const std::vector<Row> rows = SplitCsv(text, file);
  if (rows.empty())
    throw SceneError(file + ": no heading row (Term, then one column per language)");
  LocalizationTable table;
  const Row& heading = rows.front();
  for (std::size_t c = 1; c < heading.cells.size(); ++c) {
    const std::string& name = heading.cells[c];
    if (name.empty())
      throw SceneError(
          fmt::format("{}: line {}: column {} names no language", file, heading.line, c + 1));
    if (table.HasLanguage(name))
      throw SceneError(
          fmt::format("{}: line {}: language '{}' has two columns", file, heading.line,
                      JsonTree::Printable(name)));
    table._languages.push_back(name);
  }
  if (table._languages.empty())
    throw SceneError(
        fmt::format("{}: line {}: no language columns after the term", file, heading.line));
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const Row& row = rows[r];
    if (row.cells.size() > table._languages.size() + 1)
      throw SceneError(fmt::format("{}: line {}: {} fields, the heading has {}", file, row.line,
                                   row.cells.size(), table._languages.size() + 1));
    if (row.cells[0].empty())
      throw SceneError(fmt::format("{}: line {}: no term in the first column", file, row.line));
    std::vector<std::string> cells(row.cells.begin() + 1, row.cells.end());
    cells.resize(table._languages.size());
    std::string term = row.cells[0];
    if (!table.Add(term, std::move(cells)))
      throw SceneError(fmt::format("{}: line {}: term '{}' is listed twice", file, row.line,
                                   JsonTree::Printable(term)));
  }
  return table;
}

LocalizationTable LocalizationTable::ParseJson(std::string_view text, const std::string& file) {
  const JsonTree tree = JsonTree::Parse(text, file);
  const JsonTree::Value& root = tree.Root();
  if (!root.IsObject()) throw SceneError(file + ": expected an object of terms");
  LocalizationTable table;
  for (const JsonTree::Value& term : root) {
    if (!term.IsObject())
      throw SceneError(fmt::format("{}: '{}': expected an object of languages, got {}", file,
                                   JsonTree::Printable(term.key), term.Show()));
    for (const JsonTree::Value& cell : term) {
      if (!cell.IsString())
        throw SceneError(fmt::format("{}: '{}'.{}: expected a string, got {}", file,
                                     JsonTree::Printable(term.key), JsonTree::Printable(cell.key),
                                     cell.Show()));
      if (!table.HasLanguage(cell.key)) table._languages.emplace_back(cell.key);
    }
  }
  for (const JsonTree::Value& term : root) {
    std::vector<std::string> cells(table._languages.size());
    for (const JsonTree::Value& cell : term) cells[table.LanguageIndex(cell.key)] = cell.text;
    if (term.key.empty()) throw SceneError(file + ": a term with no name");
    if (!table.Add(std::string(term.key), std::move(cells)))
      throw SceneError(fmt::format("{}: '{}': listed twice", file, JsonTree::Printable(term.key)));
  }
  return table;
}

LocalizationTable LocalizationTable::Read(const std::string& file) {
  // The text loader strips a byte-order mark and refuses what is not UTF-8, naming the line.
  const auto text = std::static_pointer_cast<TextAsset>(TextAsset::Load({file, file}));
  std::string lower = file;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.ends_with(".csv")) return ParseCsv(text->text, file);
  if (lower.ends_with(".json")) return ParseJson(text->text, file);
  throw SceneError(file + ": a translation table is a .csv or .json file");
}

bool LocalizationTable::HasLanguage(std::string_view language) const {
  return LanguageIndex(language) >= 0;
}

int LocalizationTable::LanguageIndex(std::string_view language) const {
  auto it = std::find(_languages.begin(), _languages.end(), language);
  return it == _languages.end() ? -1 : static_cast<int>(it - _languages.begin());
}

const std::string* LocalizationTable::Find(std::string_view term, std::string_view language) const {
  const int index = LanguageIndex(language);
  if (index < 0) return nullptr;
  auto it = _terms.find(std::string(term));
  if (it == _terms.end() || it->second[index].empty()) return nullptr;
  return &it->second[index];
}

bool LocalizationTable::Add(std::string term, std::vector<std::string> cells) {
  return _terms.emplace(std::move(term), std::move(cells)).second;
}

}  // namespace engine
