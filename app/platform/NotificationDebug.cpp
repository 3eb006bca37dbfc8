/*
 * Connects the messaging service to the log and keeps the last fetched token in a static that all
 * instances share. InitFirebaseMessaging goes through Connect, which subscribes two static
 * handlers and then requests a token; ForceToken makes the request alone. The answer is handled on
 * the main thread, where the token is stored first and then shown in the target's input field if
 * both still exist. Apart from this, creation clears the content cache unless the profile marker
 * is already stored.
 */
#include "app/platform/NotificationDebug.h"

#include <fmt/format.h>

#include <exception>

#include "engine/assets/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Messaging.h"
#include "engine/ui/InputField.h"

std::string NotificationDebug::token;

void NotificationDebug::OnCreate() {
  // A stored marker equal to kProfile means the clear has already succeeded; giving kProfile a new
  // value makes the next creation clear the cache again.
  if (engine::Settings::GetString(kProfileSetting) == kProfile) return;
  // The marker is only written once the cache is gone, so a failed clear is tried next start.
  if (!engine::ContentLoader::ClearCache()) {
    engine::Log::Warning("NotificationDebug: the content cache could not be cleared");
    return;
  }
  engine::Settings::SetString(kProfileSetting, kProfile);
}

void NotificationDebug::InitFirebaseMessaging() { Connect(this); }

void NotificationDebug::ForceToken() { RequestToken(this); }

void NotificationDebug::Connect(engine::Ref<NotificationDebug> target) {
  // Both handlers are added before the request starts, so nothing delivered while it is pending is
  // missed. They are static and hold no component, so they stay valid after the target is
  // destroyed.
  engine::Messaging::TokenReceived().Add(&FirebaseMessaging_TokenReceived);
  engine::Messaging::MessageReceived().Add(&FirebaseMessaging_MessageReceived);
  RequestToken(target);
}

void NotificationDebug::RequestToken(engine::Ref<NotificationDebug> target) {
  // The lambda captures the handle and not a raw pointer, because the component can be destroyed
  // before the answer arrives.
  engine::Messaging::GetTokenAsync().ThenOnMain([target](const engine::Task<std::string>& t) {
    if (t.IsFaulted()) {
      // Token and field keep their previous values.
      try {
        // Rethrowing is the way to read the message out of a stored exception; the second catch
        // covers types not derived from std::exception.
        std::rethrow_exception(t.Exception());
      } catch (const std::exception& e) {
        engine::Log::Warning(fmt::format("NotificationDebug: token request failed: {}", e.what()));
      } catch (...) {
        engine::Log::Warning("NotificationDebug: token request failed");
      }
      return;
    }
    // Stored before the target is looked at, so DebugToken can still log the token when there was
    // no field to show it in.
    token = t.Result();
    if (NotificationDebug* self = target.Get(); self && self->inputField) {
      self->inputField->SetText(token);
    } else {
      engine::Log::Warning("NotificationDebug: no input field to show the token in");
    }
    // Tokens are secrets: the log gets only their first characters.
    engine::Log::Info("token =========================================== \n" +
                      engine::Messaging::MaskToken(token) +
                      "\n ===========================================");
  });
}

void NotificationDebug::DebugToken() {
  // An empty token counts as not fetched: a request is started and the token is logged when it
  // completes. Otherwise the stored one is logged at once.
  if (token.empty()) {
    ForceToken();
  } else {
    engine::Log::Info(engine::Messaging::MaskToken(token));
  }
}

// Returns an already completed task, so awaiting it costs no wait.
engine::Task<void> NotificationDebug::GetStuff() { return engine::Task<void>::FromResult(); }

void NotificationDebug::FirebaseMessaging_TokenReceived(const engine::TokenReceivedEventArgs& e) {
  // A standard exception from building or writing the line ends here instead of reaching the
  // service that raised the event. The handler only logs; the static token is left to
  // RequestToken.
  try {
    engine::Log::Info("Token was recieved : " + engine::Messaging::MaskToken(e.token));
  } catch (const std::exception& ex) {
    engine::Log::Info(std::string("Token recieving exception! Message : ") + ex.what() +
                      " \n Source : NotificationDebug");
  }
}

void NotificationDebug::FirebaseMessaging_MessageReceived(
    const engine::MessageReceivedEventArgs& e) {
  try {
    engine::Log::Info(fmt::format("Message was recieved : {}", e.message));
  } catch (const std::exception& ex) {
    engine::Log::Info(std::string("Message recieving exception! Message : ") + ex.what() +
                      " \n Source : NotificationDebug");
  }
}

void NotificationDebug::Describe(engine::TypeBuilder<NotificationDebug>& t) {
  t.Field("inputField", &NotificationDebug::inputField)
      .Field("delay", &NotificationDebug::delay)
      .Operation("InitFirebaseMessaging", &NotificationDebug::InitFirebaseMessaging)
      .Operation("ForceToken", &NotificationDebug::ForceToken)
      .Operation("DebugToken", &NotificationDebug::DebugToken)
      .Operation("GetStuff", &NotificationDebug::GetStuff);
}

ENGINE_REGISTER_TYPE(NotificationDebug);
