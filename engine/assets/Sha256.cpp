#include "engine/assets/Sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <new>

#include "engine/scene/SceneError.h"

namespace engine {
namespace {

// OpenSSL's own clean-up at exit runs before the task pool's workers end and would strand
// their per-thread state; the process's end frees it anyway. The first initialisation decides,
// so it happens before any digest or download.
[[maybe_unused]] const bool kOpenSslReady =
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

}  // namespace

Sha256::Sha256() : _ctx(EVP_MD_CTX_new()) {
  if (!_ctx || EVP_DigestInit_ex(_ctx, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(_ctx);
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() { EVP_MD_CTX_free(_ctx); }

void Sha256::Update(const void* data, std::size_t size) {
  if (size) EVP_DigestUpdate(_ctx, data, size);
}

std::string Sha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(_ctx, digest, &length);
  EVP_DigestInit_ex(_ctx, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string Sha256::Of(std::string_view bytes) {
  Sha256 h;
  h.Update(bytes);
  return h.HexDigest();
}

std::string Sha256::OfFile(const std::string& file) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) throw SceneError(file + ": cannot be read");
  Sha256 h;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) h.Update(buffer, got);
  if (std::ferror(in.get())) throw SceneError(file + ": cannot be read");
  return h.HexDigest();
}

bool Sha256::IsHexDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace engine
