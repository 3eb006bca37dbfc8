#pragma once

namespace engine {

// The way a slider or scrollbar grows as its value goes from 0 to 1.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

}  // namespace engine
