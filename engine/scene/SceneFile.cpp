/*
 * Turns a parsed scene, prefab or record file into live objects, or walks it without making any so
 * that the assets it names get loaded. One recursive Reader does both: a build hands it real
 * objects and field addresses, while a preload passes null for them, so values are still checked
 * but nothing is stored. References may point forward in the file, so they are collected as
 * fix-ups during the walk and filled in by Resolve once the tree is complete. The place shown in
 * an error comes from two context strings that scopes extend and cut back as the walk moves.
 */
#include "engine/scene/SceneFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCloner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/AssetFileError.h"
#include "engine/scene/JsonTree.h"
#include "engine/scene/MissingFileError.h"
#include "engine/scene/SceneError.h"

namespace engine {

// The values read from the tree are views into its storage, so the tree is kept for as long as the
// file may be built again.
struct SceneFile::Impl {
  std::string file;
  JsonTree tree;
};

namespace {

using Json = JsonTree::Value;

// Objects and field values share this count: a list field on an object ten levels down sits at 11
// and its items at 12.
constexpr int kMaxDepth = 200;
// Far past anything a real scene or record holds, and well short of what exhausts memory
// once a text is laid out or a list is built.
constexpr std::size_t kMaxText = 64 * 1024;  // bytes of one string
constexpr std::size_t kMaxItems = 100'000;   // items of one list
// Sizes, positions, rotations in degrees, times: beyond this a number is a damaged file.
constexpr double kMaxMagnitude = 1e6;

// Build makes objects; Preload walks the same grammar on any thread, loading what it names.
enum class Mode { Build, Preload };
// What paths in references are relative to, and what a file may hold.
enum class Space { Scene, Prefab, Record };

const Json* Find(const Json& j, std::string_view key) { return j.Find(key); }

// A decoder's reason may run over several lines; the log takes one line per message.
std::string OneLine(std::string_view text) {
  // A run of line breaks becomes one space, so "bad\r\n\nheader" gives "bad header". Breaks at the
  // start or the end leave nothing behind.
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      blank = true;
      continue;
    }
    if (blank && !out.empty() && out.back() != ' ') out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// Either the wanted type or the file's suffix is enough, so a field of another type that names a
// .prefab.json file counts as well.
bool IsSceneData(std::string_view path, std::type_index wanted) {
  return wanted == typeid(Prefab) || path.ends_with(".prefab.json") ||
         path.ends_with(".scene.json");
}

std::string JoinNames(std::initializer_list<std::string_view> names) {
  std::string out;
  for (auto n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// Appends to a context string for as long as it lives.
class Scope {
 public:
  template <class... A>
  Scope(std::string& s, fmt::format_string<A...> f, A&&... args) : _s(s), _n(s.size()) {
    // The old length is already stored at this point, and it is what the destructor cuts back to.
    fmt::format_to(std::back_inserter(s), f, std::forward<A>(args)...);
  }
  // Cuts by length alone, so scopes on one string must end in the reverse order of their start.
  // Block nesting gives that order, also while an exception unwinds.
  ~Scope() { _s.resize(_n); }
  // Only while no inner scope is open.
  template <class... A>
  void Reset(fmt::format_string<A...> f, A&&... args) {
    // Drops this scope's own text and keeps what stood before it. An inner scope would still hold
    // a length measured against the old text.
    _s.resize(_n);
    fmt::format_to(std::back_inserter(_s), f, std::forward<A>(args)...);
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  std::string& _s;
  std::size_t _n;
};

// Replaces a context string for as long as it lives.
class Replace {
 public:
  Replace(std::string& s, std::string value) : _s(s), _old(std::exchange(s, std::move(value))) {}
  ~Replace() { _s = std::move(_old); }
  Replace(const Replace&) = delete;
  Replace& operator=(const Replace&) = delete;

 private:
  std::string& _s;
  std::string _old;
};

// When several components match, the first in the object's order wins.
Component* FirstOf(const SceneObject& o, const TypeInfo& type) {
  for (auto& c : o.Components())
    if (type.fromObject(c.get())) return c.get();
  return nullptr;
}

// A reference written before its target exists; resolved once the whole tree is built.
struct Fixup {
  // Ref writes a handle through type and dst. Target and ArgObject instead patch a binding that
  // sits in an event's list.
  enum class Kind { Ref, Target, ArgObject };
  Kind kind;
  // Starts with a root's name in a scene, but below the root in a prefab, where an empty path is
  // the root itself.
  std::string path;
  // Kept as text, because the context strings have moved on by the time Resolve can fail.
  std::string where;
  const ValueType* type = nullptr;  // Ref
  // An address inside the built component, so that storage must stay put until Resolve has run.
  // ListValue sizes a list once before reading its items, and Fields refuses a second override of
  // the same field, for this reason.
  void* dst = nullptr;              // Ref
  EventBase* event = nullptr;       // Target, ArgObject
  // An index and not a pointer, since the bindings vector may reallocate while later bindings are
  // added.
  std::size_t binding = 0;
  const TypeInfo* component = nullptr;  // Target, ArgObject: null names the object itself
};

// Reads one document. Fix-ups, overridden fields and survivors pile up over its life, so the
// callers make a fresh Reader for each read. Methods that take a destination or an object accept
// null for it, which means to check the JSON and load what it names without storing.
class Reader {
 public:
  Reader(std::string file, Mode mode, Space space)
      : _file(std::move(file)), _mode(mode), _space(space) {}

  // Roots marked survivesLoads, in file order. These are plain pointers taken before the scene
  // adopts the objects; they own nothing.
  std::vector<SceneObject*> survivors;

  // The place is read here, at the throw, before unwinding ends the scopes that spell it out.
  [[noreturn]] void Fail(std::string_view reason) const { Throw(Where(), reason); }

  // Takes the place as an argument because Resolve reports one saved earlier. Printable covers the
  // whole message, so keys and texts quoted from the file cannot break the line.
  [[noreturn]] void Throw(std::string_view where, std::string_view reason) const {
    throw SceneError(JsonTree::Printable(where.empty()
                                             ? fmt::format("{}: {}", _file, reason)
                                             : fmt::format("{}: {}: {}", _file, where, reason)));
  }

  // Either half may be empty. Before the first object is entered both can be, and Throw then
  // leaves the place out.
  std::string Where() const {
    if (_object.empty()) return _field;
    if (_field.empty()) return _object;
    return _object + ": " + _field;
  }

  [[noreturn]] void Expected(std::string_view what, const Json& j) const {
    Fail(fmt::format("expected {}, got {}", what, j.Show()));
  }

  // Callers make sure that j is an object first, since the loop would walk an array's items just
  // the same. An unknown key is reported before a repeated one.
  void Keys(const Json& j, std::initializer_list<std::string_view> allowed, std::string_view in) {
    for (const Json& member : j) {
      if (std::find(allowed.begin(), allowed.end(), member.key) != allowed.end()) continue;
      Fail(fmt::format("unknown key '{}' in {} (expected {})", member.key, in, JoinNames(allowed)));
    }
    Unique(j);
  }

  // The one member of a top-level `{ "<key>": ... }`.
  const Json& Top(const Json& doc, std::string_view key) {
    if (!doc.IsObject()) Expected(fmt::format("an object with \"{}\"", key), doc);
    Keys(doc, {key}, "the file");
    const Json* member = Find(doc, key);
    if (!member) Fail(fmt::format("the file needs \"{}\"", key));
    return *member;
  }

  // The parser keeps repeated keys; a file naming one twice is refused rather than guessed at.
  void Unique(const Json& j) {
    // Each key is compared with those before it, so the later of two equal keys is the one
    // reported. An object with no members or one passes without a comparison.
    for (std::size_t i = 1; i < j.Size(); ++i)
      for (std::size_t k = 0; k < i; ++k)
        if (j[i].key == j[k].key) Fail(fmt::format("key '{}' given twice", j[i].key));
  }

  std::string_view String(const Json& j) {
    if (!j.IsString()) Expected("a string", j);
    if (j.text.size() > kMaxText)
      Fail(fmt::format("a text of {} bytes; at most {}", j.text.size(), kMaxText));
    // The view points into the tree, so code that keeps the text copies it into a std::string.
    return j.text;
  }

  double Bounded(const Json& j) {
    const double v = j.AsDouble();
    // Written as a negated <= so that NaN, which fails every ordered comparison, would be refused
    // as well.
    if (!(std::abs(v) <= kMaxMagnitude))
      Fail(fmt::format("{} is out of range (-{:g} to {:g})", j.Show(), kMaxMagnitude,
                       kMaxMagnitude));
    return v;
  }

  bool Bool(const Json& j) {
    if (!j.IsBool()) Expected("true or false", j);
    return j.boolean;
  }

  int Int(const Json& j) {
    if (!j.IsInteger()) Expected("an integer", j);
    // The two integer kinds are compared separately, so an unsigned value too big for int64 is
    // refused for its size and not misread as negative. 2147483647 passes and 2147483648 does not.
    const bool fits = j.kind == Json::Kind::Unsigned ? j.unsignedInteger <= INT_MAX
                                                     : j.integer >= INT_MIN && j.integer <= INT_MAX;
    if (!fits) Fail(fmt::format("{} does not fit an int", j.Show()));
    return static_cast<int>(j.integer);
  }

  float Number(const Json& j) {
    if (!j.IsNumber()) Expected("a number", j);
    return static_cast<float>(Bounded(j));
  }

  // [x, y] or [x, y, z]; `z` when left out.
  Vec3 Vector(const Json& j, int minCount, int maxCount, float z = 0) {
    const auto n = static_cast<int>(j.Size());
    // An object has a size too, so the count alone would not tell [1, 2] from an object with two
    // members.
    if (!j.IsArray() || n < minCount || n > maxCount) {
      Expected(minCount == maxCount ? fmt::format("[{} numbers]", minCount)
                                    : fmt::format("[{} to {} numbers]", minCount, maxCount),
               j);
    }
    // z starts at the caller's default. Scale passes 1, so [2, 3] becomes (2, 3, 1), while a
    // position written the same way gets z 0.
    float v[3] = {0, 0, z};
    for (int i = 0; i < n; ++i) {
      if (!j[i].IsNumber()) Expected(fmt::format("[{} numbers]", n), j);
      v[i] = static_cast<float>(Bounded(j[i]));
    }
    return {v[0], v[1], v[2]};
  }

  Color ParseColor(const Json& j) {
    if (j.IsString()) {
      const std::string_view s = j.text;
      // The size is tested first, so s[0] is not read from an empty string. The digit search
      // starts at 1 to skip the '#'.
      const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                       s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos;
      if (!hex) Expected("\"#RRGGBB\" or \"#RRGGBBAA\"", j);
      // Relies on the hex check above. Digits sort before letters in ASCII, and OR with 0x20 folds
      // upper case to lower: 'B' becomes 'b', which gives 1 + 10 = 11.
      auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
      // "#FF8000" gives 255 / 255 = 1 for red, 128 / 255, about 0.502, for green and 0 for blue.
      // With 7 characters there is no alpha pair, so alpha is 1.
      auto byte = [&](std::size_t at) { return (digit(s[at]) * 16 + digit(s[at + 1])) / 255.0f; };
      return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    const auto n = j.Size();
    if (!j.IsArray() || n < 3 || n > 4) Expected("[r, g, b], [r, g, b, a] or \"#RRGGBB\"", j);
    // Alpha keeps its 1 when the array has three numbers.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < n; ++i) {
      if (!j[i].IsNumber() || j[i].AsDouble() < 0 || j[i].AsDouble() > 1)
        Expected("colour channels from 0 to 1", j);
      c[i] = static_cast<float>(j[i].AsDouble());
    }
    return {c[0], c[1], c[2], c[3]};
  }

  // Fields

  void Fields(const Json& j, const TypeInfo& type, void* self, bool overriding = false) {
    if (!j.IsObject()) Expected("an object of fields", j);
    Unique(j);
    for (const Json& member : j) {
      Scope at(_field, ".{}", member.key);
      // The names come from the type and not from the object, so a misspelt field is also found in
      // a preload, where self is null.
      const FieldInfo* f = type.FindField(member.key);
      if (!f) Fail(UnknownField(type));
      // The address stands for the field in the override check. Two instances are separate clones,
      // so the same field in each has its own address and does not collide.
      void* dst = self ? f->Get(self) : nullptr;
      // Parsing one field twice would leave earlier fix-ups pointing into replaced storage.
      if (overriding && dst && !_overridden.insert(dst).second)
        Fail("overridden twice in this instance");
      Value(member, *f->type, dst);
    }
  }

  // Fields of a whole object (a component's, a record's), named after its type in messages.
  void TypeFields(const Json& j, const TypeInfo& type, void* self, bool overriding = false) {
    // Starts a new field path, so an error reads "Button.onClick" and not "components[0].onClick".
    // The object path in front of it is left as it is.
    Replace fieldPath(_field, type.name);
    Fields(j, type, self, overriding);
  }

  std::string UnknownField(const TypeInfo& type) const {
    std::string names;
    for (auto& f : type.fields) names += (names.empty() ? "" : ", ") + f.name;
    return names.empty() ? fmt::format("unknown field; {} has no fields", type.name)
                         : fmt::format("unknown field; {} has {}", type.name, names);
  }

  // Chooses by the field's registered type and not by the kind of JSON found, so the branches
  // check the JSON themselves. Items of lists and fields of records come back here, and Deeper
  // counts that recursion.
  void Value(const Json& j, const ValueType& t, void* dst) {
    Deeper deeper(*this);
    switch (t.kind) {
      case ValueKind::Bool:
        Store(dst, Bool(j));
        return;
      case ValueKind::Int:
        Store(dst, Int(j));
        return;
      case ValueKind::Float:
        Store(dst, Number(j));
        return;
      case ValueKind::Double:
        // Goes to Bounded directly, because Number would round the value to float on the way.
        if (!j.IsNumber()) Expected("a number", j);
        Store(dst, Bounded(j));
        return;
      case ValueKind::String:
        Store(dst, std::string(String(j)));
        return;
      case ValueKind::Enum:
        EnumValue(j, t, dst);
        return;
      case ValueKind::Vec2:
        Store(dst, Vector(j, 2, 2).XY());
        return;
      case ValueKind::Vec3:
        Store(dst, Vector(j, 2, 3));
        return;
      case ValueKind::Color:
        Store(dst, ParseColor(j));
        return;
      case ValueKind::ObjectRef:
      case ValueKind::ComponentRef:
        RefValue(j, t, dst);
        return;
      case ValueKind::Asset:
        AssetValue(j, t, dst);
        return;
      case ValueKind::List:
        ListValue(j, t, dst);
        return;
      case ValueKind::Record:
        // Overriding is left false here. A record's first member can have the same address as the
        // record, which the override check has already entered, and would be refused as a repeat.
        Fields(j, *t.target(), dst);
        return;
      case ValueKind::Event:
        EventValue(j, t, dst);
        return;
    }
  }

  // T is taken from the argument, so a caller must pass exactly the field's C++ type: a float from
  // Number, a double from Bounded, a std::string and not a view. Any other type would write
  // through a wrongly typed pointer.
  template <class T>
  static void Store(void* dst, const T& value) {
    if (dst) *static_cast<T*>(dst) = value;
  }

  // Accepts a name and not the number behind it. The names are gathered before the checks because
  // both messages list them. The write goes through setEnum, as the enum's C++ type is not known
  // here.
  void EnumValue(const Json& j, const ValueType& t, void* dst) {
    const EnumInfo* info = t.enumInfo ? t.enumInfo() : nullptr;
    if (!info) Fail(fmt::format("the names of {} are not registered", t.name));
    std::string names;
    for (auto& [n, v] : info->values) names += (names.empty() ? "" : ", ") + n;
    if (!j.IsString()) Expected(fmt::format("one of {}", names), j);
    const std::int64_t* v = info->ValueOf(std::string(j.text));
    if (!v) Fail(fmt::format("no {} named '{}'; expected one of {}", t.name, j.text, names));
    if (dst) t.setEnum(dst, *v);
  }

  void ListValue(const Json& j, const ValueType& t, void* dst) {
    if (!j.IsArray()) Expected(fmt::format("an array ({})", t.name), j);
    const std::size_t n = j.Size();
    // A negative fixedSize means that the list may have any length up to kMaxItems.
    if (t.fixedSize >= 0 && n != static_cast<std::size_t>(t.fixedSize))
      Fail(fmt::format("expected {} items, got {}", t.fixedSize, n));
    if (n > kMaxItems) Fail(fmt::format("{} items; a list holds at most {}", n, kMaxItems));
    // Done after the limits, so an oversized list is refused before memory is taken for it, and
    // before the items, so the addresses their fix-ups keep do not move while the rest are read.
    if (dst) t.resize(dst, n);
    for (std::size_t i = 0; i < n; ++i) {
      Scope at(_field, "[{}]", i);
      Value(j[i], *t.element, dst ? t.at(dst, i) : nullptr);
    }
  }

  void RefValue(const Json& j, const ValueType& t, void* dst) {
    if (j.IsNull()) {
      if (dst) t.setRef(dst, {});
      return;
    }
    // Stands after the null case, so a record may still hold an empty reference.
    if (_space == Space::Record)
      Fail("a record cannot refer to scene objects (use a Prefab asset)");
    // Asking for exactly one member refuses an object that has both "ref" and "prefab", or a stray
    // key beside one of them.
    const Json* ref = j.Size() == 1 ? Find(j, "ref") : nullptr;
    const Json* prefab = j.Size() == 1 ? Find(j, "prefab") : nullptr;
    if (ref) {
      const std::string_view path = String(*ref);
      // The path may name an object further down the file, so it is just noted here. A preload
      // does not check that it exists.
      if (dst) _fixups.push_back({Fixup::Kind::Ref, std::string(path), Where(), &t, dst});
      return;
    }
    if (!prefab) Expected("null, {\"ref\": path} or {\"prefab\": path}", j);
    // Runs before the test of dst, so a preload brings the prefab in as well.
    auto loaded = LoadPrefab(std::string(String(*prefab)));
    if (!dst) return;
    const SceneObject& root = loaded->Root();
    // The field gets a handle to the prefab's own root, not to a clone of it.
    Object* target = const_cast<SceneObject*>(&root);
    if (t.kind == ValueKind::ComponentRef) {
      target = nullptr;
      for (auto& c : root.Components())
        if (!target && t.accepts(c.get())) target = c.get();
      if (!target) Fail(fmt::format("the root of prefab {} has no {}", loaded->path, t.targetName));
    }
    t.setRef(dst, target->Handle());
  }

  void AssetValue(const Json& j, const ValueType& t, void* dst) {
    if (j.IsNull()) {
      if (dst) t.setAsset(dst, nullptr);
      return;
    }
    const Json* path = j.Size() == 1 ? Find(j, "asset") : nullptr;
    if (!path) Expected("null or {\"asset\": path}", j);
    std::shared_ptr<const Asset> asset;
    try {
      asset = AssetDatabase::Load(std::string(String(*path)), t.assetType);
    } catch (const AssetFileError& e) {
      // Scene and prefab files are the scene's own structure: a broken one refuses it.
      if (IsSceneData(String(*path), t.assetType)) Fail(e.what());
      // A record is content of its own: the loader that asked for it reports and retries it
      // whole, so only a file that is gone leaves its field empty there.
      if (_space == Space::Record && !dynamic_cast<const MissingFileError*>(&e)) Fail(e.what());
      // The rest of the scene still works; whatever needs this asset finds it empty and
      // says so. Reported once, when the scene is built.
      if (_mode == Mode::Build)
        Log::Error(JsonTree::Printable(
            fmt::format("{}: {}: {}; left empty", _file, Where(), OneLine(e.what()))));
      if (dst) t.setAsset(dst, nullptr);
      return;
    } catch (const SceneError& e) {
      // Other scene errors refuse the file, with this field's place put in front. What the handler
      // above throws does not arrive here, since handlers of one try block do not catch from each
      // other.
      Fail(e.what());
    }
    // setAsset answers false when the loaded asset does not fit the field. A preload has no field
    // to set, so this mismatch shows up in a build.
    if (dst && !t.setAsset(dst, asset)) {
      const Asset& loaded = *asset;
      Fail(fmt::format("{} is a {}, not a {}", loaded.path, TypeRegistry::BareName(typeid(loaded)),
                       t.targetName));
    }
  }

  std::shared_ptr<const Prefab> LoadPrefab(const std::string& path) {
    try {
      auto prefab = AssetDatabase::Load<Prefab>(path);
      // Called for its effect alone: a SceneError it throws is caught here and given this file's
      // place, instead of escaping from a later Root call. A preload leaves this step out.
      if (_mode == Mode::Build) prefab->Root();
      return prefab;
    } catch (const SceneError& e) {
      // A message from another Reader already starts with its own file and place, so nested
      // prefabs give a chain from the outer file down to the cause.
      Fail(e.what());
    }
  }

  // Events

  void EventValue(const Json& j, const ValueType& t, void* dst) {
    if (!j.IsArray()) Expected("an array of bindings", j);
    // An empty array is let through, as it binds nothing.
    if (_space == Space::Record && j.Size() > 0) Fail("a record cannot hold event bindings");
    EventBase* ev = dst ? t.event(dst) : nullptr;
    // The file's list replaces the bindings the event already holds and does not add to them. The
    // indexes kept in fix-ups therefore count from 0.
    if (ev) ev->bindings.clear();
    for (std::size_t i = 0; i < j.Size(); ++i) {
      Scope at(_field, "[{}]", i);
      BindingValue(j[i], ev);
    }
  }

  void BindingValue(const Json& j, EventBase* ev) {
    if (!j.IsObject()) Expected("a binding {\"target\", \"call\", ...}", j);
    Keys(j, {"target", "component", "call", "arg"}, "a binding");
    const Json* target = Find(j, "target");
    const Json* call = Find(j, "call");
    if (!target) Fail("a binding needs a \"target\"");
    if (!call) Fail("a binding needs a \"call\"");
    std::string_view targetPath;
    {
      // The scope covers just this one value, so a later error about another key does not carry
      // ".target" in its place.
      Scope at(_field, ".target");
      targetPath = String(*target);
    }
    const TypeInfo* component = nullptr;
    if (const Json* c = Find(j, "component")) {
      Scope at(_field, ".component");
      component = &ComponentType(String(*c), false);
    }
    // Without a "component" the operation is looked up on the object itself, and Apply then leaves
    // the object's own handle as the target.
    const TypeInfo& type = component ? *component : TypeOf<SceneObject>();
    const OperationInfo* op;
    {
      Scope at(_field, ".call");
      op = type.FindOperation(String(*call));
      if (!op) Fail(fmt::format("no operation '{}' on {}", call->text, type.name));
    }
    // The target handle is empty for now; Resolve fills it in.
    Binding b{{}, &type, op, false, {}};
    // The place this binding will take when it is pushed below. An object argument needs the
    // number for its fix-up before the binding is in the list.
    const std::size_t index = ev ? ev->bindings.size() : 0;
    if (const Json* arg = Find(j, "arg")) {
      Scope at(_field, ".arg");
      if (op->arg == ArgKind::None)
        Fail(fmt::format("{}.{} takes no argument", type.name, op->name));
      b.hasArg = true;
      b.arg = ArgValue(*arg, op->arg, ev, index);
    } else if (op->arg != ArgKind::None && ev && ev->DynamicArg() != op->arg) {
      // With no "arg" the event passes its own value, so the kinds must be equal; an int event
      // does not feed a float operation. A preload has no event to ask, so this is found in a
      // build.
      Fail(fmt::format("{}.{} takes {} {} but the event passes {}; give an \"arg\"", type.name,
                       op->name, op->arg == ArgKind::Int ? "an" : "a", ArgKindName(op->arg),
                       ArgKindName(ev->DynamicArg())));
    }
    if (!ev) return;
    ev->bindings.push_back(std::move(b));
    _fixups.push_back({Fixup::Kind::Target, std::string(targetPath), Where(), nullptr, nullptr, ev,
                       index, component});
  }

  Arg ArgValue(const Json& j, ArgKind kind, EventBase* ev, std::size_t index) {
    switch (kind) {
      case ArgKind::String:
        return Arg::String(std::string(String(j)));
      case ArgKind::Float:
        return Arg::Float(Number(j));
      case ArgKind::Int:
        return Arg::Int(Int(j));
      case ArgKind::Bool:
        return Arg::Bool(Bool(j));
      case ArgKind::None:
        return {};
      case ArgKind::Object:
        break;
    }
    // Object arguments leave the switch and are read from here on. null is a real argument that
    // refers to nothing, unlike leaving "arg" out.
    if (j.IsNull()) return Arg::ObjectRef({});
    const Json* ref = j.IsObject() ? Find(j, "ref") : nullptr;
    if (!ref) Expected("null or {\"ref\": path, \"component\": type (optional)}", j);
    Keys(j, {"ref", "component"}, "an object argument");
    const TypeInfo* component = nullptr;
    if (const Json* c = Find(j, "component")) component = &ComponentType(String(*c), false);
    if (ev) {
      _fixups.push_back({Fixup::Kind::ArgObject, std::string(String(*ref)), Where(), nullptr,
                         nullptr, ev, index, component});
    }
    // A placeholder: Apply writes the handle into the binding's arg once the path is resolved.
    return Arg::ObjectRef({});
  }

  // creatable is true where a component is about to be made. Overrides and bindings name one that
  // should already be there, so for them an abstract type passes.
  const TypeInfo& ComponentType(std::string_view name, bool creatable) {
    const TypeInfo* t = TypeRegistry::Find(name);
    if (!t) Fail(fmt::format("unknown component type '{}'", name));
    if (t->kind != TypeKind::Component) Fail(fmt::format("{} is not a component type", name));
    if (creatable && !t->createComponent)
      Fail(fmt::format("{} cannot be created from a file (abstract, or no default constructor)",
                       name));
    return *t;
  }

  // Objects

  std::unique_ptr<SceneObject> ReadObject(const Json& j, bool root) {
    Deeper deeper(*this);
    if (!j.IsObject()) Expected("an object", j);
    const Json* name = Find(j, "name");
    const Json* prefab = Find(j, "prefab");
    // Checked ahead of the rest, because the name becomes part of the place shown in later errors.
    if (name && !name->IsString()) {
      Scope at(_field, "name");
      Expected("a string", *name);
    }
    if (!name && !prefab) Fail("an object needs a \"name\"");
    // Resolve joins names with '/', so an object named "A/B" could not be told from a child B of
    // A.
    if (name && name->text.find('/') != std::string_view::npos) {
      Scope at(_field, "name");
      Fail("a name cannot hold '/', which separates the names of a path");
    }
    // An instance without a name is shown by its prefab's stem until the clone exists.
    const std::string shown(name ? name->text : AssetDatabase::Stem(String(*prefab)));
    // Chosen before the scope extends _object. Reset needs the same separator later, when _object
    // is no longer empty and the test would give the wrong answer for a root.
    const char* separator = _object.empty() ? "" : "/";
    Scope path(_object, "{}{}", separator, shown);

    if (prefab) {
      Keys(j,
           {"name", "prefab", "active", "position", "rotation", "scale", "rect", "overrides",
            "components", "children", "survivesLoads"},
           "a prefab instance");
    } else {
      Keys(j,
           {"name", "active", "position", "rotation", "scale", "rect", "components", "children",
            "survivesLoads"},
           "an object");
    }
    std::unique_ptr<SceneObject> obj;
    std::string prefabPath;
    if (prefab) {
      std::shared_ptr<const Prefab> loaded;
      {
        Scope at(_field, "prefab");
        prefabPath = std::string(String(*prefab));
        loaded = LoadPrefab(prefabPath);
      }
      if (_mode == Mode::Build) {
        obj = Clone(loaded->Root());
        // A given name renames the clone. Otherwise the clone keeps its own name, which replaces
        // the stem in messages and is the one that references must use, since Resolve goes by
        // Name().
        if (name)
          obj->SetName(shown);
        else
          path.Reset("{}{}", separator, obj->Name());
      }
    } else if (_mode == Mode::Build) {
      obj = std::make_unique<SceneObject>(shown);
    }
    Transform(j, obj.get());
    // Runs before this file's own components and children are added, so an override reaches what
    // the prefab brought and nothing that is listed beside it.
    if (const Json* o = Find(j, "overrides")) Overrides(*o, obj.get(), prefabPath);
    if (const Json* c = Find(j, "components")) Components(*c, obj.get());
    if (const Json* c = Find(j, "children")) Children(*c, obj.get());
    if (const Json* s = Find(j, "survivesLoads")) {
      Scope at(_field, "survivesLoads");
      const bool survives = Bool(*s);
      // Tested whatever the value is, so even false is refused on a child or in a prefab.
      if (!root || _space != Space::Scene) Fail("only root objects of a scene can survive loads");
      if (survives && obj) survivors.push_back(obj.get());
    }
    return obj;
  }

  // Catches std::exception and not just SceneError, so that a failure from a component's own
  // copying is also reported with the file and place.
  std::unique_ptr<SceneObject> Clone(const SceneObject& original) {
    try {
      return ObjectCloner::Clone(original);
    } catch (const std::exception& e) {
      Fail(e.what());
    }
  }

  // A key left out keeps what the object already has, which for an instance is the clone's value.
  // The values are read and checked before the test of obj, so a preload refuses a bad one too.
  void Transform(const Json& j, SceneObject* obj) {
    if (const Json* a = Find(j, "active")) {
      Scope at(_field, "active");
      const bool active = Bool(*a);
      if (obj) obj->SetActive(active);
    }
    if (const Json* p = Find(j, "position")) {
      Scope at(_field, "position");
      // Two numbers set z to 0; they do not keep the z of a clone.
      const Vec3 v = Vector(*p, 2, 3);
      if (obj) obj->SetLocalPosition(v);
    }
    if (const Json* r = Find(j, "rotation")) {
      Scope at(_field, "rotation");
      const Vec3 v = Vector(*r, 3, 3);
      if (obj) obj->SetLocalEulerAngles(v);
    }
    if (const Json* s = Find(j, "scale")) {
      Scope at(_field, "scale");
      const Vec3 v = Vector(*s, 2, 3, 1);
      if (obj) obj->SetLocalScale(v);
    }
    if (const Json* r = Find(j, "rect")) Rect(*r, obj);
  }

  void Rect(const Json& j, SceneObject* obj) {
    Scope at(_field, "rect");
    if (!j.IsObject()) Expected("an object", j);
    Keys(j, {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "size"}, "a rect");
    // Starts from the rect the object already has, so an instance can change its size and keep its
    // anchors.
    LayoutRect rect = obj && obj->Rect() ? *obj->Rect() : LayoutRect{};
    auto read = [&](std::string_view key, Vec2& out) {
      if (const Json* v = Find(j, key)) {
        Scope at(_field, ".{}", key);
        out = Vector(*v, 2, 2).XY();
      }
    };
    read("anchorMin", rect.anchorMin);
    read("anchorMax", rect.anchorMax);
    read("pivot", rect.pivot);
    read("anchoredPosition", rect.anchoredPosition);
    read("size", rect.sizeDelta);
    // Even an empty "rect": {} gives the object a layout rect, since the key alone leads here.
    if (obj) obj->EnsureRect() = rect;
  }

  void Components(const Json& list, SceneObject* obj) {
    if (!list.IsArray()) {
      Scope at(_field, "components");
      Expected("an array of components", list);
    }
    for (std::size_t i = 0; i < list.Size(); ++i) {
      Scope at(_field, "components[{}]", i);
      const Json& c = list[i];
      if (!c.IsObject()) Expected("a component {\"type\": ...}", c);
      Keys(c, {"type", "enabled", "fields"}, "a component");
      const Json* typeName = Find(c, "type");
      if (!typeName) Fail("a component needs a \"type\"");
      const TypeInfo& type = ComponentType(String(*typeName), true);
      bool enabled = true;
      if (const Json* e = Find(c, "enabled")) enabled = Bool(*e);
      Component* component = nullptr;
      if (obj) {
        // Added before its fields are read, so the addresses kept in fix-ups lie in the component
        // that the object holds.
        component = &obj->AddComponent(type.createComponent());
        component->SetEnabled(enabled);
      }
      if (const Json* f = Find(c, "fields"))
        TypeFields(*f, type, component ? type.fromObject(component) : nullptr);
    }
  }

  void Children(const Json& list, SceneObject* obj) {
    if (!list.IsArray()) {
      Scope at(_field, "children");
      Expected("an array of objects", list);
    }
    for (const Json& c : list) {
      // No index goes into the place, as the child adds its own name to the object path. Handing
      // over the unique_ptr does not move the object itself, so addresses taken inside it stay
      // valid.
      auto child = ReadObject(c, false);
      if (obj) obj->AdoptChild(std::move(child));
    }
  }

  void Overrides(const Json& list, SceneObject* instance, const std::string& prefabPath) {
    if (!list.IsArray()) {
      Scope at(_field, "overrides");
      Expected("an array of overrides", list);
    }
    for (std::size_t i = 0; i < list.Size(); ++i) {
      Scope at(_field, "overrides[{}]", i);
      const Json& o = list[i];
      if (!o.IsObject()) Expected("an override {\"path\": ...}", o);
      Keys(o, {"path", "component", "fields", "active"}, "an override");
      const Json* p = Find(o, "path");
      if (!p) Fail("an override needs a \"path\" (\"\" for the instance root)");
      const std::string_view path = String(*p);
      SceneObject* target = nullptr;
      if (instance) {
        // The path starts below the instance root. There is nothing to search in a preload, so an
        // unknown path is found in a build.
        target = path.empty() ? instance : instance->FindChild(path);
        if (!target) Fail(fmt::format("no object '{}' in prefab {}", path, prefabPath));
      }
      const Json* componentName = Find(o, "component");
      const Json* fields = Find(o, "fields");
      if (fields && !componentName) Fail("override fields need a \"component\"");
      // Opened after the path is checked, so errors about the path show the instance, and later
      // ones show the object it leads to: "Play" under Canvas/Menu reads Canvas/Menu/Play.
      Scope objectPath(_object, "{}{}", path.empty() ? "" : "/", path);
      if (componentName) {
        const TypeInfo& type = ComponentType(String(*componentName), false);
        void* self = nullptr;
        if (target) {
          Component* c = FirstOf(*target, type);
          if (!c) Fail(fmt::format("no {} on '{}' in prefab {}", type.name, path, prefabPath));
          self = type.fromObject(c);
        }
        // Passes true so that two entries setting the same field are refused. An entry with a
        // component but no fields changes nothing in it, yet a build still checks that it is
        // there.
        if (fields) TypeFields(*fields, type, self, true);
      }
      if (const Json* a = Find(o, "active")) {
        const bool active = Bool(*a);
        if (target) target->SetActive(active);
      }
    }
  }

  // References

  void Resolve(const std::vector<SceneObject*>& roots) {
    if (_fixups.empty()) return;
    std::unordered_map<std::string, SceneObject*> paths;
    // The lambda gets itself as a parameter in order to recurse. It also visits objects cloned
    // from prefabs, so a reference may point inside an instance.
    auto add = [&](auto& self, SceneObject& o, const std::string& path) -> void {
      paths.emplace(path, &o);  // the first of equal paths, as Scene::FindPath finds it
      for (auto& c : o.Children())
        self(self, *c, path.empty() ? c->Name() : path + "/" + c->Name());
    };
    // A prefab's root is entered as "", so its child Play is found as "Play", while in a scene a
    // child of Canvas is "Canvas/Play".
    for (SceneObject* r : roots) add(add, *r, _space == Space::Prefab ? "" : r->Name());
    for (const Fixup& f : _fixups) {
      auto it = paths.find(f.path);
      if (it == paths.end())
        Throw(f.where, fmt::format("no object '{}' in the {}", f.path,
                                   _space == Space::Prefab ? "prefab" : "scene"));
      Apply(f, *it->second);
    }
  }

  void Apply(const Fixup& f, SceneObject& o) {
    if (f.kind == Fixup::Kind::Ref) {
      Object* target = &o;
      // A component field takes the first component on the object that it accepts. An object field
      // takes the object itself.
      if (f.type->kind == ValueKind::ComponentRef) {
        target = nullptr;
        for (auto& c : o.Components())
          if (!target && f.type->accepts(c.get())) target = c.get();
        if (!target) Throw(f.where, fmt::format("'{}' has no {}", f.path, f.type->targetName));
      }
      f.type->setRef(f.dst, target->Handle());
      return;
    }
    ObjectHandle handle = o.Handle();
    if (f.component) {
      Component* c = FirstOf(o, *f.component);
      if (!c) Throw(f.where, fmt::format("'{}' has no {}", f.path, f.component->name));
      handle = c->Handle();
    }
    // Looked up by index now that the list has stopped growing.
    Binding& b = f.event->bindings[f.binding];
    if (f.kind == Fixup::Kind::Target)
      b.target = handle;
    else
      b.arg.object = handle;
  }

 private:
  // Guards the stack against files nested without end.
  class Deeper {
   public:
    explicit Deeper(Reader& r) : _r(r) {
      // Level 200 passes and 201 fails. The destructor does not run when the constructor throws,
      // so the count stays raised, but the error ends the whole read.
      if (++_r._depth > kMaxDepth) _r.Fail("nested too deeply");
    }
    ~Deeper() { --_r._depth; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;

   private:
    Reader& _r;
  };

  std::string _file;
  Mode _mode;
  Space _space;
  std::string _object;  // "Canvas/Menu/Play"
  std::string _field;   // "Button.onClick[0].call"
  std::vector<Fixup> _fixups;
  std::unordered_set<const void*> _overridden;
  int _depth = 0;
};

}  // namespace

SceneFile SceneFile::Read(const std::string& file) {
  return Parse(AssetDatabase::ReadFile(file), file);
}

SceneFile SceneFile::Parse(std::string_view text, std::string file) {
  auto impl = std::make_shared<Impl>();
  // Moving the tree hands over its buffers without relocating them, so the item pointers and
  // string views between its values stay valid.
  impl->tree = JsonTree::Parse(text, file);
  // Moved last, because Parse above still needs the name for its errors.
  impl->file = std::move(file);
  SceneFile f;
  f._impl = std::move(impl);
  return f;
}

const std::string& SceneFile::File() const {
  // The function returns a reference, so an empty SceneFile needs a string that outlives the call.
  static const std::string none;
  return _impl ? _impl->file : none;
}

// False for an empty SceneFile, and for a document that is not an object, where Find gives null.
bool SceneFile::HasKey(std::string_view key) const {
  return _impl && _impl->tree.Root().Find(key) != nullptr;
}

SceneFile::BuiltScene SceneFile::BuildScene(std::string name, int buildIndex,
                                            std::string packPath) const {
  // Needs a parsed file: unlike HasKey, the lines below use the tree without testing for it.
  Reader r(File(), Mode::Build, Space::Scene);
  const Json& objects = r.Top(_impl->tree.Root(), "objects");
  if (!objects.IsArray()) r.Expected("\"objects\": an array", objects);
  auto scene = std::make_unique<Scene>(std::move(name), buildIndex, std::move(packPath));
  std::vector<SceneObject*> roots;
  roots.reserve(objects.Size());
  // Adopting a root as soon as it is read leaves it to the scene to clean up when a later one
  // throws. Roots keep file order, which also decides between equal paths in Resolve.
  for (const Json& o : objects) roots.push_back(&scene->AdoptRoot(r.ReadObject(o, true)));
  // Has to wait for the last root, since a reference in the first may point into it.
  r.Resolve(roots);
  return {std::move(scene), std::move(r.survivors)};
}

SceneObject& SceneFile::BuildPrefab(Scene& holder) const {
  Reader r(File(), Mode::Build, Space::Prefab);
  auto root = r.ReadObject(r.Top(_impl->tree.Root(), "root"), true);
  // Resolved before the holder adopts the root, so a bad reference leaves the holder as it was.
  r.Resolve({root.get()});
  return holder.AdoptRoot(std::move(root));
}

std::shared_ptr<Asset> SceneFile::BuildRecord() const {
  Reader r(File(), Mode::Build, Space::Record);
  const Json& doc = _impl->tree.Root();
  if (!doc.IsObject()) r.Expected("a record {\"type\": ..., \"fields\": {...}}", doc);
  r.Keys(doc, {"type", "fields"}, "a record");
  const Json* typeName = Find(doc, "type");
  if (!typeName) r.Fail("a record needs a \"type\"");
  const std::string name(r.String(*typeName));
  const TypeInfo* type = TypeRegistry::Find(name);
  if (!type || type->kind != TypeKind::AssetRecord)
    r.Fail(fmt::format("unknown record type '{}'", name));
  if (!type->createAsset) r.Fail(fmt::format("{} cannot be made from a record file", name));
  std::shared_ptr<Asset> asset = type->createAsset();
  // Fields are optional; a record without them stays as createAsset made it.
  if (const Json* fields = Find(doc, "fields"))
    r.TypeFields(*fields, *type, type->fromAsset(asset.get()));
  // There is no Resolve, because a record may hold neither scene references nor bindings and so
  // leaves no fix-ups.
  return asset;
}

// Walks the file for the loads it causes and drops the null objects that ReadObject returns. A
// file with neither "root" nor "objects", such as a record, is left alone. Null destinations leave
// no fix-ups, so there is nothing to resolve, and a malformed file still throws as it does in a
// build.
void SceneFile::Preload() const {
  if (!_impl) return;
  if (HasKey("root")) {
    Reader r(File(), Mode::Preload, Space::Prefab);
    r.ReadObject(r.Top(_impl->tree.Root(), "root"), true);
  } else if (HasKey("objects")) {
    Reader r(File(), Mode::Preload, Space::Scene);
    const Json& objects = r.Top(_impl->tree.Root(), "objects");
    if (!objects.IsArray()) r.Expected("\"objects\": an array", objects);
    for (const Json& o : objects) r.ReadObject(o, true);
  }
}

}  // namespace engine
