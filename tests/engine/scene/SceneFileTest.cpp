/*
 * Builds scenes from JSON files in a temporary content pack and checks what comes out, or what
 * error is logged when a file is refused. The fixture components below offer fields of many kinds,
 * references, events and operations for the files to name. One test builds a good scene, makes it
 * live and fires its events. The others write a faulty file and load it, mostly as the project's
 * scene 0: an unusable asset costs one field, while a fault in the structure refuses the whole
 * scene and leaves the active one in place.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Picture.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/VideoClip.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Scenes.h"
#include "tests/engine/scene/TempPack.h"

using namespace engine;

namespace {

enum class FixtureTone { Soft, Loud };
// The names given here are what a file writes for the values, and the refusal of an unknown one
// lists them in this order: "expected one of Soft, Loud".
ENGINE_REGISTER_ENUM(FixtureTone, {{"Soft", FixtureTone::Soft}, {"Loud", FixtureTone::Loud}});

// The target of references and event calls in the scenes. It records what it is told, and logs its
// own creation so that tests can tell whether a scene's components were started.
class FixtureLamp : public Component {
 public:
  float level = 0;
  Ref<FixtureLamp> buddy;
  // Not described below, so it is filled by calls to Say and not from a file.
  std::vector<std::string> heard;
  void Say(const std::string& s) { heard.push_back(s); }
  void SetLevel(float v) { level = v; }
  void OnCreate() override { Log::Info("OnCreate " + Owner().Path()); }
  // Files reach members by these names. The order of the fields shows in errors, as in
  // "FixtureLamp has level, buddy".
  static void Describe(TypeBuilder<FixtureLamp>& t) {
    t.Field("level", &FixtureLamp::level).Field("buddy", &FixtureLamp::buddy);
    t.Operation("Say", &FixtureLamp::Say).Operation("SetLevel", &FixtureLamp::SetLevel);
  }
};
ENGINE_REGISTER_TYPE(FixtureLamp);

// A plain struct, not a component, used as the item of a list. It shows that described fields work
// one level down, where errors name them as steps[1].count and a reference can still point into
// the scene.
struct FixtureStep {
  std::string label;
  Ref<SceneObject> where;
  int count = 0;
  static void Describe(TypeBuilder<FixtureStep>& t) {
    t.Field("label", &FixtureStep::label).Field("where", &FixtureStep::where);
    t.Field("count", &FixtureStep::count);
  }
};

// One field for each kind of value the tests put in a file, so that a single object can exercise
// the reading of them.
class FixtureProbe : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  double weight = 0;
  std::string label;
  FixtureTone tone = FixtureTone::Soft;
  Vec2 size;
  // Starts at nines, which differ from the expected (1, 2, 0): a part that reading left untouched
  // would show up as a 9.
  Vec3 offset{9, 9, 9};
  Color tint, shade;
  // Both are object references, but one is expected to lead to an object of the scene and the
  // other to the root of a prefab asset.
  Ref<SceneObject> other, card;
  Ref<FixtureLamp> lamp;
  std::shared_ptr<const TextAsset> text;
  std::vector<FixtureStep> steps;
  std::array<int, 2> pair{};
  // One event passes nothing and the other a float. A call on the first must bring its own
  // argument if its operation needs one; a call on the second can take the value passed.
  Event<> onTap;
  Event<float> onSlide;
  // Set by the operation Follow alone, so a value here proves that an event call handed over an
  // object.
  SceneObject* followed = nullptr;
  void Follow(SceneObject* o) { followed = o; }
  static void Describe(TypeBuilder<FixtureProbe>& t) {
    t.Field("flag", &FixtureProbe::flag).Field("count", &FixtureProbe::count);
    t.Field("speed", &FixtureProbe::speed).Field("weight", &FixtureProbe::weight);
    t.Field("label", &FixtureProbe::label).Field("tone", &FixtureProbe::tone);
    t.Field("size", &FixtureProbe::size).Field("offset", &FixtureProbe::offset);
    t.Field("tint", &FixtureProbe::tint).Field("shade", &FixtureProbe::shade);
    t.Field("other", &FixtureProbe::other).Field("card", &FixtureProbe::card);
    t.Field("lamp", &FixtureProbe::lamp).Field("text", &FixtureProbe::text);
    t.Field("steps", &FixtureProbe::steps).Field("pair", &FixtureProbe::pair);
    t.Field("onTap", &FixtureProbe::onTap).Field("onSlide", &FixtureProbe::onSlide);
    t.Operation("Follow", &FixtureProbe::Follow);
  }
};
ENGINE_REGISTER_TYPE(FixtureProbe);

// One field of each kind of asset a scene names.
class FixtureMedia : public Component {
 public:
  std::shared_ptr<const TextAsset> text;
  std::shared_ptr<const Picture> picture;
  std::shared_ptr<const AudioClip> sound;
  std::shared_ptr<const VideoClip> video;
  // Typed as the base class, so the field itself does not fix the kind of asset, unlike its
  // neighbours.
  std::shared_ptr<const Asset> record;
  std::shared_ptr<const Prefab> prefab;
  static void Describe(TypeBuilder<FixtureMedia>& t) {
    t.Field("text", &FixtureMedia::text).Field("picture", &FixtureMedia::picture);
    t.Field("sound", &FixtureMedia::sound).Field("video", &FixtureMedia::video);
    t.Field("record", &FixtureMedia::record).Field("prefab", &FixtureMedia::prefab);
  }
};
ENGINE_REGISTER_TYPE(FixtureMedia);

// Gives every test its own pack on disk and its own world to load into.
class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The project lists a single scene, so Scenes::LoadNow(0) reads scenes/bad.scene.json; a test
    // must write that file before it loads.
    Scenes::UseProject(Project{{{"bad", "scenes/bad.scene.json"}}}, pack.Dir());
  }
  // Declared before the world, so the pack is destroyed after it.
  TempPack pack;
  World world;
};

}  // namespace

TEST_F(SceneFileTest, BuildsObjectsFieldsReferencesAndPrefabInstances) {
  LogCapture log;
  // Building alone leaves the scene out of the world. That lets the test look at the fields before
  // any component has been started.
  auto scene = Scenes::BuildFile("scenes/main.scene.json", "main");
  ASSERT_FALSE(scene->IsLive());
  SceneObject* stage = scene->FindPath("Stage");
  SceneObject* menu = scene->FindPath("Menu");
  SceneObject* lampObject = scene->FindPath("Stage/Lamp");
  ASSERT_TRUE(stage && menu && lampObject);
  EXPECT_EQ(stage->LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(stage->LocalScale(), Vec3(2, 2, 1));
  EXPECT_NEAR(stage->LocalEulerAngles().z, 90, 1e-3);

  auto* probe = stage->GetComponent<FixtureProbe>();
  auto* lamp = lampObject->GetComponent<FixtureLamp>();
  ASSERT_TRUE(probe && lamp);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->count, 7);
  EXPECT_FLOAT_EQ(probe->speed, 1.5f);
  EXPECT_DOUBLE_EQ(probe->weight, 0.25);
  EXPECT_EQ(probe->label, "stage");
  EXPECT_EQ(probe->tone, FixtureTone::Loud);
  EXPECT_EQ(probe->size, (Vec2{4, 5}));
  EXPECT_EQ(probe->offset, Vec3(1, 2, 0));
  EXPECT_EQ(probe->tint, (Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(probe->shade, (Color{0, 0.5f, 1, 1}));
  EXPECT_EQ(probe->pair, (std::array<int, 2>{3, 4}));
  EXPECT_EQ(probe->other.Get(), menu);
  EXPECT_EQ(probe->lamp.Get(), lamp);  // written before the lamp existed
  EXPECT_FALSE(lamp->Enabled());
  EXPECT_FLOAT_EQ(lamp->level, 0.5f);
  ASSERT_TRUE(probe->text);
  EXPECT_EQ(probe->text->text, "Hello, lantern folk\n");
  // Comparing the shared pointers, not the texts, shows that the field and a direct load share one
  // asset.
  EXPECT_EQ(probe->text, AssetDatabase::Load<TextAsset>("texts/hello.txt"));
  auto prefab = AssetDatabase::Load<Prefab>("prefabs/card.prefab.json");
  // An asset reference to a prefab gives the root inside the loaded prefab itself, not a copy of
  // it.
  EXPECT_EQ(probe->card.Get(), &prefab->Root());
  ASSERT_EQ(probe->steps.size(), 1u);
  // The reference sits in a list item and points at an object that is in the scene only through a
  // prefab instance, so it can be resolved only once the instance has been built.
  EXPECT_EQ(probe->steps[0].where.Get(), scene->FindPath("Menu/Card1/Extra"));
  EXPECT_EQ(probe->steps[0].count, 2);
  ASSERT_NE(menu->Rect(), nullptr);
  EXPECT_EQ(menu->Rect()->anchorMax, (Vec2{1, 1}));
  EXPECT_EQ(menu->Rect()->sizeDelta, (Vec2{320, 120}));
  EXPECT_EQ(menu->Rect()->pivot, (Vec2{0.5f, 0.5f}));

  // The instance: a copy of the prefab with its own inner references, then the overrides.
  SceneObject* card = scene->FindPath("Menu/Card1");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->LocalPosition(), Vec3(0, 10, 0));
  ASSERT_EQ(card->ChildCount(), 3);
  // The third child comes after Icon and Title in the instance.
  EXPECT_EQ(card->Child(2)->Name(), "Extra");
  EXPECT_FALSE(card->FindChild("Icon")->ActiveSelf());
  auto* title = card->FindChild("Title")->GetComponent<FixtureLamp>();
  EXPECT_FLOAT_EQ(title->level, 2);
  // The reference leads out of the instance to a lamp elsewhere in the scene.
  EXPECT_EQ(title->buddy.Get(), lamp);
  auto* cardProbe = card->GetComponent<FixtureProbe>();
  EXPECT_EQ(cardProbe->label, "card");
  // References inside the prefab must lead to the copies: to this card's own Title and to the card
  // itself, not to the objects of the prefab.
  EXPECT_EQ(cardProbe->lamp.Get(), title);
  EXPECT_EQ(cardProbe->other.Get(), card);
  ASSERT_EQ(card->GetComponents<FixtureLamp>().size(), 1u);
  EXPECT_FLOAT_EQ(card->GetComponent<FixtureLamp>()->level, 9);
  // The instance's Title has level 2 while the prefab's still has 1, so overrides do not write
  // through to the shared asset.
  EXPECT_FLOAT_EQ(prefab->Root().FindChild("Title")->GetComponent<FixtureLamp>()->level, 1);

  EXPECT_FALSE(log.Contains("OnCreate"));
  // The world takes over the scene and starts its components. The pointers gathered above stay
  // valid, as only ownership moves and the objects stay where they are.
  world.SetActiveScene(std::move(scene));
  EXPECT_TRUE(log.Contains("OnCreate Stage/Lamp"));

  // One firing runs three calls: Say with a text, Follow with an object and SetActive on the menu.
  probe->onTap.Invoke();
  EXPECT_EQ(lamp->heard, std::vector<std::string>{"hello"});
  EXPECT_EQ(probe->followed, menu);
  EXPECT_FALSE(menu->ActiveSelf());
  // Here the value comes from the event itself, and takes the level from 0.5 to 0.75.
  probe->onSlide.Invoke(0.75f);
  EXPECT_FLOAT_EQ(lamp->level, 0.75f);
}

// A lost file costs only what needs it: the scene comes in with that field empty and one error
// naming the scene, the place and the file. A file that is there but wrong still refuses it.
TEST_F(SceneFileTest, AMissingAssetLeavesItsFieldEmptyAndTheSceneLoads) {
  pack.Write("scenes/bad.scene.json", R"({"objects": [{"name": "A", "components": [
      {"type": "FixtureProbe", "fields": {"text": {"asset": "texts/missing.txt"}}}]}]})");
  LogCapture log;
  ASSERT_TRUE(Scenes::LoadNow(0));
  auto* probe = World::Find("A")->GetComponent<FixtureProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->text, nullptr);
  // Counted, not just found: the same lost file must not be reported twice.
  EXPECT_EQ(log.Count("no such file"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, pack.Dir() + "/scenes/bad.scene.json: A: FixtureProbe.text: " +
                                                pack.Dir() + "/texts/missing.txt: no such file; left empty"));
}

// One rule for every kind of asset: a file that is missing or cannot be decoded leaves only its
// own field empty, with one error naming the scene, the object, the field and the file. The
// rest of the scene, here a good text beside it, comes in whole.
TEST_F(SceneFileTest, AnAssetFileThatCannotBeUsedLeavesItsFieldEmptyWhateverItsKind) {
  struct Case {
    std::string field, file, bytes, reason;  // no bytes: the file is missing
  };
  // The first text breaks UTF-8 because the byte C3 opens a pair, and the space after it cannot be
  // the second byte.
  const std::vector<Case> cases = {
      {"text", "texts/bad.txt", "caf\xC3 au lait", "line 1: not UTF-8 text"},
      {"text", "texts/gone.txt", "", "no such file"},
      {"picture", "pictures/bad.png", "not a png", ""},
      {"picture", "pictures/bad.svg", "<svg", ""},
      {"picture", "pictures/gone.png", "", ""},
      {"sound", "music/bad.ogg", "not a sound", ""},
      {"sound", "music/gone.ogg", "", ""},
      {"video", "video/bad.webm", "not a video", "cannot open video"},
      {"video", "video/gone.webm", "", "no such file"},
      {"record", "records/bad.record.json", R"({"type": "FixtureTale", "fields": {)", ""},
      {"record", "records/gone.record.json", "", "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.bytes.empty()) pack.Write(c.file, c.bytes);
    // The component sits on a nested object, so the error has to give the path A/B and not just a
    // name. The probe beside it has a good asset, to show that the fault does not spread.
    pack.Write("scenes/bad.scene.json",
               R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
                   {"type": "FixtureProbe", "fields": {"text": {"asset": "texts/hello.txt"}}},
                   {"type": "FixtureMedia", "fields": {")" +
                   c.field + R"(": {"asset": ")" + c.file + R"("}}}]}]}]})");
    LogCapture log;
    ASSERT_TRUE(Scenes::LoadNow(0));
    SceneObject* b = World::Find("A/B");
    ASSERT_NE(b, nullptr);
    auto* media = b->GetComponent<FixtureMedia>();
    // Every scene of the loop names one media field, so whichever it was, all five must be empty.
    EXPECT_TRUE(!media->text && !media->picture && !media->sound && !media->video &&
                !media->record);
    ASSERT_NE(b->GetComponent<FixtureProbe>()->text, nullptr);
    // Gathers the lines of level Error only; lines of other levels do not disturb the count of
    // one.
    std::vector<std::string> errors;
    for (const LogLine& line : log.Lines())
      if (line.level == LogLevel::Error) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    const std::string head = pack.Dir() + "/scenes/bad.scene.json: A/B: FixtureMedia." + c.field +
                             ": " + pack.Dir() + "/" + c.file + ": ";
    // The message is checked in three parts: the place and file at the start, the reason somewhere
    // within, and the outcome at the end.
    EXPECT_TRUE(errors[0].starts_with(head)) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_TRUE(errors[0].ends_with("; left empty")) << errors[0];
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
  }
}

// Prefabs and scenes are the scene's own structure, not assets it shows: a broken one still
// refuses the whole scene, in an asset field as in an instance.
TEST_F(SceneFileTest, ABrokenPrefabStillRefusesTheScene) {
  // The JSON stops in the middle of a component, so the file is there but cannot be parsed.
  pack.Write("prefabs/bad.prefab.json", R"({"root": {"name": "Bad", "components": [{"type": )");
  // Three ways to the same refusal: a broken prefab in an asset field, a missing one in an asset
  // field, and a broken one placed as an instance.
  for (const std::string& object :
       {std::string(R"({"name": "A", "components": [{"type": "FixtureMedia", "fields": )"
                    R"({"prefab": {"asset": "prefabs/bad.prefab.json"}}}]})"),
        std::string(R"({"name": "A", "components": [{"type": "FixtureMedia", "fields": )"
                    R"({"prefab": {"asset": "prefabs/gone.prefab.json"}}}]})"),
        std::string(R"({"prefab": "prefabs/bad.prefab.json"})")}) {
    SCOPED_TRACE(object);
    pack.Write("scenes/bad.scene.json", R"({"objects": [)" + object + "]}");
    // The address of the active scene is kept to show that a refused load does not replace it.
    Scene* before = &world.ActiveScene();
    LogCapture log;
    EXPECT_FALSE(Scenes::LoadNow(0));
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_TRUE(log.Lines().back().text.starts_with(pack.Dir() + "/scenes/bad.scene.json: "))
        << log.Lines().back().text;
    EXPECT_EQ(&world.ActiveScene(), before);
  }
}

TEST_F(SceneFileTest, RefusesBadFilesWholeNamingFileObjectAndField) {
  // A prefab that contains itself would be built without end, so the load has to notice the repeat
  // and refuse it.
  pack.Write("prefabs/loop.prefab.json",
             R"({"root": {"name": "Loop", "children": [{"prefab": "prefabs/loop.prefab.json"}]}})");
  // Each file starts with a good object holding a component, to show that nothing ran.
  auto objects = [](const std::string& rest) {
    // The lamp "L" also serves as the target of the event cases, so those fail on the call or its
    // argument and not on a missing object.
    return R"({"objects": [{"name": "L", "components": [{"type": "FixtureLamp"}]}, )" + rest + "]}";
  };
  // Wraps the given fields in a FixtureProbe on object "A", which is why the messages of these
  // cases start with "A: FixtureProbe.".
  auto probe = [&](const std::string& fields) {
    return objects(R"({"name": "A", "components": [{"type": "FixtureProbe", "fields": )" + fields +
                   "}]}");
  };
  struct Case {
    std::string text, message;
  };
  const std::vector<Case> cases = {
      {"{\n  \"objects\": [\n    {\"name\": \"A\"}\n    {\"name\": \"B\"}\n  ]\n}",
       "line 4, column 5: syntax error"},
      {objects(R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})"),
       "A/B: components[0]: unknown component type 'Nope'"},
      {objects(R"({"name": "A", "components": [{"type": "FixtureLamp", "fields": {"levl": 1}}]})"),
       "A: FixtureLamp.levl: unknown field; FixtureLamp has level, buddy"},
      {probe(R"({"steps": [{"count": 1}, {"count": 1.5}]})"),
       "A: FixtureProbe.steps[1].count: expected an integer, got number 1.5"},
      {probe(R"({"offset": "up"})"), "A: FixtureProbe.offset: expected [2 to 3 numbers]"},
      {probe(R"({"pair": [1, 2, 3]})"), "A: FixtureProbe.pair: expected 2 items, got 3"},
      {probe(R"({"tone": "Quiet"})"),
       "A: FixtureProbe.tone: no FixtureTone named 'Quiet'; expected one of Soft, Loud"},
      {probe(R"({"lamp": {"ref": "A/Missing"}})"),
       "A: FixtureProbe.lamp: no object 'A/Missing' in the scene"},
      {probe(R"({"lamp": {"ref": "A"}})"), "A: FixtureProbe.lamp: 'A' has no FixtureLamp"},
      {probe(R"({"text": {"asset": "../secret.txt"}})"),
       "A: FixtureProbe.text: ../secret.txt: the path leaves the content pack"},
      {probe(R"({"text": {"asset": "prefabs/card.prefab.json"}})"),
       "A: FixtureProbe.text: " + pack.Dir() +
           "/prefabs/card.prefab.json: is a Prefab, not a TextAsset"},
      {probe(R"({"onTap": [{"target": "L", "component": "FixtureLamp", "call": "Sya"}]})"),
       "A: FixtureProbe.onTap[0].call: no operation 'Sya' on FixtureLamp"},
      {probe(
           R"({"onTap": [{"target": "L", "component": "FixtureLamp", "call": "Say", "arg": 5}]})"),
       "A: FixtureProbe.onTap[0].arg: expected a string, got number 5"},
      {probe(R"({"onTap": [{"target": "L", "component": "FixtureLamp", "call": "SetLevel"}]})"),
       "A: FixtureProbe.onTap[0]: FixtureLamp.SetLevel takes a float but the event passes none"},
      {probe(R"({"onTap": [{"target": "Nowhere", "call": "SetActive", "arg": true}]})"),
       "A: FixtureProbe.onTap[0]: no object 'Nowhere' in the scene"},
      {objects(R"({"name": "A", "positon": [1, 2]})"), "A: unknown key 'positon' in an object"},
      {objects(R"({"name": "A", "children": [{"name": "B", "survivesLoads": true}]})"),
       "A/B: survivesLoads: only root objects of a scene can survive loads"},
      {objects(
           R"({"prefab": "prefabs/card.prefab.json", "overrides": [{"path": "Nope", "active": false}]})"),
       ": Card: overrides[0]: no object 'Nope' in prefab prefabs/card.prefab.json"},
      {objects(
           R"({"prefab": "prefabs/card.prefab.json", "overrides": [{"path": "Title", "component": "FixtureLamp", "fields": {"level": "hi"}}]})"),
       ": Card/Title: FixtureLamp.level: expected a number"},
      {objects(R"({"prefab": "prefabs/loop.prefab.json"})"),
       "loop.prefab.json: Loop/loop: prefab: " + pack.Dir() +
           "/prefabs/loop.prefab.json: refers back to itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pack.Write("scenes/bad.scene.json", c.text);
    Scene* before = &world.ActiveScene();
    LogCapture log;
    EXPECT_FALSE(Scenes::LoadNow(0));
    ASSERT_FALSE(log.Lines().empty());
    // The refusal is the last line logged, whatever came before it.
    const std::string error = log.Lines().back().text;
    EXPECT_EQ(error.find(pack.Dir() + "/scenes/bad.scene.json: "), 0u) << error;
    // Searched for anywhere in the error, since some errors name the prefab file between the scene
    // and the fault. Those cases begin with ": " or with the end of the prefab's path.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The good lamp in front would have logged its creation if any part of the scene had been
    // started before the fault was found.
    EXPECT_FALSE(log.Contains("OnCreate"));
    EXPECT_EQ(&world.ActiveScene(), before);
  }
}

// A refusal quotes the file's own text (names, keys, paths, strings); whatever characters they
// hold, the message stays one line, with the breaks written as escapes.
TEST_F(SceneFileTest, RefusalsQuotingTheFilesTextStayOneLine) {
  struct Case {
    std::string text, message;
  };
  // These are raw strings, so \n is two characters here. The JSON reader turns it into a real line
  // break, and the message must turn it back into two characters. A control character becomes
  // \x01, while the single backslash that a\\b decodes to is quoted as it is.
  const std::vector<Case> cases = {
      {R"("u\n+")", R"(got string "u\n+")"},
      {R"({"objects": [{"name": "A\nB", "components": [{"type": "No\rpe"}]}]})",
       R"(A\nB: components[0]: unknown component type 'No\rpe')"},
      {R"({"objects": [{"name": "A", "pos\u0001": 1}]})", R"(unknown key 'pos\x01')"},
      {R"({"objects": [{"name": "A", "components": [{"type": "FixtureProbe", "fields": {"text": {"asset": "a\\b\nc.txt"}}}]}]})",
       R"(a\b\nc.txt: not a path inside the content pack)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    // Parsing and building share one try, as a fault may surface in either. If neither throws, the
    // error stays empty and the search for the message below fails.
    try {
      // The text is parsed directly, without writing a scene file, so the test sees the exception
      // itself and not a logged line.
      auto built = SceneFile::Parse(c.text, "bad.json").BuildScene("bad", -1, "scenes/bad.json");
    } catch (const SceneError& e) {
      error = e.what();
    }
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}
