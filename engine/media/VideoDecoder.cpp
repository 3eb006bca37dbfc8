/*
 * Decodes the picture track of a file into tightly packed RGBA frames through FFmpeg. Open sets up
 * the demuxer, the codec and a conversion buffer; Next then loops, asking Receive for a finished
 * frame and feeding packets of the chosen stream until one comes out. At the end of the file it
 * drains the codec for the frames still held. Seek lands on a key frame, so callers pass the
 * wanted time to Next as skipBefore, and frames that end before it are decoded but not converted.
 */
#include "engine/media/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

std::string AvError(int rc) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(rc, text, sizeof text);
  return text;
}

}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& file, std::string* why) {
  // Failures are reported by the caller, naming the file; FFmpeg's own chatter would only
  // clutter stderr.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

  std::unique_ptr<VideoDecoder> d(new VideoDecoder());
  d->_file = file;
  // Returning through here destroys d, whose destructor frees whatever was set up so far; that is
  // why each handle goes straight into a member.
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return nullptr;
  };
  int rc = avformat_open_input(&d->_format, file.c_str(), nullptr, nullptr);
  if (rc < 0) return fail(AvError(rc));
  rc = avformat_find_stream_info(d->_format, nullptr);
  if (rc < 0) return fail(AvError(rc));
  const AVCodec* codec = nullptr;
  d->_stream = av_find_best_stream(d->_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (d->_stream < 0 || !codec) return fail("no picture track that can be decoded");
  AVStream* stream = d->_format->streams[d->_stream];
  d->_codec = avcodec_alloc_context3(codec);
  if (!d->_codec) return fail("out of memory");
  rc = avcodec_parameters_to_context(d->_codec, stream->codecpar);
  d->_codec->thread_count = 1;  // already off the main thread, and the machine is small
  if (rc >= 0) rc = avcodec_open2(d->_codec, codec, nullptr);
  if (rc < 0) return fail(AvError(rc));

  d->_width = stream->codecpar->width;
  d->_height = stream->codecpar->height;
  if (d->_width <= 0 || d->_height <= 0) return fail("the picture track has no size");
  // The average rate is preferred, and r_frame_rate, FFmpeg's guess, stands in when there is none.
  // An unusable rate becomes 0.
  AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  d->_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  d->_timeBase = av_q2d(stream->time_base);
  d->_startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  // The container's duration counts in microseconds (AV_TIME_BASE), so 12500000 gives 12.5 s; the
  // stream's own, used only as a fallback, counts in the track's time base.
  if (d->_format->duration != AV_NOPTS_VALUE && d->_format->duration > 0)
    d->_length = static_cast<double>(d->_format->duration) / AV_TIME_BASE;
  else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    d->_length = static_cast<double>(stream->duration) * d->_timeBase;
  d->_frameCount = stream->nb_frames;
  d->_packet = av_packet_alloc();
  d->_frame = av_frame_alloc();
  if (!d->_packet || !d->_frame) return fail("out of memory");
  // Aligned and padded: sws_scale writes past the end of a tightly sized buffer.
  if (av_image_alloc(d->_scaled, d->_scaledStride, d->_width, d->_height, AV_PIX_FMT_RGBA, 32) < 0)
    return fail("out of memory");
  return d;
}

VideoDecoder::~VideoDecoder() {
  if (_scaled[0]) av_freep(&_scaled[0]);
  sws_freeContext(_sws);
  av_frame_free(&_frame);
  av_packet_free(&_packet);
  avcodec_free_context(&_codec);
  avformat_close_input(&_format);
}

// Returns true with *got false when the codec needs more input or is fully drained, and Next tells
// the two apart by _draining. False means an error, with the reason in _error.
bool VideoDecoder::Receive(Frame& out, double skipBefore, bool* got) {
  *got = false;
  const int rc = avcodec_receive_frame(_codec, _frame);
  if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
  if (rc < 0) {
    _error = AvError(rc);
    return false;
  }
  const std::int64_t pts = _frame->best_effort_timestamp;
  double duration = _frameRate > 0 ? 1.0 / _frameRate : 0;
  if (duration <= 0 && _frame->pkt_duration > 0)
    duration = static_cast<double>(_frame->pkt_duration) * _timeBase;
  if (duration <= 0) duration = 1.0 / 25;
  // With a time base of 1/1000 and a start of 80, pts 1080 gives 1.0 s, which at 25 frames a
  // second is index 25.
  out.time = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - _startPts) * _timeBase
                                   : static_cast<double>(_sequence) * duration;
  out.duration = duration;
  out.index = _frameRate > 0 ? std::llround(out.time * _frameRate) : _sequence;
  ++_sequence;
  out.rgba.clear();
  // A skipped frame still leaves with its time, duration and index, but with an empty rgba. For
  // skipBefore 1.0, a frame from 0.96 to 1.00 is skipped and the next one converted; the 1e-9
  // absorbs rounding.
  if (out.time + duration > skipBefore + 1e-9) {
    const int w = _frame->width, h = _frame->height;
    if (w != _width || h != _height) {  // the track changed size
      av_freep(&_scaled[0]);
      if (av_image_alloc(_scaled, _scaledStride, w, h, AV_PIX_FMT_RGBA, 32) < 0) {
        _error = "out of memory";
        av_frame_unref(_frame);
        return false;
      }
      _width = w;
      _height = h;
    }
    _sws = sws_getCachedContext(_sws, w, h, static_cast<AVPixelFormat>(_frame->format), w, h,
                                AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!_sws) {
      _error = "cannot convert the picture format";
      av_frame_unref(_frame);
      return false;
    }
    sws_scale(_sws, _frame->data, _frame->linesize, 0, h, _scaled, _scaledStride);
    out.width = w;
    out.height = h;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    out.rgba.resize(row * h);
    // Rows are copied one by one to drop the padding: at width 100 a row holds 400 bytes, while
    // the 32-byte aligned stride is 416.
    for (int y = 0; y < h; ++y)
      std::memcpy(out.rgba.data() + row * y,
                  _scaled[0] + static_cast<std::size_t>(_scaledStride[0]) * y, row);
  }
  av_frame_unref(_frame);
  *got = true;
  return true;
}

bool VideoDecoder::Next(Frame& out, double skipBefore) {
  for (;;) {
    bool got = false;
    if (!Receive(out, skipBefore, &got)) return false;
    if (got) return true;
    if (_draining) return false;
    const int rc = av_read_frame(_format, _packet);
    if (rc < 0) {
      if (rc != AVERROR_EOF) _error = AvError(rc);
      avcodec_send_packet(_codec, nullptr);  // hand out the frames still held
      _draining = true;
      continue;
    }
    if (_packet->stream_index == _stream) {
      const int sent = avcodec_send_packet(_codec, _packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) _error = AvError(sent);  // a broken packet: skip it
    }
    av_packet_unref(_packet);
  }
}

bool VideoDecoder::Seek(double seconds) {
  if (_timeBase <= 0) {
    _error = "the track has no time base";
    return false;
  }
  // Converts seconds to the stream's units, with the same start offset as in Receive: 2.5 s at
  // 1/1000 with a start of 80 gives 2580.
  const auto ts =
      _startPts + static_cast<std::int64_t>(std::floor(std::max(seconds, 0.0) / _timeBase));
  const int rc = av_seek_frame(_format, _stream, ts, AVSEEK_FLAG_BACKWARD);
  if (rc < 0) {
    _error = AvError(rc);
    return false;
  }
  // The codec still holds frames and references from the old position; flushing drops them and
  // also ends draining, so packets are accepted again.
  avcodec_flush_buffers(_codec);
  _draining = false;
  _sequence = 0;
  return true;
}

}  // namespace engine
