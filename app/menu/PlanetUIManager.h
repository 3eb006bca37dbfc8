#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/content/IContentValue.h"
#include "engine/assets/Picture.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class Image;
class ParticleSystem;
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace engine

class LockScreen;
class TaleFirstScreen;
class SecondScreen;
class SecondScreenFlat;
class SecondScreenFlatData;
class ThirdScreenFlat;
class SkyController;

// The planet menu's controller: turns the carousels into page counts, turns the planet
// wheels, fades backgrounds and planets, and opens a tale's card. It also covers the menu
// while a tale loads and opens the menu's outbound links.
class PlanetUIManager : public engine::Component, public IContentValue {
 public:
  // The older preview screen's content for one tale.
  struct TalePriwiew {
    std::string id;
    std::vector<std::string> names;
    std::vector<std::shared_ptr<const engine::Picture>> sprites;
    std::string description;
    std::shared_ptr<const engine::Picture> background;
    std::shared_ptr<const engine::Picture> cloud;
    std::shared_ptr<const engine::Picture> heros;
    engine::Vec3 offset{0, 0, 0};
    engine::Vec3 charectersScaleOveride{1, 1, 1};
    bool showCloud = true;
    engine::Vec3 cloudOffset{0, 0, 0};
    engine::Vec3 cloudScale{1.5f, 1.5f, 1.5f};

    static void Describe(engine::TypeBuilder<TalePriwiew>& t);
  };

  static constexpr const char* kRateUsAddress = "market://details?id=com.lanternly.lanternfolk";
  static constexpr const char* kShopAddress = "https://lanternly.example/shop";
  static constexpr const char* kSocialAddress = "https://lanternly.example/social";

  engine::Ref<engine::SceneObject> planetsCenter;
  engine::Ref<engine::SceneObject> engPlanetsCenter;
  engine::Ref<engine::SceneObject> content;
  engine::Ref<engine::SceneObject> contentEng;
  // One page's width in the content's units; the screen width from 0.5 s after the start.
  float contentStep = 1080;
  engine::Ref<engine::SceneObject> canvasRectTransform;
  std::vector<engine::Ref<engine::Image>> backgrounds;
  float contentValue = 0;
  float engContentValue = 0;
  std::vector<engine::Ref<engine::CanvasGroup>> circles;
  std::vector<TalePriwiew> talesPriwiew;
  engine::Ref<SecondScreen> secondScreen;
  static inline engine::Ref<PlanetUIManager> instance;
  std::vector<engine::Ref<TaleFirstScreen>> firstScreens;
  std::vector<engine::Ref<TaleFirstScreen>> englishFirstScreens;
  engine::Ref<LockScreen> lockScreen;
  engine::Ref<engine::SceneObject> russianRoot;
  engine::Ref<engine::SceneObject> englishRoot;
  engine::Ref<engine::SceneObject> russianScrollSnap;
  engine::Ref<engine::SceneObject> englishScrollSnap;

 private:
  engine::Ref<SkyController> russianSky;
  engine::Ref<SkyController> englishSky;

 public:
  std::vector<engine::Ref<engine::CanvasGroup>> englshCircles;
  bool showEnglish = false;
  std::vector<engine::Ref<engine::ParticleSystem>> snowPS;
  engine::Ref<SecondScreenFlat> secondScreenFlat;
  std::vector<std::shared_ptr<const SecondScreenFlatData>> secondScreenFlatDatas;
  // The cards of the English menu; a tale missing here opens its card from the list above.
  std::vector<std::shared_ptr<const SecondScreenFlatData>> engSecondScreenFlatDatas;
  engine::Ref<ThirdScreenFlat> thirdScreenFlat;
  engine::Ref<SkyController> skyController;
  std::vector<engine::Ref<engine::CanvasGroup>> firstScreenButtonsToHide;
  bool doNotUpdate = false;

  // Where the menu's link buttons lead.
  std::string rateUsAddress = kRateUsAddress;
  std::string shopAddress = kShopAddress;
  std::string socialAddress = kSocialAddress;

  float ContentValue() const override { return contentValue; }

  void OnPlay(const std::string& id);
  void MakeStuff();
  void CountStep();

  void ShowLoading();
  void HideLoading();
  void HideFirstScreens();
  // `time` has no effect: the groups jump to `to`.
  void FadeButtons(float to, float time);
  void FadeButtons(float to);
  void OnRateUs();
  void OnGoToStore();
  void OnInsta();

  bool Inited() const { return inited; }

  static void Describe(engine::TypeBuilder<PlanetUIManager>& t);

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnSceneStart() override;
  void OnFrame() override;

 private:
  // Page count of one carousel, and its wheel turned to match; false without the content.
  bool UpdateCarousel(const char* field, const engine::Ref<engine::SceneObject>& carousel,
                      const engine::Ref<engine::SceneObject>& wheel, float& value);
  // The carousel content's x from its view's left edge: 0 on the first page, −contentStep
  // per page; without a parent, its world x.
  static float ViewportX(const engine::SceneObject& carousel);
  void UpdateBackgrounds();
  void RussianPlanetStep();
  void EnglishPlanetStep();
  void UpdateSnow();
  void ShowOnePlanet(int p);
  void ShowTranstion(int a, int b, float f);
  void SetCircleAlpha(const std::vector<engine::Ref<engine::CanvasGroup>>& list, int index,
                      float alpha);
  void TintLoadingText();
  void WarnOnce(const std::string& text);
  // Logs the page the shown carousel is nearest to when that changes.
  void NotePage();

  bool inited = false;
  int _page = -1;
  bool _openedSinceLoading = false;  // a tale's screen opened after the last ShowLoading
  std::vector<std::string> _warned;
};
