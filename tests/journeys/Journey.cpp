/*
 * Runs the program as a child process through the shell and gathers what it leaves behind for a
 * test to check. A Journey owns an output folder beside the binary; Play builds one command line
 * from its public fields, waits for it to end and returns the exit status, log and stderr. Fields
 * such as locale and data are read at each Play, so they must be set before it, and CopyPack
 * redirects later runs by changing data. The peak functions measure loudness, in a decoded clip or
 * in a stretch of a recording.
 */
#include "tests/journeys/Journey.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/media/AudioClip.h"
#include "tests/support/Files.h"

namespace journeys {

namespace fs = std::filesystem;

namespace {

using testsupport::Quote;
using testsupport::ReadAll;

}  // namespace

int JourneyRun::LogCount(const std::string& text) const {
  int n = 0;
  // Counts occurrences, not lines. The search resumes one character on, so overlapping matches
  // count too.
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

Journey::Journey(const std::string& name) : data(LANTERNFOLK_DATA_DIR), _name(name) {
  out = fs::path(LANTERNFOLK_BINARY).parent_path() / "journeys" / name;
  fs::remove_all(out);
  userDir = out / "user";
  fs::create_directories(userDir);
}

JourneyRun Journey::Play(const std::string& script, const std::vector<std::string>& options) {
  const std::string tag = std::to_string(++_runs);
  const fs::path log = out / ("run" + tag + ".log");
  const fs::path err = out / ("run" + tag + ".err");
  // No display: the run must not depend on the machine having one. The timeout only guards
  // against a hung program; scripts end the runs.
  std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY";
  // LC_ALL outranks the other locale variables.
  if (!locale.empty()) env += " -u LANG -u LC_MESSAGES LC_ALL=" + Quote(locale);
  std::string cmd = env + " timeout 1500 " + Quote(LANTERNFOLK_BINARY) +
                    " --headless --data " + Quote(data.string()) + " --user-dir " +
                    Quote(userDir.string()) + " --log " + Quote(log.string()) + " --script " +
                    Quote((fs::path(LANTERNFOLK_TEST_DIR) / "journeys" / script).string()) +
                    " --screenshot-dir " + Quote(out.string()) +
                    // a phone's screen at half the canvas: a quarter of the drawing
                    " --size 540x960";
  for (const auto& o : options) cmd += " " + Quote(o);
  cmd += " >/dev/null 2>" + Quote(err.string());
  const int raw = std::system(cmd.c_str());
  JourneyRun r;
  // The timeout command exits with 124 when the time runs out, so a hung program shows up as that
  // status; -1 means the shell itself didn't exit normally.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.log = ReadAll(log);
  r.err = ReadAll(err);
  return r;
}

fs::path Journey::CopyPack() {
  const fs::path copy = out / "pack";
  fs::remove_all(copy);
  // Copies from the bundled pack, not from data, so a second call starts afresh even after the
  // first has changed data.
  const fs::path from = fs::path(LANTERNFOLK_DATA_DIR);
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
       ++it) {
    // Lexically: the pack's files are symlinks, and resolving them would lead out of it.
    const fs::path to = copy / it->path().lexically_relative(from);
    if (it->is_directory()) {
      fs::create_directories(to);
    } else {
      fs::create_directories(to.parent_path());
      // The canonical path is absolute, so the link works from its new folder and points at the
      // real file.
      fs::create_symlink(fs::canonical(it->path()), to);
    }
  }
  data = copy;
  return copy;
}

float ClipPeak(const fs::path& file) {
  const auto clip = engine::AudioClip::Decode(file.string());
  float peak = 0;
  for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

float PeakBetween(const fs::path& wav, double from, double to) {
  const std::string bytes = ReadAll(wav);
  // Walk the chunks: the header may carry more than "fmt " before "data".
  std::size_t at = 12;
  // Each chunk has a 4-byte name and a 4-byte size, after a 12-byte file header.
  while (at + 8 <= bytes.size()) {
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0) {
      const std::size_t begin = at + 8;
      // The smaller of the declared size and the bytes present keeps the reads inside the file. A
      // frame is two 4-byte floats, hence 8.
      const std::size_t frames = std::min<std::size_t>(size, bytes.size() - begin) / 8;
      // From 0.5 s, for example, the first frame is 24000, which is 192000 bytes into the data.
      // Negative times become 0, and a range past the end gives a peak of 0.
      const auto first = static_cast<std::size_t>(std::max(0.0, from) * 48000);
      const auto last = std::min(frames, static_cast<std::size_t>(std::max(0.0, to) * 48000));
      float peak = 0;
      for (std::size_t f = first; f < last; ++f)
        for (int ch = 0; ch < 2; ++ch) {
          float v = 0;
          std::memcpy(&v, bytes.data() + begin + f * 8 + ch * 4, 4);
          peak = std::max(peak, std::fabs(v));
        }
      return peak;
    }
    // Chunks are padded to an even length: a size of 17 moves on by 8 + 17 + 1 = 26 bytes.
    at += 8 + size + (size & 1);
  }
  throw std::runtime_error(wav.string() + ": no data chunk");
}

}  // namespace journeys
