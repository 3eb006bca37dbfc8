#pragma once
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Raises a test exception on demand, to check that crash reports arrive.
class CrashlyticsTester : public engine::Component {
 public:
  static constexpr const char* kMessage = "test exception please ignore test-peretest for ios";
  static constexpr int kQuietCalls = 61;

  int updatesBeforeException = 0;

  // Throws std::runtime_error on the first call and then after every kQuietCalls quiet ones.
  void throwExceptionEvery61Updates();
  void DoSomeFail() {}

  static void Describe(engine::TypeBuilder<CrashlyticsTester>& t);

 protected:
  void OnSceneStart() override { updatesBeforeException = 0; }
};
