/*
 * Turns a script's text into a list of steps and plays them in order between frames. Load hands
 * the file's text to FromText, which builds each step up front, and Tick then moves one index
 * along the list. Both phases rethrow a step's ScriptError with the script's name and line number
 * in front.
 */
#include "engine/runtime/ScriptRunner.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/runtime/ScriptArgs.h"
#include "engine/runtime/ScriptContext.h"
#include "engine/runtime/ScriptError.h"
#include "engine/runtime/ScriptSteps.h"

namespace engine {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A '#' at the start of the line or after a blank begins a comment.
std::string WithoutComment(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  return line;
}

std::string Trim(std::string s) {
  std::size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  std::size_t e = s.size();
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

ScriptRunner ScriptRunner::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(fmt::format("script {}: cannot be read", path));
  std::stringstream text;
  text << in.rdbuf();
  return FromText(path, text.str());
}

ScriptRunner ScriptRunner::FromText(const std::string& name, const std::string& text) {
  ScriptRunner runner;
  runner._name = name;
  std::istringstream in(text);
  std::string raw;
  // Blank and comment lines are counted too, so the number matches the file. A '\r' left by a CRLF
  // ending goes in Trim.
  for (int number = 1; std::getline(in, raw); ++number) {
    const std::string line = Trim(WithoutComment(raw));
    if (line.empty()) continue;
    std::size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsBlank(line[nameEnd])) ++nameEnd;
    try {
      // The arguments live for this one pass of the loop, so a step copies what it needs from
      // them.
      ScriptArgs args(line.substr(0, nameEnd), std::string_view(line).substr(nameEnd));
      runner._lines.push_back({number, line, ScriptSteps::Make(args)});
    } catch (const ScriptError& e) {
      throw ScriptError(fmt::format("script {}:{}: {}", name, number, e.what()));
    }
  }
  return runner;
}

void ScriptRunner::Tick(ScriptContext& ctx) {
  while (!Finished() && !ctx.quit) {
    Line& line = _lines[_next];
    ScriptStep::Progress progress;
    try {
      progress = line.step->Tick(ctx);
    } catch (const ScriptError& e) {
      throw ScriptError(fmt::format("script {}:{}: {}", _name, line.number, e.what()));
    }
    // The index stays where it is, so the same step is ticked again before the next frame.
    if (progress == ScriptStep::Progress::NeedsFrame) return;
    // The finished step is freed at once; its Line stays, which keeps the indexes of the others
    // valid.
    line.step.reset();
    ++_next;
  }
}

std::string ScriptRunner::Where() const {
  if (Finished()) return fmt::format("script {}", _name);
  const Line& line = _lines[_next];
  return fmt::format("script {}:{}: {}", _name, line.number, line.text);
}

}  // namespace engine
