#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/Mixer.h"

using namespace engine;

namespace {

// Five stereo sources playing at once, rendered as a device would pull them. The counter
// "realtime" is seconds of sound made per second of work (the target is at least 1,000).
void BM_MixFiveStereoSources(benchmark::State& state) {
  Mixer mixer;
  std::vector<std::shared_ptr<Mixer::Voice>> voices;
  for (int v = 0; v < 5; ++v) {
    std::vector<float> samples(2 * 48000 * 3);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = 0.1f * std::sin(0.01f * static_cast<float>(i) * static_cast<float>(v + 1));
    auto voice = mixer.AddVoice();
    auto lock = mixer.Lock();
    voice->clip = AudioClip::FromSamples("bench", samples, 2, 48000);
    voice->gain = 0.8f;
    voice->loop = true;
    voice->state = Mixer::Voice::State::Playing;
    voices.push_back(voice);
  }
  constexpr int kBlock = 1024;
  std::vector<float> out(2 * kBlock);
  for (auto _ : state) {
    mixer.Render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  const double seconds = static_cast<double>(state.iterations()) * kBlock / Mixer::kSampleRate;
  state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixFiveStereoSources)->Unit(benchmark::kMicrosecond);

}  // namespace
