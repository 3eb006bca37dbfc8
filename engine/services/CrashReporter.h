#pragma once
#include <string>
#include <string_view>

namespace engine {

// Writes crash reports into UserDir()/crashes, one text file each: for a fatal signal
// (SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL) and for every exception the engine catches.
// A report holds the kind, the signal or the exception's message, the time (UTC), the process
// and a backtrace. Signal reports are written by an async-signal-safe handler into a file opened
// beforehand (crash-<pid>.pending); after writing, the signal goes on to the handler that was
// there before, or ends the process. A pending file left non-empty by a dead process is kept
// as a "recovered" report at the next install.
class CrashReporter {
 public:
  // Caught exceptions recorded per run; more would only repeat a failure every frame.
  static constexpr int kMaxCaughtReportsPerRun = 20;

  // Takes the directory from the user directory at the time of the call; installing again
  // moves there. Returns false, with a warning, when there is no usable directory. Each report
  // of a fatal signal that an earlier run left and no start has announced yet gets a warning
  // naming it ("crash reports: a previous run crashed; its report is PATH").
  static bool Install();
  // Puts back the previous signal handlers and removes the caught-exception hook.
  static void Uninstall();
  static bool IsInstalled();
  // The directory reports go to; "" when not installed.
  static std::string ReportDir();

  // While off, nothing is recorded. On by default.
  static bool IsCollectionEnabled();
  static void SetCollectionEnabled(bool enabled);

  // Records an exception the engine caught (what the Guard hook calls). Returns the report's
  // path, or "" when nothing was written.
  static std::string RecordCaughtException(std::string_view message);
};

}  // namespace engine
