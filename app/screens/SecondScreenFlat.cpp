/*
 * Runs the tale card that lies over the menu: Init fills it from a data record, Show plays a timed
 * entrance, FadeOut and ShowFromThirdScreen cover the trip to the slides and back, and Hide closes
 * it. Three stored sequences, for entrance, fade and closing, share the same canvas group, so each
 * opening first stops those that would work against it. The figures are a copy made by Init and
 * destroyed when the closing ends. The menu's pages and wheel are hidden behind the open card and
 * come back with Hide.
 */
#include "app/screens/SecondScreenFlat.h"

#include <fmt/format.h>

#include <exception>

#include "app/content/SecondScreenFlatData.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/TaleFirstScreen.h"
#include "app/screens/CharactersPreview.h"
#include "app/screens/Fader.h"
#include "app/screens/HeightChanger.h"
#include "app/screens/SecondScreen.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/WidgetTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTransitionEffect.h"

using engine::SceneObject;
using engine::Sequence;

namespace {
// Seconds for one pop, and also the gap left for a missing widget; the four pops together take
// 0.92 s.
constexpr float kBadgePop = 0.23f;

// Looked up at each use; null when there is no menu or the menu has no secondScreen.
SecondScreen* Preview() {
  PlanetUIManager* menu = PlanetUIManager::instance.Get();
  return menu ? menu->secondScreen.Get() : nullptr;
}
}  // namespace

void SecondScreenFlat::OnCreate() {
  engine::Ref<SecondScreenFlat> self = this;
  if (backButton) {
    // The way back goes through the preview, not through this card's Hide: the preview's delayed
    // chain ends in ResetAfterHide, which then calls Hide here. The returned handle is kept for
    // OnDestroy.
    _backListener = backButton->onClick.AddListener([self] {
      if (!self) return;
      if (SecondScreen* preview = Preview())
        preview->Hide();
      else
        engine::Log::Warning(fmt::format(
            "SecondScreenFlat on {}: no older preview screen (PlanetUIManager.secondScreen) to "
            "close the card through",
            self->Owner().Path()));
    });
  }
  if (playButton) {
    _playListener = playButton->onClick.AddListener([self] {
      if (self) self->FadeOut();
    });
  }
}

// The buttons can outlive the card, so its listeners are taken off them; either button may be
// unset.
void SecondScreenFlat::OnDestroy() {
  if (backButton) backButton->onClick.RemoveListener(_backListener);
  if (playButton) playButton->onClick.RemoveListener(_playListener);
}

void SecondScreenFlat::Init(const SecondScreenFlatData& data) {
  if (topImage)
    topImage->SetPicture(data.top);
  else
    Missing("topImage");
  // Each widget is handled by itself, so an unset one is logged by its field name and the others
  // are still filled.
  const auto setText = [this](auto& widget, const std::string& text, const char* field) {
    if (widget)
      widget->SetText(text);
    else
      Missing(field);
  };
  setText(title, data.title, "title");
  setText(description, data.description, "description");
  setText(time, data.time, "time");
  setText(figuresCount, data.figuresCount, "figuresCount");
  setText(playersCount, data.playersCount, "playersCount");
  MakeCharacters(data);
  // The older preview's play buttons are off while the card is in use;
  // SecondScreen::ResetAfterHide turns them on again.
  if (SecondScreen* preview = Preview())
    for (const auto& button : preview->playButtons)
      if (button) button->SetEnabled(false);
}

void SecondScreenFlat::MakeCharacters(const SecondScreenFlatData& data) {
  if (!data.charactersPreview) {
    engine::Log::Error(
        fmt::format("SecondScreenFlat on {}: card record '{}' has no charactersPreview",
                    Owner().Path(), data.name.empty() ? data.id : data.name));
    return;
  }
  // A closing cut short by a reopening never got to drop the last copy.
  if (characters) engine::World::Destroy(characters->Owner());
  // Cleared before the steps that can fail, so a refused group leaves null and not a reference to
  // the destroyed copy. Later steps test for null and skip the figures.
  characters.Reset();
  const SceneObject* templateRoot = nullptr;
  try {
    templateRoot = &data.charactersPreview->Root();
  } catch (const std::exception& e) {
    // The card still opens, only without figures.
    engine::Log::Error(
        fmt::format("SecondScreenFlat on {}: the figure group of '{}' is refused: {}",
                    Owner().Path(), data.id, e.what()));
    return;
  }
  // Made a child of the card, so the figures are shown and hidden together with it.
  SceneObject& copy = engine::World::Instantiate(*templateRoot, &Owner());
  characters = copy.GetComponent<CharactersPreview>();
  if (!characters)
    engine::Log::Error(
        fmt::format("SecondScreenFlat on {}: the figure group '{}' of '{}' has no "
                    "CharactersPreview on its root",
                    Owner().Path(), templateRoot->Name(), data.id));
}

void SecondScreenFlat::Show() {
  // A closing still under way would shut the card just opened.
  _hideSeqToFirstScreen.Kill();
  SetPagesShown(false);
  Owner().SetActive(true);
  if (canvasGroup) canvasGroup->alpha = 1;
  // A fade left over from FadeOut would go on pulling the alpha just set back to 0.
  _fadeSeq.Kill();
  ShowBackButton();
  PlayShowAnimation();
  if (uiTransitionEffect) uiTransitionEffect->SetEffectFactor(1);
}

void SecondScreenFlat::PlayShowAnimation() {
  // An entrance still running from the last opening would replay itself on this one.
  _showSeq.Kill();
  // From here to the Fader call the start state is set: whatever the timeline brings in must first
  // be transparent, scaled to 0 or collapsed, or it would show before its turn.
  for (auto [widget, field] :
       {std::pair<const engine::Component*, const char*>{backgorund.Get(), "backgorund"},
        {title.Get(), "title"},
        {description.Get(), "description"}})
    if (engine::CanvasGroup* group = GroupOn(widget, field)) group->alpha = 0;
  if (playButton) playButton->Owner().SetLocalScale({0, 0, 0});
  SetBadgesScale(0);
  if (topImageMask) topImageMask->Reset();
  // A fade of 0 seconds hides the figures at once.
  if (characters)
    if (Fader* f = FaderOn(characters.Get(), "characters")) f->Fade(Fader::FadeType::FadeOut, 0, 0);

  engine::Ref<SecondScreenFlat> self = this;
  // Takes a plain function pointer, so the lambdas passed in cannot capture and get the card as
  // their argument. The Ref is tested when the step fires, and a destroyed card skips it.
  const auto step = [self](void (*fn)(SecondScreenFlat&)) {
    return [self, fn] {
      if (self) fn(*self);
    };
  };
  // Times from the start: the background fades in from 0 to 1.0 s; at 1.0 the pages and wheel go
  // and the mask grows until 2.0, while title and description fade in; the pops start at 2.0,
  // 2.23, 2.46 and 2.69; the figures appear and jump out at 2.92.
  Sequence s = Sequence::Create().SetTarget(*this);
  s.AppendCallback(
      step([](SecondScreenFlat& c) { c.FadeIn(c.backgorund.Get(), "backgorund", 1.0f); }));
  s.AppendInterval(1.0f);
  // Pages and wheel are switched off only after the background has had its 1.0 s to cover them.
  s.AppendCallback(step([](SecondScreenFlat& c) { c.SetPagesShown(false); }));
  s.AppendCallback(step([](SecondScreenFlat& c) { c.SetWheelShown(false); }));
  s.AppendCallback(step([](SecondScreenFlat& c) {
    if (c.topImageMask) c.topImageMask->ChangeHeight(1.0f);
  }));
  s.AppendInterval(1.0f);
  // Inserted at an absolute time, so title and description run beside the mask's growth and do not
  // lengthen the sequence.
  s.InsertCallback(1.0f, step([](SecondScreenFlat& c) { c.FadeIn(c.title.Get(), "title", 0.3f); }));
  s.InsertCallback(
      1.0f, step([](SecondScreenFlat& c) { c.FadeIn(c.description.Get(), "description", 0.3f); }));
  // A missing widget leaves an empty slot of the same length, so later steps keep their times.
  const auto pop = [&s](SceneObject* object) {
    if (object)
      s.Append(engine::Tweens::Scale(*object, engine::Vec3{1, 1, 1}, kBadgePop)
                   .SetEase(engine::Ease::OutBack));
    else
      s.AppendInterval(kBadgePop);
  };
  pop(playButton ? &playButton->Owner() : nullptr);
  pop(Badge(time, "time"));
  pop(Badge(figuresCount, "figuresCount"));
  pop(Badge(playersCount, "playersCount"));
  s.AppendCallback(step([](SecondScreenFlat& c) {
    if (c.characters) c.FadeIn(c.characters.Get(), "characters", 0.5f);
  }));
  s.AppendCallback(step([](SecondScreenFlat& c) {
    if (!c.characters) return;
    for (const auto& figure : c.characters->characters)
      if (figure) figure->JumpOut();
  }));
  // Kept so that the next opening can kill it and ShowFromThirdScreen can complete it.
  _showSeq = s;
}

void SecondScreenFlat::ShowBackButton() {
  if (backButton)
    backButton->Owner().SetActive(true);
  else
    Missing("backButton");
}

// Only the alpha goes down, over 2 s; the object stays active. The back button goes at once and
// returns through ShowBackButton.
void SecondScreenFlat::FadeOut() {
  if (canvasGroup)
    _fadeSeq = Sequence::Create().SetTarget(*this).Append(
        engine::WidgetTweens::Fade(*canvasGroup, 0, 2.0f));
  else
    Missing("canvasGroup");
  if (backButton) backButton->Owner().SetActive(false);
}

void SecondScreenFlat::ShowFromThirdScreen() {
  // An entrance cut short by a quick look at the text is finished, not dropped: the card
  // comes back whole.
  _showSeq.Complete(true);
  if (canvasGroup) canvasGroup->alpha = 0;
  Owner().SetActive(true);
  // FadeOut may still be running, and two tweens would then drive the same alpha in opposite
  // directions.
  _fadeSeq.Kill();
  if (canvasGroup)
    _showSeq = Sequence::Create().SetTarget(*this).Append(
        engine::WidgetTweens::Fade(*canvasGroup, 1, 0.5f));
  else
    Missing("canvasGroup");
  ShowBackButton();
}

void SecondScreenFlat::Hide() {
  _hideSeqToFirstScreen.Kill();
  // Pages and wheel return before the fade starts, so the menu is already there as the card turns
  // transparent.
  SetPagesShown(true);
  SetWheelShown(true);
  Sequence s = Sequence::Create().SetTarget(*this);
  if (uiTransitionEffect) {
    engine::UiTransitionEffect& effect = *uiTransitionEffect;
    // The effect starts at 0.35, not at the full 1 set by Show, and eases to 0 over 1.0 s.
    effect.SetEffectFactor(0.35f);
    s.Append(engine::Tweens::To([&effect] { return effect.EffectFactor(); },
                                [&effect](float f) { effect.SetEffectFactor(f); }, 0.0f, 1.0f,
                                effect.Handle())
                 .SetEase(engine::Ease::OutCubic));
  } else {
    s.AppendInterval(1.0f);
  }
  // Joined to the step above, so it starts at 0 and the card is transparent at 0.75 s, a quarter
  // of a second before it is deactivated.
  if (canvasGroup) s.Join(engine::WidgetTweens::Fade(*canvasGroup, 0, 0.75f));
  // The closing keeps its 1.0 s even when the effect's tween is gone with a missing effect.
  s.InsertCallback(1.0f, [self = engine::Ref<SecondScreenFlat>(this)] {
    if (!self) return;
    self->Owner().SetActive(false);
    if (self->characters) engine::World::Destroy(self->characters->Owner());
    self->characters.Reset();
  });
  // Kept so that Show can cancel the closing; the figures then survive until the next Init
  // replaces them.
  _hideSeqToFirstScreen = s;
}

void SecondScreenFlat::SetPagesShown(bool shown) {
  PlanetUIManager* menu = PlanetUIManager::instance.Get();
  if (!menu) return;
  for (const auto& page : menu->firstScreens)
    if (page) page->Owner().SetActive(shown);
}

void SecondScreenFlat::SetWheelShown(bool shown) {
  PlanetUIManager* menu = PlanetUIManager::instance.Get();
  if (menu && menu->planetsCenter) menu->planetsCenter->SetActive(shown);
}

SceneObject* SecondScreenFlat::Badge(const engine::Ref<engine::RichText>& number,
                                     const char* field) const {
  if (!number) {
    Missing(field);
    return nullptr;
  }
  SceneObject& o = number->Owner();
  // The parent is scaled so that the whole badge pops, not just its number; a number without a
  // parent is scaled itself.
  return o.Parent() ? o.Parent() : &o;
}

// Scales the same objects that the pops bring back to 1, since both find them through Badge.
void SecondScreenFlat::SetBadgesScale(float scale) {
  for (auto [number, field] :
       {std::pair{&time, "time"}, {&figuresCount, "figuresCount"}, {&playersCount, "playersCount"}})
    if (SceneObject* badge = Badge(*number, field)) badge->SetLocalScale({scale, scale, scale});
}

void SecondScreenFlat::FadeIn(const engine::Component* widget, const char* field,
                              float seconds) const {
  if (Fader* f = FaderOn(widget, field)) f->Fade(Fader::FadeType::FadeIn, seconds, 0);
}

// Tells two failures apart in the log, an unset widget and a widget whose object has no Fader;
// both return null and the caller skips its step.
Fader* SecondScreenFlat::FaderOn(const engine::Component* widget, const char* field) const {
  if (!widget) {
    Missing(field);
    return nullptr;
  }
  Fader* f = widget->GetComponent<Fader>();
  if (!f)
    engine::Log::Error(fmt::format("SecondScreenFlat on {}: {} '{}' has no Fader", Owner().Path(),
                                   field, widget->Owner().Path()));
  return f;
}

engine::CanvasGroup* SecondScreenFlat::GroupOn(const engine::Component* widget,
                                               const char* field) const {
  if (!widget) {
    Missing(field);
    return nullptr;
  }
  engine::CanvasGroup* g = widget->GetComponent<engine::CanvasGroup>();
  if (!g)
    engine::Log::Error(fmt::format("SecondScreenFlat on {}: {} '{}' has no CanvasGroup",
                                   Owner().Path(), field, widget->Owner().Path()));
  return g;
}

// Only logs; whether to skip the step, leave a gap or return is up to the caller.
void SecondScreenFlat::Missing(const char* field) const {
  engine::Log::Error(fmt::format("SecondScreenFlat on {}: {} is not set", Owner().Path(), field));
}

// characters is not exposed, because MakeCharacters fills it at run time.
void SecondScreenFlat::Describe(engine::TypeBuilder<SecondScreenFlat>& t) {
  t.Field("topImage", &SecondScreenFlat::topImage);
  t.Field("topImageMask", &SecondScreenFlat::topImageMask);
  t.Field("playButton", &SecondScreenFlat::playButton);
  t.Field("title", &SecondScreenFlat::title);
  t.Field("description", &SecondScreenFlat::description);
  t.Field("time", &SecondScreenFlat::time);
  t.Field("figuresCount", &SecondScreenFlat::figuresCount);
  t.Field("playersCount", &SecondScreenFlat::playersCount);
  t.Field("backButton", &SecondScreenFlat::backButton);
  t.Field("canvasGroup", &SecondScreenFlat::canvasGroup);
  t.Field("backgorund", &SecondScreenFlat::backgorund);
  t.Field("uiTransitionEffect", &SecondScreenFlat::uiTransitionEffect);
  t.Operation("Show", &SecondScreenFlat::Show);
  t.Operation("ShowFromThirdScreen", &SecondScreenFlat::ShowFromThirdScreen);
  t.Operation("Hide", &SecondScreenFlat::Hide);
  t.Operation("FadeOut", &SecondScreenFlat::FadeOut);
  t.Operation("ShowBackButton", &SecondScreenFlat::ShowBackButton);
  t.Operation("PlayShowAnimation", &SecondScreenFlat::PlayShowAnimation);
}

ENGINE_REGISTER_TYPE(SecondScreenFlat);
