#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The words of one script line after the step's name, with readers that throw ScriptError
// naming the step and the bad word.
class ScriptArgs {
 public:
  // `text` is the line after the step's name, comment already removed.
  ScriptArgs(std::string step, std::string_view text);

  const std::string& Step() const { return _step; }
  int Count() const { return static_cast<int>(_words.size()); }
  const std::string& Word(int i) const;
  // Word i and everything after it, as written (inner spaces kept).
  std::string Rest(int i) const;

  // Exactly n words, else an error showing `usage`.
  void Expect(int n, std::string_view usage) const;
  void ExpectAtLeast(int n, std::string_view usage) const;
  float Number(int i, std::string_view what) const;
  float NonNegative(int i, std::string_view what) const;
  bool Choice(int i, std::string_view yes, std::string_view no) const;

  // Splits on blanks.
  static std::vector<std::string> Split(std::string_view text);

 private:
  std::string _step;
  std::string _text;
  std::vector<std::string> _words;
  std::vector<std::size_t> _starts;  // offset of each word in _text
};

}  // namespace engine
