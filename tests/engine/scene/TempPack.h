/*
 * Gives each instance its own temporary directory, filled from the fixture pack, open to extra or
 * replaced files, and deleted with the object.
 */
#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A scratch copy of the fixture content pack, so tests can add broken files beside good ones.
class TempPack {
 public:
  TempPack() {
    static std::atomic<int> counter{0};
    // The pid separates test processes running side by side, and the counter separates instances
    // within one.
    _dir = std::filesystem::temp_directory_path() /
           ("lanternfolk-pack-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A killed run may have left a directory under a reused pid.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    std::filesystem::copy(Fixtures(), _dir, std::filesystem::copy_options::recursive);
  }
  ~TempPack() {
    // The error_code overload reports failure without throwing, which would end the process from a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
  }
  // A copy would delete the same directory a second time.
  TempPack(const TempPack&) = delete;
  TempPack& operator=(const TempPack&) = delete;

  std::string Dir() const { return _dir.string(); }
  void Write(const std::string& packPath, std::string_view text) const {
    const auto file = _dir / packPath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string Fixtures() { return LANTERNFOLK_TEST_DIR "/fixtures/pack"; }

 private:
  std::filesystem::path _dir;
};
