#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One asset of the content catalog.
struct CatalogEntry {
  std::string address;  // what the app asks for: "Kolobok"
  std::string type;     // registered type name: "Story", "TextAsset", "Prefab"
  std::string file;     // canonical pack path, also the path under the remote base and the cache
  std::vector<std::string> labels;
  std::vector<std::string> dependencies;  // addresses fetched before this one is decoded
  std::int64_t size = 0;
  std::string sha256;  // lower-case hex
  // Why the entry cannot be loaded ("catalog.json: assets[2].file: ..."); empty when it can.
  std::string error;
};

// Where an asset is, as listed by label.
struct ResourceLocation {
  std::string address;
  std::string type;
  std::string file;
};

// The content pack's catalog.json:
//   { "assets": [ { "address": "Kolobok", "type": "Story", "file": "records/Kolobok.json",
//                   "labels": ["tales"], "dependencies": ["Kolobok voice"],
//                   "size": 1234, "sha256": "<64 hex digits>" }, ... ] }
// A bad entry does not spoil the others: it is kept with its error, and loading it fails.
class Catalog {
 public:
  // Throws SceneError "<file>: <place>: <reason>" when the file as a whole is unusable.
  static Catalog Parse(std::string_view text, const std::string& file);
  static Catalog Read(const std::string& file);

  const std::string& File() const { return _file; }
  const std::vector<CatalogEntry>& Entries() const { return _entries; }
  // The first entry with that address, or null.
  const CatalogEntry* Find(std::string_view address) const;
  // In catalog order.
  std::vector<const CatalogEntry*> WithLabel(std::string_view label) const;
  // Problems found while parsing, one line each, to be logged as warnings.
  const std::vector<std::string>& Problems() const { return _problems; }

 private:
  std::string _file;
  std::vector<CatalogEntry> _entries;
  std::vector<std::string> _problems;
};

}  // namespace engine
