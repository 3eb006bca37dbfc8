/*
 * Each frame the offset of a carousel becomes a page count, and the page count in turn drives the
 * wheel angle, the background alphas, the snow and the planet circles. OnSceneStart picks the
 * Russian or English set of objects first, and the showEnglish flag it leaves behind steers the
 * later choices of circles, pages and cards. Opening a tale runs separately: OnPlay looks the id
 * up and fills a screen, while ShowLoading and HideLoading bracket a load and share
 * _openedSinceLoading with it. Missing scene references are reported and skipped, so the rest of
 * the menu keeps working.
 */
#include "app/menu/PlanetUIManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/content/SecondScreenFlatData.h"
#include "app/menu/LockScreen.h"
#include "app/menu/SkyController.h"
#include "app/menu/TaleFirstScreen.h"
#include "app/screens/SecondScreen.h"
#include "app/screens/SecondScreenFlat.h"
#include "app/screens/ThirdScreenFlat.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/LocalizationManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kCountStepDelay = 0.5f;
constexpr float kDegreesPerPage = 90.0f;
constexpr float kSnowFrom = 16.5f;
constexpr float kSnowTo = 18.5f;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Which Russian planets a page count shows: one alone (b < 0) or a blend of a and b.
struct PlanetRow {
  float lo;
  bool loIncluded;
  float hi;
  bool hiIncluded;
  int a;
  int b;
  // Whether an end belongs to the row is stored per end, so neighbouring rows can share a bound
  // such as 6 without both claiming it.
  bool Holds(float v) const {
    return (loIncluded ? v >= lo : v > lo) && (hiIncluded ? v <= hi : v < hi);
  }
};

// The rows join without gaps or overlaps from the first page up, so a finite count matches exactly
// one. Blends take their weight from the fraction of the count: 6.25 falls in the row from 6 to 7
// and shows planet 1 at 0.75 and planet 2 at 0.25. Whole stretches rest on one planet, such as 7
// to 9 on planet 2. When changing a bound, change the neighbour's bound and its included flag too.
constexpr PlanetRow kPlanetRows[] = {
    {-kInf, false, 3, true, 0, -1}, {3, false, 3.9f, false, 0, 1}, {3.9f, true, 6, true, 1, -1},
    {6, false, 7, false, 1, 2},     {7, true, 9, true, 2, -1},     {9, false, 10, false, 2, 3},
    {10, true, 11, true, 3, -1},    {11, false, 12, false, 3, 4},  {12, true, 15, false, 4, -1},
    {15, true, 16, false, 4, 5},    {16, true, 17, false, 5, 6},   {17, true, 18, false, 6, -1},
    {18, true, 19, false, 6, 7},    {19, true, kInf, true, 7, -1},
};

float Fraction(float v) { return v - std::trunc(v); }

// Switches the whole object that carries the component, not the component alone; a null component
// is skipped, so callers can pass an unset reference's pointer.
void SetObjectActive(const engine::Component* c, bool active) {
  if (c) c->Owner().SetActive(active);
}

void SetPlayButtons(const std::vector<engine::Ref<TaleFirstScreen>>& pages, bool shown) {
  for (const auto& page : pages)
    if (page) SetObjectActive(page->playButton.Get(), shown);
}

}  // namespace

void PlanetUIManager::OnCreate() { instance = this; }

// A manager created later has already put itself into instance, and the check keeps the older
// one's destruction from clearing that newer entry.
void PlanetUIManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

// The complete text is the key, so the same fault on two different fields is still reported once
// for each.
void PlanetUIManager::WarnOnce(const std::string& text) {
  // Frame work would repeat a scene fault sixty times a second.
  if (std::find(_warned.begin(), _warned.end(), text) != _warned.end()) return;
  _warned.push_back(text);
  engine::Log::Warning(fmt::format("PlanetUIManager on {}: {}", Owner().Path(), text));
}

// Both skies go off before one is chosen, so at most the chosen one is switched on below. Any
// language other than English or Russian leaves showEnglish, the roots and skyController as the
// scene set them.
void PlanetUIManager::OnSceneStart() {
  SetObjectActive(russianSky.Get(), false);
  SetObjectActive(englishSky.Get(), false);

  const std::string language = engine::LocalizationManager::CurrentLanguage();
  const bool english = language == "English";
  if (english || language == "Russian") {
    showEnglish = english;
    if (russianRoot) russianRoot->SetActive(!english);
    if (russianScrollSnap) russianScrollSnap->SetActive(!english);
    if (englishRoot) englishRoot->SetActive(english);
    if (englishScrollSnap) englishScrollSnap->SetActive(english);
    skyController = english ? englishSky : russianSky;
  }

  if (SkyController* sky = skyController.Get()) {
    sky->Owner().SetActive(true);
    // The sky reads its position through this link and does no colouring while it is unset.
    sky->contentValueSource = this;
  } else {
    WarnOnce("skyController is not set; the sky does not follow the carousel");
  }

  for (const auto& c : circles) SetObjectActive(c.Get(), !showEnglish);
  for (const auto& c : englshCircles) SetObjectActive(c.Get(), showEnglish);

  // Until this runs, page counts are computed with the contentStep the scene or the default gave.
  Invoke("CountStep", kCountStepDelay);
}

void PlanetUIManager::CountStep() { contentStep = static_cast<float>(engine::Screen::Width()); }

// The carousels come first because the later steps read the page counts they store. With
// doNotUpdate set, one frame still runs, so the menu gets its starting look before it freezes;
// inited is set last to mark that frame as done.
void PlanetUIManager::OnFrame() {
  if (doNotUpdate && inited) return;
  UpdateCarousel("content", content, planetsCenter, contentValue);
  UpdateCarousel("contentEng", contentEng, engPlanetsCenter, engContentValue);
  UpdateBackgrounds();
  if (showEnglish)
    EnglishPlanetStep();
  else
    RussianPlanetStep();
  NotePage();
  inited = true;
}

void PlanetUIManager::NotePage() {
  const float value = showEnglish ? engContentValue : contentValue;
  // lround has no defined result for infinity or NaN, so such a count leaves the noted page as it
  // was.
  if (!std::isfinite(value)) return;
  const auto page = static_cast<int>(std::lround(value));
  // The page the menu starts on is no turn.
  if (_page >= 0 && page != _page) engine::Log::Info(fmt::format("menu page {}", page));
  _page = page;
}

// With a step of 1080 and the content at x = -2700, pages is -2.5: value becomes 2.5 and the wheel
// turns to +225 degrees. The wheel uses the signed number, the stored count drops the sign. On a
// missing carousel or a zero step, value keeps its last content.
bool PlanetUIManager::UpdateCarousel(const char* field,
                                     const engine::Ref<engine::SceneObject>& carousel,
                                     const engine::Ref<engine::SceneObject>& wheel, float& value) {
  if (!carousel) {
    WarnOnce(fmt::format("{} is not set; its page count is not followed", field));
    return false;
  }
  // Guards the division below.
  if (contentStep == 0) {
    WarnOnce("contentStep is 0; the carousels are not followed");
    return false;
  }
  const float pages = ViewportX(*carousel) / contentStep;
  value = std::fabs(pages);
  if (wheel) wheel->SetEulerAngles({0, 0, -kDegreesPerPage * pages});
  return true;
}

float PlanetUIManager::ViewportX(const engine::SceneObject& carousel) {
  // Measured inside the carousel's own view, so shrinking or moving the planets view (the
  // side menu) turns no page; in screen pixels at the canvas's scale, as contentStep is.
  const engine::SceneObject* viewport = carousel.Parent();
  // Without a parent there is no view to measure from, so neither the edge correction nor the root
  // scale is applied.
  if (!viewport) return carousel.Position().x;
  float x = viewport->InverseTransformPoint(carousel.Position()).x;
  // Local coordinates count from the view's pivot, so its left edge is subtracted to make the
  // first page 0 wherever the pivot lies.
  if (viewport->Rect()) x -= engine::Layout::LocalRect(*viewport).XMin();
  const engine::SceneObject* root = viewport;
  while (root->Parent()) root = root->Parent();
  // The root's scale turns local units into the units of contentStep. For example, local x -2700
  // with the left edge at -540 gives -2160, and a root scale of 0.5 makes that -1080, one page at
  // a step of 1080.
  return x * root->LocalScale().x;
}

// Backgrounds stack up: those up to the current page are opaque, the next one fades in, later ones
// are clear. At 2.3, images 1 and 2 have alpha 1, image 3 has 0.3 and image 4 has 0. Image 0 is
// left alone as the base under the rest, hence the start at 1.
void PlanetUIManager::UpdateBackgrounds() {
  const float i = std::trunc(contentValue);
  const float f = engine::Clamp01(Fraction(contentValue));
  for (std::size_t k = 1; k < backgrounds.size(); ++k) {
    engine::Image* image = backgrounds[k].Get();
    if (!image) continue;
    const auto page = static_cast<float>(k);
    const float alpha = page <= i ? 1.0f : (page == i + 1 ? f : 0.0f);
    // Writes the full colour, so a tint set on one of these images in the scene is replaced by
    // white.
    image->color = engine::Color{1, 1, 1, alpha};
  }
}

// Finds the row that holds the current count and stops there. A NaN count fits no row and leaves
// the circles as they were.
void PlanetUIManager::RussianPlanetStep() {
  UpdateSnow();
  for (const PlanetRow& row : kPlanetRows) {
    if (!row.Holds(contentValue)) continue;
    if (row.b < 0)
      ShowOnePlanet(row.a);
    else
      ShowTranstion(row.a, row.b, Fraction(contentValue));
    return;
  }
}

// Snow belongs to the stretch strictly between the two limits. The first pass checks whether any
// parent is in the wrong state, so SetActive is not called on frames where nothing changes. The
// switch acts on the parent of each particle system, and systems without a parent are skipped.
void PlanetUIManager::UpdateSnow() {
  const bool wanted = contentValue > kSnowFrom && contentValue < kSnowTo;
  bool differs = false;
  for (const auto& ps : snowPS) {
    engine::SceneObject* parent = ps ? ps->Owner().Parent() : nullptr;
    if (parent && parent->ActiveSelf() != wanted) differs = true;
  }
  if (!differs) return;
  for (const auto& ps : snowPS)
    if (engine::SceneObject* parent = ps ? ps->Owner().Parent() : nullptr)
      parent->SetActive(wanted);
}

// The index comes from a fixed table while the list comes from the scene, so a list that is too
// short gives one warning instead of an access past its end. An unset entry within range is
// skipped silently.
void PlanetUIManager::SetCircleAlpha(const std::vector<engine::Ref<engine::CanvasGroup>>& list,
                                     int index, float alpha) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    WarnOnce(fmt::format("no planet circle at index {}", index));
    return;
  }
  if (engine::CanvasGroup* g = list[index].Get()) g->alpha = alpha;
}

// The circle to be shown is left out of the clearing loop, so it goes straight to 1. If the index
// is out of range, the others are still cleared and SetCircleAlpha reports it.
void PlanetUIManager::ShowOnePlanet(int p) {
  engine::CanvasGroup* shown =
      p >= 0 && static_cast<std::size_t>(p) < circles.size() ? circles[p].Get() : nullptr;
  for (const auto& c : circles)
    if (c && c.Get() != shown) c->alpha = 0;
  SetCircleAlpha(circles, p, 1);
}

// The two alphas add up to 1, with f as the weight of b: at f = 0.25, a gets 0.75 and b gets 0.25.
void PlanetUIManager::ShowTranstion(int a, int b, float f) {
  auto at = [&](int k) {
    return static_cast<std::size_t>(k) < circles.size() ? circles[k].Get() : nullptr;
  };
  engine::CanvasGroup* first = at(a);
  engine::CanvasGroup* second = at(b);
  for (const auto& c : circles)
    if (c && c.Get() != first && c.Get() != second) c->alpha = 0;
  SetCircleAlpha(circles, a, 1 - f);
  SetCircleAlpha(circles, b, f);
}

// English circles need no table, since circle k stands for page k. At 2.25, circle 2 gets 0.75 and
// circle 3 gets 0.25. All are cleared first, so a page outside the list shows none.
void PlanetUIManager::EnglishPlanetStep() {
  for (const auto& c : englshCircles)
    if (c) c->alpha = 0;
  const float i = std::trunc(engContentValue);
  // Written as a negated range test so that NaN is caught too, before the cast to an index.
  if (!(i >= 0 && i < static_cast<float>(englshCircles.size()))) {
    WarnOnce(fmt::format("no English planet circle for page {}", engContentValue));
    return;
  }
  const auto k = static_cast<std::size_t>(i);
  const float f = Fraction(engContentValue);
  if (engine::CanvasGroup* g = englshCircles[k].Get()) g->alpha = 1 - f;
  // The last circle has no successor to blend with and just fades out by itself.
  if (k + 1 < englshCircles.size())
    if (engine::CanvasGroup* g = englshCircles[k + 1].Get()) g->alpha = f;
}

// The preview list is searched first, and a match there settles the matter: if its screen is
// unset, the flat cards are not tried. Among duplicate ids the earliest entry wins.
// _openedSinceLoading is set only after a screen has been filled, because HideLoading reads it to
// decide whether the menu's buttons come back.
void PlanetUIManager::OnPlay(const std::string& id) {
  for (const TalePriwiew& tale : talesPriwiew) {
    if (tale.id != id) continue;
    SecondScreen* preview = secondScreen.Get();
    if (!preview) {
      engine::Log::Error(fmt::format(
          "PlanetUIManager on {}: secondScreen is not set; '{}' not opened", Owner().Path(), id));
      return;
    }
    preview->Init(tale);
    _openedSinceLoading = true;
    engine::Log::Info("open tale: " + id);
    return;
  }
  // Returns a plain pointer into data the list's shared pointers own, so it is used at once and
  // not stored here.
  const auto find = [&](const std::vector<std::shared_ptr<const SecondScreenFlatData>>& list) {
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const auto& data) { return data && data->id == id; });
    return it == list.end() ? nullptr : it->get();
  };
  const SecondScreenFlatData* found = showEnglish ? find(engSecondScreenFlatDatas) : nullptr;
  if (!found) found = find(secondScreenFlatDatas);
  if (!found) {
    engine::Log::Error("cant find story: " + id);
    return;
  }
  SecondScreenFlat* card = secondScreenFlat.Get();
  if (!card) {
    engine::Log::Error(fmt::format(
        "PlanetUIManager on {}: secondScreenFlat is not set; '{}' not opened", Owner().Path(), id));
    return;
  }
  card->Init(*found);
  card->Show();
  _openedSinceLoading = true;
  engine::Log::Info("open tale: " + id);
}

// Orders by plain string comparison, so "10" comes before "2". Being stable, the sort keeps
// entries with equal ids in their order, and OnPlay goes on finding the same one.
void PlanetUIManager::MakeStuff() {
  std::stable_sort(talesPriwiew.begin(), talesPriwiew.end(),
                   [](const TalePriwiew& a, const TalePriwiew& b) { return a.id < b.id; });
}

void PlanetUIManager::HideFirstScreens() {
  SetPlayButtons(firstScreens, false);
  SetPlayButtons(englishFirstScreens, false);
}

void PlanetUIManager::ShowLoading() {
  // Cleared at the start, so a tale opened before this load does not count when HideLoading
  // checks.
  _openedSinceLoading = false;
  HideFirstScreens();
  if (LockScreen* lock = lockScreen.Get()) {
    // The overlay is switched on before its text is tinted; the buttons fade below even when there
    // is no overlay.
    lock->Owner().SetActive(true);
    SetObjectActive(lock->lockText.Get(), true);
    TintLoadingText();
  } else {
    WarnOnce("lockScreen is not set; loading shows no overlay");
  }
  FadeButtons(0);
}

// Gives the loading text the colour of the first title line on the tale page closest to the lock
// screen, among the pages of the shown language. With pages at distances 1080, 0 and 1080, the
// second supplies the colour. The caller must have checked lockScreen, which is dereferenced here
// directly.
void PlanetUIManager::TintLoadingText() {
  LockScreen& lock = *lockScreen;
  engine::Text* line = lock.lockText.Get();
  if (!line) {
    WarnOnce("lockScreen has no lockText");
    return;
  }
  const engine::Vec3 at = lock.Owner().Position();
  const TaleFirstScreen* nearest = nullptr;
  float best = kInf;
  for (const auto& ref : showEnglish ? englishFirstScreens : firstScreens) {
    const TaleFirstScreen* page = ref.Get();
    if (!page) continue;
    const engine::Vec3 p = page->Owner().Position();
    const float d = std::hypot(p.x - at.x, p.y - at.y);
    // Strictly nearer only: on a tie the page earlier in the list wins.
    if (d < best || !nearest) nearest = page, best = d;
  }
  const engine::Text* title =
      nearest && !nearest->titleLines.empty() ? nearest->titleLines.front().Get() : nullptr;
  if (!title) {
    WarnOnce("no tale page with a title line to tint the loading text");
    return;
  }
  line->color = title->color;
}

// Undoes ShowLoading: play buttons of both languages return and the overlay goes off, whichever
// language is shown.
void PlanetUIManager::HideLoading() {
  SetPlayButtons(firstScreens, true);
  SetPlayButtons(englishFirstScreens, true);
  SetObjectActive(lockScreen.Get(), false);
  // No tale's screen came up to cover the menu: it shows its buttons again, or the faded ones
  // would stay invisible and still take taps.
  if (!_openedSinceLoading) FadeButtons(1);
}

void PlanetUIManager::FadeButtons(float to, float /*time*/) { FadeButtons(to); }

// Changes alpha alone, so a faded group stays active in the scene.
void PlanetUIManager::FadeButtons(float to) {
  for (const auto& g : firstScreenButtonsToHide)
    if (g) g->alpha = to;
}

void PlanetUIManager::OnRateUs() { engine::Application::OpenURL(rateUsAddress); }
void PlanetUIManager::OnGoToStore() { engine::Application::OpenURL(shopAddress); }
void PlanetUIManager::OnInsta() { engine::Application::OpenURL(socialAddress); }

void PlanetUIManager::TalePriwiew::Describe(engine::TypeBuilder<TalePriwiew>& t) {
  t.Field("id", &TalePriwiew::id);
  t.Field("names", &TalePriwiew::names);
  t.Field("sprites", &TalePriwiew::sprites);
  t.Field("description", &TalePriwiew::description);
  t.Field("background", &TalePriwiew::background);
  t.Field("cloud", &TalePriwiew::cloud);
  t.Field("heros", &TalePriwiew::heros);
  t.Field("offset", &TalePriwiew::offset);
  t.Field("charectersScaleOveride", &TalePriwiew::charectersScaleOveride);
  t.Field("showCloud", &TalePriwiew::showCloud);
  t.Field("cloudOffset", &TalePriwiew::cloudOffset);
  t.Field("cloudScale", &TalePriwiew::cloudScale);
}

// The strings are the names fields and operations are registered under, so they have to stay in
// step with whatever refers to them by name. Run-time state such as inited, _page and _warned is
// not registered.
void PlanetUIManager::Describe(engine::TypeBuilder<PlanetUIManager>& t) {
  t.Field("planetsCenter", &PlanetUIManager::planetsCenter);
  t.Field("engPlanetsCenter", &PlanetUIManager::engPlanetsCenter);
  t.Field("content", &PlanetUIManager::content);
  t.Field("contentEng", &PlanetUIManager::contentEng);
  t.Field("contentStep", &PlanetUIManager::contentStep);
  t.Field("canvasRectTransform", &PlanetUIManager::canvasRectTransform);
  t.Field("backgrounds", &PlanetUIManager::backgrounds);
  t.Field("contentValue", &PlanetUIManager::contentValue);
  t.Field("engContentValue", &PlanetUIManager::engContentValue);
  t.Field("circles", &PlanetUIManager::circles);
  t.Field("talesPriwiew", &PlanetUIManager::talesPriwiew);
  t.Field("secondScreen", &PlanetUIManager::secondScreen);
  t.Field("firstScreens", &PlanetUIManager::firstScreens);
  t.Field("englishFirstScreens", &PlanetUIManager::englishFirstScreens);
  t.Field("lockScreen", &PlanetUIManager::lockScreen);
  t.Field("russianRoot", &PlanetUIManager::russianRoot);
  t.Field("englishRoot", &PlanetUIManager::englishRoot);
  t.Field("russianScrollSnap", &PlanetUIManager::russianScrollSnap);
  t.Field("englishScrollSnap", &PlanetUIManager::englishScrollSnap);
  t.Field("russianSky", &PlanetUIManager::russianSky);
  t.Field("englishSky", &PlanetUIManager::englishSky);
  t.Field("englshCircles", &PlanetUIManager::englshCircles);
  t.Field("showEnglish", &PlanetUIManager::showEnglish);
  t.Field("snowPS", &PlanetUIManager::snowPS);
  t.Field("secondScreenFlat", &PlanetUIManager::secondScreenFlat);
  t.Field("secondScreenFlatDatas", &PlanetUIManager::secondScreenFlatDatas);
  t.Field("engSecondScreenFlatDatas", &PlanetUIManager::engSecondScreenFlatDatas);
  t.Field("thirdScreenFlat", &PlanetUIManager::thirdScreenFlat);
  t.Field("skyController", &PlanetUIManager::skyController);
  t.Field("firstScreenButtonsToHide", &PlanetUIManager::firstScreenButtonsToHide);
  t.Field("doNotUpdate", &PlanetUIManager::doNotUpdate);
  t.Field("rateUsAddress", &PlanetUIManager::rateUsAddress);
  t.Field("shopAddress", &PlanetUIManager::shopAddress);
  t.Field("socialAddress", &PlanetUIManager::socialAddress);
  t.Operation("OnPlay", &PlanetUIManager::OnPlay);
  t.Operation("MakeStuff", &PlanetUIManager::MakeStuff);
  t.Operation("CountStep", &PlanetUIManager::CountStep);
  t.Operation("ShowLoading", &PlanetUIManager::ShowLoading);
  t.Operation("HideLoading", &PlanetUIManager::HideLoading);
  t.Operation("HideFirstScreens", &PlanetUIManager::HideFirstScreens);
  // FadeButtons is overloaded, so the one-argument version has to be picked explicitly for its
  // address to be unambiguous.
  t.Operation("FadeButtons", engine::Overload<float>(&PlanetUIManager::FadeButtons));
  t.Operation("OnRateUs", &PlanetUIManager::OnRateUs);
  t.Operation("OnGoToStore", &PlanetUIManager::OnGoToStore);
  t.Operation("OnInsta", &PlanetUIManager::OnInsta);
}

ENGINE_REGISTER_TYPE(PlanetUIManager);
