#pragma once
#include <string>

namespace engine {

// Whether a font file would draw the app's texts: FreeType opens it, it scales, maps
// Unicode, has line metrics, and a sample of Latin and Cyrillic letters and digits renders
// with ink and width. Empty when it does, else why not (one line, without the file's name).
std::string CheckFontFile(const std::string& file);

}  // namespace engine
