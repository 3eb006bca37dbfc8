#include "engine/core/Event.h"

#include "engine/core/TypeInfo.h"

namespace engine {

void EventBase::RunBindings(const Arg& dynamicArg) const {
  // Copied: a bound call may rebind this very event.
  const auto calls = bindings;
  for (const Binding& b : calls) {
    Object* target = Object::Resolve(b.target);
    if (!target || !b.type || !b.operation) continue;  // target destroyed: nothing to call
    void* self = b.type->fromObject(target);
    if (!self) continue;
    const Arg& arg = b.hasArg ? b.arg : dynamicArg;
    RunGuarded([&] { b.operation->invoke(self, arg); });
  }
}

}  // namespace engine
