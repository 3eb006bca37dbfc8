/*
 * Turns catalog JSON into a Catalog that stays usable when some of its entries are bad. A fault in
 * the file as a whole throws SceneError, while a fault in one entry reaches Parse as an
 * EntryError, which becomes a line naming the entry's place. Entries without a usable, unique
 * address are dropped; the others are kept, with error set if Fill failed. Find and WithLabel
 * return those too, so callers have to look at error.
 */
#include "engine/assets/Catalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Sha256.h"
#include "engine/scene/JsonTree.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

using Value = JsonTree::Value;

// Knows the field but not the entry's place, which Parse adds through At: field "file" at
// "catalog.json: assets[2]" gives "catalog.json: assets[2].file: missing".
struct EntryError {
  std::string field;  // "" for the entry as a whole
  std::string reason;
  std::string At(const std::string& place) const {
    return field.empty() ? fmt::format("{}: {}", place, reason)
                         : fmt::format("{}.{}: {}", place, field, reason);
  }
};

std::string String(const Value& entry, std::string_view key, bool required) {
  const Value* v = entry.Find(key);
  if (!v) {
    if (required) throw EntryError{std::string(key), "missing"};
    return {};
  }
  if (!v->IsString()) throw EntryError{std::string(key), "expected a string, got " + v->Show()};
  if (required && v->text.empty()) throw EntryError{std::string(key), "empty"};
  return std::string(v->text);
}

std::vector<std::string> Strings(const Value& entry, std::string_view key) {
  std::vector<std::string> out;
  const Value* v = entry.Find(key);
  if (!v) return out;
  if (!v->IsArray())
    throw EntryError{std::string(key), "expected a list of strings, got " + v->Show()};
  for (std::size_t i = 0; i < v->Size(); ++i) {
    if (!(*v)[i].IsString())
      throw EntryError{fmt::format("{}[{}]", key, i), "expected a string, got " + (*v)[i].Show()};
    out.emplace_back((*v)[i].text);
  }
  return out;
}

void Fill(const Value& v, CatalogEntry& e) {
  static const std::unordered_set<std::string_view> kKeys = {
      "address", "type", "file", "labels", "dependencies", "size", "sha256"};
  // Tested before anything else is read, so an entry with a misspelt key keeps only its address.
  // The fields are filled in order, so a later fault, such as a bad sha256, leaves the earlier
  // ones set.
  for (const Value& member : v)
    if (!kKeys.contains(member.key))
      throw EntryError{"", fmt::format("unknown key '{}'", member.key)};
  e.type = String(v, "type", true);
  const std::string file = String(v, "file", true);
  // Normalize does not know the field, so its error is converted here; left as a SceneError it
  // would pass Parse's handlers and reject the whole catalog.
  try {
    e.file = AssetDatabase::Normalize(file);
  } catch (const SceneError& refused) {
    throw EntryError{"file", refused.what()};
  }
  e.labels = Strings(v, "labels");
  e.dependencies = Strings(v, "dependencies");
  const Value* size = v.Find("size");
  if (!size) throw EntryError{"size", "missing"};
  if (!size->IsInteger() || (size->kind == Value::Kind::Integer && size->integer < 0))
    throw EntryError{"size", "expected a byte count, got " + size->Show()};
  e.size = size->kind == Value::Kind::Integer ? size->integer
                                              : static_cast<std::int64_t>(size->unsignedInteger);
  std::string sha = String(v, "sha256", true);
  // ContentCache compares digests as plain strings, so upper-case digits in the catalog have to
  // become lower-case here.
  std::transform(sha.begin(), sha.end(), sha.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!Sha256::IsHexDigest(sha)) throw EntryError{"sha256", "expected 64 hex digits"};
  e.sha256 = std::move(sha);
}

}  // namespace

Catalog Catalog::Parse(std::string_view text, const std::string& file) {
  const JsonTree tree = JsonTree::Parse(text, file);
  const Value& root = tree.Root();
  if (!root.IsObject()) throw SceneError(file + ": expected an object with \"assets\"");
  for (const Value& member : root)
    if (member.key != "assets")
      throw SceneError(fmt::format("{}: unknown key '{}'", file, member.key));
  const Value* assets = root.Find("assets");
  if (!assets || !assets->IsArray()) throw SceneError(file + ": assets: expected a list");

  Catalog catalog;
  catalog._file = file;
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < assets->Size(); ++i) {
    const Value& v = (*assets)[i];
    const std::string place = fmt::format("{}: assets[{}]", file, i);
    CatalogEntry e;
    try {
      if (!v.IsObject()) throw EntryError{"", "expected an object, got " + v.Show()};
      e.address = String(v, "address", true);
    } catch (const EntryError& bad) {
      catalog._problems.push_back(bad.At(place) + "; entry ignored");
      continue;
    }
    // The address is claimed before Fill runs, so a broken first entry still shuts out a later
    // good one with the same address.
    if (!seen.insert(e.address).second) {
      catalog._problems.push_back(
          fmt::format("{}: address '{}' is listed twice; entry ignored", place, e.address));
      continue;
    }
    try {
      Fill(v, e);
    } catch (const EntryError& bad) {
      e.error = bad.At(place);
      catalog._problems.push_back(e.error);
    }
    catalog._entries.push_back(std::move(e));
  }
  return catalog;
}

Catalog Catalog::Read(const std::string& file) {
  return Parse(AssetDatabase::ReadFile(file), file);
}

// A linear search; Parse keeps addresses unique, so the first match is the only one. The pointer
// leads into _entries and lasts no longer than the catalog's own storage.
const CatalogEntry* Catalog::Find(std::string_view address) const {
  for (const CatalogEntry& e : _entries)
    if (e.address == address) return &e;
  return nullptr;
}

std::vector<const CatalogEntry*> Catalog::WithLabel(std::string_view label) const {
  std::vector<const CatalogEntry*> out;
  for (const CatalogEntry& e : _entries)
    if (std::find(e.labels.begin(), e.labels.end(), label) != e.labels.end()) out.push_back(&e);
  return out;
}

}  // namespace engine
