/*
 * Feeds bytes to one of the text readers and turns the outcome into a Verdict: accepted, or
 * refused with the exception's message, plus the problems noted on the way. Prepare has to come
 * first, as it fills the process-wide Setup with the fonts that Lay dereferences. Run then picks a
 * file name, calls Read under a log capture and catches what it throws; Fault judges the finished
 * verdict.
 */
#include "tests/fuzz/FuzzReaders.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/screens/ThirdScreenFlat.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Catalog.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextMarkup.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Scenes.h"
#include "engine/services/LocalizationTable.h"

namespace fuzz {
namespace {

using namespace engine;

struct Setup {
  std::string pack;
  std::unique_ptr<World> world;
  std::unique_ptr<FontCache> fonts;
};
// Built on the first call and shared by the whole process; until Prepare has run, its pointers are
// null.
Setup& Ready() {
  static Setup setup;
  return setup;
}

// The reader's box and type: the size a tale is read at.
TextStyle ReadingStyle() {
  TextStyle style = TextStyle::Of(48, false, false, 0, true, 1.1f, true);
  return style;
}
constexpr Vec2 kReadingBox{900, 1400};

// The height is dropped: what counts is whether laying the text out throws, crashes or runs on.
void Lay(std::string_view text) {
  TextLayout layout(text, ReadingStyle(), kReadingBox, *Ready().fonts);
  (void)layout.PreferredHeight();
}

// The tale reader's path: the file as the loader reads it, cut into slides, each set.
void ReadTale(std::string_view bytes, const std::string& file) {
  {
    // The inner scope closes the stream, so all bytes are in the file before it is loaded below.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  auto asset = std::static_pointer_cast<TextAsset>(TextAsset::Load({"texts/fuzz.txt", file}));
  for (const std::string& slide : ThirdScreenFlat::SplitSlides(asset->text)) Lay(slide);
}

// Tale text goes through a real file, so its name is a path in the temporary directory, with the
// process id keeping parallel runs apart. The other names are labels passed along with the bytes.
// Fault looks for the name in a refusal's reason.
std::string FileFor(Reader reader) {
  switch (reader) {
    case Reader::Scene: return "scenes/fuzz.scene.json";
    case Reader::Prefab: return "prefabs/fuzz.prefab.json";
    case Reader::Record: return "records/fuzz.card.json";
    case Reader::Catalog: return "fuzz/catalog.json";
    case Reader::TableCsv: return "fuzz/localization.csv";
    case Reader::TableJson: return "fuzz/localization.json";
    case Reader::TaleText:
      return (std::filesystem::temp_directory_path() /
              ("lanternfolk-fuzz-" + std::to_string(::getpid()) + ".txt"))
          .string();
    case Reader::Markup: return "fuzz/markup";
  }
  return "fuzz/unknown";
}

// Whatever the readers build is discarded. A reader refuses by throwing, which Run catches, so
// returning normally means the bytes were accepted.
void Read(Reader reader, std::string_view bytes, const std::string& file, Verdict& verdict) {
  switch (reader) {
    case Reader::Scene: {
      auto built = SceneFile::Parse(bytes, file).BuildScene("fuzz", -1, file);
      break;
    }
    case Reader::Prefab: {
      // The prefab is built into a scene of its own, which ends with this case and leaves nothing
      // for the next run.
      Scene holder("fuzz-holder");
      SceneFile::Parse(bytes, file).BuildPrefab(holder);
      break;
    }
    case Reader::Record: SceneFile::Parse(bytes, file).BuildRecord(); break;
    case Reader::Catalog: {
      Catalog catalog = Catalog::Parse(bytes, file);
      // A catalog can parse and still hold problems, for itself or for single entries; they become
      // notes, so Fault checks their form too.
      for (const auto& problem : catalog.Problems()) verdict.notes.push_back(problem);
      for (const auto& entry : catalog.Entries())
        if (!entry.error.empty()) verdict.notes.push_back(entry.error);
      break;
    }
    case Reader::TableCsv: LocalizationTable::ParseCsv(bytes, file); break;
    case Reader::TableJson: LocalizationTable::ParseJson(bytes, file); break;
    case Reader::TaleText: ReadTale(bytes, file); break;
    case Reader::Markup: {
      // The markup is parsed once by itself, then again as text to be laid out.
      MarkedText marked = TextMarkup::Parse(bytes, ReadingStyle());
      (void)marked;
      Lay(bytes);
      break;
    }
  }
}

}  // namespace

const std::vector<ReaderInfo>& Readers() {
  // A static list built on first use, so the references and pointers that Info and Find hand out
  // stay valid.
  static const std::vector<ReaderInfo> readers = {
      {Reader::Scene, "scene"},        {Reader::Prefab, "prefab"},
      {Reader::Record, "record"},      {Reader::Catalog, "catalog"},
      {Reader::TableCsv, "table_csv"}, {Reader::TableJson, "table_json"},
      {Reader::TaleText, "tale_text"}, {Reader::Markup, "markup"},
  };
  return readers;
}

// An enum value absent from the list is a programming error and throws, while Find returns null
// for an unknown name.
const ReaderInfo& Info(Reader reader) {
  for (const auto& info : Readers())
    if (info.reader == reader) return info;
  throw std::logic_error("no such reader");
}

// Compares the characters exactly: "scene" is found, "Scene" is not.
const ReaderInfo* Find(std::string_view name) {
  for (const auto& info : Readers())
    if (name == info.name) return &info;
  return nullptr;
}

// Returns the first fault met. A refusal's reason is checked before the notes, and the notes are
// checked for accepted bytes too, so an accepted verdict can still have a fault.
std::string Verdict::Fault() const {
  if (!accepted) {
    if (reason.empty()) return "refused without a reason";
    if (reason.find('\n') != std::string::npos) return "a reason of several lines: " + reason;
    if (reason.find(file) == std::string::npos) return "a reason not naming " + file + ": " + reason;
  }
  for (const auto& note : notes) {
    if (note.empty()) return "an empty message";
    if (note.find('\n') != std::string::npos) return "a message of several lines: " + note;
  }
  return {};
}

void Prepare(const std::string& packDir) {
  Setup& setup = Ready();
  if (setup.pack == packDir) return;
  setup.pack = packDir;
  Scenes::UseProject(Project::Load(packDir), packDir);
  AssetDatabase::SetRoot(packDir);
  // The world is kept when the pack changes; the fonts are made anew because they come from the
  // pack's directory.
  if (!setup.world) setup.world = std::make_unique<World>();
  setup.fonts = std::make_unique<FontCache>(packDir + "/fonts");
  if (!setup.fonts->Ok()) throw std::runtime_error("fonts: " + setup.fonts->Error());
}

Verdict Run(Reader reader, std::string_view bytes) {
  Verdict verdict;
  verdict.file = FileFor(reader);
  // In place before the reader starts, so that its log lines can be collected below.
  LogCapture log;
  try {
    Read(reader, bytes, verdict.file, verdict);
    // Reached only if Read did not throw; otherwise accepted keeps its initial false.
    verdict.accepted = true;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would record it as a refusal. Under
    // RunIsolated it ends the child with status 3, reported as OverMemory.
    throw;  // not a refusal: the caller's memory cap
  } catch (const std::exception& e) {
    verdict.reason = e.what();
  }
  // Runs after a refusal as well as an acceptance; lines of level Info are left out.
  for (const auto& line : log.Lines())
    if (line.level != LogLevel::Info) verdict.notes.push_back(line.text);
  if (reader == Reader::TaleText) std::remove(verdict.file.c_str());
  return verdict;
}

}  // namespace fuzz
