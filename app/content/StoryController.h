#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

class Story;
class StoryViewer;

// Names the tale to load and, once its record is here, prepares the reader and opens the card.
class StoryController : public engine::Component {
 public:
  // Bound in the scene to each tale page's play button with the page's tale id.
  void LoadStory(const std::string& storyName);
  // Hand-over of a loaded record. Throws when the reader cannot take the tale (for example a
  // text missing in the current language); the card is then not opened.
  void LoadStory(const std::shared_ptr<const Story>& s);
  StoryViewer* Viewer() const;

  static void Describe(engine::TypeBuilder<StoryController>& t);

 private:
  engine::Ref<StoryViewer> storyViewer;
};
