/*
 * Sends each message to the log file, to stderr and to the live captures, all under one mutex so
 * that lines from different threads don't mix. SetFile, CloseFile and SetStderr choose the outputs
 * at run time. A LogCapture adds itself to the shared list when built and leaves it when
 * destroyed, and keeps its lines under a mutex of its own.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

struct Sinks {
  std::mutex mutex;
  bool toStderr = true;
  std::FILE* file = nullptr;
  std::string filePath;
  std::vector<LogCapture*> captures;
};

Sinks& TheSinks() {
  static Sinks sinks;
  return sinks;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = TheSinks();
  std::lock_guard lock(s.mutex);
  const std::string line = fmt::format("[{}] {}\n", LevelName(level), text);
  if (s.file) {
    // Cleared so that an old error code isn't blamed for this write; if it is still 0 afterwards,
    // the notice falls back to "write failed".
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), s.file) == line.size();
    // Flushing every line brings a write error to light at the line that caused it, and keeps
    // earlier lines if the process dies.
    if (std::fflush(s.file) != 0 || !written) {
      // Said once; from here the log goes to stderr, so no line is lost.
      const int error = errno;
      const std::string notice =
          fmt::format("lanternfolk: --log: cannot write '{}': {}; logging to stderr instead\n",
                      s.filePath, error ? std::strerror(error) : "write failed");
      std::fwrite(notice.data(), 1, notice.size(), stderr);
      std::fclose(s.file);
      s.file = nullptr;
      // Overrides SetStderr(false), so the check below also prints the line that just failed.
      s.toStderr = true;
    }
  }
  if (s.toStderr) std::fwrite(line.data(), 1, line.size(), stderr);
  // The lock order is the sinks' mutex, then the capture's. Keep it that way round, and don't log
  // from Add, which would lock the sinks' mutex again.
  for (auto* c : s.captures) c->Add(level, text);
}

void Log::SetStderr(bool on) {
  auto& s = TheSinks();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

bool Log::SetFile(const std::string& path) {
  // Opened before the old file is closed, so a failure leaves the current log in use.
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  auto& s = TheSinks();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = f;
  s.filePath = path;
  return true;
}

void Log::CloseFile() {
  auto& s = TheSinks();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

LogCapture::LogCapture() {
  auto& s = TheSinks();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  // Taking the sinks' mutex here makes destruction wait for a Write that is still using this
  // capture.
  auto& s = TheSinks();
  std::lock_guard lock(s.mutex);
  std::erase(s.captures, this);
}

void LogCapture::Add(LogLevel level, std::string_view text) {
  std::lock_guard lock(_mutex);
  _lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

// Takes no lock itself, because Count locks the same non-recursive mutex.
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  return std::any_of(_lines.begin(), _lines.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  });
}

// Counts lines, not occurrences: a line holding the fragment twice counts once.
int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) {
    return l.text.find(fragment) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
}

}  // namespace engine
