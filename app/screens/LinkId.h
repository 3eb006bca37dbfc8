#pragma once
#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

// Maps the id of a link region in a text to the address it opens.
struct LinkId {
  std::string id;
  std::string link;

  static void Describe(engine::TypeBuilder<LinkId>& t);
};
