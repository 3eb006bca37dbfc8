#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
class ServiceApp;
}  // namespace engine
class NotificationDebug;

// Checks the platform services once per app run and, when they are available, connects push
// messaging. Lives across scene loads; a later copy removes itself.
class CrashlyticsInit : public engine::Component {
 public:
  static engine::Ref<CrashlyticsInit> instace;

  engine::Ref<engine::Text> textLog;
  // Set on the main thread once the check has succeeded.
  std::shared_ptr<engine::ServiceApp> app;
  engine::Ref<NotificationDebug> notificationDebug;

  // The check's continuation, for whoever must wait for it; empty before the scene starts.
  const engine::Task<void>& DependencyCheck() const { return _check; }

  void CrashliticsTest();

  static void Describe(engine::TypeBuilder<CrashlyticsInit>& t);

 protected:
  void OnCreate() override;
  void OnSceneStart() override;

 private:
  bool _duplicate = false;
  engine::Task<void> _check;
};
