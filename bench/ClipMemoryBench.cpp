#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/AudioClip.h"

using namespace engine;

namespace {

std::vector<std::string> PackSounds() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(LANTERNFOLK_DATA_DIR)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".ogg" || ext == ".wav" || ext == ".flac"))
      files.push_back(e.path().string());
  }
  return files;
}

double ResidentMB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Every sound of the bundled pack held at once, as a run that has visited every tale holds
// them. "held_MB" counts the sample buffers; "resident_MB" is the process's growth while they
// are loaded (the first run in a process is the fair one: freed memory is not always returned).
void LoadPackSounds(benchmark::State& state, bool whole) {
  const auto files = PackSounds();
  double held = 0, grew = 0;
  for (auto _ : state) {
    const double before = ResidentMB();
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const auto& f : files) clips.push_back(whole ? AudioClip::Decode(f) : AudioClip::FromFile(f));
    grew = ResidentMB() - before;
    held = 0;
    for (const auto& c : clips)
      held += static_cast<double>((c->samples.capacity() + c->head.capacity()) * sizeof(float)) / 1e6;
    benchmark::DoNotOptimize(clips.data());
  }
  state.counters["clips"] = static_cast<double>(files.size());
  state.counters["held_MB"] = held;
  state.counters["resident_MB"] = grew;
}

void BM_PackSoundsAsLoaded(benchmark::State& state) { LoadPackSounds(state, false); }
void BM_PackSoundsDecodedWhole(benchmark::State& state) { LoadPackSounds(state, true); }
// As loaded first, so its growth is not hidden by memory the whole decode left behind.
BENCHMARK(BM_PackSoundsAsLoaded)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PackSoundsDecodedWhole)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
