/*
 * Packs at most one value into a plain tagged struct. Each factory sets `kind` together with the
 * one field it names and leaves the rest at their defaults, so a reader must check `kind` before
 * picking a field.
 */
#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

// The one argument an operation called from data may take.
enum class ArgKind { None, String, Float, Int, Bool, Object };

struct Arg {
  ArgKind kind = ArgKind::None;
  std::string s;
  float f = 0;
  int i = 0;
  bool b = false;
  ObjectHandle object;

  static Arg String(std::string v) { Arg a; a.kind = ArgKind::String; a.s = std::move(v); return a; }
  static Arg Float(float v) { Arg a; a.kind = ArgKind::Float; a.f = v; return a; }
  static Arg Int(int v) { Arg a; a.kind = ArgKind::Int; a.i = v; return a; }
  static Arg Bool(bool v) { Arg a; a.kind = ArgKind::Bool; a.b = v; return a; }
  static Arg ObjectRef(ObjectHandle h) { Arg a; a.kind = ArgKind::Object; a.object = h; return a; }
};

const char* ArgKindName(ArgKind kind);

}  // namespace engine
