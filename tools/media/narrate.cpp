// lf_narrate: speaks a tale text (or one slide of it) with its markup taken out, and writes
// the clip (16-bit mono WAV) and the start of every word as character ranges of the text.
//   lf_narrate --voice ru --text FILE --name texts/Kolobok.txt [--slide N]
//              [--rate 150] [--pitch 50] --wav OUT.wav --words OUT.words.json
#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/media/NarrationText.h"
#include "tools/media/Narrator.h"

namespace {

// Quotes and escapes a string for JSON. The loop takes unsigned char because bytes of 0x80 and up
// could be negative as plain char and fall under the c < 0x20 test; as it is, UTF-8 passes through
// unchanged.
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += fmt::format("\\u{:04x}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// WAV numbers are little-endian, so the bytes go out lowest first whatever the machine's own
// order.
void Put32(std::ofstream& f, std::uint32_t v) {
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  f.write(b, 4);
}
void Put16(std::ofstream& f, std::uint16_t v) {
  const char b[2] = {char(v), char(v >> 8)};
  f.write(b, 2);
}

void WriteWav(const std::string& file, const std::vector<std::int16_t>& samples, int rate) {
  std::ofstream f(file, std::ios::binary);
  if (!f) throw std::runtime_error(file + ": cannot create");
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes: the 44-byte header less 8 is 36, plus the samples.
  Put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, static_cast<std::uint32_t>(rate));
  // Bytes per second: one channel of 2-byte samples, so a rate of 22050 gives 44100.
  Put32(f, static_cast<std::uint32_t>(rate * 2));
  Put16(f, 2);
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, bytes);
  for (std::int16_t s : samples) Put16(f, static_cast<std::uint16_t>(s));
  if (!f) throw std::runtime_error(file + ": cannot write");
}

// Binary mode keeps line ends as they are, so character indexes match the file. An empty file
// gives an empty string.
std::string ReadAll(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  if (!f) throw std::runtime_error(file + ": cannot read");
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  // Options come as "--key value" pairs stored without the dashes; a repeated key keeps its last
  // value and replaces these defaults. Bad usage returns 2, a failure during the work 1.
  std::map<std::string, std::string> opt = {{"rate", "150"}, {"pitch", "50"}};
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (!key.starts_with("--")) {
      std::fprintf(stderr, "lf_narrate: unexpected '%s'\n", argv[i]);
      return 2;
    }
    opt[key.substr(2)] = argv[i + 1];
  }
  for (const char* need : {"voice", "text", "wav", "words"})
    if (!opt.contains(need)) {
      std::fprintf(stderr, "lf_narrate: --%s is missing\n", need);
      return 2;
    }
  const std::string name = opt.contains("name") ? opt["name"] : opt["text"];
  try {
    const std::string original = ReadAll(opt["text"]);
    const bool slide = opt.contains("slide");
    // The inner try puts the text's name in front of decoding and slide errors, which by
    // themselves give only a byte offset or slide number.
    tools::NarrationText text = [&] {
      try {
        return slide ? tools::NarrationText::FromSlide(original, std::stoul(opt["slide"]))
                     : tools::NarrationText::FromText(original);
      } catch (const std::exception& e) {
        throw std::runtime_error(name + ": " + e.what());
      }
    }();
    // Created even for a silent text, since the filler clip below needs its sample rate.
    tools::Narrator narrator(opt["voice"], std::stoi(opt["rate"]), std::stoi(opt["pitch"]));
    tools::Narrator::Speech speech;
    // With nothing to say, the samples stay empty and become half a second of zeros: 11025 samples
    // at 22050 Hz.
    if (!text.IsSilent()) speech = narrator.Speak(text.Spoken());
    if (speech.samples.empty())  // an empty slide still gets a short, silent clip
      speech.samples.assign(static_cast<std::size_t>(narrator.SampleRate() / 2), 0);
    WriteWav(opt["wav"], speech.samples, narrator.SampleRate());

    std::string json = "{\n";
    json += fmt::format("  \"text\": {},\n", JsonString(name));
    if (slide) json += fmt::format("  \"slide\": {},\n", opt["slide"]);
    // Word ranges below count from the start of the whole text, not from this offset.
    json += fmt::format("  \"sliceBegin\": {},\n", text.SliceBegin());
    json += "  \"units\": \"characters\",\n";
    // Multiplying before dividing keeps the milliseconds: 11025 * 1000 / 22050 is 500, while
    // dividing first would give 0.
    json += fmt::format("  \"durationMs\": {},\n",
                        speech.samples.size() * 1000 / narrator.SampleRate());
    json += "  \"words\": [";
    const char* sep = "";
    // No word can begin at this index, so the first one is not taken for a repeat.
    std::size_t last = static_cast<std::size_t>(-1);
    for (const auto& start : speech.words) {
      tools::NarrationText::Word w;
      // The narrator may report both halves of "Жили-были", at 0 and 5. WordAt widens each to [0,
      // 9), so the second is dropped and the word keeps its earlier time.
      if (!text.WordAt(start.position, w) || w.begin == last) continue;
      last = w.begin;
      json += fmt::format("{}\n    {{\"begin\": {}, \"end\": {}, \"ms\": {}, \"word\": {}}}", sep,
                          w.begin, w.end, start.ms, JsonString(w.text));
      // Set only after a word is written, so skipped starts leave no stray comma.
      sep = ",";
    }
    json += "\n  ]\n}\n";
    std::ofstream words(opt["words"], std::ios::binary);
    words << json;
    if (!words) throw std::runtime_error(opt["words"] + ": cannot write");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lf_narrate: %s\n", e.what());
    return 1;
  }
  return 0;
}
