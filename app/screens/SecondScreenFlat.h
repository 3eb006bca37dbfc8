#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RichText;
class SceneObject;
class Text;
class UiTransitionEffect;
template <class T>
class TypeBuilder;
}  // namespace engine

class CharactersPreview;
class Fader;
class HeightChanger;
class SecondScreenFlatData;

// The tale card: picture, title, description, the three number badges and the tale's
// figures, with a timed entrance of about three seconds.
class SecondScreenFlat : public engine::Component {
 public:
  engine::Ref<engine::Image> topImage;
  engine::Ref<HeightChanger> topImageMask;
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::RichText> title;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::RichText> time;  // inside a badge (its parent object)
  engine::Ref<engine::RichText> figuresCount;
  engine::Ref<engine::RichText> playersCount;
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> backgorund;  // its object carries a CanvasGroup and a Fader
  engine::Ref<engine::UiTransitionEffect> uiTransitionEffect;

 private:
  engine::Sequence _fadeSeq;
  engine::Sequence _showSeq;
  engine::Sequence _hideSeqToFirstScreen;

 public:
  // The card's own copy of the tale's figure group, made by Init.
  engine::Ref<CharactersPreview> characters;

  void Init(const SecondScreenFlatData& data);
  void Show();
  void ShowFromThirdScreen();
  void Hide();
  void FadeOut();
  void ShowBackButton();
  void PlayShowAnimation();

  static void Describe(engine::TypeBuilder<SecondScreenFlat>& t);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void MakeCharacters(const SecondScreenFlatData& data);
  void SetPagesShown(bool shown);
  void SetWheelShown(bool shown);
  void SetBadgesScale(float scale);
  // The badge a number sits in: its parent, or the widget itself when it has none.
  engine::SceneObject* Badge(const engine::Ref<engine::RichText>& number, const char* field) const;
  void FadeIn(const engine::Component* widget, const char* field, float time) const;
  Fader* FaderOn(const engine::Component* widget, const char* field) const;
  engine::CanvasGroup* GroupOn(const engine::Component* widget, const char* field) const;
  void Missing(const char* field) const;

  engine::Event<>::ListenerId _backListener = 0;
  engine::Event<>::ListenerId _playListener = 0;
};
