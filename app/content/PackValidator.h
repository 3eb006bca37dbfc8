#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

class SecondScreenFlatData;
namespace engine {
class SceneObject;
}

// Checks a content pack without running it: scenes and prefabs build, references and
// bindings resolve, the catalog matches the files, every tale has all its pieces, every
// translated term is in the table, fonts draw and videos decode. Problems are lines
// "<file>: <place>: <reason>", one line each. Links to folders are not followed.
class PackValidator {
 public:
  enum class Level { Warning, Error };
  struct Problem {
    Level level = Level::Error;
    std::string file;   // as on disk
    std::string place;  // empty when the message already names it
    std::string reason;
    std::string Line() const;
  };

  // The tales the app names, and the terms it translates.
  static const std::vector<std::string>& TaleIds();
  static const std::vector<std::string>& TranslatedTerms();

  // `taleIds`: the tales that must be complete; tales the pack brings besides are checked too.
  explicit PackValidator(std::string dataDir, std::vector<std::string> taleIds = TaleIds());

  // Runs every check once; the problems in the order found. Restores the asset database's
  // root afterwards, so a running program is left as it was.
  const std::vector<Problem>& Run();
  const std::vector<Problem>& Problems() const { return _problems; }
  int ErrorCount() const;
  int WarningCount() const;
  // "validate: <dir>: N errors, M warnings".
  std::string Summary() const;

  // The `validate` command: "[--data DIR]"; prints the problems and the summary, returns 0
  // when there is no error, 1 when there are, 2 for bad usage.
  static int Main(const std::vector<std::string>& args, const std::string& bundledDataDir);

 private:
  void CheckProject();
  void CheckScenes();
  void CheckJsonAssets();
  void CheckCatalog();
  void CheckTales();
  void CheckTale(const std::string& id);
  void CheckStory(const std::string& id, const std::string& packPath);
  void CheckFigureGroup(const SecondScreenFlatData& card, const std::string& cardFile);
  void CheckPreview(const std::string& packPath);
  void CheckTerms();
  // Fonts load and draw a sample; videos decode their first frames.
  void CheckFontsAndVideos();
  // Texts of a built scene or prefab that are too tall to draw.
  void CheckTextHeights(const engine::SceneObject& o, const std::string& file);
  // Collects the terms the Localize components of a built scene or prefab translate.
  void NoteTerms(const engine::SceneObject& o, const std::string& file);

  void Add(Problem p);
  void Error(const std::string& packPath, std::string place, std::string reason);
  void Warning(const std::string& packPath, std::string place, std::string reason);
  // A refusal whose message already names the file and the place.
  void Refused(const std::string& packPath, const std::string& message);
  std::string DiskPath(const std::string& packPath) const;
  bool Exists(const std::string& packPath) const;
  int SlideCount(const std::string& textPath) const;

  std::string _dir;
  std::vector<std::string> _taleIds;
  std::vector<std::string> _files;  // pack paths, sorted
  std::vector<Problem> _problems;
  std::map<std::string, std::string> _cardFiles;     // tale id -> card record
  std::map<std::string, std::string> _engCardFiles;  // tale id -> the English menu's card
  std::vector<std::pair<std::string, std::string>> _localized;  // term, file using it
  std::map<std::string, std::string> _previewFiles;             // tale id -> preview record
  std::map<std::string, std::string> _storyFiles;               // tale id -> Story record
  bool _hasCatalog = false;
};
