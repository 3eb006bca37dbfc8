/*
 * Gives content tests a private pack to load from and to break: a temporary folder with a copy of
 * the fixture pack beside an empty user folder. The constructor builds the folder, SetUp points
 * the engine's global loader, database and application state at it, TearDown undoes that, and the
 * destructor deletes it. A test changes the pack with Write and AddEntry, starts a load, then
 * calls Pump, which drains the main-thread queue so that the load can finish.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentCache.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Sha256.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/TypeBuilder.h"

// The record type of the content fixture pack.
class LoaderTale : public engine::Asset {
 public:
  std::string title;
  std::shared_ptr<const engine::TextAsset> text;
  static void Describe(engine::TypeBuilder<LoaderTale>& t) {
    t.Field("title", &LoaderTale::title).Field("text", &LoaderTale::text);
  }
};

// A scratch copy of tests/fixtures/content as the pack, with a user folder for the download
// cache, and the loader reset around each test.
class ContentFixture : public ::testing::Test {
 protected:
  ContentFixture() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once and the counter separates fixtures
    // within one program, so two live fixtures do not share a folder.
    _root = std::filesystem::temp_directory_path() /
            ("lanternfolk-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root / "user");
    std::filesystem::copy(LANTERNFOLK_TEST_DIR "/fixtures/content", _root / "pack",
                          std::filesystem::copy_options::recursive);
  }
  ~ContentFixture() override {
    // With an error code, remove_all reports filesystem errors instead of throwing them out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
  }

  void SetUp() override {
    engine::MainThreadQueue::Clear();
    engine::ContentLoader::Reset();
    engine::ContentCache::SetDir("");
    engine::AssetDatabase::SetRoot(Pack());
    engine::AssetDatabase::ClearCache();
    engine::Application::SetUserDir(User());
  }
  void TearDown() override {
    engine::ContentLoader::Reset();
    engine::AssetDatabase::SetRoot("");
    engine::Application::SetUserDir("");
    engine::MainThreadQueue::Clear();
  }

  std::string Pack() const { return (_root / "pack").string(); }
  std::string User() const { return (_root / "user").string(); }
  std::string Cache() const { return (_root / "user" / "cache").string(); }

  // Replaces the file if it exists. The catalog is left alone, so changed bytes no longer match
  // the size and hash of their entry.
  void Write(const std::string& packPath, const std::string& bytes) const {
    const auto file = _root / "pack" / packPath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string PackBytes(const std::string& packPath) const {
    return ReadAll((_root / "pack" / packPath).string());
  }

  // Adds an entry to the pack's catalog, with the size and hash of `bytes`.
  void AddEntry(const std::string& address, const std::string& type, const std::string& file,
                const std::string& bytes) {
    std::string catalog = PackBytes("catalog.json");
    // The last bracket has to be the one closing the entry array, and the array must already hold
    // an entry, because the new one starts with a comma. The strings go in without JSON escaping,
    // so they must hold no quotes or backslashes.
    const auto end = catalog.rfind(']');
    catalog.insert(end, ",\n{\"address\": \"" + address + "\", \"type\": \"" + type +
                            "\", \"file\": \"" + file +
                            "\", \"size\": " + std::to_string(bytes.size()) + ", \"sha256\": \"" +
                            engine::Sha256::Of(bytes) + "\"}\n");
    Write("catalog.json", catalog);
  }

  // Drains the main-thread queue until the handle is done (or ten seconds have gone).
  static void Pump(const engine::LoadOperation& handle) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!handle.IsDone() && std::chrono::steady_clock::now() < until) {
      if (engine::MainThreadQueue::Drain() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion returns from Pump only; the calling test goes on with the unfinished
    // handle.
    ASSERT_TRUE(handle.IsDone()) << handle.Address() << " never finished";
  }

 private:
  std::filesystem::path _root;
};
