#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/media/AudioClip.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// One tale's audio. The record is stored under the tale id, which is also its storyName.
class Story : public engine::Asset {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;

  std::string storyName;
  Clip startScreenMusic;
  Clip storyTextMusic;
  Clip storyVoice;
  Clip engStoryVoice;
  std::vector<Clip> slides;  // one narrator clip per slide, in slide order

  // A tale with slides is read slide by slide, otherwise by the scrolling viewer.
  bool HasSlides() const { return !slides.empty(); }

  static void Describe(engine::TypeBuilder<Story>& t);
};
