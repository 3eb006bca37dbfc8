/*
 * Keeps one instance alive across scenes and starts an asynchronous dependency check from it.
 * OnCreate settles which copy stays, and OnSceneStart attaches a continuation that stores the
 * service app, connects messaging and turns on token registration. A failed check is logged and
 * skips all three.
 */
#include "app/platform/CrashlyticsInit.h"

#include <exception>
#include <string>

#include "app/platform/NotificationDebug.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/services/CrashReporter.h"
#include "engine/services/Messaging.h"
#include "engine/services/ServiceApp.h"
#include "engine/ui/Text.h"

engine::Ref<CrashlyticsInit> CrashlyticsInit::instace;

void CrashlyticsInit::OnCreate() {
  if (instace && instace.Get() != this) {
    // Destruction waits for the frame's end; the flag keeps the copy from starting meanwhile.
    _duplicate = true;
    engine::World::Destroy(Owner());
    return;
  }
  instace = this;
  // The surviving object must outlast its scene, because instace is what later copies compare
  // themselves with.
  engine::World::DontDestroyOnLoad(Owner());
}

void CrashlyticsInit::OnSceneStart() {
  if (_duplicate) return;
  // Only handles cross to the worker: it must not touch scene objects.
  const engine::Ref<CrashlyticsInit> self = this;
  const engine::Ref<NotificationDebug> debug = notificationDebug;
  // Whether the reference is set is settled here on the main thread, so the worker tests a plain
  // bool.
  const bool hasDebug = static_cast<bool>(debug);
  // The stored task covers the continuation too, so waiting on DependencyCheck also waits for the
  // messaging setup, though not for the posted assignment of app.
  _check = engine::ServiceApp::CheckDependenciesAsync().Then(
      [self, debug, hasDebug](const engine::Task<engine::DependencyStatus>& t) {
        engine::DependencyStatus status;
        try {
          // Result throws if the check itself failed, which is handled apart from a check that
          // completed with an unfavourable status.
          status = t.Result();
        } catch (const std::exception& e) {
          engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                             e.what());
          return;
        }
        if (status != engine::DependencyStatus::Available) {
          engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                             engine::DependencyStatusName(status));
          return;
        }
        auto app = engine::ServiceApp::DefaultInstance();
        // The app field belongs to the main thread, so the assignment is queued there. The
        // reference is resolved only when the queued function runs, as the component may be gone
        // by then.
        engine::MainThreadQueue::Post([self, app] {
          if (CrashlyticsInit* c = self.Get()) c->app = app;
        });
        if (hasDebug) {
          NotificationDebug::Connect(debug);
        } else {
          engine::Log::Warning(
              "CrashlyticsInit: notificationDebug is not set; messaging stays off");
        }
        engine::Messaging::SetTokenRegistrationOnInitEnabled(true);
      });
}

void CrashlyticsInit::CrashliticsTest() {
  const std::string text = std::string("crashliticsEnabled ") +
                           (engine::CrashReporter::IsCollectionEnabled() ? "True" : "False");
  engine::Log::Error(text);
  if (textLog) {
    textLog->SetText(text);
  } else {
    engine::Log::Warning("CrashlyticsInit: textLog is not set");
  }
}

void CrashlyticsInit::Describe(engine::TypeBuilder<CrashlyticsInit>& t) {
  t.Field("textLog", &CrashlyticsInit::textLog)
      .Field("notificationDebug", &CrashlyticsInit::notificationDebug);
}

ENGINE_REGISTER_TYPE(CrashlyticsInit);
