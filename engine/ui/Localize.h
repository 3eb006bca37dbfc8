#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

// Puts a term of the localization table, in the current language, into the text of its own
// object (Text or RichText) when it starts. A change of language reloads the scene, so it does
// not follow later changes.
class Localize : public Component {
 public:
  std::string term;

  // Writes the translation now; false (with a warning) when the object has no text.
  bool Apply();

  static void Describe(TypeBuilder<Localize>& t);

 protected:
  void OnSceneStart() override { Apply(); }
};

}  // namespace engine
