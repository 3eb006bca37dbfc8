#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// One HTTP(S) GET through libcurl, its body handed on in pieces. Redirects are followed, to
// http and https only.
class HttpDownload {
 public:
  // Takes the next piece of the body; returns "" to go on, or why the transfer must stop.
  using Sink = std::function<std::string(std::string_view piece)>;

  // A response header (all its lines) larger than this is refused.
  static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

  // Throws SceneError "<url>: <reason>" for a refused or failed transfer, an HTTP error
  // status, a body cut short, `stall` passing without a byte arriving, the whole transfer
  // taking longer than `total`, or a header over kMaxHeaderBytes.
  static void Get(const std::string& url, std::chrono::milliseconds stall,
                  std::chrono::milliseconds total, const Sink& sink);

  // Every byte but unreserved ones as %XX, so a path segment stays one segment.
  static std::string EncodeSegment(std::string_view segment);
};

}  // namespace engine
