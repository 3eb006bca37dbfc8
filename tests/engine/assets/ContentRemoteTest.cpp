/*
 * Checks downloading of pack files against a LoopbackServer: caching, offline use, bad transfers,
 * leftovers and links in the cache folder, and the limits on file paths and remote addresses. The
 * fixture serves the tale record and its text over HTTP, points the loader at the server and
 * shortens the no-data timeout. Tests then load "Tale", compare the files in the cache folder and
 * count the requests the server saw. Calling AssetDatabase::ClearCache between loads matters,
 * because an asset still in memory would hide what the disk cache does.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/ContentLoader.h"
#include "engine/core/Log.h"
#include "tests/engine/assets/ContentFixture.h"
#include "tests/engine/assets/LoopbackServer.h"

using namespace engine;
using Mode = LoopbackServer::Mode;

namespace {

class ContentRemoteTest : public ContentFixture {
 protected:
  void SetUp() override {
    // The base SetUp resets the loader, so it has to run before the remote and the timeout are
    // set.
    ContentFixture::SetUp();
    for (const char* file : {"records/Tale.record.json", "texts/tale.txt"})
      server.Put(file, PackBytes(file));
    // The slash at the end is deliberate: the last test expects Remote() to equal Base(), which
    // has none.
    ASSERT_TRUE(ContentLoader::SetRemote(server.Base() + "/"));
    // This is the 0.3 s that the stall case looks for in its error text.
    ContentLoader::SetTimeout(std::chrono::milliseconds(300));
  }

  // The files under the cache folder, temporary ones included.
  std::vector<std::string> CachedFiles() const {
    std::vector<std::string> out;
    // If the cache folder does not exist, the error code makes the iterator an end iterator, and
    // the result is an empty list instead of an exception.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(Cache(), ec);
         it != std::filesystem::recursive_directory_iterator(); ++it)
      if (it->is_regular_file())
        out.push_back(std::filesystem::relative(it->path(), Cache()).string());
    // Directory order is unspecified, so the list is sorted to be comparable with a fixed one.
    std::sort(out.begin(), out.end());
    return out;
  }

  std::shared_ptr<LoadHandle<LoaderTale>> LoadTale() {
    auto handle = ContentLoader::Load<LoaderTale>("Tale");
    Pump(*handle);
    return handle;
  }

  // Destroyed after TearDown has reset the loader, so the server still answers while a test is
  // being taken down.
  LoopbackServer server;
};

}  // namespace

TEST_F(ContentRemoteTest, DownloadsIntoTheCacheThenUsesItOfflineAndFetchesAgainOnMismatch) {
  // The pack copy must not be what is read.
  Write("texts/tale.txt", "the pack's own copy\n");
  auto handle = LoadTale();
  ASSERT_EQ(handle->Status(), LoadStatus::Succeeded) << handle->Error();
  EXPECT_EQ(handle->Result()->text->text, "Once upon a time a lantern lit the wall.\n");
  EXPECT_EQ(CachedFiles(),
            (std::vector<std::string>{"records/Tale.record.json", "texts/tale.txt"}));
  EXPECT_EQ(server.RequestCount("texts/tale.txt"), 1);

  // Offline, after a restart: served from the cache.
  server.Stop();
  // Dropping the assets held in memory stands in for the restart and forces the next load to read
  // files.
  AssetDatabase::ClearCache();
  handle = LoadTale();
  ASSERT_EQ(handle->Status(), LoadStatus::Succeeded) << handle->Error();
  EXPECT_EQ(handle->Result()->text->text, "Once upon a time a lantern lit the wall.\n");

  // A cached file that no longer matches is fetched again.
  LoopbackServer again;
  // The new server gets its files from the cache, which the offline load has just shown to be
  // good.
  for (const char* file : {"records/Tale.record.json", "texts/tale.txt"})
    again.Put(file, ReadAll(Cache() + "/" + file));
  ASSERT_TRUE(ContentLoader::SetRemote(again.Base()));
  // The replacement has the same length as the real text, "WALL" for "wall", so the size still
  // agrees and only the hash can tell them apart.
  std::ofstream(Cache() + "/texts/tale.txt", std::ios::binary)
      << "Once upon a time a lantern lit the WALL.\n";
  AssetDatabase::ClearCache();
  handle = LoadTale();
  ASSERT_EQ(handle->Status(), LoadStatus::Succeeded) << handle->Error();
  EXPECT_EQ(handle->Result()->text->text, "Once upon a time a lantern lit the wall.\n");
  EXPECT_EQ(again.RequestCount("texts/tale.txt"), 1);
  // The cached record was left alone, so it must be used as it is; only the text is fetched again.
  EXPECT_EQ(again.RequestCount("records/Tale.record.json"), 0);

  EXPECT_TRUE(ContentLoader::ClearCache());
  EXPECT_TRUE(CachedFiles().empty());
}

TEST_F(ContentRemoteTest, BadTransfersFailWithOneErrorAndLeaveNoFileBehind) {
  struct Case {
    Mode mode;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {Mode::NotFound, "HTTP status 404"},
      {Mode::Stall, "timed out, no data for 0.3 s"},
      {Mode::Truncate, "texts/tale.txt: the body"},
      {Mode::WrongBytes, "does not match the catalog's"},
      // Each byte comes well within the no-data limit; the whole would take over 4 s.
      {Mode::Trickle, "texts/tale.txt: timed out, not done after 1 s"},
      {Mode::HugeHeader, "texts/tale.txt: the response header is larger than 64 KB"},
      {Mode::ManyHeaders, "texts/tale.txt: the response header is larger than 64 KB"},
  };
  // The deadline is for the whole transfer, while the 300 ms from SetUp limit a silence. Trickle
  // sends the 41 bytes of the text 100 ms apart, about 4.1 s, so it passes the silence limit and
  // runs into the deadline. Stall is silent at once and fails on the shorter limit first.
  ContentLoader::SetDeadline(std::chrono::seconds(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    server.SetMode("texts/tale.txt", c.mode);
    LogCapture log;
    auto handle = ContentLoader::Load<LoaderTale>("Tale");
    if (c.mode == Mode::Stall) {
      // 100 ms gives the download time to start and stays below the 300 ms limit, so the stall is
      // still going on when ClearCache is called.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_FALSE(ContentLoader::ClearCache());  // not while a download runs
      EXPECT_EQ(handle->Status(), LoadStatus::None);
    }
    Pump(*handle);
    EXPECT_EQ(handle->Status(), LoadStatus::Failed);
    EXPECT_EQ(log.Count("content: cannot load 'Tale': "), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << handle->Error();
    // The count of the exact message above does not rule out other errors, so error lines are
    // counted as well.
    int errors = 0;
    for (const LogLine& line : log.Lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    // The record is served properly in each case, yet it must not stay behind when the text fails.
    // The empty cache also means that the next case starts with nothing on disk.
    EXPECT_TRUE(CachedFiles().empty());
  }
}

TEST_F(ContentRemoteTest, StaleTemporaryFilesGoAtTheFirstDownloadAndLinksAreNeverFollowed) {
  namespace fs = std::filesystem;
  // A process that has ended, for a pid no one holds.
  const pid_t gone = fork();
  // The child leaves through _exit, which skips the exit handlers and stream flushing it inherited
  // from the test program.
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // Until it is waited for, an ended child still holds its process id as a zombie and would look
  // alive.
  waitpid(gone, nullptr, 0);
  const std::string left = fmt::format("texts/tale.txt.part-{}-0", gone);
  const std::string running = "texts/other.txt.part-1-0";  // pid 1 is alive: not ours to take
  fs::create_directories(Cache() + "/texts");
  std::ofstream(Cache() + "/" + left) << "half";
  std::ofstream(Cache() + "/" + running) << "still coming";

  // Outside the cache, and what links planted in it point to.
  const fs::path outside = fs::path(Cache()).parent_path() / "outside";
  fs::create_directories(outside / "records");
  // The link's target gets the correct bytes, so a size or hash check alone would accept it. Only
  // noticing the link itself leads to the one request expected below.
  const std::string record = PackBytes("records/Tale.record.json");
  std::ofstream(outside / "records" / "Tale.record.json") << record;
  fs::create_directories(Cache() + "/records");
  fs::create_symlink(outside / "records" / "Tale.record.json",
                     Cache() + "/records/Tale.record.json");

  LogCapture log;
  auto handle = LoadTale();
  ASSERT_EQ(handle->Status(), LoadStatus::Succeeded) << handle->Error();
  // The part file of the ended process is gone and the one of pid 1 is kept.
  EXPECT_EQ(CachedFiles(),
            (std::vector<std::string>{"records/Tale.record.json", running, "texts/tale.txt"}));
  // CachedFiles follows links when it tests for regular files, so a surviving link would be listed
  // too; this check tells the two apart.
  EXPECT_FALSE(fs::is_symlink(Cache() + "/records/Tale.record.json"));
  EXPECT_EQ(server.RequestCount("records/Tale.record.json"), 1) << "the link's target was used";
  // The target outside must be unchanged: the download replaces the link and does not write
  // through it.
  EXPECT_EQ(ReadAll((outside / "records" / "Tale.record.json").string()), record);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, Cache() + "/records/Tale.record.json: a link"));

  // A folder link: nothing is written through it.
  fs::remove_all(Cache() + "/texts");
  fs::create_directories(outside / "texts");
  fs::create_directory_symlink(outside / "texts", Cache() + "/texts");
  AssetDatabase::ClearCache();
  handle = LoadTale();
  ASSERT_EQ(handle->Status(), LoadStatus::Succeeded) << handle->Error();
  EXPECT_TRUE(fs::is_empty(outside / "texts"));
  // The linked folder must have been replaced by a real one, with the downloaded text inside it.
  EXPECT_FALSE(fs::is_symlink(Cache() + "/texts"));
  EXPECT_TRUE(fs::is_regular_file(Cache() + "/texts/tale.txt"));
}

TEST_F(ContentRemoteTest, FilePathsStayInsideTheBaseAndTheCache) {
  // The name holds characters with a meaning in a URL. A literal percent sign must become %25, so
  // "%2e" is sent as "%252e"; sent unchanged, it could be decoded as a dot. In the cache the file
  // keeps its plain name.
  const std::string odd = "odd name?x=1#top %2e%2e.txt";
  Write("texts/" + odd, "odd\n");
  AddEntry("Odd", "TextAsset", "texts/" + odd, "odd\n");
  // One ".." leaves texts and the second leaves the pack, so this load must fail, and the loop
  // over the requests shows that it asked the server for nothing elsewhere.
  AddEntry("Up", "TextAsset", "texts/../../secret.txt", "x");
  server.Put("texts/odd%20name%3Fx%3D1%23top%20%252e%252e.txt", "odd\n");

  auto oddHandle = ContentLoader::Load<TextAsset>("Odd");
  auto up = ContentLoader::Load<TextAsset>("Up");
  Pump(*oddHandle);
  Pump(*up);
  ASSERT_EQ(oddHandle->Status(), LoadStatus::Succeeded) << oddHandle->Error();
  EXPECT_EQ(oddHandle->Result()->text, "odd\n");
  EXPECT_TRUE(std::filesystem::exists(Cache() + "/texts/" + odd));
  EXPECT_EQ(up->Status(), LoadStatus::Failed);
  for (const std::string& target : server.Requests())
    EXPECT_TRUE(target.starts_with("/pack/texts/"));

  LogCapture log;
  // Six bases that must be refused: a wrong scheme, a query, a missing host, a local file, a space
  // and a script. Each logs one refusal, and the remote set in SetUp stays in force.
  for (const char* bad : {"ftp://host/pack", "http://host/pack?key=1", "http://", "file:///etc",
                          "http://host/a b", "javascript:alert(1)"}) {
    EXPECT_FALSE(ContentLoader::SetRemote(bad)) << bad;
  }
  EXPECT_EQ(log.Count("refused"), 6);
  EXPECT_EQ(ContentLoader::Remote(), server.Base());
}
