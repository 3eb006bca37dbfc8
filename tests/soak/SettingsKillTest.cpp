// A writer process commits settings and acknowledges each write on a pipe once the call has
// returned; it is killed at a random moment, again and again. After every kill the database
// must open as it is (nothing moved aside), pass SQLite's integrity check and hold every
// acknowledged write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/BuildInfo.h"
#include "engine/core/Settings.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

std::string Key(int round, int i) { return "r" + std::to_string(round) + "." + std::to_string(i); }

// The writer: distinct keys of its round, and one key every round overwrites, so both new rows
// and replaced ones are in flight when the kill comes.
[[noreturn]] void Write(const std::string& db, int round, int ackFd) {
  Settings::Open(db);
  for (int i = 0;; ++i) {
    if (i % 3 == 2)
      Settings::SetString("latest", std::to_string(round) + ":" + std::to_string(i));
    else if (i % 3 == 1)
      Settings::SetFloat(Key(round, i), static_cast<float>(i) / 4);
    else
      Settings::SetInt(Key(round, i), i);
    const std::int32_t ack = i;
    if (::write(ackFd, &ack, sizeof ack) != sizeof ack) ::_exit(2);
  }
}

std::string Check(const std::string& db) {
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string why = handle ? sqlite3_errmsg(handle) : "no handle";
    sqlite3_close(handle);
    return "does not open: " + why;
  }
  std::string result;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  else
    result = sqlite3_errmsg(handle);
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  return result == "ok" ? "" : "integrity check: " + result;
}

TEST(SettingsKill, EveryAcknowledgedWriteSurvivesAKillAtAnyMoment) {
  const fs::path dir = fs::temp_directory_path() / ("lanternfolk-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string db = (dir / "settings.db").string();
  std::mt19937_64 rng(0x5e77);
  // Up to a few dozen commits per round, so kills land in opening, in the first write and deep
  // in a run of them; slower builds get room for as many.
  const int maxDelayUs = engine::kSanitizedBuild ? 120000 : 30000;
  std::vector<int> acked;  // per round, how many writes were acknowledged
  std::string lastLatest;  // the last acknowledged value of "latest"
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(fds[0]);
      Write(db, round, fds[1]);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxDelayUs)(rng)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended on its own";
    int count = 0;
    for (std::int32_t ack; ::read(fds[0], &ack, sizeof ack) == sizeof ack;) count = ack + 1;
    ::close(fds[0]);
    acked.push_back(count);
    for (int i = count - 1; i >= 0; --i)
      if (i % 3 == 2) {
        lastLatest = std::to_string(round) + ":" + std::to_string(i);
        break;
      }

    if (!fs::exists(db)) {
      ASSERT_EQ(count, 0) << "round " << round << ": writes acknowledged, no database";
      continue;
    }
    ASSERT_EQ(Check(db), "") << "round " << round << " after " << count << " writes";
    Settings::Open(db);
    ASSERT_TRUE(Settings::IsOpen());
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      ASSERT_TRUE(name == "settings.db" || name == "settings.db-wal" || name == "settings.db-shm")
          << "round " << round << ": " << name << " beside the database (moved aside?)";
    }
    for (int r = 0; r <= round; ++r)
      for (int i = 0; i < acked[r]; ++i) {
        if (i % 3 == 2) continue;
        const bool kept = i % 3 == 1 ? Settings::GetFloat(Key(r, i), -1) == static_cast<float>(i) / 4
                                     : Settings::GetInt(Key(r, i), -1) == i;
        ASSERT_TRUE(kept) << "round " << round << ": write " << Key(r, i) << " lost";
      }
    // The overwritten key holds the last acknowledged value or one written after it.
    if (!lastLatest.empty()) {
      const std::string latest = Settings::GetString("latest");
      const auto order = [](const std::string& v) {
        const auto colon = v.find(':');
        return std::pair{std::stoi(v.substr(0, colon)), std::stoi(v.substr(colon + 1))};
      };
      ASSERT_FALSE(latest.empty()) << "round " << round;
      ASSERT_GE(order(latest), order(lastLatest)) << "round " << round;
    }
    Settings::Close();
  }
  int total = 0;
  for (int n : acked) total += n;
  std::printf("settings kill: %d rounds, %d acknowledged writes, all kept\n", kRounds, total);
  fs::remove_all(dir);
}

}  // namespace
