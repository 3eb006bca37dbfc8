#pragma once
// Plays a journey: the real program, headless, on a pack, driven by a script from this folder.
#include <filesystem>
#include <string>
#include <vector>

namespace journeys {

struct JourneyRun {
  int status = -1;      // the program's exit status
  std::string log;      // the whole --log file
  std::string err;      // what it wrote on stderr
  bool LogHas(const std::string& text) const { return log.find(text) != std::string::npos; }
  int LogCount(const std::string& text) const;
};

class Journey {
 public:
  // Output goes to <build>/journeys/<name>/, emptied first: screenshots, logs, the user dir.
  explicit Journey(const std::string& name);

  // Runs tests/journeys/<script> (more options after it). Runs of one journey share the user
  // dir, so a second run is a restart. Each run gets its own log and stderr file.
  JourneyRun Play(const std::string& script, const std::vector<std::string>& options = {});

  // A copy of the bundled pack to break: directories are real, files are symlinks, so a test
  // replaces or removes a file without touching the bundled one.
  std::filesystem::path CopyPack();

  std::filesystem::path data;     // the pack the runs use (the bundled one unless changed)
  std::filesystem::path out;      // screenshots and recordings
  std::filesystem::path userDir;  // settings.db and saves
  // The phone's language for the runs (LC_ALL), so a first start picks it as a user's would;
  // empty keeps the machine's.
  std::string locale;

 private:
  std::string _name;
  int _runs = 0;
};

// The recording's loudest sample (absolute) between two times, in seconds; 48 kHz float stereo.
float PeakBetween(const std::filesystem::path& wav, double from, double to);
// The loudest sample (absolute) of a sound file, such as a clip of the pack.
float ClipPeak(const std::filesystem::path& file);

}  // namespace journeys
