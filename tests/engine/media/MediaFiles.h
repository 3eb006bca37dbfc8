/*
 * Gives the media tests a scratch folder, sound files through libsndfile, and a VP8 video through
 * the FFmpeg libraries. A test makes a TempDir, builds paths in it and passes them to the writers;
 * ReadSound loads a sound back as interleaved floats. The video's frames take their colours from
 * FrameColor, so a test can work out which frame it is looking at. Failures to open or create a
 * file are thrown as std::runtime_error.
 */
#pragma once
// Small sound and video files written at run time, so the suite carries no binary fixtures.
#include <sndfile.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace media_test {

// A scratch folder removed with the object.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once and the counter separates folders
    // within one. A process id can come round again, so leftovers under the same name are cleared
    // first.
    _dir = std::filesystem::temp_directory_path() /
           ("lanternfolk-media-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  ~TempDir() {
    // Takes the error-code overload, because an exception leaving a destructor would end the
    // program.
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }
  std::string Dir() const { return _dir.string(); }
  std::string Path(const std::string& name) const { return (_dir / name).string(); }

 private:
  std::filesystem::path _dir;
};

// format: SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
// SF_FORMAT_OGG | SF_FORMAT_VORBIS, ...
inline void WriteSound(const std::string& file, const std::vector<float>& interleaved, int channels,
                       int rate, int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!sf) throw std::runtime_error(file + ": " + sf_strerror(nullptr));
  // Counts frames, not values: 96000 floats in two channels are 48000 frames.
  sf_writef_float(sf, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / channels));
  sf_close(sf);
}

struct Sound {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;
};

inline Sound ReadSound(const std::string& file) {
  // The zeroed struct matters: libsndfile wants format to be 0 when it opens a file for reading,
  // and fills in the fields itself.
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) throw std::runtime_error(file + ": " + sf_strerror(nullptr));
  Sound s{info.channels, info.samplerate, {}};
  s.samples.resize(static_cast<std::size_t>(info.frames) * info.channels);
  // The library converts whatever the file stores to float, so the caller needn't know the sample
  // format.
  sf_readf_float(sf, s.samples.data(), info.frames);
  sf_close(sf);
  return s;
}

using Rgb = std::array<std::uint8_t, 3>;

// The colour of test video frame i: far apart from its neighbours, so lossy coding keeps them
// distinguishable.
inline Rgb FrameColor(int i) {
  // Frame 3 is (110, 155, 200). Red fits a byte up to i = 7; at 8 it would be 260 and wrap to 4,
  // so longer videos lose the steady climb.
  return {static_cast<std::uint8_t>(20 + 30 * i), static_cast<std::uint8_t>(230 - 25 * i),
          static_cast<std::uint8_t>(i % 2 ? 200 : 40)};
}

// A VP8 .webm of `frames` solid-coloured frames (FrameColor) at `fps`.
inline void WriteVideo(const std::string& file, int frames, int fps, int width = 64,
                       int height = 48) {
  // The FFmpeg calls report failure as a negative number; this turns it into an exception that
  // names the file and the step.
  auto check = [&](int rc, const char* what) {
    if (rc < 0) throw std::runtime_error(file + ": " + what);
  };
  av_log_set_level(AV_LOG_ERROR);  // the encoder's banner is no news
  AVFormatContext* oc = nullptr;
  check(avformat_alloc_output_context2(&oc, nullptr, "webm", file.c_str()), "no webm muxer");
  const AVCodec* codec = avcodec_find_encoder_by_name("libvpx");
  if (!codec) throw std::runtime_error("no VP8 encoder");
  AVStream* st = avformat_new_stream(oc, nullptr);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->width = width;
  c->height = height;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame, so the frame index can serve as the timestamp below.
  c->time_base = {1, fps};
  c->framerate = {fps, 1};
  c->gop_size = 3;  // key frames now and then, so seeking has somewhere to land
  c->bit_rate = 4'000'000;
  c->qmin = 0;
  c->qmax = 10;
  // Has to be set before the encoder opens, since it decides whether the codec headers go into
  // extradata or into the stream.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(c->priv_data, "deadline", "realtime", 0);
  av_opt_set(c->priv_data, "cpu-used", "8", 0);
  check(avcodec_open2(c, codec, nullptr), "cannot open the encoder");
  // Copied after avcodec_open2, because opening may fill in parameters the container header needs.
  check(avcodec_parameters_from_context(st->codecpar, c), "no parameters");
  st->time_base = c->time_base;
  check(avio_open(&oc->pb, file.c_str(), AVIO_FLAG_WRITE), "cannot create");
  check(avformat_write_header(oc, nullptr), "cannot write the header");

  SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height,
                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  AVFrame* frame = av_frame_alloc();
  frame->format = c->pix_fmt;
  frame->width = width;
  frame->height = height;
  check(av_frame_get_buffer(frame, 0), "no frame buffer");
  AVPacket* pkt = av_packet_alloc();
  // Takes out every packet the encoder has ready. It may hold none yet or several, so this runs
  // after each frame and once more after the flush.
  auto drain = [&] {
    while (avcodec_receive_packet(c, pkt) >= 0) {
      if (pkt->duration == 0) pkt->duration = 1;  // as real files carry, so the length is whole
      // Writing the header may replace the stream's time base. WebM counts in milliseconds, so at
      // 10 fps frame 3 goes from timestamp 3 to 300.
      av_packet_rescale_ts(pkt, c->time_base, st->time_base);
      pkt->stream_index = st->index;
      av_interleaved_write_frame(oc, pkt);
    }
  };
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3 + 64);
  for (int i = 0; i < frames; ++i) {
    const Rgb color = FrameColor(i);
    for (int p = 0; p < width * height; ++p)
      for (int k = 0; k < 3; ++k) rgb[p * 3 + k] = color[k];
    const std::uint8_t* src[1] = {rgb.data()};
    const int stride[1] = {width * 3};
    // The encoder may still hold a reference to the previous picture; this gives the frame a
    // buffer of its own before the pixels are overwritten.
    check(av_frame_make_writable(frame), "frame not writable");
    sws_scale(sws, src, stride, 0, height, frame->data, frame->linesize);
    frame->pts = i;
    check(avcodec_send_frame(c, frame), "cannot encode");
    drain();
  }
  // A null frame tells the encoder that no more input comes, so the drain that follows gets the
  // packets it held back. The trailer has to wait for them.
  avcodec_send_frame(c, nullptr);
  drain();
  av_write_trailer(oc);
  // The output is closed while oc still exists, since the handle is one of its fields.
  avio_closep(&oc->pb);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  sws_freeContext(sws);
  avcodec_free_context(&c);
  avformat_free_context(oc);
}

}  // namespace media_test
