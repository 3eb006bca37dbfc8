/*
 * Turns an address into a decoded asset or a placed prefab instance. A request notes the current
 * generation and gives its work to Run; the work goes through the catalog, the type check, any
 * downloads and the decoding, then posts its outcome to the MainThreadQueue, where the handle is
 * filled and the load counted. Settings and the catalog sit in one State, shared between workers
 * and the main thread under a mutex. Releasing takes back what the arrival counted, and Reset
 * raises the generation so that outcomes of earlier requests still reach their handles but are not
 * counted.
 */
#include "engine/assets/ContentLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Catalog.h"
#include "engine/assets/ContentCache.h"
#include "engine/assets/HttpDownload.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/TaskPool.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

// Share of the progress bar taken by the catalog, the downloads and the decoding.
constexpr float kAfterCatalog = 0.05f;
constexpr float kAfterFetch = 0.9f;
constexpr float kAfterDecode = 0.95f;

// A loaded asset stays alive until its last load is released.
struct Tracked {
  // Arrivals not yet released, placed instances included. An entry is erased at 0, so a stored one
  // has at least 1.
  int loads = 0;
  std::shared_ptr<const Asset> asset;
};

// Where both mutexes are needed, catalogMutex is taken first and mutex second; the reverse order
// could deadlock with GetCatalog.
struct State {
  std::mutex mutex;
  std::string catalogPath = ContentLoader::kCatalog;
  std::string remote;
  std::chrono::milliseconds timeout = ContentLoader::kDefaultTimeout;
  std::chrono::milliseconds deadline = ContentLoader::kDefaultDeadline;
  std::uint64_t generation = 0;  // moves on at Reset, so late arrivals are not tracked

  std::mutex catalogMutex;  // one reader at a time, so its problems are logged once
  // Shared with the loads using it, so dropping it here leaves their entry pointers valid.
  std::shared_ptr<const Catalog> catalog;
  std::string catalogFile;

  // Main thread only.
  std::map<const Asset*, Tracked> assets;
  std::map<std::uint64_t, const Asset*> instances;  // instance handle -> its prefab
};

State& S() {
  static State* state = new State;  // late arrivals may still look at it at exit
  return *state;
}

// Index in the high half, generation in the low: index 3 with generation 2 gives 0x300000002.
// Handles that share an index but not a generation therefore get different keys.
std::uint64_t Key(ObjectHandle h) { return (std::uint64_t{h.index} << 32) | h.generation; }

std::string PackFile(const std::string& packPath) {
  const std::string root = AssetDatabase::Root();
  return root.empty() ? packPath : root + "/" + packPath;
}

// The file is read under catalogMutex alone, so setters on the main thread do not wait for it. A
// second caller waits here and then finds the catalog stored. If the read throws, nothing is
// stored and the next call tries again.
std::shared_ptr<const Catalog> GetCatalog() {
  State& s = S();
  std::lock_guard reading(s.catalogMutex);
  std::string file;
  {
    std::lock_guard lock(s.mutex);
    file = PackFile(s.catalogPath);
    if (s.catalog && s.catalogFile == file) return s.catalog;
  }
  auto catalog = std::make_shared<const Catalog>(Catalog::Read(file));
  for (const std::string& problem : catalog->Problems()) Log::Warning(problem);
  std::lock_guard lock(s.mutex);
  s.catalog = catalog;
  // The path that was read, which SetCatalog may have replaced meanwhile; the comparison above
  // then fails at the next call and the new file is read.
  s.catalogFile = file;
  return catalog;
}

std::string TypeName(const std::type_info& type) {
  if (const TypeInfo* info = TypeRegistry::Find(std::type_index(type))) return info->name;
  return TypeRegistry::BareName(type);
}

// The entry and everything it depends on, dependencies first, each once.
void Collect(const Catalog& catalog, const CatalogEntry& entry, std::set<std::string>& seen,
             std::vector<const CatalogEntry*>& out) {
  for (const std::string& address : entry.dependencies) {
    // Marked before descending, so entries that depend on each other end the recursion. Fetch puts
    // the requested entry in the set beforehand for the same reason.
    if (!seen.insert(address).second) continue;
    const CatalogEntry* dep = catalog.Find(address);
    if (!dep)
      throw SceneError(fmt::format("{}: '{}' depends on '{}', which it does not list",
                                   catalog.File(), entry.address, address));
    if (!dep->error.empty()) throw SceneError(dep->error);
    Collect(catalog, *dep, seen, out);
  }
  // If A needs B and C, and B needs C, the order is C, B, A.
  out.push_back(&entry);
}

// Segments are encoded one by one so that the slashes between them survive: for the path "a
// b/x.png" the base gains "/a%20b/x.png".
std::string Url(const std::string& base, const std::string& packPath) {
  std::string url = base;
  std::size_t start = 0;
  // With `<=` a path that ends in '/' keeps its empty last segment; after the last one `start` is
  // size + 1 and the loop ends.
  while (start <= packPath.size()) {
    std::size_t end = packPath.find('/', start);
    if (end == std::string::npos) end = packPath.size();
    url += '/';
    url += HttpDownload::EncodeSegment(std::string_view(packPath).substr(start, end - start));
    start = end + 1;
  }
  return url;
}

// Runs on a worker: everything up to the decoded asset.
std::shared_ptr<const Asset> Fetch(const std::string& address, const std::type_info& wanted,
                                   const std::function<void(float)>& progress) {
  const auto catalog = GetCatalog();
  const CatalogEntry* entry = catalog->Find(address);
  if (!entry) throw SceneError(fmt::format("no such address in {}", catalog->File()));
  if (!entry->error.empty()) throw SceneError(entry->error);
  // Asset accepts an entry of any type. Any other type has to match the entry's by exact name, and
  // a mismatch fails before anything is downloaded.
  if (wanted != typeid(Asset)) {
    const std::string name = TypeName(wanted);
    if (entry->type != name)
      throw SceneError(fmt::format("{}: is a {}, not a {}", catalog->File(), entry->type, name));
  }
  progress(kAfterCatalog);

  std::string remote;
  std::chrono::milliseconds timeout, deadline;
  {
    // Copied once, so all files of this load use the same base and limits even if a setter runs
    // meanwhile.
    State& s = S();
    std::lock_guard lock(s.mutex);
    remote = s.remote;
    timeout = s.timeout;
    deadline = s.deadline;
  }
  if (!remote.empty()) {
    std::set<std::string> seen{entry->address};
    std::vector<const CatalogEntry*> files;
    // The whole dependency list is resolved before the first download, so a missing or faulty
    // entry fails the load without fetching anything.
    Collect(*catalog, *entry, seen, files);
    std::int64_t total = 0;
    for (const CatalogEntry* f : files) total += f->size;
    std::int64_t before = 0;
    for (const CatalogEntry* f : files) {
      ContentCache::Ensure(*f, Url(remote, f->file), timeout, deadline, [&](std::int64_t bytes) {
        // With files of 300 and 100 bytes, 50 bytes into the second the share is 350 / 400 = 0.875
        // and the progress 0.05 + 0.875 * 0.85, about 0.79. A total of 0 would divide by zero,
        // hence the 1.
        const double share = total > 0 ? static_cast<double>(before + bytes) / total : 1.0;
        progress(kAfterCatalog + static_cast<float>(share) * (kAfterFetch - kAfterCatalog));
      });
      // The catalog size counts even when the file was already in the cache, so the next file's
      // share starts from the right place.
      before += f->size;
    }
  }
  progress(kAfterFetch);
  auto asset = AssetDatabase::Load(entry->file, wanted);
  progress(kAfterDecode);
  return asset;
}

// The same line goes to the log and into the handle. This ends the operation, so callers return
// right after it.
void Fail(LoadOperation& op, const std::string& what, const std::string& reason,
          const std::function<void(LoadOperation&, bool, std::string)>& finish) {
  std::string line = fmt::format("content: cannot {} '{}': {}", what, op.Address(), reason);
  Log::Error(line);
  finish(op, false, std::move(line));
}

// Work for the pool; if the pool is gone the operation still ends, as failed. Returns whether
// the pool took it.
bool Post(std::function<void()> work, const std::function<void(std::string)>& refused) {
  if (TaskPool::Shared().Post(std::move(work))) return true;
  // Queued rather than called here, so a refusal also arrives at a drain and not inside the call
  // that made the request.
  MainThreadQueue::Post([refused] { refused("the task pool is shut down"); });
  return false;
}

// Headless work waiting for its frame; should the world go before that frame, it is posted as
// usual rather than lost, so the operation still ends.
// Made in place only: a copy would post the work again when it goes.
struct Deferred {
  Deferred(std::function<void()> w, std::function<void(std::string)> r)
      : work(std::move(w)), refused(std::move(r)) {}
  Deferred(const Deferred&) = delete;
  Deferred& operator=(const Deferred&) = delete;
  ~Deferred() {
    // Reached when the last copy of the system's closure goes; `started` is still false only if
    // the frame never came.
    if (!started) Post(std::move(work), refused);
  }
  std::function<void()> work;
  std::function<void(std::string)> refused;
  bool started = false;
};

// Headless frames take no real time, so the outcome would arrive on whichever frame the worker
// happened to finish by. There the work runs late in the frame that asked for it, on the main
// thread since that frame would only wait for it: the outcome arrives at the next frame's
// drain, every run.
void Run(std::function<void()> work, std::function<void(std::string)> refused) {
  // Without a current world there is no frame to wait for, so headless work then goes to the pool
  // as well.
  World* world = Application::IsHeadless() ? World::TryCurrent() : nullptr;
  if (!world) {
    Post(std::move(work), refused);
    return;
  }
  auto deferred = std::make_shared<Deferred>(std::move(work), std::move(refused));
  // The id is known only once AddSystem has returned, so the closure reads it from shared storage
  // that is filled in afterwards.
  auto system = std::make_shared<World::SystemId>();
  *system = world->AddSystem(FramePhase::Late, [world, system, deferred] {
    // Removed first, so the work runs once and not again every frame.
    world->RemoveSystem(*system);
    // Set before the work, or the destructor would post it a second time.
    deferred->started = true;
    deferred->work();
  });
}

bool ValidBase(const std::string& url) {
  std::string lower(url);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Length of the scheme, which is also the index of the host's first character; 0 means neither
  // scheme matched.
  const std::size_t rest = lower.starts_with("http://") ? 7 : lower.starts_with("https://") ? 8 : 0;
  if (rest == 0) return false;
  if (rest >= url.size() || url[rest] == '/') return false;  // no host
  // A '?' or '#' in the base would turn the file paths appended to it into part of a query or
  // fragment.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f || c == '?' || c == '#' || c == '\\') return false;
  return true;
}

}  // namespace

void ContentLoader::SetCatalog(std::string packPath) {
  try {
    packPath = AssetDatabase::Normalize(packPath);
  } catch (const SceneError& e) {
    Log::Error(fmt::format("content: catalog refused: {}", e.what()));
    return;
  }
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.catalogPath = std::move(packPath);
  // Dropped even when the path is the same, so setting it again forces a fresh read.
  s.catalog.reset();
}

bool ContentLoader::SetRemote(const std::string& baseUrl) {
  // Url puts a '/' before each segment, so a trailing one left here would be doubled.
  std::string base = baseUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (!base.empty() && !ValidBase(base)) {
    Log::Error(fmt::format(
        "content: remote base '{}' refused: expected http(s)://host[/path] without a query",
        Application::AddressForLog(baseUrl)));
    return false;
  }
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.remote = base;
  }
  // Nested references of downloaded records resolve to the checked downloads.
  if (base.empty())
    AssetDatabase::SetFileResolver(nullptr);
  else
    AssetDatabase::SetFileResolver(&ContentCache::CheckedFile);
  return true;
}

std::string ContentLoader::Remote() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.remote;
}

void ContentLoader::SetTimeout(std::chrono::milliseconds stall) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Zero or less becomes 1 ms. The value also serves as libcurl's connect timeout, where 0 would
  // select its built-in default instead.
  s.timeout = std::max(stall, std::chrono::milliseconds(1));
}

void ContentLoader::SetDeadline(std::chrono::milliseconds total) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Loads that have already copied their settings in Fetch keep the old limit.
  s.deadline = std::max(total, std::chrono::milliseconds(1));
}

namespace {

std::uint64_t Generation() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.generation;
}

// Main thread.
void Track(const std::shared_ptr<const Asset>& asset, std::uint64_t generation) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Reset has run since the request began: the handle keeps its asset, but the emptied tables do
  // not count it.
  if (generation != s.generation) return;
  // A first arrival creates the entry with 0 loads. The key is the object itself, so loads that
  // yield the same object share one count.
  Tracked& t = s.assets[asset.get()];
  ++t.loads;
  t.asset = asset;
}

// The prefab of a tracked instance, which is no longer tracked; null for any other object.
const Asset* DropInstance(ObjectHandle instance) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  auto it = s.instances.find(Key(instance));
  if (it == s.instances.end()) return nullptr;
  // The instance's load is still counted here; the caller has to pass the result to Untrack to end
  // it.
  const Asset* prefab = it->second;
  // Erased at once, so releasing the same instance again finds nothing and its prefab is not
  // counted down twice.
  s.instances.erase(it);
  return prefab;
}

// Ends one load. A prefab loaded once and placed twice has a count of 3, so only the third release
// drops it.
void Untrack(const Asset* asset) {
  std::shared_ptr<const Asset> dropped;  // let go of outside the lock
  std::string forget;
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.assets.find(asset);
    // Normal for handles older than a Reset, whose assets are no longer in the table.
    if (it == s.assets.end()) return;
    if (--it->second.loads > 0) return;
    dropped = std::move(it->second.asset);
    forget = dropped->path;
    s.assets.erase(it);
  }
  if (!forget.empty()) AssetDatabase::Forget(forget);
}

}  // namespace

void ContentLoader::StartLoad(std::shared_ptr<LoadOperation> handle, const std::type_info& wanted) {
  // Taken when the request is made, not when the work runs, so a Reset in between is noticed on
  // arrival.
  const std::uint64_t generation = Generation();
  auto finish = [](LoadOperation& op, bool ok, std::string error) {
    op.Finish(ok, std::move(error));
  };
  auto refused = [handle, finish](std::string reason) { Fail(*handle, "load", reason, finish); };
  Run(
      [handle, wanted = &wanted, generation, finish] {
        std::shared_ptr<const Asset> asset;
        std::string error;
        try {
          asset = Fetch(handle->Address(), *wanted, [&](float f) { handle->SetProgress(f); });
        } catch (const std::exception& e) {
          error = e.what();
        }
        MainThreadQueue::Post([handle, asset, error, generation, finish] {
          if (!error.empty()) return Fail(*handle, "load", error, finish);
          // Released while running: it still ends as succeeded, but holds no asset and adds no
          // load, since Release has already returned without untracking.
          if (!handle->IsReleased()) {
            handle->_asset = asset;
            Track(asset, generation);
          }
          // Comes last, so the asset is in place by the time the handle is done.
          finish(*handle, true, {});
        });
      },
      refused);
}

std::shared_ptr<LoadHandle<ResourceLocations>> ContentLoader::LoadResourceLocations(
    const std::string& label) {
  // The handle's address holds the label. No generation is needed, since a list of locations has
  // no load to count or release.
  auto handle =
      std::shared_ptr<LoadHandle<ResourceLocations>>(new LoadHandle<ResourceLocations>(label));
  auto finish = [](LoadOperation& op, bool ok, std::string error) {
    op.Finish(ok, std::move(error));
  };
  Run(
      [handle, finish] {
        ResourceLocations found;
        std::string error;
        try {
          for (const CatalogEntry* e : GetCatalog()->WithLabel(handle->Address()))
            found.push_back({e->address, e->type, e->file});
        } catch (const std::exception& e) {
          error = e.what();
        }
        MainThreadQueue::Post([handle, found = std::move(found), error, finish]() mutable {
          if (!error.empty()) return Fail(*handle, "list label", error, finish);
          handle->_locations = std::move(found);
          finish(*handle, true, {});
        });
      },
      [handle, finish](std::string reason) { Fail(*handle, "list label", reason, finish); });
  return handle;
}

std::shared_ptr<LoadHandle<SceneObject>> ContentLoader::Instantiate(
    const ResourceLocation& location, SceneObject* parent) {
  return Instantiate(location.address, parent);
}

std::shared_ptr<LoadHandle<SceneObject>> ContentLoader::Instantiate(const std::string& address,
                                                                    SceneObject* parent) {
  auto handle = std::shared_ptr<LoadHandle<SceneObject>>(new LoadHandle<SceneObject>(address));
  const std::uint64_t generation = Generation();
  const Ref<SceneObject> parentRef(parent);
  // Tells a parent that has since been destroyed from none requested; an empty Ref alone would
  // place the copy as a root.
  const bool hasParent = parent != nullptr;
  auto finish = [](LoadOperation& op, bool ok, std::string error) {
    op.Finish(ok, std::move(error));
  };
  auto place = [handle, parentRef, hasParent, generation,
                finish](std::shared_ptr<const Asset> asset) {
    // Unlike a plain load, this ends as failed, and without an error line in the log.
    if (handle->IsReleased()) return finish(*handle, false, "released before it was made");
    SceneObject* made = nullptr;
    try {
      // Fetch compared the type named in the catalog; this checks the object that was actually
      // decoded.
      const auto* prefab = dynamic_cast<const Prefab*>(asset.get());
      if (!prefab) throw SceneError(asset->path + ": not a prefab");
      const SceneObject& root = prefab->Root();
      if (hasParent && !parentRef) throw SceneError("the parent was destroyed before it arrived");
      if (!hasParent && !World::TryCurrent()) throw SceneError("no world to place it in");
      made = &World::Instantiate(root, parentRef.Get());
    } catch (const std::exception& e) {
      return Fail(*handle, "instantiate", e.what(), finish);
    }
    handle->_asset = asset;
    handle->_instance = made;
    // Each instance counts as one load of its prefab, which stays alive at least until that load
    // is released.
    Track(asset, generation);
    {
      State& s = S();
      std::lock_guard lock(s.mutex);
      // The same test as in Track, so a tracked instance has a counted load behind it.
      if (generation == s.generation) s.instances[Key(made->Handle())] = asset.get();
    }
    finish(*handle, true, {});
  };
  Run(
      [handle, place, finish] {
        std::shared_ptr<const Asset> asset;
        std::string error;
        try {
          asset =
              Fetch(handle->Address(), typeid(Prefab), [&](float f) { handle->SetProgress(f); });
        } catch (const std::exception& e) {
          error = e.what();
        }
        MainThreadQueue::Post([handle, asset, error, place, finish] {
          if (!error.empty()) return Fail(*handle, "instantiate", error, finish);
          place(asset);
        });
      },
      [handle, finish](std::string reason) { Fail(*handle, "instantiate", reason, finish); });
  return handle;
}

void ContentLoader::Release(const std::shared_ptr<LoadOperation>& handle) {
  if (!handle) {
    Log::Warning("content: release of an empty handle; nothing released");
    return;
  }
  if (handle->_released.exchange(true)) {
    Log::Warning(fmt::format("content: '{}' was already released", handle->Address()));
    return;
  }
  // One still running sees the flag when it arrives and keeps nothing.
  if (!handle->IsDone() || handle->Status() != LoadStatus::Succeeded) return;
  // Tests the handle value, not the object: an instance destroyed elsewhere must still give back
  // its prefab's load.
  if (handle->_instance.Handle()) {
    const Asset* prefab = DropInstance(handle->_instance.Handle());
    if (SceneObject* made = handle->_instance.Get()) World::Destroy(*made);
    // Null when ReleaseInstance or Reset has already removed the entry; untracking then would take
    // a load that belongs to someone else.
    if (prefab) Untrack(prefab);
    return;
  }
  if (handle->_asset) Untrack(handle->_asset.get());
}

void ContentLoader::Release(const std::shared_ptr<const Asset>& asset) {
  bool known = false;
  if (asset) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    known = s.assets.contains(asset.get());
  }
  if (!known) {
    Log::Warning(
        fmt::format("content: release of {}, which the loader did not load; nothing "
                    "released",
                    !asset                ? std::string("no asset")
                    : asset->path.empty() ? std::string("an asset")
                                          : "'" + asset->path + "'"));
    return;
  }
  // Outside the block above, because Untrack locks the same mutex and std::mutex is not recursive.
  Untrack(asset.get());
}

void ContentLoader::Release(std::string_view address) {
  Log::Warning(fmt::format(
      "content: release of the address '{}': release the handle or the asset; nothing released",
      address));
}

bool ContentLoader::ReleaseInstance(SceneObject& instance) {
  const Asset* prefab = DropInstance(instance.Handle());
  if (!prefab) {
    Log::Warning(
        fmt::format("content: '{}' was not made by the loader; not released", instance.Name()));
    return false;
  }
  // Destroyed before the prefab is let go, so the copy does not outlive its source.
  World::Destroy(instance);
  Untrack(prefab);
  return true;
}

bool ContentLoader::ClearCache() { return ContentCache::Clear(); }

void ContentLoader::Reset() {
  // Also removes the file resolver. It locks the mutex itself, so it must come before the lock
  // below.
  SetRemote("");
  std::map<const Asset*, Tracked> dropped;  // let go of outside the lock
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.catalogPath = kCatalog;
  s.timeout = kDefaultTimeout;
  s.deadline = kDefaultDeadline;
  s.catalog.reset();
  dropped.swap(s.assets);
  // Only the records go: placed instances stay in the world, and ReleaseInstance refuses them from
  // now on.
  s.instances.clear();
  ++s.generation;
}

}  // namespace engine
