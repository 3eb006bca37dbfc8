#pragma once
#include "engine/core/Component.h"

// Scenes carry it; it has no behaviour of its own.
class Tester : public engine::Component {};
