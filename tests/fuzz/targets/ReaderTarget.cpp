// A libFuzzer entry for one reader, chosen when it is built (LANTERNFOLK_FUZZ_READER).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/FuzzReaders.h"

namespace {
// Null until LLVMFuzzerInitialize sets it; libFuzzer calls that once, before the first input.
const fuzz::ReaderInfo* reader = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  reader = fuzz::Find(LANTERNFOLK_FUZZ_READER);
  if (!reader) std::abort();
  fuzz::Prepare(LANTERNFOLK_DATA_DIR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::Verdict verdict =
      fuzz::Run(reader->reader, std::string_view(reinterpret_cast<const char*>(data), size));
  // A refusal alone is a good outcome. Only a fault aborts, which is how libFuzzer learns that the
  // input failed and keeps it.
  if (const std::string fault = verdict.Fault(); !fault.empty()) {
    std::fprintf(stderr, "%s: %s\n", reader->name, fault.c_str());
    std::abort();
  }
  return 0;
}
