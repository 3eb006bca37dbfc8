#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace engine {

// SHA-256 digests as 64 lower-case hex digits, fed in pieces or all at once.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, std::size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  // Ends the digest; the object starts over afterwards.
  std::string HexDigest();

  static std::string Of(std::string_view bytes);
  // Throws SceneError "<file>: <reason>" when the file cannot be read.
  static std::string OfFile(const std::string& file);
  static bool IsHexDigest(std::string_view text);

 private:
  evp_md_ctx_st* _ctx;
};

}  // namespace engine
