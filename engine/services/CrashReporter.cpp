/*
 * Writes a text report when the process is hit by one of five fatal signals, and others for caught
 * exceptions up to a limit per run. Install opens an empty pending file in advance; the signal
 * handler fills it, renames it to its final name and passes the signal on. The handler works from
 * gSlot, which is set up before the handlers go in, while normal code shares a State guarded by
 * its mutex. Install also sorts out pending files left by dead processes and announces earlier
 * crashes.
 */
#include "engine/services/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Everything from here to the handler runs inside a signal handler: no allocation, no locks,
// no stdio, only async-signal-safe calls.

struct SignalText {
  int number;
  const char* name;
  const char* description;
};

// The position in this table is also the index into gSlot.previous, for installing, restoring and
// passing on alike.
constexpr SignalText kSignals[] = {
    {SIGSEGV, "SIGSEGV", "segmentation fault"},     {SIGABRT, "SIGABRT", "aborted"},
    {SIGFPE, "SIGFPE", "floating-point exception"}, {SIGBUS, "SIGBUS", "bus error"},
    {SIGILL, "SIGILL", "illegal instruction"},
};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kMaxFrames = 64;

// Set up before the handlers go in, read by them.
struct SignalSlot {
  std::atomic<int> fd{-1};     // the pending report, opened beforehand
  std::atomic<int> dirFd{-1};  // the report directory, for the final rename
  std::atomic<int> pid{0};     // a forked child must not write into its parent's report
  std::atomic<bool> enabled{true};
  // Set by the first handler to run and cleared only by Install, so one install yields at most one
  // signal report.
  std::atomic_flag busy;
  // Relative to dirFd, so the handler can rename the file without building a path.
  char pendingName[64] = {};
  struct sigaction previous[kSignalCount] = {};
};
SignalSlot gSlot;

alignas(16) char gAlternateStack[128 * 1024];

// Text built in place, silently cut at the capacity.
template <std::size_t N>
class FixedText {
 public:
  // One byte is kept for the terminator: a FixedText<8> holds seven characters.
  void Append(const char* text) {
    while (*text && _size + 1 < N) _data[_size++] = *text++;
    _data[_size] = '\0';
  }
  // Digits are collected lowest first, padded with zeros and copied out backwards: 5 with width 2
  // is stored as '5', '0' and comes out as "05". The largest 64-bit value has 20 digits, so 24 are
  // enough.
  void AppendNumber(std::uint64_t value, int width = 0) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && count < 24);
    while (count < width && count < 24) digits[count++] = '0';
    while (count > 0 && _size + 1 < N) _data[_size++] = digits[--count];
    _data[_size] = '\0';
  }
  // Four bits make one digit, so two per byte cover any value. There are no leading zeros: 0x1f0
  // gives "1f0", and zero gives "0".
  void AppendHex(std::uintptr_t value) {
    char digits[2 * sizeof value];
    int count = 0;
    do {
      digits[count++] = "0123456789abcdef"[value & 0xf];
      value >>= 4;
    } while (value != 0);
    while (count > 0 && _size + 1 < N) _data[_size++] = digits[--count];
    _data[_size] = '\0';
  }
  const char* CStr() const { return _data; }
  std::size_t Size() const { return _size; }

 private:
  char _data[N] = {};
  std::size_t _size = 0;
};

// A write may take only part of the data, so the rest is tried again. Errors other than an
// interruption end it silently, as a signal handler cannot log them.
void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

struct CivilTime {
  std::int64_t year;
  unsigned month, day, hour, minute, second;
};

// UTC calendar time by arithmetic alone (gmtime is not safe in a signal handler).
CivilTime ToCivil(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division rounds toward zero, so times before 1970 need a correction: -1 gives day 0 and rest
  // -1, which becomes day -1 and 86399, or 23:59:59 on 1969-12-31.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Counts days from 0000-03-01 instead of 1970-01-01. With years starting in March the leap day
  // comes last, and the calendar repeats every 146097 days (400 years). For 2024-05-01, day 19844
  // becomes 739312: era 5, day 8827 of that era.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days before dividing by 365: 8827 loses 6, and 8821 / 365 is year 24 of the
  // era. The next line leaves day 61 of that year, counted from 0 at March 1.
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Five months from March on make 153 days, which turns the day into a month without a table: day
  // 61 gives (305 + 2) / 153 = 2, so May, and 61 - 61 + 1 = 1 as the day.
  const unsigned shifted = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  // Months 10 and 11 are January and February, which belong to the next calendar year; hence the 1
  // added to the year below.
  const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const auto r = static_cast<unsigned>(rest);
  return {year, month, day, r / 3600, r / 60 % 60, r % 60};
}

// 2024-05-01T12:00:00Z, or 20240501T120000Z for file names.
template <std::size_t N>
void AppendTime(FixedText<N>& out, std::int64_t seconds, bool compact) {
  const CivilTime t = ToCivil(seconds);
  const char* dateSep = compact ? "" : "-";
  const char* timeSep = compact ? "" : ":";
  // AppendNumber takes unsigned values, so a negative year is written as 0000.
  out.AppendNumber(static_cast<std::uint64_t>(t.year < 0 ? 0 : t.year), 4);
  out.Append(dateSep);
  out.AppendNumber(t.month, 2);
  out.Append(dateSep);
  out.AppendNumber(t.day, 2);
  out.Append("T");
  out.AppendNumber(t.hour, 2);
  out.Append(timeSep);
  out.AppendNumber(t.minute, 2);
  out.Append(timeSep);
  out.AppendNumber(t.second, 2);
  out.Append("Z");
}

int IndexOf(int signal) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i].number == signal) return i;
  }
  // Handlers are installed only for signals in the table; the fallback just keeps the result a
  // valid index.
  return 0;
}

void WriteBacktrace(int fd) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // Writes straight to the descriptor, while backtrace_symbols would allocate its result.
  backtrace_symbols_fd(frames, count, fd);
}

void WriteSignalReport(int signal, const siginfo_t* info) {
  const int fd = gSlot.fd.load();
  const int dirFd = gSlot.dirFd.load();
  // Nothing is written before Install, after Uninstall, with collection off, or in a forked child,
  // whose pid differs from the stored one.
  if (fd < 0 || dirFd < 0 || !gSlot.enabled.load() || getpid() != gSlot.pid.load()) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const SignalText& text = kSignals[IndexOf(signal)];

  FixedText<512> head;
  head.Append("kind: signal\nsignal: ");
  head.Append(text.name);
  head.Append("\nmessage: ");
  head.Append(text.description);
  if (info && info->si_code > 0) {  // raised by the kernel for a fault, not sent by someone
    head.Append("\naddress: 0x");
    head.AppendHex(reinterpret_cast<std::uintptr_t>(info->si_addr));
  }
  head.Append("\ntime: ");
  AppendTime(head, now.tv_sec, false);
  head.Append("\npid: ");
  head.AppendNumber(static_cast<std::uint64_t>(getpid()));
  head.Append("\nthread: ");
  head.AppendNumber(static_cast<std::uint64_t>(gettid()));
  head.Append("\nbacktrace:\n");
  // Written before the backtrace: if walking the stack faults again, the cause is already in the
  // pending file, which RecoverPending keeps.
  WriteAll(fd, head.CStr(), head.Size());
  WriteBacktrace(fd);
  // Flushed before the rename, so the final name is given only after the contents were sent to
  // disk.
  fsync(fd);

  // Gives names such as crash-20240501T120000Z-4242-SIGSEGV.txt. IsFatalReport recognises the
  // ending, so the two must change together.
  FixedText<128> name;
  name.Append("crash-");
  AppendTime(name, now.tv_sec, true);
  name.Append("-");
  name.AppendNumber(static_cast<std::uint64_t>(getpid()));
  name.Append("-");
  name.Append(text.name);
  name.Append(".txt");
  renameat(dirFd, gSlot.pendingName, dirFd, name.CStr());
}

// Hands the signal to whoever had it before us (the default: end the process). It is blocked
// while this handler runs, so it arrives as soon as the handler returns.
void PassOn(int signal) {
  struct sigaction next = gSlot.previous[IndexOf(signal)];
  // Passing on to "ignore" would let the program run on after a fatal signal, so the default
  // action takes its place. The flag is tested first because sa_handler is meaningful only without
  // SA_SIGINFO.
  if (!(next.sa_flags & SA_SIGINFO) && next.sa_handler == SIG_IGN) {
    next = {};
    next.sa_handler = SIG_DFL;
  }
  sigaction(signal, &next, nullptr);
  raise(signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  // The handler passed on to may let the interrupted code continue, which must then find its errno
  // unchanged.
  const int savedErrno = errno;
  if (!gSlot.busy.test_and_set()) {
    WriteSignalReport(signal, info);
  } else {
    // Another thread is writing its report; give it time before this one ends the process.
    timespec pause{1, 0};
    nanosleep(&pause, nullptr);
  }
  PassOn(signal);
  errno = savedErrno;
}

// Normal code from here on.

struct State {
  // Held for every access to the fields below. The signal handler must stay away from them: the
  // thread it interrupted may hold the lock.
  std::mutex mutex;
  bool installed = false;
  std::string dir;
  int caughtCount = 0;
  // Not reset by Install, unlike caughtCount, so file names stay distinct when the reporter is
  // reinstalled within the same second.
  int sequence = 0;
  // An atexit hook cannot be taken back, so it is added once per process.
  bool exitHookAdded = false;
};

State& TheState() {
  static State* state = new State;  // workers may report while statics are torn down
  return *state;
}

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

std::string TimeText(std::time_t seconds, bool compact) {
  // The longer form has 20 characters, so nothing is cut.
  FixedText<32> text;
  AppendTime(text, seconds, compact);
  return text.CStr();
}

// The report format is one field per line.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// backtrace() loads its unwinder on first use, which allocates: do it now, not in a crash.
void WarmUpBacktrace() {
  void* frame[1];
  backtrace(frame, 1);
}

// A stack overflow leaves no stack for the handler; this thread gets a spare one.
void SetUpAlternateStack() {
  // Alternate stacks belong to a thread, and the single static buffer can serve only one, so later
  // calls do nothing whichever thread makes them.
  static bool done = false;
  if (done) return;
  done = true;
  stack_t current{};
  // A thread that already has an alternate stack keeps it.
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t spare{};
  spare.ss_sp = gAlternateStack;
  spare.ss_size = sizeof gAlternateStack;
  sigaltstack(&spare, nullptr);
}

void InstallHandlers() {
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    // SA_SIGINFO delivers the fault address, and SA_ONSTACK moves the handler to the alternate
    // stack where the thread has one.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(kSignals[i].number, &action, &gSlot.previous[i]);
  }
}

void RestoreHandlers() {
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction current {};
    if (sigaction(kSignals[i].number, nullptr, &current) != 0) continue;
    // Someone who replaced ours since keeps their handler.
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnFatalSignal) {
      sigaction(kSignals[i].number, &gSlot.previous[i], nullptr);
    }
  }
}

void ClosePending(bool removeFile) {
  // Taking each descriptor out of the slot first makes a second call harmless and shows -1 to a
  // handler that starts later.
  const int fd = gSlot.fd.exchange(-1);
  const int dirFd = gSlot.dirFd.exchange(-1);
  if (fd >= 0) close(fd);
  if (dirFd >= 0) {
    // A forked child also runs the exit hook and must not delete its parent's file.
    if (removeFile && getpid() == gSlot.pid.load()) unlinkat(dirFd, gSlot.pendingName, 0);
    close(dirFd);
  }
}

void ClosePendingAtExit() { ClosePending(true); }

// A pending file of a process that is gone: empty, it ended normally without tidying up;
// otherwise it crashed before naming its report, and the report is kept.
void RecoverPending(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    int pid = 0;
    char tail[16] = {};
    // "crash-4242.pending" yields pid 4242 and "pending". A finished report such as
    // "crash-20240501T..." has no dot after the number, so it yields one field and is skipped. The
    // limit of 15 leaves room for the terminator.
    if (std::sscanf(name.c_str(), "crash-%d.%15s", &pid, tail) != 2 ||
        std::string_view(tail) != "pending" || pid <= 0 || pid == getpid()) {
      continue;
    }
    // Signal 0 only tests whether the process exists; EPERM means that it does, but under another
    // user.
    if (kill(pid, 0) == 0 || errno == EPERM) continue;  // still running
    std::error_code fileEc;
    if (entry.file_size(fileEc) == 0 && !fileEc) {
      fs::remove(entry.path(), fileEc);
      continue;
    }
    struct stat info {};
    // The last write is the nearest known time of the crash. If it cannot be read, the name starts
    // with 19700101T000000Z.
    const std::time_t when = stat(entry.path().c_str(), &info) == 0 ? info.st_mtime : 0;
    const fs::path kept = dir / fmt::format("crash-{}-{}-recovered.txt", TimeText(when, true), pid);
    fs::rename(entry.path(), kept, fileEc);
    if (fileEc) {
      Log::Warning(fmt::format("crash reports: cannot keep {} as {}: {}", entry.path().string(),
                               kept.string(), fileEc.message()));
    } else {
      Log::Warning(fmt::format("crash reports: kept the unfinished report of process {} as {}", pid,
                               kept.string()));
    }
  }
}

// Beside the report folder, which holds reports only.
constexpr const char* kNoticedFile = "crashes.noticed";

// Reports of runs that ended by a fatal signal, by file name.
bool IsFatalReport(std::string_view name) {
  if (!name.starts_with("crash-") || !name.ends_with(".txt")) return false;
  // The signal is unknown here, but a pending file with contents was left by a crash. Names ending
  // in "-exception.txt" match nothing below, as those exceptions were caught.
  if (name.ends_with("-recovered.txt")) return true;
  for (const SignalText& s : kSignals) {
    if (name.ends_with(fmt::format("-{}.txt", s.name))) return true;
  }
  return false;
}

// Says once, at the next start, that an earlier run crashed; the names said are kept in
// crashes.noticed so the same report is not announced at every start.
void NoticeEarlierCrashes(const fs::path& dir) {
  const fs::path noticedPath = dir.parent_path() / kNoticedFile;
  std::set<std::string> noticed;
  {
    const int fd = RegularFile::Open(noticedPath, O_RDONLY);
    // No list yet means that nothing has been announced. Any other failure stops here, since
    // without the list all old reports would be announced again.
    if (fd < 0 && errno != ENOENT) {
      Log::Warning(
          fmt::format("crash reports: {:?} is not a regular file; earlier crashes are "
                      "not announced",
                      noticedPath.string()));
      return;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0) close(fd);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) noticed.insert(line);
  }
  std::vector<std::string> fresh;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (IsFatalReport(name) && !noticed.contains(name)) fresh.push_back(name);
  }
  if (fresh.empty()) return;
  // Directory order is arbitrary; the names begin with a fixed-width time, so sorting puts the
  // oldest first.
  std::sort(fresh.begin(), fresh.end());
  std::string said;
  for (const std::string& name : fresh) {
    Log::Warning(fmt::format("crash reports: a previous run crashed; its report is {}",
                             (dir / name).string()));
    said += name + '\n';
  }
  // Noted only after being logged: if this fails, the reports are announced again next time, not
  // lost. Appending keeps the earlier names.
  const int fd = RegularFile::Open(noticedPath, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0 || write(fd, said.data(), said.size()) != static_cast<ssize_t>(said.size()))
    Log::Warning(fmt::format("crash reports: cannot note the announced reports in {:?}",
                             noticedPath.string()));
  if (fd >= 0) close(fd);
}

// The caller holds state.mutex. Handlers are restored before the descriptors are closed, so a
// signal arriving in between no longer looks for the pending file.
void UninstallLocked(State& state) {
  if (!state.installed) return;
  SetCaughtExceptionHandler({});
  RestoreHandlers();
  ClosePending(true);
  state.installed = false;
  state.dir.clear();
}

}  // namespace

bool CrashReporter::Install() {
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  // Starts from the uninstalled state: otherwise gSlot.previous would receive our own handler, and
  // PassOn would raise the signal into it again and again. If a later step fails, the reporter
  // stays uninstalled.
  UninstallLocked(state);
  const std::string userDir = Application::UserDir();
  if (userDir.empty()) {
    Log::Warning("crash reports: no user directory; crashes are not recorded");
    return false;
  }
  const fs::path dir = fs::path(userDir) / "crashes";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // This open decides whether the directory is usable; an error from creating it serves only to
  // explain a failure here.
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    Log::Warning(fmt::format("crash reports: cannot use {}: {}", dir.string(),
                             ec ? ec.message() : ErrnoText()));
    return false;
  }
  // Must come before the notice, so that a report recovered now is announced at this same start.
  RecoverPending(dir);
  NoticeEarlierCrashes(dir);

  FixedText<sizeof gSlot.pendingName> pending;
  pending.Append("crash-");
  pending.AppendNumber(static_cast<std::uint64_t>(getpid()));
  pending.Append(".pending");
  // O_TRUNC empties a leftover with the same pid, and O_CLOEXEC keeps the descriptor out of
  // programs started later.
  const int fd = openat(dirFd, pending.CStr(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Warning(fmt::format("crash reports: cannot open {}: {}", (dir / pending.CStr()).string(),
                             ErrnoText()));
    close(dirFd);
    return false;
  }
  // Copies the terminator too; it fits because both buffers have the same size. The whole slot
  // must be filled before InstallHandlers below.
  std::copy(pending.CStr(), pending.CStr() + pending.Size() + 1, gSlot.pendingName);
  gSlot.pid = getpid();
  gSlot.fd = fd;
  gSlot.dirFd = dirFd;
  gSlot.busy.clear();

  WarmUpBacktrace();
  SetUpAlternateStack();
  InstallHandlers();
  SetCaughtExceptionHandler([](std::string_view message) { RecordCaughtException(message); });
  if (!state.exitHookAdded) {
    std::atexit(ClosePendingAtExit);
    state.exitHookAdded = true;
  }
  state.installed = true;
  state.dir = dir.string();
  state.caughtCount = 0;
  return true;
}

void CrashReporter::Uninstall() {
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  UninstallLocked(state);
}

bool CrashReporter::IsInstalled() {
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.installed;
}

std::string CrashReporter::ReportDir() {
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.dir;
}

bool CrashReporter::IsCollectionEnabled() { return gSlot.enabled.load(); }
// Kept in gSlot because the handler reads it as well; installing and uninstalling leave it
// unchanged.
void CrashReporter::SetCollectionEnabled(bool enabled) { gSlot.enabled = enabled; }

// Returns the path of the new report, or an empty string when none was written.
std::string CrashReporter::RecordCaughtException(std::string_view message) {
  if (!gSlot.enabled.load()) return "";
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  if (!state.installed) return "";
  if (state.caughtCount >= kMaxCaughtReportsPerRun) {
    // True only for the first exception over the limit, as the count then moves past it; the
    // warning therefore appears once per install.
    if (state.caughtCount++ == kMaxCaughtReportsPerRun) {
      Log::Warning(
          fmt::format("crash reports: more than {} caught exceptions this run; the rest "
                      "are not recorded",
                      kMaxCaughtReportsPerRun));
    }
    return "";
  }
  // Counted before the file is opened, so failed attempts use up the limit too.
  ++state.caughtCount;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const fs::path path =
      fs::path(state.dir) /
      fmt::format("crash-{}-{}-{}-exception.txt", TimeText(now, true), getpid(), ++state.sequence);
  // O_EXCL makes an existing file an error, so no earlier report is overwritten.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Warning(fmt::format("crash reports: cannot write {}: {}", path.string(), ErrnoText()));
    return "";
  }
  // The stack is where the engine caught the exception; the thrower's frames are gone by then.
  const std::string head =
      fmt::format("kind: exception\nmessage: {}\ntime: {}\npid: {}\nthread: {}\nbacktrace:\n",
                  OneLine(message), TimeText(now, false), getpid(), gettid());
  WriteAll(fd, head.data(), head.size());
  WriteBacktrace(fd);
  close(fd);
  return path.string();
}

}  // namespace engine
