/*
 * Fetches one URL, blocking the caller, and streams the body to a sink; anything but a complete
 * response with status 200 ends in a SceneError. Get drives a libcurl transfer in short waits and
 * checks the stall and total limits between them. The header and body callbacks share a Transfer
 * with it, where they count bytes and leave the reason when they stop the transfer. After the loop
 * the causes are tested in a fixed order, from those found here to libcurl's general errors.
 */
#include "engine/assets/HttpDownload.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <memory>
#include <mutex>

#include "engine/core/Application.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

struct Transfer {
  const HttpDownload::Sink* sink = nullptr;
  // Body bytes only; Get watches this count to notice a stall.
  std::uint64_t received = 0;
  std::size_t headerBytes = 0;  // of the response being read (a redirect starts again)
  bool headerTooLarge = false;
  std::string stopReason;
};

std::string HeaderTooLarge() {
  return fmt::format("the response header is larger than {} KB",
                     HttpDownload::kMaxHeaderBytes / 1024);
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) t.headerBytes = 0;
  t.headerBytes += n;
  if (t.headerBytes <= HttpDownload::kMaxHeaderBytes) return n;
  t.headerTooLarge = true;
  t.stopReason = HeaderTooLarge();
  // A count other than n makes libcurl abort.
  return 0;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  t.received += n;
  // The sink returns "" to go on or a reason to stop. It should not throw, since the call passes
  // through libcurl's C code.
  t.stopReason = (*t.sink)(std::string_view(data, n));
  return t.stopReason.empty() ? n : 0;  // 0 makes libcurl stop with a write error
}

// Several workers may arrive together; call_once makes the others wait until libcurl is ready.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// 1500 ms gives "1.5 s" and 15000 ms gives "15 s".
std::string Seconds(std::chrono::milliseconds ms) {
  return fmt::format("{:g} s", static_cast<double>(ms.count()) / 1000.0);
}

}  // namespace

// The sink may have received part of the body before this throws, so the caller has to discard
// what it kept.
void HttpDownload::Get(const std::string& url, std::chrono::milliseconds stall,
                       std::chrono::milliseconds total, const Sink& sink) {
  GlobalInit();
  const std::string shown = Application::AddressForLog(url);  // in error lines
  std::unique_ptr<CURL, void (*)(CURL*)> easy(curl_easy_init(), &curl_easy_cleanup);
  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), &curl_multi_cleanup);
  if (!easy || !multi) throw SceneError(shown + ": cannot start a transfer");

  Transfer transfer;
  transfer.sink = &sink;
  char curlError[CURL_ERROR_SIZE] = "";
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects need their own limit, or one could lead to another protocol.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for timeouts, which do not mix with worker threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(stall.count()));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, curlError);
  curl_multi_add_handle(multi.get(), e);

  // Driven by hand rather than by curl_easy_perform, so a stalled body is noticed to the
  // millisecond instead of by libcurl's whole-second speed limit.
  const auto started = std::chrono::steady_clock::now();
  // Starts with the transfer, so connecting and waiting for the first body byte count towards the
  // stall limit too.
  auto lastData = started;
  std::uint64_t seen = 0;
  int running = 1;
  bool timedOut = false, overDeadline = false;
  while (running) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    if (!running) break;
    // Returns early on socket activity and otherwise after 20 ms, which bounds how late the limits
    // are noticed.
    curl_multi_poll(multi.get(), nullptr, 0, 20, nullptr);
    const auto now = std::chrono::steady_clock::now();
    // With a stall limit of 15 s and a total of 300 s, one byte every 10 s never stalls but still
    // ends here.
    if (now - started > total) {
      overDeadline = true;
      break;
    }
    if (transfer.received != seen) {
      seen = transfer.received;
      lastData = now;
    } else if (now - lastData > stall) {
      timedOut = true;
      break;
    }
  }
  // Stays CURLE_OK when a limit broke the loop, as no finished message exists then; the two flags
  // must therefore be tested first.
  CURLcode result = CURLE_OK;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
    if (msg->msg == CURLMSG_DONE) result = msg->data.result;
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(multi.get(), e);

  if (overDeadline)
    throw SceneError(fmt::format("{}: timed out, not done after {} ({} bytes received)", shown,
                                 Seconds(total), transfer.received));
  if (timedOut)
    throw SceneError(fmt::format("{}: timed out, no data for {}", shown, Seconds(stall)));
  // libcurl refuses a single header line over its own limit as if out of memory.
  if (transfer.headerTooLarge || (result == CURLE_OUT_OF_MEMORY && transfer.received == 0))
    throw SceneError(fmt::format("{}: {}", shown, HeaderTooLarge()));
  // Tested before `result`, which would only report a general write error.
  if (!transfer.stopReason.empty()) throw SceneError(shown + ": " + transfer.stopReason);
  if (result == CURLE_HTTP_RETURNED_ERROR || status >= 400)
    throw SceneError(fmt::format("{}: HTTP status {}", shown, status));
  if (result == CURLE_PARTIAL_FILE)
    throw SceneError(
        fmt::format("{}: the body was cut short after {} bytes", shown, transfer.received));
  // libcurl is given no limit but the connect timeout, so this code means connecting took too
  // long.
  if (result == CURLE_OPERATION_TIMEDOUT)
    throw SceneError(fmt::format("{}: timed out connecting ({})", shown, Seconds(stall)));
  if (result != CURLE_OK) {
    throw SceneError(
        fmt::format("{}: {}", shown, *curlError ? curlError : curl_easy_strerror(result)));
  }
  // Statuses such as 204 or 206 are no error to libcurl, but do not stand for the whole file.
  if (status != 200)
    throw SceneError(fmt::format("{}: HTTP status {}, expected 200", shown, status));
}

// Works on bytes, so UTF-8 C3 A9 becomes "%C3%A9". A '/' is encoded as well, so paths must be
// split first, and a '%' becomes "%25".
std::string HttpDownload::EncodeSegment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  for (char ch : segment) {
    // Plain char may be signed; a negative value would index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace engine
