/*
 * Drives the torch components against TorchModel, which stands for the device: it holds the lamp
 * state and a list of the calls made, and the tests read both. That state is static and outlives a
 * World, so it is reset before and after the tests that switch the lamp. Components go into a
 * scene, a step of the world starts them, and then switches, pauses and focus changes are applied
 * and the recorded calls compared in order. The last test leaves the device alone and compares the
 * registered type descriptions with a table.
 */
#include "app/platform/FlashlightPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/platform/AndroidFlashlight_deprecated.h"
#include "app/platform/FlashlightPluginIos.h"
#include "app/platform/FlashlightPluginWrapper.h"
#include "app/platform/IOSFlashLight.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/TorchModel.h"

using namespace engine;
using Calls = std::vector<std::string>;

namespace {

const std::string kOn = "com.myflashlight.flashlightlib.Flashlight.on(MainActivity)";
const std::string kOff = "com.myflashlight.flashlightlib.Flashlight.off(MainActivity)";

class FlashlightPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TorchModel::Reset();
    SceneObject& menu = world.ActiveScene().CreateRoot("Menu");
    plugin = &menu.AddComponent<FlashlightPlugin>();
    ios = &menu.AddComponent<FlashlightPluginIos>();
    // The step starts the components, which is when the plugin makes its handle. Calls are cleared
    // afterwards so that tests count only what they cause themselves.
    world.Step(0.02f);
    TorchModel::ClearCalls();
  }
  void TearDown() override { TorchModel::Reset(); }

  // Declared before the world, so it is built first and destroyed last and exists for the whole
  // life of the world.
  LogCapture log;
  World world;
  FlashlightPlugin* plugin = nullptr;
  FlashlightPluginIos* ios = nullptr;
};

TEST_F(FlashlightPluginTest, CreationPublishesBothInstancesAndStartMakesTheHandle) {
  EXPECT_EQ(FlashlightPlugin::inst.Get(), plugin);
  EXPECT_EQ(FlashlightPluginIos::inst.Get(), ios);
  EXPECT_EQ(plugin->javaObject, "com.myflashlight.flashlightlib.Flashlight");
  EXPECT_FALSE(plugin->isOn);
  EXPECT_FALSE(TorchModel::IsOn());
}

TEST_F(FlashlightPluginTest, SwitchesAreRepeatedOnTheDeviceWhateverTheState) {
  FlashlightPlugin::inst->TurnOn();
  FlashlightPlugin::inst->TurnOn();
  EXPECT_TRUE(plugin->isOn);
  EXPECT_TRUE(TorchModel::IsOn());
  plugin->TurnOff();
  plugin->TurnOff();
  EXPECT_FALSE(plugin->isOn);
  EXPECT_FALSE(TorchModel::IsOn());
  // Two TurnOn and two TurnOff calls give four device calls: the plugin does not skip a switch
  // because isOn already has that value.
  EXPECT_EQ(TorchModel::Calls(), (Calls{kOn, kOn, kOff, kOff}));
}

TEST_F(FlashlightPluginTest, BackgroundAndFocusLossDarkenTheLampAndRestoreIt) {
  struct Case {
    const char* name;
    void (World::*change)(bool);
    // The argument that means going away: true for SetPaused but false for SetFocused. Its
    // negation brings the program back.
    bool leave;
  };
  for (const Case& c :
       {Case{"pause", &World::SetPaused, true}, Case{"focus", &World::SetFocused, false}}) {
    SCOPED_TRACE(c.name);
    plugin->TurnOn();
    ios->TurnOn();
    // In the second round the lamp is still lit from the first, and TurnOn adds another call, so
    // the list must be emptied before the change under test.
    TorchModel::ClearCalls();

    (world.*c.change)(c.leave);
    // While away, isOn keeps the wanted state and differs from the dark device; the iOS
    // component's IsOn, by contrast, goes false.
    EXPECT_TRUE(plugin->isOn);
    EXPECT_FALSE(TorchModel::IsOn());
    EXPECT_FALSE(ios->IsOn());

    (world.*c.change)(!c.leave);
    EXPECT_TRUE(plugin->isOn);
    EXPECT_TRUE(TorchModel::IsOn());
    EXPECT_TRUE(ios->IsOn());
    // One off and one on per round, although both components were switched: the iOS side adds
    // nothing to this list.
    EXPECT_EQ(TorchModel::Calls(), (Calls{kOff, kOn}));
  }
}

TEST_F(FlashlightPluginTest, LampOffMakesNoDeviceCallOnPauseOrFocus) {
  world.SetPaused(true);
  world.SetPaused(false);
  world.SetFocused(false);
  world.SetFocused(true);
  EXPECT_TRUE(TorchModel::Calls().empty());
  EXPECT_FALSE(plugin->isOn);
}

TEST_F(FlashlightPluginTest, PauseWithoutTheIosSideStillDarkensTheLamp) {
  plugin->TurnOn();
  // The pause has to find the iOS component already gone. The plugin then logs a warning and still
  // turns its own lamp off.
  World::DestroyImmediate(*ios);
  world.SetPaused(true);
  EXPECT_FALSE(TorchModel::IsOn());
  EXPECT_TRUE(plugin->isOn);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no FlashlightPluginIos in the scene"));
}

TEST(FlashlightPluginEarlyTest, SwitchBeforeTheSceneStartsMakesTheHandleWithAWarning) {
  TorchModel::Reset();
  LogCapture log;
  World world;
  auto& plugin = world.ActiveScene().CreateRoot("Menu").AddComponent<FlashlightPlugin>();
  // No step has run, so the handle does not exist yet, and TurnOn has to make it before it can
  // reach the device.
  ASSERT_TRUE(plugin.javaObject.empty());
  plugin.TurnOn();
  EXPECT_EQ(plugin.javaObject, "com.myflashlight.flashlightlib.Flashlight");
  EXPECT_TRUE(TorchModel::IsOn());
  EXPECT_EQ(log.Count("TurnOn before the scene started"), 1);
  world.Step(0.02f);
  plugin.TurnOff();
  EXPECT_FALSE(TorchModel::IsOn());
  // The shorter text would match a warning from either switch. The count staying at 1 shows that
  // TurnOff after the step added none.
  EXPECT_EQ(log.Count("before the scene started"), 1);
  TorchModel::Reset();
}

class TorchAlternativesTest : public ::testing::Test {
 protected:
  void SetUp() override { TorchModel::Reset(); }
  void TearDown() override { TorchModel::Reset(); }
  LogCapture log;
  World world;
};

TEST_F(TorchAlternativesTest, CameraPathOpensOnceAndSetsTheModeEachTime) {
  auto& flash = AndroidFlashlight_deprecated::Instance();
  world.Step(0.02f);
  // Starting the component already lists the cameras, so the calls are cleared before the
  // switching is counted.
  EXPECT_EQ(TorchModel::Calls(), Calls{"CameraDevices.List()"});
  TorchModel::ClearCalls();

  flash.SetFlashlight(true);
  flash.SetFlashlight(true);
  EXPECT_TRUE(TorchModel::IsOn());
  flash.SetFlashlight(false);
  EXPECT_FALSE(TorchModel::IsOn());
  EXPECT_EQ(flash.cameraClass, "android.hardware.Camera");
  const Calls calls = TorchModel::Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "android.hardware.Camera.open(0)"), 1);
  // Of the three SetFlashlight calls the two with true each set the torch mode, while the camera
  // is opened only by the first.
  EXPECT_EQ(std::count(calls.begin(), calls.end(),
                       "android.hardware.Camera.Parameters.setFlashMode(torch)"),
            2);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Android flashlight enabled == True."));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Android flashlight enabled == False."));
}

TEST_F(TorchAlternativesTest, CameraHeldElsewhereStopsAfterTheLogAndRetriesLater) {
  // The test takes the camera itself, so the component cannot open it: cam stays null, yet the log
  // line is written. Once the camera is released, the same call succeeds.
  ASSERT_TRUE(TorchModel::TryAcquireCamera());
  auto& flash = AndroidFlashlight_deprecated::Instance();
  flash.SetFlashlight(true);
  EXPECT_EQ(flash.cam, nullptr);
  EXPECT_FALSE(TorchModel::IsOn());
  EXPECT_TRUE(log.Contains("Android flashlight enabled == True."));

  TorchModel::ReleaseCamera();
  flash.SetFlashlight(true);
  EXPECT_NE(flash.cam, nullptr);
  EXPECT_TRUE(TorchModel::IsOn());
}

TEST_F(TorchAlternativesTest, WrapperMakesItsObjectAtStartAndCallsTheStaticSwitches) {
  auto& wrapper = world.ActiveScene().CreateRoot("W").AddComponent<FlashlightPluginWrapper>();
  world.Step(0.02f);
  EXPECT_TRUE(wrapper.javaObject.has_value());
  wrapper.TurnOn();
  wrapper.TurnOff();
  EXPECT_EQ(TorchModel::Calls(), (Calls{"com.example.flashlightlib.Flashlight.<init>()",
                                        "com.example.flashlightlib.Flashlight.On()",
                                        "com.example.flashlightlib.Flashlight.Off()"}));
}

TEST_F(TorchAlternativesTest, IosTorchOnlyReportsItIsNotAvailable) {
  auto& ios = IOSFlashLight::Instance();
  // Dropping earlier messages makes the count of 7 below stand for one message from each of the
  // seven calls.
  log.Clear();
  ios.TurnOnOffFlashLight();
  ios.TurnOn();
  ios.TurnOff();
  ios.SaveBrightness(true);
  ios.ChangeBrightness(0.5f);
  ios.FlashStateChanged("on");
  ios.FlashBrightnessValueChanged("0.5");
  EXPECT_EQ(log.Count(IOSFlashLight::kNotCompatible), 7);
  EXPECT_TRUE(TorchModel::Calls().empty());
}

TEST(FlashlightTypesTest, ScenesCanNameTheFieldsAndOperations) {
  struct Expected {
    const char* type;
    std::vector<std::string> fields, operations;
  };
  const Expected kTypes[] = {
      {"FlashlightPlugin", {"isOn", "stateBeforeFocusLose"}, {"TurnOn", "TurnOff"}},
      {"FlashlightPluginIos", {"_isOn"}, {"TurnOn", "TurnOff", "SetTourchLevelFromUI"}},
      {"IOSFlashLight",
       {"OnStateChanged", "OnBrightnessChanged"},
       {"TurnOnOffFlashLight", "TurnOn", "TurnOff", "SaveBrightness", "ChangeBrightness",
        "FlashStateChanged", "FlashBrightnessValueChanged"}},
      {"AndroidFlashlight_deprecated", {}, {"CallPermission", "SetFlashlight"}},
      {"FlashlightPluginWrapper", {}, {"TurnOn", "TurnOff"}},
      {"FlashlightController", {}, {}},
  };
  for (const Expected& e : kTypes) {
    SCOPED_TRACE(e.type);
    const TypeInfo* t = TypeRegistry::Find(e.type);
    // The pointer is read right after this, so a missing type must end the test here instead of
    // failing softly.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, TypeKind::Component);
    std::vector<std::string> fields, operations;
    for (const FieldInfo& f : t->fields) fields.push_back(f.name);
    for (const OperationInfo& o : t->operations)
      if (o.name != "SetEnabled") operations.push_back(o.name);
    // Vectors are compared element by element, so the order of registration counts as well as the
    // names. SetEnabled was left out above and needs no place in the table.
    EXPECT_EQ(fields, e.fields);
    EXPECT_EQ(operations, e.operations);
  }
}

}  // namespace
