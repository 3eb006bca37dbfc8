#pragma once
#include "engine/core/Component.h"

// Centres the rich text on its own object when the screen is a tablet's.
class AlignmentSetup : public engine::Component {
 public:
  bool IsTablet() const;

  static void Describe(engine::TypeBuilder<AlignmentSetup>& t);

 protected:
  void OnSceneStart() override;

 private:
  float DeviceDiagonalSizeInInches() const;
};
