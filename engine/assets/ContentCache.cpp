#include "engine/assets/ContentCache.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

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
  int downloads = 0;
};

State& S() {
  static State* state = new State;  // workers may still finish a download at exit
  return *state;
}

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

std::string TempName(const std::string& file) {
  static std::atomic<unsigned> counter{0};
  return fmt::format("{}.part-{}-{}", file, ::getpid(), counter++);
}

// Downloads into a temporary file, hashing on the way, and renames it into place on a match.
void Download(const CatalogEntry& entry, const std::string& url, const std::string& file,
              std::chrono::milliseconds stall, const ContentCache::Progress& progress) {
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  if (ec) throw SceneError(fmt::format("{}: cannot make the folder: {}", file, ec.message()));
  const std::string temp = TempName(file);
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) throw SceneError(temp + ": cannot be written");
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
  HttpDownload::Get(url, stall, [&](std::string_view piece) -> std::string {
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
                                 std::chrono::milliseconds stall, const Progress& progress) {
  const std::string dir = Dir();
  if (dir.empty()) throw SceneError(url + ": no user folder to keep downloads in");
  // The pack path is canonical (no "..", not absolute), so this stays inside the cache.
  const std::string file = dir + "/" + entry.file;
  State& s = S();
  std::shared_ptr<std::mutex> fileLock;
  {
    std::lock_guard lock(s.mutex);
    if (auto it = s.checked.find(entry.file);
        it != s.checked.end() && it->second.file == file && StillMatches(it->second, entry)) {
      return file;
    }
    auto& slot = s.fileLocks[file];
    if (!slot) slot = std::make_shared<std::mutex>();
    fileLock = slot;
    ++s.downloads;
  }
  struct Done {
    State& s;
    ~Done() {
      std::lock_guard lock(s.mutex);
      --s.downloads;
    }
  } done{s};
  std::lock_guard oneAtATime(*fileLock);
  Forget(entry.file);

  std::error_code ec;
  if (fs::is_regular_file(file, ec)) {
    if (fs::file_size(file, ec) == static_cast<std::uintmax_t>(entry.size) && !ec &&
        Sha256::OfFile(file) == entry.sha256) {
      Remember(entry.file, file, entry.sha256);
      if (progress) progress(entry.size);
      return file;
    }
    Log::Info(fmt::format("{}: differs from the catalog; fetching it again", file));
  }
  Download(entry, url, file, stall, progress);
  Remember(entry.file, file, entry.sha256);
  return file;
}

std::string ContentCache::CheckedFile(const std::string& packPath) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.checked.find(packPath);
  return it == s.checked.end() ? std::string() : it->second.file;
}

bool ContentCache::Clear() {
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
  fs::remove_all(dir, ec);
  if (ec) {
    Log::Error(fmt::format("{}: cannot clear the content cache: {}", dir, ec.message()));
    return false;
  }
  return true;
}

}  // namespace engine
