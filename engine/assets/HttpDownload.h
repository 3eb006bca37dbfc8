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

  // Throws SceneError "<url>: <reason>" for a refused or failed transfer, an HTTP error
  // status, a body cut short, or `stall` passing without a byte arriving.
  static void Get(const std::string& url, std::chrono::milliseconds stall, const Sink& sink);

  // Every byte but unreserved ones as %XX, so a path segment stays one segment.
  static std::string EncodeSegment(std::string_view segment);
};

}  // namespace engine
