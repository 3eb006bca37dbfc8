#pragma once
#include <string>
#include <string_view>

namespace engine {

// Named int, float and string entries kept in one SQLite database, shared safely by every
// running copy of the app. Each write is durable before it returns, or (when the disk refuses
// it) kept in memory, logged once and made with a later write or at Close. When two copies
// write the same name, the last write wins. A name holds one entry of one type; getting it as
// another type returns the default. Until Open succeeds (or after Close) entries live in memory
// only, so early start-up and unit tests work without a file. Thread-safe.
class Settings {
 public:
  // A file SQLite reports as damaged or not a database (or holding tables that are not ours)
  // is moved aside (never deleted) and replaced by an empty one. Any other failure (a full
  // disk, an I/O error, a read-only file) keeps the file as it is: its entries are read for
  // this run where they can be, and changes wait in memory and are written at a later change
  // once the file takes them. A path that is not a regular file is never opened. All of
  // these are logged as errors.
  static void Open(const std::string& path);
  static void Close();
  // The open database, or "" while settings are in memory.
  static std::string Path();
  static bool IsOpen();

  static void SetInt(std::string_view name, int value);
  static int GetInt(std::string_view name, int def = 0);
  static void SetFloat(std::string_view name, float value);
  static float GetFloat(std::string_view name, float def = 0);
  static void SetString(std::string_view name, std::string_view value);
  static std::string GetString(std::string_view name, std::string_view def = {});

  // True for an entry of any type.
  static bool HasKey(std::string_view name);
  static void DeleteKey(std::string_view name);
  static void DeleteAll();
};

}  // namespace engine
