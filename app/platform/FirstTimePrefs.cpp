/*
 * Looks for the id's key and, if absent, stores it before returning true.
 */
#include "app/platform/FirstTimePrefs.h"

#include "engine/core/Settings.h"

bool FirstTimePrefs::Check(const std::string& id) {
  if (engine::Settings::HasKey(id)) return false;
  engine::Settings::SetInt(id, 1);
  return true;
}
