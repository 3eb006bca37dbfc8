/*
 * Holds the process-wide tables that map names and C++ types to their descriptions, and implements
 * the searches within a description. TypeOf and DescribeEnum fill the tables; lookups return null
 * for what was not registered. The tables keep raw pointers, so a description must stay alive
 * after it is added. There is no lock, so registration must not overlap other calls.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Log.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
  // The transparent comparator lets Find search by string_view without building a string.
  std::map<std::string, const TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, const TypeInfo*> byType;
  std::unordered_map<std::type_index, const EnumInfo*> enums;
};

// Never destroyed: descriptions must outlive every static that may still use them at exit,
// and staying reachable keeps leak checkers quiet.
Registry& R() {
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& r = R();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto& r = R();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> all;
  // Comes out sorted by name; of two types sharing a name only the later appears.
  for (auto& [n, t] : R().byName) all.push_back(t);
  return all;
}

void TypeRegistry::Add(const TypeInfo* info) {
  // Adding the same C++ type again is silent. After a clash, the earlier type can still be found
  // by its type_index.
  if (auto it = R().byName.find(info->name); it != R().byName.end() && it->second->cppType != info->cppType)
    Log::Warning(fmt::format("two types are named {}; data files see the later one", info->name));
  R().byName[info->name] = info;
  R().byType[info->cppType] = info;
}

void TypeRegistry::AddEnum(std::type_index type, const EnumInfo* info) { R().enums[type] = info; }

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) {
  auto it = R().enums.find(type);
  return it == R().enums.end() ? nullptr : it->second;
}

std::string TypeRegistry::BareName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 ? demangled.get() : type.name();
  // Engine types read as their bare names, the app's have no namespace to begin with.
  for (std::string_view prefix : {"(anonymous namespace)::", "engine::detail::", "engine::"}) {
    // Erases every occurrence, so engine::Ref<engine::Image> becomes Ref<Image>. The detail prefix
    // must precede the shorter one, or detail:: would be left behind.
    std::size_t pos;
    while ((pos = name.find(prefix)) != std::string::npos) name.erase(pos, prefix.size());
  }
  return name;
}

const std::string* EnumInfo::NameOf(std::int64_t v) const {
  // If two names share a value, the first listed wins.
  for (auto& [n, x] : values)
    if (x == v) return &n;
  return nullptr;
}

const std::int64_t* EnumInfo::ValueOf(const std::string& n) const {
  for (auto& [name, x] : values)
    if (name == n) return &x;
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Compares addresses, which works because TypeOf makes one description per type.
  if (this == &other) return true;
  return std::any_of(bases.begin(), bases.end(), [&](const TypeInfo* b) { return b->IsA(other); });
}

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::String: return "string";
    case ArgKind::Float: return "float";
    case ArgKind::Int: return "int";
    case ArgKind::Bool: return "bool";
    case ArgKind::Object: return "object";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

}  // namespace engine
