#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/assets/LoadHandle.h"

namespace engine {

class SceneObject;

// Loads the assets of the content catalog (catalog.json in the pack) by address, from the
// pack or, once a remote base address is set, over HTTP(S) into the download cache. Every
// operation returns a handle at once; reading, downloading and decoding run on the task pool
// and the outcome arrives on the main thread, at a MainThreadQueue drain. A failure of any
// kind ends the handle as failed with one error line naming the address and the reason.
// Call from the main thread.
class ContentLoader {
 public:
  static constexpr const char* kCatalog = "catalog.json";
  static constexpr std::chrono::milliseconds kDefaultTimeout{15000};
  static constexpr std::chrono::milliseconds kDefaultDeadline{300000};

  // Pack path of the catalog; a new one is read at the next operation.
  static void SetCatalog(std::string packPath);
  // "http(s)://host[:port][/path]" under which each file is found by its pack path; "" for
  // the pack alone. Refuses (false, with an error) anything else, keeping the old base.
  static bool SetRemote(const std::string& baseUrl);
  static std::string Remote();
  // How long a download may go without receiving a byte.
  static void SetTimeout(std::chrono::milliseconds stall);
  // How long one file's download may take in all, however steadily its bytes arrive.
  static void SetDeadline(std::chrono::milliseconds total);

  template <class T>
  static std::shared_ptr<LoadHandle<T>> Load(const std::string& address) {
    auto handle = std::shared_ptr<LoadHandle<T>>(new LoadHandle<T>(address));
    StartLoad(handle, typeid(T));
    return handle;
  }
  // Catalog order; a label nothing carries gives an empty list.
  static std::shared_ptr<LoadHandle<ResourceLocations>> LoadResourceLocations(
      const std::string& label);
  // Loads the prefab and places a copy under `parent` (null: a root of the active scene),
  // keeping its local placement. The instance is the loader's until released.
  static std::shared_ptr<LoadHandle<SceneObject>> Instantiate(const std::string& address,
                                                              SceneObject* parent = nullptr);
  static std::shared_ptr<LoadHandle<SceneObject>> Instantiate(const ResourceLocation& location,
                                                              SceneObject* parent = nullptr);

  // Gives back what a handle holds: an instance is destroyed; once every handle of an asset
  // is released the pack's cache lets go of it. A handle still running releases on arrival.
  static void Release(const std::shared_ptr<LoadOperation>& handle);
  // The same for an asset that came out of Load, once per load.
  static void Release(const std::shared_ptr<const Asset>& asset);
  // Addresses name no particular load: a warning, and nothing happens.
  static void Release(std::string_view address);
  // Destroys an instance made by Instantiate; false (with a warning) for any other object.
  static bool ReleaseInstance(SceneObject& instance);

  // Deletes the downloaded files; false when it could not (see ContentCache::Clear).
  static bool ClearCache();

  // Back to the defaults: pack only, default catalog and timeout, nothing loaded or tracked.
  static void Reset();

 private:
  static void StartLoad(std::shared_ptr<LoadOperation> handle, const std::type_info& wanted);
};

}  // namespace engine
