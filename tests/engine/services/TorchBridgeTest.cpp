/*
 * Checks that two flashlight libraries and the Android camera interface all act on one shared
 * TorchModel. The model records each call as text, holds the on or off state and raises Changed,
 * which the fixture collects in _changes. Tests make calls through the wrappers and then compare
 * the recorded calls, the state and the list of changes. Because the model is process-wide, it is
 * reset before and after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/AndroidPlayer.h"
#include "engine/services/CameraDevices.h"
#include "engine/services/TorchModel.h"
#include "engine/services/android/hardware/Camera.h"
#include "engine/services/com/example/flashlightlib/Flashlight.h"
#include "engine/services/com/myflashlight/flashlightlib/Flashlight.h"

namespace engine {
namespace {

using android::hardware::Camera;
using Strings = std::vector<std::string>;

class TorchBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    TorchModel::Reset();
    TorchModel::Changed().AddListener([this](bool on) { _changes.push_back(on); });
  }
  void TearDown() override { TorchModel::Reset(); }
  std::vector<bool> _changes;
};

TEST_F(TorchBridgeTest, TorchLibraryCallsReachTheOneTorch) {
  namespace lamp = com::myflashlight::flashlightlib;
  namespace older = com::example::flashlightlib;
  // Here on is the state expected after the call, not an argument to it.
  struct Step {
    std::function<void()> call;
    std::string recorded;
    bool on;
  };
  const auto& activity = AndroidPlayer::currentActivity;
  // Eight calls give only four changes: the repeated on and off, the call without an activity and
  // the bare constructor leave the state as it was. They are recorded all the same.
  const Step steps[] = {
      {[&] { lamp::Flashlight::on(activity); },
       "com.myflashlight.flashlightlib.Flashlight.on(MainActivity)", true},
      {[&] { lamp::Flashlight::on(activity); },
       "com.myflashlight.flashlightlib.Flashlight.on(MainActivity)", true},
      {[&] { lamp::Flashlight::off(activity); },
       "com.myflashlight.flashlightlib.Flashlight.off(MainActivity)", false},
      {[&] { lamp::Flashlight::off(activity); },
       "com.myflashlight.flashlightlib.Flashlight.off(MainActivity)", false},
      {[] { lamp::Flashlight::on(android::app::Activity{}); },
       "com.myflashlight.flashlightlib.Flashlight.on(null)", false},
      {[] { older::Flashlight object; }, "com.example.flashlightlib.Flashlight.<init>()", false},
      {[] { older::Flashlight::On(); }, "com.example.flashlightlib.Flashlight.On()", true},
      {[] { older::Flashlight::Off(); }, "com.example.flashlightlib.Flashlight.Off()", false},
  };
  LogCapture log;
  for (const Step& step : steps) {
    // Clears the record so that each step is compared with its own call alone; the torch state
    // carries over to the next step.
    TorchModel::ClearCalls();
    step.call();
    EXPECT_EQ(TorchModel::Calls(), Strings{step.recorded});
    EXPECT_EQ(TorchModel::IsOn(), step.on) << step.recorded;
  }
  EXPECT_EQ(_changes, (std::vector<bool>{true, false, true, false})) << "only flips are events";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Flashlight.on: no activity"));
  EXPECT_FALSE(activity.IsNull());
}

TEST_F(TorchBridgeTest, CameraDrivesTheTorchThroughItsParameters) {
  LogCapture log;
  auto camera = Camera::open(0);
  ASSERT_TRUE(camera);
  EXPECT_FALSE(Camera::open(0)) << "one holder at a time";
  // Camera 0 is the only one there is, so any other number gives an empty result.
  EXPECT_FALSE(Camera::open(1));

  // This is a separate copy of the settings. Changing it does nothing to the torch until it is
  // handed back through setParameters().
  Camera::Parameters parameters = camera->getParameters();
  EXPECT_EQ(parameters.getFlashMode(), "off");
  parameters.setFlashMode("torch");
  EXPECT_FALSE(TorchModel::IsOn()) << "a mode takes effect when the parameters are set";
  camera->setParameters(parameters);
  EXPECT_TRUE(TorchModel::IsOn());
  // An unsupported mode is dropped with a warning: the torch stays lit and the camera still
  // reports "torch", although the local copy now says "auto".
  parameters.setFlashMode("auto");
  camera->setParameters(parameters);
  EXPECT_TRUE(TorchModel::IsOn());
  EXPECT_EQ(camera->getParameters().getFlashMode(), "torch");
  parameters.setFlashMode("off");
  camera->setParameters(parameters);
  EXPECT_FALSE(TorchModel::IsOn());

  // Lights the torch again so that release() has something to put out.
  parameters.setFlashMode("torch");
  camera->setParameters(parameters);
  camera->release();
  EXPECT_FALSE(TorchModel::IsOn()) << "letting the camera go puts the torch out";
  // The object outlives release() but can no longer be used, and calling it throws.
  EXPECT_THROW(camera->getParameters(), std::logic_error);
  EXPECT_TRUE(Camera::open(0)) << "free again after release";

  // The record covers attempts as well as successes: both refused opens, the unsupported mode and
  // the call that threw are all listed. Reading getFlashMode() on the copy leaves no entry.
  EXPECT_EQ(TorchModel::Calls(), (Strings{
                                     "android.hardware.Camera.open(0)",
                                     "android.hardware.Camera.open(0)",
                                     "android.hardware.Camera.open(1)",
                                     "android.hardware.Camera.getParameters()",
                                     "android.hardware.Camera.Parameters.setFlashMode(torch)",
                                     "android.hardware.Camera.setParameters(flashMode=torch)",
                                     "android.hardware.Camera.Parameters.setFlashMode(auto)",
                                     "android.hardware.Camera.setParameters(flashMode=auto)",
                                     "android.hardware.Camera.getParameters()",
                                     "android.hardware.Camera.Parameters.setFlashMode(off)",
                                     "android.hardware.Camera.setParameters(flashMode=off)",
                                     "android.hardware.Camera.Parameters.setFlashMode(torch)",
                                     "android.hardware.Camera.setParameters(flashMode=torch)",
                                     "android.hardware.Camera.release()",
                                     "android.hardware.Camera.getParameters()",
                                     "android.hardware.Camera.open(0)",
                                 }));
  // The four changes come from torch, off, torch and release(); the ignored "auto" adds none.
  EXPECT_EQ(_changes, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "camera 0 is already open"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "flash mode \"auto\" is not supported"));
}

TEST_F(TorchBridgeTest, AskingForCameraDevicesIsRecorded) {
  EXPECT_EQ(CameraDevices::List().size(), 1u);
  // Merely listing the devices leaves a trace in the same record as the torch calls.
  EXPECT_EQ(TorchModel::Calls(), Strings{"CameraDevices.List()"});
}

}  // namespace
}  // namespace engine
