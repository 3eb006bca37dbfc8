#pragma once
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "engine/core/World.h"
#include "engine/services/Listeners.h"
#include "engine/services/Message.h"

namespace engine {

struct TokenReceivedEventArgs {
  std::string token;
};

struct MessageReceivedEventArgs {
  Message message;
};

// Push messaging on the desktop. The device's token is made once from the system's secure
// random source and kept in UserDir()/messaging/token (mode 0600). Messages arrive as JSON files
// (see Message::FromJson) dropped into UserDir()/messaging/inbox: write a file elsewhere and
// rename it in as NAME.json. Each one is read, removed and delivered; a malformed one is renamed
// NAME.json.bad with a warning naming it quoted. Both events are delivered on the main thread.
// A token file that is not a regular file is refused, never waited on. Tokens are secrets: the
// service logs only their first characters (MaskToken).
class Messaging {
 public:
  // Files above this size are malformed.
  static constexpr std::size_t kMaxMessageBytes = 256 * 1024;

  // Raised on the main thread when the token first becomes known in this run.
  static Listeners<TokenReceivedEventArgs>& TokenReceived();
  // Raised on the main thread for each message taken from the inbox.
  static Listeners<MessageReceivedEventArgs>& MessageReceived();

  // Loads the token, making and keeping it the first time, on a worker. Faults when there is
  // no user directory or the token cannot be kept.
  static Task<std::string> GetTokenAsync();

  // Turning it on registers the token at once if that has not happened this run.
  static void SetTokenRegistrationOnInitEnabled(bool enabled);
  static bool IsTokenRegistrationOnInitEnabled();

  // Takes message files from the inbox, a bounded number per call, and queues their delivery
  // to the main thread; returns how many were queued. Only regular files are read, links are
  // never followed (such entries are moved aside). While nobody listens for messages the files
  // stay where they are. Safe with several running copies of the app: each message reaches one
  // of them.
  static int Poll();
  // Whether the last Poll left listed files for the next.
  static bool PollHasMore();
  // A frame system that polls about once a second of real time, and every frame while files
  // are left over.
  static World::SystemId AddPollSystem(World& world);

  // The first 6 characters and "…".
  static std::string MaskToken(std::string_view token);
  static std::string InboxDir();   // "" without a user directory
  static std::string TokenPath();  // "" without a user directory

  // Back to the start of a run: no listeners, registration off, no token announced.
  static void Reset();
};

}  // namespace engine
