/*
 * Keeps downloaded catalog files on disk and gives out their paths once size and SHA-256 have
 * matched the catalog entry. Ensure first accepts a remembered check if the file looks unchanged,
 * then hashes what is on disk, and downloads only when that fails. One mutex guards the shared
 * state, and a further lock per file keeps two threads from fetching the same file at once. The
 * state mutex may be taken while a file lock is held, but not the other way round, or threads
 * could block each other.
 */
#include "engine/assets/ContentCache.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engine/assets/Catalog.h"
#include "engine/assets/HttpDownload.h"
#include "engine/assets/Sha256.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneError.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// What a file looked like when its hash was last checked; a change on disk means checking again.
struct Checked {
  std::string file;
  std::string sha256;
  std::uintmax_t size = 0;
  fs::file_time_type written;
};

struct State {
  std::mutex mutex;
  std::string dir;
  std::map<std::string, Checked> checked;
  std::map<std::string, std::shared_ptr<std::mutex>> fileLocks;  // one download per file
  std::set<std::string> swept;  // cache folders cleared of stale temporary files this run
  // Counts the Ensure calls that got past the quick check, including those waiting for a file
  // lock; Clear refuses to run while it is above zero.
  int downloads = 0;
};

State& S() {
  static State* state = new State;  // workers may still finish a download at exit
  return *state;
}

// Compares size, write time and expected hash without reading the content, so a catalog entry with
// a new hash fails here too.
bool StillMatches(const Checked& c, const CatalogEntry& entry) {
  std::error_code ec;
  const auto size = fs::file_size(c.file, ec);
  if (ec || size != c.size || c.sha256 != entry.sha256) return false;
  const auto written = fs::last_write_time(c.file, ec);
  return !ec && written == c.written;
}

void Remember(const std::string& packPath, const std::string& file, const std::string& sha) {
  std::error_code ec;
  Checked c{file, sha, fs::file_size(file, ec), fs::last_write_time(file, ec)};
  if (ec) return;
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.checked[packPath] = std::move(c);
}

void Forget(const std::string& packPath) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.checked.erase(packPath);
}

// NAME.part-PID-N left by this process's earlier life (a reused pid: nothing of this run is
// downloading yet), by a process that is gone, or so old no download still runs.
bool IsStalePart(const fs::path& path) {
  const std::string name = path.filename().string();
  // The last ".part-" counts, and 6 is its length. For Kolobok.json.part-4242-7, strtol reads 4242
  // and stops at the dash, leaving 7 as the counter, which must be digits only. A name of another
  // shape is left alone.
  const auto at = name.rfind(".part-");
  if (at == std::string::npos) return false;
  char* end = nullptr;
  const long pid = std::strtol(name.c_str() + at + 6, &end, 10);
  if (at == 0 || end == name.c_str() + at + 6 || *end != '-' || pid <= 0) return false;
  const std::string_view counter(end + 1);
  if (counter.empty() || counter.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  // Signal 0 sends nothing and only tests whether the process exists; ESRCH means it is gone. If
  // it exists, or the test fails for another reason such as permissions, the file's age decides.
  if (pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) return true;
  std::error_code ec;
  const auto written = fs::last_write_time(path, ec);
  return !ec && fs::file_time_type::clock::now() - written > std::chrono::hours(24);
}

void SweepStaleParts(const std::string& dir) {
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc) || it->is_symlink(typeEc) || !IsStalePart(it->path()))
      continue;
    std::error_code removeEc;
    if (fs::remove(it->path(), removeEc))
      Log::Info(fmt::format("{}: removed, left by an unfinished download", it->path().string()));
  }
}

// Every link on the way from the cache folder to `file` (the folder itself may be one the user
// made) is removed, so nothing is read or written through it.
void RemoveLinks(const std::string& dir, const std::string& packPath) {
  fs::path at(dir);
  for (const fs::path& part : fs::path(packPath)) {
    at /= part;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(at, ec);
    if (ec || st.type() == fs::file_type::not_found) return;
    if (st.type() != fs::file_type::symlink) continue;
    if (!fs::remove(at, ec))
      throw SceneError(fmt::format("{}: a link in the download cache that cannot be removed: {}",
                                   at.string(), ec.message()));
    Log::Warning(fmt::format("{}: a link in the download cache, removed (links are not followed)",
                             at.string()));
    // Whatever lay further down was reached through the link, so with the link gone there is
    // nothing more to look at.
    return;
  }
}

// The temporary file lies beside the final one, so the rename stays within one folder. Pid and
// counter keep processes and threads apart, and IsStalePart relies on this exact form.
std::string TempName(const std::string& file) {
  static std::atomic<unsigned> counter{0};
  return fmt::format("{}.part-{}-{}", file, ::getpid(), counter++);
}

// Downloads into a temporary file, hashing on the way, and renames it into place on a match.
void Download(const CatalogEntry& entry, const std::string& url, const std::string& file,
              std::chrono::milliseconds stall, std::chrono::milliseconds total,
              const ContentCache::Progress& progress) {
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  if (ec) throw SceneError(fmt::format("{}: cannot make the folder: {}", file, ec.message()));
  const std::string temp = TempName(file);
  // O_EXCL makes the open fail if the name already exists, even as a link, so the download only
  // goes into a file created here.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (!out) {
    if (fd >= 0) ::close(fd);
    throw SceneError(temp + ": cannot be written");
  }
  // Removes the temporary file when an exception leaves the function. out is a reference, so once
  // the stream is closed and set to null below, it is not closed a second time.
  struct Cleanup {
    std::FILE*& out;
    const std::string& temp;
    bool keep = false;
    ~Cleanup() {
      if (out) std::fclose(out);
      if (!keep) std::remove(temp.c_str());
    }
  } cleanup{out, temp};

  Sha256 hash;
  std::int64_t received = 0;
  const auto expected = static_cast<std::uint64_t>(entry.size);
  HttpDownload::Get(url, stall, total, [&](std::string_view piece) -> std::string {
    // With a size of 1,000 and 900 bytes received, a piece of 200 would make 1,100 and is turned
    // down before it is written, hashed or counted.
    if (static_cast<std::uint64_t>(received) + piece.size() > expected)
      return fmt::format("the body is longer than the catalog's {} bytes", entry.size);
    if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size())
      return temp + ": cannot be written";
    hash.Update(piece);
    received += static_cast<std::int64_t>(piece.size());
    if (progress) progress(received);
    return {};
  });
  if (received != entry.size)
    throw SceneError(
        fmt::format("{}: the body ended after {} of {} bytes", url, received, entry.size));
  const std::string got = hash.HexDigest();
  if (got != entry.sha256)
    throw SceneError(
        fmt::format("{}: SHA-256 {} does not match the catalog's {}", url, got, entry.sha256));
  // On disk before the rename, so a crash leaves the old file or the whole new one.
  if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0 || std::fclose(out) != 0) {
    out = nullptr;
    throw SceneError(temp + ": cannot be written");
  }
  out = nullptr;
  fs::rename(temp, file, ec);
  if (ec) throw SceneError(fmt::format("{}: cannot be put in place: {}", file, ec.message()));
  cleanup.keep = true;
}

}  // namespace

void ContentCache::SetDir(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (dir == s.dir) return;
  s.dir = std::move(dir);
  s.checked.clear();
}

std::string ContentCache::Dir() {
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.dir.empty()) return s.dir;
  }
  const std::string user = Application::UserDir();
  return user.empty() ? std::string() : (fs::path(user) / "cache").string();
}

std::string ContentCache::Ensure(const CatalogEntry& entry, const std::string& url,
                                 std::chrono::milliseconds stall, std::chrono::milliseconds total,
                                 const Progress& progress) {
  const std::string dir = Dir();
  if (dir.empty()) throw SceneError(url + ": no user folder to keep downloads in");
  // The pack path is canonical (no "..", not absolute), so this stays inside the cache.
  const std::string file = dir + "/" + entry.file;
  State& s = S();
  std::shared_ptr<std::mutex> fileLock;
  {
    std::lock_guard lock(s.mutex);
    // An Ensure that began before SetDir may still record its file afterwards, so the full path is
    // compared as well as the pack path.
    if (auto it = s.checked.find(entry.file);
        it != s.checked.end() && it->second.file == file && StillMatches(it->second, entry)) {
      return file;
    }
    // Runs under the mutex and before the first download into this folder, which is why
    // IsStalePart can count files with this process's own pid as left over.
    if (s.swept.insert(dir).second) SweepStaleParts(dir);
    auto& slot = s.fileLocks[file];
    if (!slot) slot = std::make_shared<std::mutex>();
    fileLock = slot;
    ++s.downloads;
  }
  // Declared before the file lock is taken, so on the way out that lock is released first and the
  // count falls last, on exceptions too.
  struct Done {
    State& s;
    ~Done() {
      std::lock_guard lock(s.mutex);
      --s.downloads;
    }
  } done{s};
  std::lock_guard oneAtATime(*fileLock);
  // Forgetting comes first so that CheckedFile returns nothing for this file until it has matched
  // again. A thread that waited for another's download of the same file then finds it on disk and
  // only has to hash it.
  Forget(entry.file);
  RemoveLinks(dir, entry.file);

  std::error_code ec;
  const fs::file_type type = fs::symlink_status(file, ec).type();
  if (type != fs::file_type::regular && type != fs::file_type::not_found && !ec &&
      !fs::remove(file, ec)) {
    throw SceneError(
        fmt::format("{}: not a regular file, and cannot be removed: {}", file, ec.message()));
  }
  if (type == fs::file_type::regular) {
    if (fs::file_size(file, ec) == static_cast<std::uintmax_t>(entry.size) && !ec &&
        Sha256::OfFile(file) == entry.sha256) {
      Remember(entry.file, file, entry.sha256);
      if (progress) progress(entry.size);
      return file;
    }
    Log::Info(fmt::format("{}: differs from the catalog; fetching it again", file));
  }
  Download(entry, url, file, stall, total, progress);
  Remember(entry.file, file, entry.sha256);
  return file;
}

// Gives the remembered path without looking at the disk. An empty result means no checked copy,
// which is also how an AssetDatabase resolver says to use the pack.
std::string ContentCache::CheckedFile(const std::string& packPath) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.checked.find(packPath);
  return it == s.checked.end() ? std::string() : it->second.file;
}

bool ContentCache::Clear() {
  // Dir locks the same mutex, which is not recursive, so it has to be called before the lock
  // below.
  const std::string dir = Dir();
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (s.downloads > 0) {
    Log::Warning("content cache: not cleared while a download is running");
    return false;
  }
  s.checked.clear();
  if (dir.empty()) return true;
  std::error_code ec;
  // Done with the mutex held, so no Ensure can count itself in and start a download during the
  // deletion.
  fs::remove_all(dir, ec);
  if (ec) {
    Log::Error(fmt::format("{}: cannot clear the content cache: {}", dir, ec.message()));
    return false;
  }
  return true;
}

}  // namespace engine
