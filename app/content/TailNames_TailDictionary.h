#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/content/Story.h"
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Indexes the scene's tale records by storyName, rebuilt whenever one of these is created.
class TailNames_TailDictionary : public engine::Component {
 public:
  using Dictionary = std::map<std::string, std::shared_ptr<const Story>>;

  std::vector<std::shared_ptr<const Story>> stories;

  static const Dictionary& storiesDictionary();

  static void Describe(engine::TypeBuilder<TailNames_TailDictionary>& t);

 protected:
  void OnCreate() override;

 private:
  static inline Dictionary _storiesDictionary;
};
