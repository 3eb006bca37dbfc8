/*
 * Times loading one record and the three sound clips it refers to, from a local pack and over HTTP
 * from a loopback server. BenchPack writes generated files and a catalog to a temporary directory
 * and points the asset and user directories at it; the HTTP case serves the same bytes from
 * memory. LoadTale starts the load and drains the main-thread queue until the handle is done.
 * Caches are cleared before each load, outside the timing, so that one iteration does not profit
 * from the last.
 */
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentCache.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Sha256.h"
#include "engine/core/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/AudioClip.h"
#include "tests/engine/assets/LoopbackServer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A tale record as the app has them: three sound clips beside the name.
class BenchTale : public Asset {
 public:
  std::string storyName;
  std::shared_ptr<const AudioClip> startScreenMusic;
  std::shared_ptr<const AudioClip> storyTextMusic;
  std::shared_ptr<const AudioClip> storyVoice;
  static void Describe(TypeBuilder<BenchTale>& t) {
    t.Field("storyName", &BenchTale::storyName)
        .Field("startScreenMusic", &BenchTale::startScreenMusic)
        .Field("storyTextMusic", &BenchTale::storyTextMusic)
        .Field("storyVoice", &BenchTale::storyVoice);
  }
};
ENGINE_REGISTER_TYPE(BenchTale);

// About 1 MB of 16-bit mono sound at the mixer's rate, so loading does not resample.
std::string Wav(int seed) {
  constexpr std::uint32_t kRate = 48000;
  constexpr std::uint32_t kFrames = 512 * 1024;
  std::string out;
  // Appends the value's bytes in host order, which gives the little-endian fields WAV needs on a
  // little-endian machine.
  auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  out += "RIFF";
  // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
  // header, then the samples. With 524,288 two-byte frames that is 36 + 1,048,576 = 1,048,612.
  u32(36 + kFrames * 2);
  out += "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
  out += "data";
  u32(kFrames * 2);
  // A rising ramp that wraps at 16,384, so samples never go negative. The seed sets the step (111
  // for seed 0, 148 for seed 1), which gives each clip different bytes and so a different hash.
  for (std::uint32_t i = 0; i < kFrames; ++i)
    u16(static_cast<std::uint16_t>((i * (seed + 3) * 37) & 0x3fff));
  return out;
}

struct BenchPack {
  fs::path dir = fs::temp_directory_path() / "lanternfolk-loader-bench";
  std::vector<std::pair<std::string, std::string>> files;  // pack path, bytes

  BenchPack() {
    fs::remove_all(dir);
    const char* clips[] = {"start", "text", "voice"};
    std::string catalog = R"({"assets": [)";
    std::string fields;
    for (int i = 0; i < 3; ++i) {
      const std::string path = fmt::format("audio/Kolobok {}.wav", clips[i]);
      files.emplace_back(path, Wav(i));
      catalog += Entry(fmt::format("Kolobok {}", clips[i]), "AudioClip", path, files.back().second);
      // A comma can follow every clip because the record's entry, added after the loop, closes the
      // list.
      catalog += ",";
    }
    const std::string record = fmt::format(
        R"({{"type": "BenchTale", "fields": {{"storyName": "Kolobok",
            "startScreenMusic": {{"asset": "{}"}}, "storyTextMusic": {{"asset": "{}"}},
            "storyVoice": {{"asset": "{}"}}}}}})",
        files[0].first, files[1].first, files[2].first);
    files.emplace_back("records/Kolobok.record.json", record);
    catalog += Entry("Kolobok", "BenchTale", files.back().first, record,
                     R"(, "dependencies": ["Kolobok start", "Kolobok text", "Kolobok voice"])");
    catalog += "]}";
    // Added last, once the catalog text is complete; it has no entry of its own, but is written
    // and served like the other files.
    files.emplace_back("catalog.json", catalog);
    for (const auto& [path, bytes] : files) {
      fs::create_directories((dir / "pack" / path).parent_path());
      std::ofstream(dir / "pack" / path, std::ios::binary) << bytes;
    }
    fs::create_directories(dir / "user");
    AssetDatabase::SetRoot((dir / "pack").string());
    Application::SetUserDir((dir / "user").string());
  }
  ~BenchPack() {
    // The loader is reset before the directories it was pointed at are unset and deleted.
    ContentLoader::Reset();
    AssetDatabase::SetRoot("");
    Application::SetUserDir("");
    fs::remove_all(dir);
  }

  static std::string Entry(const std::string& address, const std::string& type,
                           const std::string& file, const std::string& bytes,
                           const std::string& extra = "") {
    return fmt::format(R"({{"address": "{}", "type": "{}", "file": "{}", "size": {},
                           "sha256": "{}"{}}})",
                       address, type, file, bytes.size(), Sha256::Of(bytes), extra);
  }
};

// Loads the tale afresh (nothing decoded yet) and waits on the main thread for it.
void LoadTale(benchmark::State& state) {
  auto handle = ContentLoader::Load<BenchTale>("Kolobok");
  while (!handle->IsDone()) {
    // Draining here lets work queued for the main thread run; when there was none, the core is
    // given up to other threads.
    if (MainThreadQueue::Drain() == 0) std::this_thread::yield();
  }
  // The result is read only after success. The voice clip is checked too, so a record that arrived
  // without it is reported as an error and not as a fast load.
  if (handle->Status() != LoadStatus::Succeeded || !handle->Result()->storyVoice)
    state.SkipWithError(handle->Error().c_str());
  ContentLoader::Release(handle);
}

void BM_LoadTaleWithThreeClipsFromPack(benchmark::State& state) {
  BenchPack pack;
  for (auto _ : state) {
    state.PauseTiming();
    AssetDatabase::ClearCache();
    state.ResumeTiming();
    LoadTale(state);
  }
}
BENCHMARK(BM_LoadTaleWithThreeClipsFromPack)->Unit(benchmark::kMillisecond);

void BM_LoadTaleWithThreeClipsOverHttpColdCache(benchmark::State& state) {
  BenchPack pack;
  LoopbackServer server;
  for (const auto& [path, bytes] : pack.files) {
    std::string target;
    // Only spaces need escaping in these paths: "audio/Kolobok start.wav" is served as
    // "audio/Kolobok%20start.wav".
    for (char c : path) target += c == ' ' ? std::string("%20") : std::string(1, c);
    server.Put(target, bytes);
  }
  ContentLoader::SetRemote(server.Base());
  for (auto _ : state) {
    state.PauseTiming();
    ContentLoader::ClearCache();
    AssetDatabase::ClearCache();
    state.ResumeTiming();
    LoadTale(state);
  }
}
BENCHMARK(BM_LoadTaleWithThreeClipsOverHttpColdCache)->Unit(benchmark::kMillisecond);

}  // namespace
