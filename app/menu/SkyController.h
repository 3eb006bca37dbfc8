#pragma once
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace engine

class IContentValue;
class PlanetUIManager;
class SkyPallet;

// Colours the menu sky from a paged position: while the position moves from one whole page to
// the next, each circle and cloud blends from its colour in one palette to the next palette's.
class SkyController : public engine::Component {
 public:
  static constexpr int NumOfCircles = 5;
  static constexpr int NumOfClouds = 5;

  std::vector<engine::Ref<engine::SceneObject>> Circles =
      std::vector<engine::Ref<engine::SceneObject>>(NumOfCircles);
  std::vector<engine::Ref<engine::SceneObject>> Clouds =
      std::vector<engine::Ref<engine::SceneObject>>(NumOfClouds);
  std::vector<std::shared_ptr<const SkyPallet>> SkyPallets;
  float CurColor = 1;
  // The English sky follows the English carousel directly, whatever source is set.
  engine::Ref<::PlanetUIManager> PlanetUIManager;
  bool isEng = false;
  float lerpNum = 0;

  engine::Ref<IContentValue> contentValueSource;

  void UpdateColors(float colorNum);

  static void Describe(engine::TypeBuilder<SkyController>& t);

 protected:
  void OnSceneStart() override;
  void OnFrame() override;

 private:
  // Colours a into b by t, over every slot that has an image and both colours.
  static void Blend(std::span<const engine::Ref<engine::Image>> images,
                    const std::vector<engine::Color>& a, const std::vector<engine::Color>& b,
                    float t);
  void FindImages(const char* field, const std::vector<engine::Ref<engine::SceneObject>>& objects,
                  std::span<engine::Ref<engine::Image>> images) const;

  std::array<engine::Ref<engine::Image>, NumOfCircles> CircleImages;
  std::array<engine::Ref<engine::Image>, NumOfClouds> CloudImages;
  float prevColor = 0;
  bool _warnedNoMenu = false;
};
