/*
 * Loads content-pack files into a process-wide cache that threads share, so a path already there
 * is not loaded again. Load normalizes the path, asks the resolver, then either waits for an
 * existing entry or has LoadFresh publish a new one and run a loader, and at last checks the type.
 * One mutex guards all the shared state, but it is released while resolvers, matchers and loaders
 * run, so a loader may call Load for the files it refers to. Other threads get the outcome through
 * the entry's shared future.
 */
#include "engine/assets/AssetDatabase.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/assets/JsonAssetLoader.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/AssetFileError.h"
#include "engine/scene/MissingFileError.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

using Result = std::shared_ptr<const Asset>;

// One load, finished or in flight. ready turns true under the state mutex, together with the
// promise behind result; loader is the thread doing the work, which WouldDeadlock follows.
struct Entry {
  std::shared_future<Result> result;
  std::thread::id loader;
  bool ready = false;
};

struct LoaderEntry {
  AssetDatabase::Matcher matches;
  AssetDatabase::Loader load;
};

struct State {
  std::mutex mutex;
  std::string root;
  std::vector<LoaderEntry> loaders;  // searched from the back
  // Held by shared pointer so that Load can copy it under the lock and call it after unlocking,
  // even if SetFileResolver replaces it meanwhile.
  std::shared_ptr<const AssetDatabase::FileResolver> resolver;
  std::unordered_map<std::string, std::shared_ptr<Entry>> cache;
  // Which in-flight entry each loading thread waits for, to turn a circular reference
  // between files into an error instead of a deadlock.
  std::unordered_map<std::thread::id, const Entry*> waiting;

  // The built-in loaders go in first and the search starts at the back, so a later registration
  // for .record.json wins over .json for Kolobok.record.json.
  State() {
    auto text = [](const AssetRequest& r) { return TextAsset::Load(r); };
    loaders.push_back({Suffix(".txt"), text});
    loaders.push_back({Suffix(".md"), text});
    loaders.push_back(
        {Suffix(".json"), [](const AssetRequest& r) { return JsonAssetLoader::Load(r); }});
  }

  static AssetDatabase::Matcher Suffix(std::string extension) {
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return [extension](const AssetRequest& r) {
      const std::string& p = r.packPath;
      if (p.size() < extension.size()) return false;
      return std::equal(
          extension.begin(), extension.end(), p.end() - extension.size(),
          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
  }
};

State& S() {
  // Never destroyed: cached prefabs hold scene objects, which must not outlive the handle table.
  static State* state = new State;
  return *state;
}

std::string TypeName(std::type_index type) {
  if (const TypeInfo* info = TypeRegistry::Find(type)) return info->name;
  return type.name();
}

bool IsA(const Asset& asset, std::type_index wanted) {
  if (wanted == typeid(Asset) || wanted == typeid(void) || wanted == typeid(asset)) return true;
  const TypeInfo* info = TypeRegistry::Find(wanted);
  return info && info->fromAsset && info->fromAsset(const_cast<Asset*>(&asset));
}

// Follows the chain from the entry's loading thread to the entry that thread waits for, and so on;
// the mutex must be held. Say thread 1 loads A and thread 2 loads B and already waits for A. When
// thread 1 asks for B, the chain goes from 2 to the loader of A, which is 1, so waiting would
// never end. A file that refers to itself is caught on the first hop. The hop limit ends a chain
// that loops without passing this thread.
bool WouldDeadlock(const State& s, const Entry& entry) {
  const auto me = std::this_thread::get_id();
  std::thread::id t = entry.loader;
  for (std::size_t hops = 0; hops <= s.waiting.size(); ++hops) {
    if (t == me) return true;
    auto w = s.waiting.find(t);
    if (w == s.waiting.end()) return false;
    t = w->second->loader;
  }
  return true;
}

std::string FileIn(const std::string& root, const std::string& packPath) {
  return root.empty() ? packPath : root + "/" + packPath;
}

Result Wait(State& s, std::unique_lock<std::mutex>& lock, const std::shared_ptr<Entry>& entry,
            const std::string& file) {
  if (!entry->ready) {
    if (WouldDeadlock(s, *entry)) throw SceneError(file + ": refers back to itself");
    const auto me = std::this_thread::get_id();
    s.waiting[me] = entry.get();
    lock.unlock();
    entry->result.wait();
    lock.lock();
    s.waiting.erase(me);
  }
  lock.unlock();
  return entry->result.get();  // rethrows a failed load
}

Result LoadFresh(State& s, std::unique_lock<std::mutex>& lock, const std::string& key,
                 AssetRequest request) {
  auto entry = std::make_shared<Entry>();
  std::promise<Result> promise;
  entry->result = promise.get_future().share();
  entry->loader = std::this_thread::get_id();
  // Published before the lock is released, so a second thread asking for this key finds the entry
  // and waits instead of loading the file again.
  s.cache[key] = entry;
  const std::vector<LoaderEntry> loaders = s.loaders;  // matchers run outside the lock
  lock.unlock();

  auto finish = [&](std::exception_ptr error, Result asset) {
    lock.lock();
    entry->ready = true;
    if (error) {
      // SetRoot or ClearCache may have emptied the cache during the load, and another thread may
      // have started this key anew, so only this load's own entry is removed.
      if (auto it = s.cache.find(key); it != s.cache.end() && it->second == entry)
        s.cache.erase(it);
      promise.set_exception(error);
    } else {
      promise.set_value(asset);
    }
    lock.unlock();
  };
  AssetDatabase::Loader loader;
  try {
    for (auto it = loaders.rbegin(); it != loaders.rend() && !loader; ++it)
      if (it->matches(request)) loader = it->load;
  } catch (...) {
    finish(std::current_exception(), nullptr);
    throw;
  }
  if (!loader) {
    // Naming a kind of file nothing reads is a wrong reference, not a bad file.
    SceneError error(request.file + ": no loader for this kind of file");
    finish(std::make_exception_ptr(error), nullptr);
    throw error;
  }
  // Whatever goes wrong from here lies in the file itself.
  try {
    std::shared_ptr<Asset> asset = loader(request);
    if (!asset) throw AssetFileError(request.file + ": the loader returned nothing");
    // Name and path are set before finish hands the asset to other threads, which see it as const
    // from then on.
    asset->name = AssetDatabase::Stem(key);
    asset->path = key;
    finish(nullptr, asset);
    return asset;
  } catch (const AssetFileError&) {
    // Rethrown as it is, so a more specific error such as MissingFileError keeps its type.
    finish(std::current_exception(), nullptr);
    throw;
  } catch (const SceneError& e) {
    // A SceneError message already names its file, so only the type changes here; the handler
    // below has to put the file in front itself.
    AssetFileError wrapped(e.what());
    finish(std::make_exception_ptr(wrapped), nullptr);
    throw wrapped;
  } catch (const std::exception& e) {
    AssetFileError wrapped(request.file + ": " + e.what());
    finish(std::make_exception_ptr(wrapped), nullptr);
    throw wrapped;
  }
}

}  // namespace

void AssetDatabase::SetRoot(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (dir == s.root) return;
  s.root = std::move(dir);
  s.cache.clear();
}

std::string AssetDatabase::Root() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.root;
}

std::shared_ptr<const Asset> AssetDatabase::Load(const std::string& packPath,
                                                 std::type_index wanted) {
  const std::string key = Normalize(packPath);
  State& s = S();
  std::shared_ptr<const FileResolver> resolver;
  {
    std::lock_guard lock(s.mutex);
    resolver = s.resolver;
  }
  std::string resolved = resolver ? (*resolver)(key) : std::string();
  std::unique_lock lock(s.mutex);
  const std::string file = resolved.empty() ? FileIn(s.root, key) : std::move(resolved);
  Result asset;
  // The cache is keyed by pack path and not by file, so a resolver that starts to give another
  // file changes nothing for a cached asset until it is forgotten. Both branches return with the
  // lock released.
  if (auto it = s.cache.find(key); it != s.cache.end()) {
    asset = Wait(s, lock, it->second, file);
  } else {
    asset = LoadFresh(s, lock, key, {key, file, wanted});
  }
  const Asset& loaded = *asset;
  // Checked after caching: a caller who wants the wrong type gets an error, but the asset stays
  // for those who ask for the right one.
  if (!IsA(loaded, wanted))
    throw SceneError(
        fmt::format("{}: is a {}, not a {}", file, TypeName(typeid(loaded)), TypeName(wanted)));
  return asset;
}

bool AssetDatabase::IsCached(const std::string& packPath) {
  const std::string key = Normalize(packPath);
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.cache.find(key);
  return it != s.cache.end() && it->second->ready;
}

void AssetDatabase::ClearCache() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.cache.clear();
}

bool AssetDatabase::Forget(const std::string& packPath) {
  const std::string key = Normalize(packPath);
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.cache.find(key);
  if (it == s.cache.end() || !it->second->ready) return false;
  s.cache.erase(it);
  return true;
}

void AssetDatabase::SetFileResolver(FileResolver resolver) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.resolver = resolver ? std::make_shared<const FileResolver>(std::move(resolver)) : nullptr;
}

void AssetDatabase::RegisterLoader(std::string extension, Loader loader) {
  RegisterLoader(State::Suffix(std::move(extension)), std::move(loader));
}

void AssetDatabase::RegisterLoader(Matcher matches, Loader loader) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.loaders.push_back({std::move(matches), std::move(loader)});
}

std::string AssetDatabase::Normalize(std::string_view packPath) {
  const std::string shown(packPath);
  if (packPath.empty()) throw SceneError("an empty path names no file in the content pack");
  if (packPath.front() == '/' || packPath.find('\\') != std::string_view::npos)
    throw SceneError(shown + ": not a path inside the content pack (use relative paths with '/')");
  std::string out;
  out.reserve(packPath.size());
  std::size_t start = 0;
  // The bound includes the end of the string, where a trailing slash leaves one last empty part.
  // For "a//b/./c" the empty part and the dot are skipped and a, b and c are joined.
  while (start <= packPath.size()) {
    std::size_t end = packPath.find('/', start);
    if (end == std::string_view::npos) end = packPath.size();
    const std::string_view part = packPath.substr(start, end - start);
    if (part == "..") throw SceneError(shown + ": the path leaves the content pack");
    // Tested only until a part has been kept, which refuses drive letters and URL schemes, as in
    // C:/x, but lets a/b:c through.
    if (out.empty() && part.find(':') != std::string_view::npos)
      throw SceneError(shown +
                       ": not a path inside the content pack (use relative paths with '/')");
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  if (out.empty()) throw SceneError(shown + ": names no file in the content pack");
  return out;
}

std::string AssetDatabase::Stem(std::string_view path) {
  const auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find('.');
  // The first dot ends the stem, but a name that starts with a dot is kept whole: .a.b stays .a.b.
  if (dot != 0 && dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string AssetDatabase::ReadFile(const std::string& file) {
  std::error_code ignored;
  // Some platforms let a folder be opened like a file, so it is ruled out before the stream is
  // created.
  if (std::filesystem::is_directory(file, ignored))
    throw SceneError(file + ": a folder, not a file");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (!std::filesystem::exists(file)) throw MissingFileError(file + ": no such file");
    throw SceneError(file + ": cannot be read");
  }
  std::ostringstream text;
  // For an empty file this sets the fail bit on text and not on in, and the result is an empty
  // string.
  text << in.rdbuf();
  if (in.bad()) throw SceneError(file + ": cannot be read");
  return std::move(text).str();
}

}  // namespace engine
