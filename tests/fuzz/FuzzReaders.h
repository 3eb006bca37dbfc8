#pragma once
// The readers of the pack's text formats, each behind one call that either accepts the bytes
// or refuses them with a reason, shared by the bounded fuzz test and the libFuzzer targets.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

enum class Reader { Scene, Prefab, Record, Catalog, TableCsv, TableJson, TaleText, Markup };

struct ReaderInfo {
  Reader reader;
  const char* name;  // for test names and target names: "scene"
};
// For test names and messages.
inline void PrintTo(const ReaderInfo& info, std::ostream* out) { *out << info.name; }
const std::vector<ReaderInfo>& Readers();
const ReaderInfo& Info(Reader reader);
// By name, or null.
const ReaderInfo* Find(std::string_view name);

struct Verdict {
  std::string file;  // what the reader called the bytes
  bool accepted = false;
  std::string reason;              // why it was refused
  std::vector<std::string> notes;  // errors and warnings logged or kept on the way
  // Empty when the verdict is clean: a refusal has a one-line reason naming the file, and
  // every note is one line.
  std::string Fault() const;
};

// Sets up what the readers need once per process: the pack as the asset root (the same
// pack whose files are mutated), its fonts, a world to build scenes in.
void Prepare(const std::string& packDir);

// Reads `bytes` as the reader's format. Exceptions of the reader become refusals; anything
// else (a crash, a hang, memory without bound) is for the caller to catch.
Verdict Run(Reader reader, std::string_view bytes);

}  // namespace fuzz
