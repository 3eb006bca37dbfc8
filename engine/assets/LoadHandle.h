#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/Catalog.h"
#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

enum class LoadStatus { None, Succeeded, Failed };

using ResourceLocations = std::vector<ResourceLocation>;

// The state of one operation of the content loader, shared between the worker doing it and
// the main thread. Progress can be read from any thread; the status, result and error change
// on the main thread only, in the same step that runs the completion handlers, so whoever
// sees IsDone() also sees the handlers' effects.
class LoadOperation : public std::enable_shared_from_this<LoadOperation> {
 public:
  virtual ~LoadOperation() = default;
  LoadOperation(const LoadOperation&) = delete;
  LoadOperation& operator=(const LoadOperation&) = delete;

  // The address asked for (or the label, for a listing).
  const std::string& Address() const { return _address; }
  // 0..1; 1 only once done.
  float PercentComplete() const { return _percent.load(std::memory_order_relaxed); }
  LoadStatus Status() const { return _status.load(std::memory_order_acquire); }
  // For routines, which can co_await the handle.
  bool IsDone() const { return _done.load(std::memory_order_acquire); }
  // Why it failed; "" otherwise. Read once done.
  const std::string& Error() const { return _error; }
  // Released handles hand out no result.
  bool IsReleased() const { return _released.load(std::memory_order_acquire); }

 protected:
  explicit LoadOperation(std::string address) : _address(std::move(address)) {}
  // Runs `handler` once on the main thread when the operation ends; if it has already ended,
  // at the next MainThreadQueue drain, never inside this call.
  void AddHandler(std::function<void()> handler);

  std::shared_ptr<const Asset> AssetResult() const { return IsReleased() ? nullptr : _asset; }
  SceneObject* InstanceResult() const { return IsReleased() ? nullptr : _instance.Get(); }
  const ResourceLocations& LocationsResult() const;

 private:
  friend class ContentLoader;

  void SetProgress(float fraction);
  // Main thread: publishes the outcome, then runs the handlers added so far, each guarded.
  void Finish(bool succeeded, std::string error);

  const std::string _address;
  std::atomic<float> _percent{0};
  std::atomic<LoadStatus> _status{LoadStatus::None};
  std::atomic<bool> _done{false};
  std::atomic<bool> _released{false};
  std::string _error;
  std::shared_ptr<const Asset> _asset;  // the asset, or the prefab of an instance
  Ref<SceneObject> _instance;
  ResourceLocations _locations;
  std::mutex _mutex;
  std::vector<std::function<void()>> _handlers;
};

// A handle to a load (T an asset type), an instance (T = SceneObject) or a listing of
// locations (T = ResourceLocations), returned at once by ContentLoader as a shared_ptr.
template <class T>
class LoadHandle final : public LoadOperation {
 public:
  // std::shared_ptr<const T> for an asset, SceneObject* for an instance (null once it is
  // destroyed), const ResourceLocations& for a listing; empty unless succeeded.
  decltype(auto) Result() const {
    if constexpr (std::is_same_v<T, SceneObject>) {
      return InstanceResult();
    } else if constexpr (std::is_same_v<T, ResourceLocations>) {
      return LocationsResult();
    } else {
      static_assert(std::is_base_of_v<Asset, T>, "loads yield assets");
      return std::dynamic_pointer_cast<const T>(AssetResult());
    }
  }

  // Main thread. Each handler is called once, on success and on failure alike.
  void Completed(std::function<void(const LoadHandle&)> handler) {
    AddHandler([this, handler = std::move(handler)] { handler(*this); });
  }

 private:
  friend class ContentLoader;
  explicit LoadHandle(std::string address) : LoadOperation(std::move(address)) {}
};

}  // namespace engine
