/*
 * Checks a content pack on disk and gathers what is wrong as one-line problems. Run lists the
 * pack's files, points the shared asset root at the pack and then goes through project, scenes,
 * records, catalog, tales, terms, and fonts and videos in that order. The order matters: scenes
 * and records fill the maps of cards, previews, stories and Localize terms that the tale and term
 * checks read later. A failed check does not end the run; loader exceptions are caught and turned
 * into problems through Refused. Main prints the problems and turns the error count into an exit
 * status.
 */
#include "app/content/PackValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "app/content/SecondScreenFlatData.h"
#include "app/content/Story.h"
#include "app/content/TextManager.h"
#include "app/screens/CharacterFigure.h"
#include "app/screens/CharactersPreview.h"
#include "app/screens/Fader.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Catalog.h"
#include "engine/assets/Picture.h"
#include "engine/render/PictureLoader.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sha256.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoDecoder.h"
#include "engine/render/FontCache.h"
#include "engine/render/FontCheck.h"
#include "engine/render/TextLayout.h"
#include "engine/runtime/Subcommands.h"
#include "engine/scene/JsonTree.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/LocalizationManager.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localize.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextGraphic.h"

namespace fs = std::filesystem;
using engine::AssetDatabase;
using engine::SceneError;

namespace {

// Both bounds are allowed: CheckFigureGroup accepts 3 and 6 figures and reports 2 or 7.
constexpr int kMinFigures = 3;
constexpr int kMaxFigures = 6;

bool EndsWith(const std::string& s, std::string_view tail) { return s.ends_with(tail); }

// Adds a plain "s" unless n is 1, so 0 gives "0 errors"; words with another plural form do not
// fit.
std::string Plural(int n, const char* word) {
  return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
}

// An address is a name to look up, never a way out of the pack or onto the network.
std::string AddressProblem(const std::string& address) {
  if (address.starts_with('/') || address.find('\\') != std::string::npos)
    return "the address is a path outside the pack";
  if (address.find("://") != std::string::npos) return "the address names a remote location";
  // Compares whole segments between slashes, so "a/../b" is refused while "a..b" passes. The <=
  // lets the segment after the last slash be looked at too, and an empty address makes one
  // harmless round.
  for (std::size_t start = 0; start <= address.size();) {
    const std::size_t end = std::min(address.find('/', start), address.size());
    if (address.compare(start, end - start, "..") == 0) return "the address leaves the pack";
    start = end + 1;
  }
  // An empty result means the address is acceptable; callers test it with empty().
  return {};
}

// The size tale texts are read at, near enough: the check is for texts far past any reader.
constexpr float kReaderFontSize = 36;

// Why a text cannot be drawn whole in that style and box; empty when it can.
std::string TooTall(const std::string& text, const engine::TextStyle& style, engine::Vec2 box) {
  // An empty text has nothing to cut, so no layout is made for it.
  if (text.empty()) return {};
  const engine::TextLayout layout(text, style, box, engine::FontCache::Shared());
  if (!layout.Cut()) return {};
  return fmt::format("the text is laid out past {:.0f} units deep; lines beyond are not drawn",
                     engine::TextLayout::kMaxHeight);
}

// A library's message may run over several lines; a problem is one line.
std::string OneLine(std::string_view text) {
  std::string out;
  bool broken = false;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      broken = true;
      continue;
    }
    // A run of line breaks becomes one space, and only once another character follows:
    // "a\r\n\r\nb" gives "a b", while breaks at the start or end vanish. No space is added where
    // the text already has one before the break.
    if (broken && !out.empty() && out.back() != ' ') out += ' ';
    broken = false;
    out += c;
  }
  return out;
}

}  // namespace

// The tales a pack is expected to hold. The strings double as file name stems and record ids, as
// in texts/<id>.txt, so spelling and case must match the pack exactly.
const std::vector<std::string>& PackValidator::TaleIds() {
  static const std::vector<std::string> ids = {
      "Alice", "BeautyAndTheBeast", "Bremenskie", "IvanKing", "Kolobok", "Koza", "Masha", "RedHat",
      "Repka", "Shelkynchik"};
  return ids;
}

// Terms CheckTerms demands in both languages even when no Localize component in the pack uses
// them.
const std::vector<std::string>& PackValidator::TranslatedTerms() {
  // The loading overlay's word; nothing else in the app goes through the table.
  static const std::vector<std::string> terms = {"загрузка"};
  return terms;
}

// Gives "file: place: reason", leaving out an empty place. Only warnings carry a marker word, so a
// line without one is an error.
std::string PackValidator::Problem::Line() const {
  std::string line = file;
  if (!place.empty()) line += ": " + place;
  return line + (level == Level::Warning ? ": warning: " : ": ") + reason;
}

// Trailing slashes are dropped because DiskPath adds its own: "pack//" becomes "pack". A lone "/"
// is kept, since cutting it would leave an empty path.
PackValidator::PackValidator(std::string dataDir, std::vector<std::string> taleIds)
    : _dir(std::move(dataDir)), _taleIds(std::move(taleIds)) {
  while (_dir.size() > 1 && _dir.back() == '/') _dir.pop_back();
}

int PackValidator::ErrorCount() const {
  return static_cast<int>(std::count_if(_problems.begin(), _problems.end(),
                                        [](const Problem& p) { return p.level == Level::Error; }));
}

// Whatever is not an error counts as a warning, so the two counts always add up to the number of
// problems.
int PackValidator::WarningCount() const {
  return static_cast<int>(_problems.size()) - ErrorCount();
}

std::string PackValidator::Summary() const {
  return fmt::format("validate: {}: {}, {}", _dir, Plural(ErrorCount(), "error"),
                     Plural(WarningCount(), "warning"));
}

// An empty pack path stands for the pack folder itself; Run reports problems of the whole pack
// that way.
std::string PackValidator::DiskPath(const std::string& packPath) const {
  return packPath.empty() ? _dir : _dir + "/" + packPath;
}

bool PackValidator::Exists(const std::string& packPath) const {
  // The error code overload keeps a failed lookup from throwing; a path that cannot be examined
  // counts as not there. Folders do not count as existing either.
  std::error_code ec;
  return fs::is_regular_file(DiskPath(packPath), ec);
}

// All problems enter the list here. Both texts are flattened before the comparison, so messages
// that differ only in line breaks count as the same problem.
void PackValidator::Add(Problem p) {
  p.place = OneLine(p.place);
  p.reason = OneLine(p.reason);
  // A file refused once may be reached again through another record; say it once.
  for (const Problem& q : _problems)
    if (q.level == p.level && q.file == p.file && q.place == p.place && q.reason == p.reason)
      return;
  _problems.push_back(std::move(p));
}

void PackValidator::Error(const std::string& packPath, std::string place, std::string reason) {
  Add({Level::Error, DiskPath(packPath), std::move(place), std::move(reason)});
}

void PackValidator::Warning(const std::string& packPath, std::string place, std::string reason) {
  Add({Level::Warning, DiskPath(packPath), std::move(place), std::move(reason)});
}

// Turns a loader's message into an error. Line() puts the file in front again, so a message that
// already starts with it would otherwise show it twice.
void PackValidator::Refused(const std::string& packPath, const std::string& message) {
  // Engine messages begin with the file already; keep them as they are.
  const std::string file = DiskPath(packPath);
  if (message.starts_with(file + ": ")) {
    // The 2 skips the ": " after the file: "pack/a.json: bad field" is stored as "bad field". A
    // place named inside the message stays part of the reason.
    Add({Level::Error, file, {}, message.substr(file.size() + 2)});
    return;
  }
  Error(packPath, {}, message);
}

const std::vector<PackValidator::Problem>& PackValidator::Run() {
  // Everything gathered by an earlier run is dropped, so the same validator can be run again after
  // the pack has changed.
  _problems.clear();
  _files.clear();
  _cardFiles.clear();
  _engCardFiles.clear();
  _localized.clear();
  _previewFiles.clear();
  _storyFiles.clear();
  _hasCatalog = false;

  std::error_code ec;
  // Nothing else can be checked without the folder, so this is the only early return; the asset
  // root has not been touched yet.
  if (!fs::is_directory(_dir, ec)) {
    Error({}, {}, "not a directory");
    return _problems;
  }
  // Links to folders are not walked: one may lead out of the pack or back into itself.
  // Links to files are read as the files they name, as the program reads them.
  for (auto it = fs::recursive_directory_iterator(_dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Paths are kept relative to the pack with forward slashes, the form DiskPath takes and
    // comparisons such as path == "catalog.json" rely on.
    const std::string packPath = it->path().lexically_relative(_dir).generic_string();
    // The walk has its own error code: a failed look at one entry must not set ec, which would end
    // the loop.
    std::error_code linkEc;
    if (it->is_symlink(linkEc) && it->is_directory(linkEc))
      Warning(packPath, {}, "a link to a folder; not followed");
    else if (it->is_regular_file(linkEc))
      _files.push_back(packPath);
  }
  // A walk that breaks off is reported, and the files found up to then are still checked.
  if (ec) Error({}, {}, "cannot be walked: " + ec.message());
  // Directory order is unspecified. Sorting makes the report repeatable and settles which of two
  // records with the same id counts as the first.
  std::sort(_files.begin(), _files.end());

  // The asset root is shared by the whole process, so the earlier one is remembered here and put
  // back after the last check.
  const std::string oldRoot = AssetDatabase::Root();
  std::optional<engine::World> world;  // scenes and prefabs build into a world
  // A temporary world is made only when none is current; it lives until Run returns, past every
  // check that builds objects.
  if (!engine::World::TryCurrent()) world.emplace();
  AssetDatabase::SetRoot(_dir);
  // Every picture is decoded as it loads, so one that cannot be drawn is found here.
  struct DecodeOnLoad {
    // The destructor switches the setting off when Run is left, also by an exception. It sets
    // false rather than the earlier value.
    DecodeOnLoad() { engine::PictureLoader::SetDecodeOnLoad(true); }
    ~DecodeOnLoad() { engine::PictureLoader::SetDecodeOnLoad(false); }
  } decodeOnLoad;
  // Scenes and records must come before the catalog, tales and terms: CheckCatalog may replace the
  // stories that CheckJsonAssets found, CheckTales reads the result, and CheckTerms needs the
  // Localize terms noted along the way.
  CheckProject();
  CheckScenes();
  CheckJsonAssets();
  CheckCatalog();
  CheckTales();
  CheckTerms();
  CheckFontsAndVideos();
  AssetDatabase::SetRoot(oldRoot);
  return _problems;
}

void PackValidator::CheckProject() {
  try {
    engine::Project project = engine::Project::Load(_dir);
    // Only the presence of each listed scene is tested here. CheckScenes goes by the files in the
    // pack, so it also covers scenes the project does not list.
    for (std::size_t i = 0; i < project.scenes.size(); ++i)
      if (!Exists(project.scenes[i].path))
        Error("project.json", fmt::format("scenes[{}]", i),
              fmt::format("no scene file {}", project.scenes[i].path));
  } catch (const SceneError& e) {
    Refused("project.json", e.what());
  }
}

void PackValidator::CheckScenes() {
  int index = 0;
  for (const std::string& path : _files) {
    if (!EndsWith(path, ".scene.json")) continue;
    try {
      // A scene still builds around a missing asset, logging it: for a pack that is an error.
      const engine::LogCapture logged;
      // The file is read and then built, since many faults show only when objects and their
      // references are made.
      engine::SceneFile file = engine::SceneFile::Read(DiskPath(path));
      engine::SceneFile::BuiltScene built =
          file.BuildScene(AssetDatabase::Stem(path), index++, path);
      // Each logged error becomes its own problem, so one scene can report several missing assets.
      // Lower log levels are ignored.
      for (const engine::LogLine& line : logged.Lines())
        if (line.level == engine::LogLevel::Error) Refused(path, line.text);
      for (const auto& root : built.scene->Roots()) NoteTerms(*root, path);
      // Survivors are handed back apart from the scene's roots, so they need their own pass for
      // terms and text heights.
      for (const engine::SceneObject* survivor : built.survivors) NoteTerms(*survivor, path);
      for (const auto& root : built.scene->Roots()) CheckTextHeights(*root, path);
      for (const engine::SceneObject* survivor : built.survivors) CheckTextHeights(*survivor, path);
    } catch (const SceneError& e) {
      // Engine messages go through Refused, which strips the file name they may start with. Other
      // exceptions are reported as they are.
      Refused(path, e.what());
    } catch (const std::exception& e) {
      Error(path, {}, e.what());
    }
  }
}

void PackValidator::CheckJsonAssets() {
  for (const std::string& path : _files) {
    if (!EndsWith(path, ".json") || EndsWith(path, ".scene.json") || path == "project.json" ||
        path == "catalog.json" || path == "localization.json" || EndsWith(path, ".words.json"))
      continue;  // not assets: the scene list, the catalog, the table, word timings
    // Preview records are checked field by field on the raw JSON by CheckPreview instead of being
    // loaded as assets.
    if (EndsWith(path, ".preview.json")) {
      CheckPreview(path);
      continue;
    }
    try {
      // A record still loads around a missing picture, logging it: for a pack that is an error.
      const engine::LogCapture logged;
      // Loaded without naming a type; the casts below sort the result. A record that is no card,
      // story or prefab has passed once it loads without a logged error.
      auto asset = AssetDatabase::Load(path);
      for (const engine::LogLine& line : logged.Lines())
        if (line.level == engine::LogLevel::Error) Refused(path, line.text);
      if (auto card = std::dynamic_pointer_cast<const SecondScreenFlatData>(asset)) {
        // One card per tale and language: the English menu's cards are "<id> eng.card.json".
        auto& cards = EndsWith(path, " eng.card.json") ? _engCardFiles : _cardFiles;
        // The first file in sorted order keeps the id. emplace leaves the map unchanged for a
        // second one, so the message can name the earlier file.
        if (!cards.emplace(card->id, path).second)
          Error(path, "id",
                fmt::format("'{}' already has a card in {}", card->id, cards[card->id]));
      } else if (auto story = std::dynamic_pointer_cast<const Story>(asset)) {
        // Keyed by the record's own storyName. For two records with the same name the first in
        // sorted order stays, without a report.
        _storyFiles.emplace(story->storyName, path);
      } else if (auto prefab = std::dynamic_pointer_cast<const engine::Prefab>(asset)) {
        NoteTerms(prefab->Root(), path);
        CheckTextHeights(prefab->Root(), path);
      }
    } catch (const SceneError& e) {
      Refused(path, e.what());
    } catch (const std::exception& e) {
      Error(path, {}, e.what());
    }
  }
}

void PackValidator::CheckCatalog() {
  // Without a catalog the function stops here with _hasCatalog still false, and the stories found
  // by scanning stay in place for CheckTales.
  if (!Exists("catalog.json")) {
    Error("catalog.json", {}, "missing: nothing in the pack can be found by address");
    return;
  }
  std::optional<engine::Catalog> catalog;
  try {
    catalog = engine::Catalog::Read(DiskPath("catalog.json"));
  } catch (const SceneError& e) {
    Refused("catalog.json", e.what());
    return;
  }
  // Set only once the catalog has been read. CheckTale uses it to choose which source to blame for
  // a missing story.
  _hasCatalog = true;
  // Scanned Story records only stand in when there is no catalog to find them by address.
  _storyFiles.clear();
  // The catalog can be read although single entries are bad; those faults are collected in it and
  // passed on here.
  for (const std::string& line : catalog->Problems()) Refused("catalog.json", line);
  const auto& entries = catalog->Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const engine::CatalogEntry& e = entries[i];
    if (!e.error.empty()) continue;  // reported with the problems above
    const std::string place = fmt::format("assets[{}] '{}'", i, e.address);
    // Checked before the file is touched. An entry refused here is skipped whole, so its story is
    // not registered and CheckTales will miss it as well.
    if (std::string why = AddressProblem(e.address); !why.empty()) {
      Error("catalog.json", place + ".address", why);
      continue;
    }
    // An unknown type does not end the entry's checks: its dependencies, file, size and hash are
    // still compared.
    if (!engine::TypeRegistry::Find(e.type))
      Error("catalog.json", place + ".type", fmt::format("no type named '{}'", e.type));
    // Dependencies are addresses of other entries, not file paths, so they are looked up in the
    // catalog itself.
    for (std::size_t d = 0; d < e.dependencies.size(); ++d)
      if (!catalog->Find(e.dependencies[d]))
        Error("catalog.json", fmt::format("{}.dependencies[{}]", place, d),
              fmt::format("no entry with the address '{}'", e.dependencies[d]));
    // Size and hash need the file, so a missing one ends the checks of this entry.
    if (!Exists(e.file)) {
      Error("catalog.json", place + ".file", fmt::format("no file {} in the pack", e.file));
      continue;
    }
    std::error_code ec;
    const auto size = fs::file_size(DiskPath(e.file), ec);
    // The comparison is skipped when the size cannot be read; hashing the file just below is then
    // left to report the trouble.
    if (!ec && static_cast<std::int64_t>(size) != e.size)
      Error("catalog.json", place + ".size",
            fmt::format("{} is {} bytes, the catalog says {}", e.file, size, e.size));
    try {
      if (engine::Sha256::OfFile(DiskPath(e.file)) != e.sha256)
        Error("catalog.json", place + ".sha256", fmt::format("{} does not match its hash", e.file));
    } catch (const SceneError& err) {
      Refused("catalog.json", err.what());
    }
    // A wrong size or hash does not keep a story out, so its contents are still checked. The key
    // is the address here, not storyName, and the first entry with an address wins.
    if (e.type == "Story") _storyFiles.emplace(e.address, e.file);
  }
}

void PackValidator::CheckTales() {
  // The set joins the expected ids with those found in cards, previews and stories. An expected
  // tale with no files is reported as missing, an extra one is checked like the rest, and each id
  // is visited once in sorted order.
  std::set<std::string> ids(_taleIds.begin(), _taleIds.end());
  for (const auto& [id, file] : _cardFiles) ids.insert(id);
  for (const auto& [id, file] : _previewFiles) ids.insert(id);
  for (const auto& [id, file] : _storyFiles) ids.insert(id);
  for (const std::string& id : ids) CheckTale(id);
}

// Lets the SceneError of a text that fails to load pass through; CheckStory catches it.
int PackValidator::SlideCount(const std::string& textPath) const {
  return TextManager::SlideCount(AssetDatabase::Load<engine::TextAsset>(textPath)->text);
}

// Checks one tale's parts independently: story, cards, then both texts. A missing part is reported
// without stopping the others.
void PackValidator::CheckTale(const std::string& id) {
  const std::string tale = "tale " + id;
  auto story = _storyFiles.find(id);
  if (story == _storyFiles.end())
    Error(_hasCatalog ? "catalog.json" : "records", tale, "no Story record under the tale id");
  else
    CheckStory(id, story->second);

  auto card = _cardFiles.find(id);
  // One of the two is enough: a tale with only a preview record passes, and so does one with only
  // a card.
  if (card == _cardFiles.end() && !_previewFiles.contains(id))
    Error("records", tale, "no card record (SecondScreenFlatData) and no preview record");
  // Both languages' cards get the same checks. A missing English card is not reported here; the
  // loop just moves on.
  for (const auto* cards : {&_cardFiles, &_engCardFiles}) {
    auto found = cards->find(id);
    if (found == cards->end()) continue;
    try {
      auto data = AssetDatabase::Load<SecondScreenFlatData>(found->second);
      CheckFigureGroup(*data, found->second);
      if (!data->top) Error(found->second, "top", "no top picture");
    } catch (const SceneError&) {
      // Reported when the records were loaded.
    }
  }

  for (const std::string& path :
       {fmt::format("texts/{}.txt", id), fmt::format("texts/{} eng.txt", id)}) {
    const bool english = EndsWith(path, " eng.txt");
    if (!Exists(path)) {
      Error(path, tale, english ? "missing English text" : "missing Russian text");
      continue;
    }
    try {
      // An empty text is reported but still goes through the slide and height checks.
      const auto text = AssetDatabase::Load<engine::TextAsset>(path);
      if (text->text.empty()) Error(path, tale, "the text is empty");
      if (std::string why = TextManager::TooManySlides(*text); !why.empty()) Refused(path, why);
      // However wide the reader, the text is at least as tall as its lines set unwrapped.
      engine::TextStyle style;
      style.richText = true;
      // With wrapping off the width in the box does not matter, so zero is passed. Wrapping could
      // only add lines, so a text too tall here is too tall in any reader.
      style.wrap = false;
      style.fontSize = kReaderFontSize;
      if (std::string why = TooTall(text->text, style, {0, 0}); !why.empty())
        Error(path, tale, why);
    } catch (const SceneError& e) {
      Refused(path, e.what());
    }
  }
}

// The id is the key the record was filed under: the catalog address, or storyName when the stories
// came from the scan. In the second case the storyName comparison below holds by itself.
void PackValidator::CheckStory(const std::string& id, const std::string& packPath) {
  std::shared_ptr<const Story> story;
  try {
    story = AssetDatabase::Load<Story>(packPath);
  } catch (const SceneError& e) {
    // A clip that does not decode lands here, named by the record's field.
    Refused(packPath, e.what());
    return;
  }
  if (!story) {
    Error(packPath, {}, "not a Story record");
    return;
  }
  if (story->storyName != id)
    Error(packPath, "storyName", fmt::format("'{}' is not the tale id '{}'", story->storyName, id));
  if (story->name != id)
    Error(packPath, {},
          fmt::format("the record's asset name '{}' is not the tale id '{}'", story->name, id));
  // Tests from cheap to costly: no clip, a clip without frames, then a full read. A clip that is
  // not required may be absent, but one that is there must still read through.
  auto clip = [&](const std::string& field, const Story::Clip& c, bool required) {
    if (!c) {
      if (required) Error(packPath, field, "no clip");
    } else if (c->frames <= 0) {
      Error(packPath, field, fmt::format("{} holds no sound", c->path));
    } else if (std::string why; !c->ReadsThrough(&why)) {
      Error(packPath, field, why);  // a long clip was only sampled at load
    }
  };
  clip("startScreenMusic", story->startScreenMusic, true);
  clip("storyTextMusic", story->storyTextMusic, true);
  // A slide tale reads its first slide clip in place of the voice.
  clip("storyVoice", story->storyVoice, !story->HasSlides());
  clip("engStoryVoice", story->engStoryVoice, true);
  // Every slide entry needs a clip; a gap in the list is an error, while a wrong number of entries
  // is only a warning below.
  for (std::size_t i = 0; i < story->slides.size(); ++i)
    clip(fmt::format("slides[{}]", i), story->slides[i], true);

  // Both languages share one list of slide clips, so each text is compared with it separately.
  for (const std::string& text :
       {fmt::format("texts/{}.txt", id), fmt::format("texts/{} eng.txt", id)}) {
    if (!Exists(text)) continue;
    int slides = 0;
    try {
      slides = SlideCount(text);
    } catch (const SceneError&) {
      continue;  // reported with the texts
    }
    const int clips = static_cast<int>(story->slides.size());
    // With 3 clips and a text of 4 slides the reason reads "3 slide clips for 4 slides of
    // texts/...". A story without slide clips is warned about only from 2 slides up.
    if (story->HasSlides() && slides != clips)
      Warning(packPath, "slides",
              fmt::format("{} for {} of {}", Plural(clips, "slide clip"), Plural(slides, "slide"),
                          text));
    else if (!story->HasSlides() && slides > 1)
      Warning(packPath, "slides",
              fmt::format("no slide clips, but {} is cut into {}", text, Plural(slides, "slide")));
  }
}

// Checks the prefab a card shows its figures with: first the root and its components, then the
// number of figures, then each figure with its picture and name.
void PackValidator::CheckFigureGroup(const SecondScreenFlatData& card,
                                     const std::string& cardFile) {
  if (!card.charactersPreview) {
    Error(cardFile, "charactersPreview", "no figure group");
    return;
  }
  // From here on problems are filed under the prefab, not the card. Cards sharing a group
  // therefore repeat the same problems, which Add folds into one.
  const std::string file = card.charactersPreview->path;
  const engine::SceneObject* root = nullptr;
  try {
    root = &card.charactersPreview->Root();
  } catch (const SceneError&) {
    return;  // reported with the prefabs
  }
  const std::string at = root->Name();
  const auto* group = root->GetComponent<CharactersPreview>();
  // Without this component there is no list of figures, so the remaining checks have nothing to
  // work on.
  if (!group) {
    Error(file, at, "the group root has no CharactersPreview");
    return;
  }
  if (!root->Rect()) Error(file, at, "the group root has no rect; the figures scatter along it");
  if (!root->GetComponent<Fader>() || !root->GetComponent<engine::CanvasGroup>())
    Error(file, at, "the group root needs a Fader and a CanvasGroup; the card fades it");
  // Counts the list's slots, unset ones included. With 6 slots of which one is empty the count
  // passes, and the empty slot is reported in the loop.
  const int n = static_cast<int>(group->characters.size());
  if (n < kMinFigures || n > kMaxFigures)
    Error(file, at + ": CharactersPreview.characters",
          fmt::format("{}; a group holds {} to {}", Plural(n, "figure"), kMinFigures, kMaxFigures));
  for (int k = 0; k < n; ++k) {
    const CharacterFigure* figure = group->characters[k].Get();
    if (!figure) {
      Error(file, fmt::format("{}: CharactersPreview.characters[{}]", at, k), "not set");
      continue;
    }
    const engine::SceneObject& o = figure->Owner();
    const std::string where = at + "/" + o.Name();
    // A figure with the wrong parent is still checked further, so its own faults show up in the
    // same run.
    if (o.Parent() != root) Error(file, where, "a figure must be a child of the group root");
    const engine::SceneObject* image = o.FindChild("CharImage");
    const engine::SceneObject* name = o.FindChild("CharName");
    // The else keeps it to one report: the sprite is looked at only when the Image is there.
    if (!image || !image->GetComponent<engine::Image>())
      Error(file, where, "no child \"CharImage\" with an Image");
    else if (!image->GetComponent<engine::Image>()->sprite)
      Error(file, where + "/CharImage", "the Image has no sprite");
    if (!name || !name->GetComponent<engine::RichText>())
      Error(file, where, "no child \"CharName\" with a RichText");
    // The figure's reference must point at the very component found by name, not merely at some
    // Image. With no such child the comparison is skipped, as that has been reported above.
    if (image && figure->charIamge.Get() != image->GetComponent<engine::Image>())
      Error(file, where, "CharacterFigure.charIamge is not the Image of \"CharImage\"");
    if (name && figure->charName.Get() != name->GetComponent<engine::RichText>())
      Error(file, where, "CharacterFigure.charName is not the RichText of \"CharName\"");
  }
}

// Checks a preview record from its JSON and files it under its tale id for CheckTales. A wrong
// field is reported and the loop goes on, so one pass covers the whole record.
void PackValidator::CheckPreview(const std::string& path) {
  using Value = engine::JsonTree::Value;
  std::optional<engine::JsonTree> tree;
  try {
    tree = engine::JsonTree::Parse(AssetDatabase::ReadFile(DiskPath(path)), DiskPath(path));
  } catch (const SceneError& e) {
    Refused(path, e.what());
    return;
  }
  const Value& root = tree->Root();
  if (!root.IsObject()) {
    Error(path, {}, "expected an object of TalePriwiew fields, got " + root.Show());
    return;
  }
  static const std::set<std::string_view> kPictures = {"background", "cloud", "heros"};
  static const std::set<std::string_view> kVectors = {"offset", "charectersScaleOveride",
                                                      "cloudOffset", "cloudScale"};
  auto picture = [&](const Value& v, const std::string& field) {
    // Only an object with exactly one member called "asset" passes; any extra key makes it
    // invalid.
    const Value* asset = v.IsObject() && v.Size() == 1 ? v.Find("asset") : nullptr;
    if (!asset || !asset->IsString()) {
      // Null is accepted as no picture. Anything else in the wrong shape is reported with what was
      // found.
      if (!v.IsNull()) Error(path, field, "expected null or {\"asset\": path}, got " + v.Show());
      return;
    }
    try {
      // Loading the picture also decodes it, since Run has switched that on, so a damaged image is
      // reported under this field.
      if (!AssetDatabase::Load<engine::Picture>(std::string(asset->text)))
        Error(path, field, fmt::format("{} is not a picture", asset->text));
    } catch (const SceneError& e) {
      Error(path, field, e.what());
    }
  };
  std::string id;
  std::size_t names = 0, sprites = 0;
  for (const Value& member : root) {
    const std::string field(member.key);
    if (field == "id" || field == "description") {
      if (!member.IsString()) Error(path, field, "expected a string, got " + member.Show());
      // A wrongly typed id leaves the variable empty, so the missing id is reported after the loop
      // as well.
      if (field == "id" && member.IsString()) id = std::string(member.text);
    } else if (field == "names" || field == "sprites") {
      if (!member.IsArray()) {
        Error(path, field, "expected a list, got " + member.Show());
        continue;
      }
      (field == "names" ? names : sprites) = member.Size();
      // A bad element does not change the count: the lengths compared later include it.
      for (std::size_t i = 0; i < member.Size(); ++i) {
        const std::string item = fmt::format("{}[{}]", field, i);
        if (field == "sprites")
          picture(member[i], item);
        else if (!member[i].IsString())
          Error(path, item, "expected a string, got " + member[i].Show());
      }
    } else if (kPictures.contains(field)) {
      picture(member, field);
    } else if (kVectors.contains(field)) {
      // The length is tested first, and the loop stops at the first element that is not a number,
      // so no index past the end is read.
      bool ok = member.IsArray() && member.Size() == 3;
      for (std::size_t i = 0; ok && i < 3; ++i) ok = member[i].IsNumber();
      if (!ok) Error(path, field, "expected three numbers, got " + member.Show());
    } else if (field == "showCloud") {
      if (!member.IsBool()) Error(path, field, "expected true or false, got " + member.Show());
    } else {
      // Unknown fields are errors, so a misspelt key is noticed instead of being ignored.
      Error(path, field, "no such field of PlanetUIManager.TalePriwiew");
    }
  }
  // The remaining checks stop without an id, which is both the key in _previewFiles and the name
  // of the background picture.
  if (id.empty()) {
    Error(path, "id", "missing: the record needs its tale id");
    return;
  }
  if (names != sprites)
    Error(path, "sprites",
          fmt::format("{} for {}; hero k shows sprites[k]",
                      Plural(static_cast<int>(sprites), "picture"),
                      Plural(static_cast<int>(names), "name")));
  // Looked up among the built-in resources, not in the pack, so the problem is filed under the
  // resources folder.
  if (!engine::Resources::Picture(id))
    Error(engine::Resources::kFolder, "tale " + id,
          "no built-in background picture named by the tale id");
  // The first record in sorted order keeps the id; a later one is reported with the name of the
  // earlier file.
  if (!_previewFiles.emplace(id, path).second)
    Error(path, "id", fmt::format("'{}' already has a preview in {}", id, _previewFiles[id]));
}

void PackValidator::CheckFontsAndVideos() {
  // A font that opens may still draw nothing; a video whose header reads may not decode.
  constexpr int kFrames = 5;
  // The limit applies to width and height separately; 8192 itself is allowed.
  constexpr int kMaxSide = 8192;
  for (const std::string& path : _files) {
    // The extension is lowered so "A.TTF" is checked too. The lambda takes unsigned char because
    // tolower is undefined for negative values.
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".ttf" || ext == ".otf") {
      if (std::string why = engine::CheckFontFile(DiskPath(path)); !why.empty())
        Error(path, {}, why);
    } else if (ext == ".webm" || ext == ".mp4" || ext == ".mov" || ext == ".m4v" || ext == ".ogv") {
      std::string why;
      auto video = engine::VideoDecoder::Open(DiskPath(path), &why);
      if (!video) {
        Error(path, {}, "cannot open video: " + why);
        continue;
      }
      // Tested before the first frame is decoded, so an oversized video costs no frame memory
      // here.
      if (video->Width() > kMaxSide || video->Height() > kMaxSide) {
        Error(path, {},
              fmt::format("a {}x{} video; at most {} pixels a side", video->Width(),
                          video->Height(), kMaxSide));
        continue;
      }
      // As many of the first frames as the file says it has, up to a few.
      std::int64_t said = video->FrameCount();
      // When no frame count is given it is estimated: 0.1 seconds at 24 frames a second gives 2.
      if (said <= 0 && video->FrameRate() > 0)
        said = static_cast<std::int64_t>(video->Length() * video->FrameRate());
      // Clamped to 1 to 5: a count of 300 asks for 5 frames, and an unknown count of 0 still asks
      // for one.
      const int wanted = static_cast<int>(std::clamp<std::int64_t>(said, 1, kFrames));
      engine::VideoDecoder::Frame frame;
      int decoded = 0;
      while (decoded < wanted && video->Next(frame)) ++decoded;
      // The decoder's own error comes first as the most exact reason. If two frames decoded before
      // it, the place is "frame 3". The other cases cover a stream that just ends early.
      if (!video->Error().empty())
        Error(path, fmt::format("frame {}", decoded + 1), video->Error());
      else if (decoded == 0)
        Error(path, {}, "no frame decodes");
      else if (decoded < wanted)
        Error(path, {}, fmt::format("only {} of its first {} frames decode", decoded, wanted));
    }
  }
}

// Checks every text component of an object and then its children, so passing a root covers the
// whole tree.
void PackValidator::CheckTextHeights(const engine::SceneObject& o, const std::string& file) {
  for (const engine::TextGraphic* t : o.GetComponents<engine::TextGraphic>()) {
    const engine::LayoutRect* rect = o.Rect();
    // Anchors that spread make the width the parent's; set unwrapped, the text is no taller.
    const bool fixed = rect && rect->anchorMin.x == rect->anchorMax.x && rect->sizeDelta.x > 0;
    // The style is a local copy; turning wrapping off for the measurement leaves the component as
    // it is.
    engine::TextStyle style = t->Style();
    if (!fixed) style.wrap = false;
    if (std::string why = TooTall(t->text, style, {fixed ? rect->sizeDelta.x : 0, 0}); !why.empty())
      Error(file, o.Path() + ": " + engine::TypeRegistry::BareName(typeid(*t)), why);
  }
  for (const auto& child : o.Children()) CheckTextHeights(*child, file);
}

// Collects term and file pairs for CheckTerms, walking the children as well. Repeats are kept here
// and filtered when reported.
void PackValidator::NoteTerms(const engine::SceneObject& o, const std::string& file) {
  for (const engine::Localize* l : o.GetComponents<engine::Localize>())
    _localized.emplace_back(l->term, file);
  for (const auto& child : o.Children()) NoteTerms(*child, file);
}

void PackValidator::CheckTerms() {
  std::string table;
  // The first default table that exists is used and later ones are ignored, so the order of the
  // list decides.
  for (const char* name : engine::LocalizationManager::kDefaultTables)
    if (table.empty() && Exists(name)) table = name;
  if (table.empty()) {
    Error(engine::LocalizationManager::kDefaultTables[0], {}, "missing: no translation table");
    return;
  }
  try {
    const auto t = engine::LocalizationTable::Read(DiskPath(table));
    for (const char* language : {"Russian", "English"}) {
      if (!t.HasLanguage(language)) {
        Error(table, {}, fmt::format("no {} column", language));
        // A missing column is reported once; going on would repeat it for every term.
        continue;
      }
      for (const std::string& term : TranslatedTerms())
        if (!t.Find(term, language))
          Error(table, fmt::format("\"{}\"", term), fmt::format("no {} text", language));
      // Made anew for each language. A term used ten times in one scene is reported once per
      // language, and again for another file that uses it.
      std::set<std::pair<std::string, std::string>> reported;
      for (const auto& [term, file] : _localized)
        if (!t.Find(term, language) && reported.emplace(term, file).second)
          Error(file, fmt::format("Localize \"{}\"", term),
                fmt::format("no {} text in {}", language, table));
    }
  } catch (const SceneError& e) {
    Refused(table, e.what());
  }
}

// Returns 0 for a pack without errors, 1 when there are errors and 2 for wrong arguments. Problems
// and the summary go to standard output, usage errors to standard error.
int PackValidator::Main(const std::vector<std::string>& args, const std::string& bundledDataDir) {
  std::string dir = bundledDataDir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A "--data" with nothing after it fails this test and ends up as an unexpected argument. When
    // the option is repeated, the last one wins.
    if (a == "--data" && i + 1 < args.size()) {
      dir = args[++i];
    } else if (a.starts_with("--data=")) {
      // 7 is the length of "--data=". With nothing after the sign the folder is empty, which is
      // caught below.
      dir = a.substr(7);
    } else if (a == "--help" || a == "-h") {
      std::puts("usage: lanternfolk validate [--data DIR]");
      return 0;
    } else {
      std::fprintf(stderr, "lanternfolk validate: unexpected argument '%s'\n", a.c_str());
      return 2;
    }
  }
  if (dir.empty()) {
    std::fputs("lanternfolk validate: no pack built in; give --data DIR\n", stderr);
    return 2;
  }
  PackValidator validator(dir);
  for (const Problem& p : validator.Run()) std::puts(p.Line().c_str());
  std::puts(validator.Summary().c_str());
  // Warnings alone still give 0, so they do not fail a script that tests the status.
  return validator.ErrorCount() == 0 ? 0 : 1;
}

namespace {
// The variable exists for its initializer, which adds the subcommand during static initialization,
// before main parses any arguments.
const bool kRegistered = engine::Subcommands::Register(
    "validate", "check a content pack without running it: validate [--data DIR]",
    &PackValidator::Main);
}  // namespace
