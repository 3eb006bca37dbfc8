#pragma once

// A test for very tall phones; nothing calls it at present.
class ResolutionChecker {
 public:
  static bool IsIPhone10();
};
