#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {
template <class T>
class TypeBuilder;
class InputField;
struct TokenReceivedEventArgs;
struct MessageReceivedEventArgs;
}  // namespace engine

// Logs the push-messaging token and everything the messaging service delivers, and shows the
// token. Also clears the downloaded content once per profile marker.
class NotificationDebug : public engine::Component {
 public:
  static constexpr const char* kProfileSetting = "currentProfile";
  static constexpr const char* kProfile = "vantory";

  // The last token fetched through ForceToken; main thread only.
  static std::string token;
  engine::Ref<engine::InputField> inputField;
  float delay = 3;

  // Safe on a worker: it subscribes static handlers and starts a request whose result comes
  // back on the main thread.
  void InitFirebaseMessaging();
  void ForceToken();
  void DebugToken();
  engine::Task<void> GetStuff();

  // The handle-only forms the worker uses, so it never reaches into a scene object.
  static void Connect(engine::Ref<NotificationDebug> target);
  static void RequestToken(engine::Ref<NotificationDebug> target);

  static void Describe(engine::TypeBuilder<NotificationDebug>& t);

 protected:
  void OnCreate() override;

 private:
  static void FirebaseMessaging_TokenReceived(const engine::TokenReceivedEventArgs& e);
  static void FirebaseMessaging_MessageReceived(const engine::MessageReceivedEventArgs& e);
};
