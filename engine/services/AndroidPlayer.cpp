#include "engine/services/AndroidPlayer.h"

namespace engine {

// The desktop runs one activity for the whole program.
const android::app::Activity AndroidPlayer::currentActivity{"MainActivity"};

}  // namespace engine
