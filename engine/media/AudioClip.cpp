/*
 * Turns sound files and raw samples into clips at the mixer's rate, in mono or stereo. FromFile
 * measures the sound first: a long one keeps its opening frames and its path for streaming, while
 * a shorter one goes to Decode, which reads it whole. Decode and FromSamples both build the clip
 * through Make, which calls Convert. Those two helpers report failure as text, and their public
 * callers turn it into exceptions. A static initialiser registers the loader for the supported
 * extensions.
 */
#include "engine/media/AudioClip.h"

#include <fmt/format.h>
#include <sndfile.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <filesystem>
#include <limits>
#include <stdexcept>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/ClipStream.h"
#include "engine/media/Mixer.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

constexpr int kHeadFrames = Mixer::kSampleRate / 2;  // covers the start while the stream seeks
// Read once at load to test the end of a streamed file, then discarded.
constexpr int kTailFrames = Mixer::kSampleRate / 10;

// Brings interleaved samples to the mixer's rate and to mono or stereo.
bool Convert(const std::vector<float>& in, int channels, int rate, int outChannels,
             std::vector<float>& out, std::string* why) {
  // A frame is one sample per channel, so 8 stereo samples are 4 frames.
  const int inFrames = static_cast<int>(in.size() / channels);
  // Matching input is copied unchanged, with no resampler involved.
  if (rate == Mixer::kSampleRate && channels == outChannels) {
    out = in;
    return true;
  }
  AVChannelLayout inLayout, outLayout;
  av_channel_layout_default(&inLayout, channels);
  av_channel_layout_default(&outLayout, outChannels);
  SwrContext* swr = nullptr;
  int rc = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, Mixer::kSampleRate, &inLayout,
                               AV_SAMPLE_FMT_FLT, rate, 0, nullptr);
  if (rc >= 0) rc = swr_init(swr);
  // The resampler has its own copies of the layouts by now, so they are released on success and
  // failure alike.
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  if (rc < 0) {
    swr_free(&swr);
    *why = fmt::format("cannot convert {} channels at {} Hz", channels, rate);
    return false;
  }
  // Rounded up with 64 frames to spare: 1000 frames at half the mixer's rate get room for 2064.
  const std::int64_t capacity =
      av_rescale_rnd(inFrames, Mixer::kSampleRate, rate, AV_ROUND_UP) + 64;
  out.assign(static_cast<std::size_t>(capacity) * outChannels, 0.0f);
  auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
  const auto* src = reinterpret_cast<const std::uint8_t*>(in.data());
  int made = swr_convert(swr, &dst, static_cast<int>(capacity), &src, inFrames);
  if (made >= 0) {
    // The resampler holds back some samples as it filters. A call with null input drains them to
    // just after the frames already made; without it the sound would lose its end.
    std::uint8_t* rest = dst + static_cast<std::size_t>(made) * outChannels * sizeof(float);
    const int flushed = swr_convert(swr, &rest, static_cast<int>(capacity) - made, nullptr, 0);
    if (flushed > 0) made += flushed;
  }
  swr_free(&swr);
  if (made < 0) {
    *why = "resampling failed";
    return false;
  }
  // Cuts off the unused zeros at the end of the buffer.
  out.resize(static_cast<std::size_t>(made) * outChannels);
  return true;
}

std::shared_ptr<AudioClip> Make(const std::vector<float>& data, int channels, int rate,
                                std::string* why) {
  auto clip = std::make_shared<AudioClip>();
  // Set before the conversion because StoredChannels depends on it: a six-channel source is stored
  // as two.
  clip->channels = channels;
  clip->sampleRate = rate;
  const auto inFrames = data.size() / static_cast<std::size_t>(channels);
  // Length comes from the source's frames and rate, so 22050 frames at 44100 Hz last 0.5 seconds;
  // the frames field below counts converted frames instead.
  clip->length = static_cast<float>(static_cast<double>(inFrames) / rate);
  if (!Convert(data, channels, rate, clip->StoredChannels(), clip->samples, why)) return nullptr;
  clip->frames = static_cast<int>(clip->samples.size() / clip->StoredChannels());
  return clip;
}

[[maybe_unused]] const bool kLoadersRegistered = [] {
  for (const char* ext : {".wav", ".ogg", ".flac"})
    AssetDatabase::RegisterLoader(ext, [](const AssetRequest& r) { return AudioClip::Load(r); });
  return true;
}();

}  // namespace

ENGINE_REGISTER_TYPE(AudioClip);

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<float>& data,
                                                  int channels, int sampleRate) {
  // The channel test comes first so that the remainder never divides by zero. Seven samples in two
  // channels are refused because the last frame would be incomplete.
  if (channels < 1 || sampleRate < 1 || data.size() % channels != 0)
    throw std::invalid_argument(fmt::format("{}: {} samples cannot be {} channels at {} Hz", name,
                                            data.size(), channels, sampleRate));
  std::string why;
  auto clip = Make(data, channels, sampleRate, &why);
  if (!clip) throw std::invalid_argument(name + ": " + why);
  clip->name = std::move(name);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& file,
                                               double streamAboveSeconds) {
  {
    ClipReader reader(file);
    // Both numbers describe the file itself; Frames(), used below for the clip, counts at the
    // mixer's rate.
    const double seconds = static_cast<double>(reader.FileFrames()) / reader.FileRate();
    // A sound exactly as long as the limit is decoded whole.
    if (seconds > streamAboveSeconds) {
      auto clip = std::make_shared<AudioClip>();
      clip->file = file;
      clip->channels = reader.FileChannels();
      clip->sampleRate = reader.FileRate();
      clip->length = static_cast<float>(seconds);
      if (reader.Frames() > std::numeric_limits<int>::max())
        throw SceneError(file + ": sound too long");
      clip->frames = static_cast<int>(reader.Frames());
      const int ch = clip->StoredChannels();
      // With a low limit a streamed sound can be shorter than the usual head.
      const int head = static_cast<int>(std::min<std::int64_t>(clip->frames, kHeadFrames));
      clip->head.resize(static_cast<std::size_t>(head) * ch);
      const int got = reader.Read(clip->head.data(), head);
      if (got < 0) throw SceneError(reader.Error());
      // If fewer frames arrive than were asked for, the rest of the head is silence.
      std::fill(clip->head.begin() + static_cast<std::ptrdiff_t>(got) * ch, clip->head.end(), 0.0f);
      // A cut-off or damaged end shows now rather than while the sound plays.
      std::vector<float> tail(static_cast<std::size_t>(kTailFrames) * ch);
      // The start is held at zero for a sound shorter than the tail.
      if (!reader.Seek(std::max<std::int64_t>(0, clip->frames - kTailFrames)) ||
          reader.Read(tail.data(), kTailFrames) < 0)
        throw SceneError(reader.Error());
      return clip;
    }
  }
  // The reader's scope has ended, so the file is closed before it is opened again here.
  return Decode(file);
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& file) {
  std::error_code ec;
  // Passing an error code makes a failed file query return false instead of throwing a filesystem
  // exception, so callers see a SceneError.
  if (!std::filesystem::is_regular_file(file, ec))
    throw SceneError(file +
                     (std::filesystem::exists(file, ec) ? ": not a file" : ": no such file"));
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) throw SceneError(fmt::format("{}: cannot decode sound: {}", file, sf_strerror(nullptr)));
  // Closes the file on every way out, including the throws below.
  struct Closer {
    SNDFILE* sf;
    ~Closer() { sf_close(sf); }
  } closer{sf};
  if (info.channels < 1 || info.samplerate < 1)
    throw SceneError(file + ": cannot decode sound: no channels");
  // Dividing the limit avoids overflow in the test itself; for stereo it allows 268435455 frames.
  if (info.frames > std::numeric_limits<int>::max() / info.channels / 4)
    throw SceneError(file + ": sound too long");
  std::vector<float> data(static_cast<std::size_t>(info.frames) * info.channels);
  const sf_count_t got = sf_readf_float(sf, data.data(), info.frames);
  if (got < info.frames) {
    // Getting nothing from a file that claims frames is an error, while a file of zero frames
    // passes.
    if (got <= 0 && info.frames > 0)
      throw SceneError(fmt::format("{}: cannot decode sound: {}", file, sf_strerror(sf)));
    // A cut-off file keeps what decoded, as players do.
    Log::Warning(fmt::format("{}: sound ends after {} of {} frames", file, got, info.frames));
    data.resize(static_cast<std::size_t>(got) * info.channels);
  }
  std::string why;
  auto clip = Make(data, info.channels, info.samplerate, &why);
  if (!clip) throw SceneError(file + ": " + why);
  return clip;
}

bool AudioClip::ReadsThrough(std::string* why) const {
  if (!Streamed()) return true;
  try {
    ClipReader reader(file);
    // More frames than at load are accepted; fewer would end playback early.
    if (reader.Frames() < frames) {
      *why = file + ": the sound is shorter than when it was loaded";
      return false;
    }
    // One second of sound is reused for each read, so memory use does not grow with the file's
    // length.
    std::vector<float> piece(static_cast<std::size_t>(Mixer::kSampleRate) * StoredChannels());
    while (true) {
      const int got = reader.Read(piece.data(), Mixer::kSampleRate);
      if (got < 0) {
        *why = reader.Error();
        return false;
      }
      // A read that comes back short marks the end of the sound.
      if (got < Mixer::kSampleRate) return true;
    }
  } catch (const SceneError& e) {
    *why = e.what();
    return false;
  }
}

std::shared_ptr<Asset> AudioClip::Load(const AssetRequest& request) {
  // The default limit applies, so assets longer than ten seconds are streamed.
  return FromFile(request.file);
}

}  // namespace engine
