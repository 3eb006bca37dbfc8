/*
 * Counts calls down, and throws a test exception when the counter drops below zero.
 */
#include "app/platform/CrashlyticsTester.h"

#include <stdexcept>

#include "engine/core/TypeBuilder.h"

void CrashlyticsTester::throwExceptionEvery61Updates() {
  if (--updatesBeforeException < 0) {
    // The refill must come before the throw, which leaves the method. From 61, the next 61 calls
    // count down to 0 and the 62nd throws.
    updatesBeforeException = kQuietCalls;
    throw std::runtime_error(kMessage);
  }
}

void CrashlyticsTester::Describe(engine::TypeBuilder<CrashlyticsTester>& t) {
  t.Field("updatesBeforeException", &CrashlyticsTester::updatesBeforeException);
}

ENGINE_REGISTER_TYPE(CrashlyticsTester);
