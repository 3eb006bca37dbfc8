// The sound a run produces, as the program writes it with --audio-out, and the SDL device.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/media/Mixer.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/SdlAudioDevice.h"
#include "tests/engine/media/MediaFiles.h"
#include "tests/support/Files.h"

using namespace engine;
using media_test::TempDir;

namespace {

using testsupport::ReadAll;

// Hands the command to the shell, drops standard output and leaves standard error in errFile for
// the caller to read. The arguments are pasted in as they are, so callers put paths in single
// quotes themselves. The display variables are unset for the child alone, not for the test
// process.
int RunProgram(const std::string& args, const std::string& errFile) {
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" LANTERNFOLK_BINARY "' " + args +
                          " >/dev/null 2>'" + errFile + "'";
  const int raw = std::system(cmd.c_str());
  // An exit status lies between 0 and 255, so -1 cannot be mistaken for one.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

TEST(AudioOut, OptionNamesTheFile) {
  EXPECT_EQ(CommandLine::Parse({"--audio-out", "run.wav"}).audioOut, "run.wav");
  EXPECT_EQ(CommandLine::Parse({"--audio-out=x/y.wav"}).audioOut, "x/y.wav");
  // As the last word the option has no value to take, which is an error, not an empty file name.
  EXPECT_THROW(CommandLine::Parse({"--audio-out"}), CommandLine::Error);
}

TEST(AudioOut, TheProgramRecordsEveryFrameOfItsRun) {
  TempDir dir;
  const std::string wav = dir.Path("run.wav");
  const std::string common = "--headless --seconds 1 --scene demo --data '" LANTERNFOLK_DATA_DIR
                             "' --user-dir '" +
                             dir.Path("user") + "' --log '" + dir.Path("run.log") + "'";
  ASSERT_EQ(RunProgram(common + " --audio-out '" + wav + "'", dir.Path("err")), 0)
      << ReadAll(dir.Path("err"));
  const media_test::Sound s = media_test::ReadSound(wav);
  EXPECT_EQ(s.channels, 2);
  EXPECT_EQ(s.rate, 48000);
  EXPECT_EQ(s.samples.size(), 2u * 48000);       // 60 frames of 1/60 s
  for (float x : s.samples) ASSERT_EQ(x, 0.0f);  // the demo makes no sound

  // The parent folders don't exist, so the file cannot be created. The run has to end with status
  // 2 and name the option and the path.
  const std::string bad = dir.Path("no/such/dir/run.wav");
  EXPECT_EQ(RunProgram(common + " --audio-out '" + bad + "'", dir.Path("err2")), 2);
  EXPECT_NE(ReadAll(dir.Path("err2")).find("--audio-out: cannot write '" + bad + "'"),
            std::string::npos)
      << ReadAll(dir.Path("err2"));
}

TEST(AudioOut, TheDeviceClocksTheMixerEvenWithoutASoundCard) {
  Mixer mixer;
  std::string why;
  auto device = SdlAudioDevice::Open(mixer, &why);
  ASSERT_NE(device, nullptr) << why;
  EXPECT_TRUE(mixer.IsDeviceClocked());
  // The device renders at its own pace, so the test polls. The five seconds only bound a failing
  // run; the first rendered frames end the loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mixer.RenderedFrames() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(mixer.RenderedFrames(), 0) << "driver " << device->Driver();
  // Closing the device has to hand the clock back, or the mixer would go on waiting for a device
  // that is gone.
  device.reset();
  EXPECT_FALSE(mixer.IsDeviceClocked());
}
