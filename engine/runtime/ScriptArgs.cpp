/*
 * Cuts the argument part of a script line into words once, in the constructor, and later reads
 * them as text, numbers or one of two choices. The start of each word is stored beside it, so the
 * tail of the line can be given back unsplit. The readers index the words directly, so a caller
 * checks the count with Expect or ExpectAtLeast first.
 */
#include "engine/runtime/ScriptArgs.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "engine/runtime/ScriptError.h"

namespace engine {
namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace

ScriptArgs::ScriptArgs(std::string step, std::string_view text)
    : _step(std::move(step)), _text(text) {
  std::size_t i = 0;
  while (i < _text.size()) {
    while (i < _text.size() && IsBlank(_text[i])) ++i;
    if (i >= _text.size()) break;
    const std::size_t start = i;
    while (i < _text.size() && !IsBlank(_text[i])) ++i;
    _starts.push_back(start);
    _words.push_back(_text.substr(start, i - start));
  }
}

// A bad index makes at() throw std::out_of_range, which the script runner does not catch to add
// the file and line.
const std::string& ScriptArgs::Word(int i) const { return _words.at(static_cast<std::size_t>(i)); }

std::string ScriptArgs::Rest(int i) const {
  // For the text " 0.5 Boot  done ", word 1 starts at offset 5 and the result is "Boot  done".
  std::string rest = _text.substr(_starts.at(static_cast<std::size_t>(i)));
  while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
  return rest;
}

void ScriptArgs::Expect(int n, std::string_view usage) const {
  if (Count() == n) return;
  if (usage.empty()) throw ScriptError(fmt::format("{}: takes no arguments", _step));
  throw ScriptError(fmt::format("{}: expected '{} {}'", _step, _step, usage));
}

void ScriptArgs::ExpectAtLeast(int n, std::string_view usage) const {
  if (Count() < n) throw ScriptError(fmt::format("{}: expected '{} {}'", _step, _step, usage));
}

float ScriptArgs::Number(int i, std::string_view what) const {
  const std::string& w = Word(i);
  float value = 0;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
  // from_chars stops at the first character it cannot use, so the end test is what refuses "12px";
  // isfinite refuses "inf" and "nan", which from_chars reads.
  if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(value))
    throw ScriptError(fmt::format("{}: {} must be a number, got '{}'", _step, what, w));
  return value;
}

float ScriptArgs::NonNegative(int i, std::string_view what) const {
  const float v = Number(i, what);
  if (v < 0)
    throw ScriptError(fmt::format("{}: {} must not be negative, got '{}'", _step, what, Word(i)));
  return v;
}

bool ScriptArgs::Choice(int i, std::string_view yes, std::string_view no) const {
  const std::string& w = Word(i);
  if (w == yes) return true;
  if (w == no) return false;
  throw ScriptError(fmt::format("{}: expected '{}' or '{}', got '{}'", _step, yes, no, w));
}

std::vector<std::string> ScriptArgs::Split(std::string_view text) {
  return ScriptArgs("", text)._words;
}

}  // namespace engine
