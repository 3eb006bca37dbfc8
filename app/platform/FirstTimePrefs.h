#pragma once
#include <string>

// First-run flags, kept in the stored settings as the integer 1 under the caller's id.
class FirstTimePrefs {
 public:
  // True the first time for an id; any entry of that name, of any type, makes it false.
  static bool Check(const std::string& id);
};
