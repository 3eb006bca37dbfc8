/*
 * Switches the running world between scenes: at once, at the end of a frame, or after loading on a
 * worker. Each switching path builds the whole scene first and calls Activate only when that
 * succeeded, so a refused file leaves the active scene alone. Roots marked to survive wait as
 * handles in one static state, which Keep fills and Activate drains. LoadAsync polls its worker
 * from a Late system and leaves the build to Finish at the end of the frame.
 */
#include "engine/scene/Scenes.h"

#include <fmt/format.h>

#include <exception>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/core/World.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

struct State {
  Project project;
  std::string dataDir;
  // Roots of built scenes marked to survive loads; they move once their scene is live.
  std::vector<ObjectHandle> survivors;
};

State& S() {
  static State state;
  return state;
}

std::string FileOf(const std::string& packPath) {
  const std::string& dir = S().dataDir;
  return dir.empty() ? packPath : dir + "/" + packPath;
}

// Stores handles, not pointers: a built scene may be destroyed before it goes live, and Activate
// drops handles that no longer resolve.
std::unique_ptr<Scene> Keep(SceneFile::BuiltScene built) {
  for (SceneObject* o : built.survivors) S().survivors.push_back(o->Handle());
  return std::move(built.scene);
}

// The scene goes live first, since survivors are matched against the live scene. If A and B are
// built and only A is activated, A's roots move now and B's handles stay pending.
void Activate(std::unique_ptr<Scene> scene) {
  Scene& live = World::Current().SetActiveScene(std::move(scene));
  std::vector<ObjectHandle> pending;
  for (ObjectHandle h : S().survivors) {
    auto* o = dynamic_cast<SceneObject*>(Object::Resolve(h));
    if (!o) continue;
    if (o->GetScene() == &live)
      World::DontDestroyOnLoad(*o);
    else
      pending.push_back(h);
  }
  S().survivors = std::move(pending);
}

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string NoIndex(int index) {
  return fmt::format("no scene {} in the project ({} listed)", index, Scenes::SceneCount());
}

std::string NoName(const std::string& name) {
  return fmt::format("no scene named '{}' in the project", name);
}

}  // namespace

void Scenes::UseProject(Project project, std::string dataDir) {
  S().project = std::move(project);
  S().dataDir = std::move(dataDir);
  // Passes the stored copy, because the parameter has been moved from.
  AssetDatabase::SetRoot(S().dataDir);
}

const Project& Scenes::GetProject() { return S().project; }
const std::string& Scenes::DataDir() { return S().dataDir; }
int Scenes::SceneCount() { return static_cast<int>(S().project.scenes.size()); }

std::unique_ptr<Scene> Scenes::Build(int index) {
  if (index < 0 || index >= SceneCount()) throw SceneError(NoIndex(index));
  const Project::Entry& e = S().project.scenes[index];
  return BuildFile(e.path, e.name, index);
}

std::unique_ptr<Scene> Scenes::BuildFile(const std::string& packPath, const std::string& name,
                                         int index) {
  const std::string path = AssetDatabase::Normalize(packPath);
  return Keep(SceneFile::Read(FileOf(path)).BuildScene(name, index, path));
}

bool Scenes::LoadNow(int index) {
  std::unique_ptr<Scene> scene;
  try {
    scene = Build(index);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return false;
  }
  // Outside the try block and after it: a failed build has already returned, with the old scene
  // still active.
  Activate(std::move(scene));
  return true;
}

bool Scenes::LoadNow(const std::string& name) {
  const int index = S().project.IndexOf(name);
  if (index < 0) {
    Log::Error(NoName(name));
    return false;
  }
  return LoadNow(index);
}

void Scenes::Load(int index) {
  // The index is checked only when this callback runs, so a bad one is logged at the end of the
  // frame.
  World::Current().AtEndOfFrame([index] { LoadNow(index); });
}

void Scenes::Load(const std::string& name) {
  World::Current().AtEndOfFrame([name] { LoadNow(name); });
}

void Scenes::ReloadActive() {
  const Scene& active = World::Current().ActiveScene();
  // A scene built without a project index is looked up by name, which logs an error if the project
  // lists no such name.
  if (active.BuildIndex() >= 0)
    Load(active.BuildIndex());
  else
    Load(active.Name());
}

std::shared_ptr<SceneLoad> Scenes::LoadAsync(const std::string& name, bool holdActivation) {
  const int index = S().project.IndexOf(name);
  if (index >= 0) return LoadAsync(index, holdActivation);
  auto load = std::make_shared<SceneLoad>();
  Fail(*load, NoName(name));
  return load;
}

std::shared_ptr<SceneLoad> Scenes::LoadAsync(int index, bool holdActivation) {
  auto load = std::make_shared<SceneLoad>();
  load->_allow.store(!holdActivation);
  if (index < 0 || index >= SceneCount()) {
    Fail(*load, NoIndex(index));
    return load;
  }
  // Copied, since UseProject may replace the list while the load is still running.
  const Project::Entry entry = S().project.scenes[index];
  // The worker reads, parses and loads assets; objects are made on the main thread only.
  auto task = Tasks::Run([load, file = FileOf(entry.path)] {
    SceneFile scene = SceneFile::Read(file);
    load->_progress.store(0.3f);
    scene.Preload();
    load->_progress.store(0.9f);
    return scene;
  });
  World& world = World::Current();
  // The system must remove itself, but its id exists only after AddSystem returns, so the lambda
  // shares a holder that is filled in afterwards.
  auto system = std::make_shared<World::SystemId>();
  *system = world.AddSystem(FramePhase::Late, [&world, load, task, system, entry, index] {
    if (!task.IsDone()) {
      // Headless frames take no real time, so a run would otherwise switch on a different
      // frame each time: once the scene may come in, wait for it.
      if (!Application::IsHeadless() || !load->ActivationAllowed()) return;
      task.Wait();
    }
    // Checked before activation, so a held load that fails is reported without waiting for
    // AllowActivation().
    if (auto error = task.Exception()) {
      world.RemoveSystem(*system);
      Fail(*load, Describe(error));
      return;
    }
    if (!load->ActivationAllowed()) return;
    // Removed before queueing, so that Finish is queued only once.
    world.RemoveSystem(*system);
    world.AtEndOfFrame([load, task, entry, index] { Finish(*load, task.Result(), entry, index); });
  });
  return load;
}

void Scenes::Finish(SceneLoad& load, const SceneFile& file, const Project::Entry& entry,
                    int index) {
  std::unique_ptr<Scene> scene;
  try {
    scene = Keep(file.BuildScene(entry.name, index, entry.path));
  } catch (const std::exception& e) {
    Fail(load, e.what());
    return;
  }
  Activate(std::move(scene));
  load._progress.store(1);
  load._done.store(true);
}

void Scenes::Fail(SceneLoad& load, const std::string& error) {
  Log::Error(error);
  // The string is not atomic: it must be complete before _done is stored, as readers wait for
  // IsDone().
  load._error = error;
  load._failed.store(true);
  load._done.store(true);
}

}  // namespace engine
