/*
 * Keeps the program's subcommands in one name-sorted map behind a mutex. Register fills it, main
 * looks a command up with Find, and the help text comes from Usage.
 */
#include "engine/runtime/Subcommands.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace engine {

namespace {
struct Registry {
  std::mutex lock;
  // std::less<> lets Find search by string_view without building a string.
  std::map<std::string, Subcommands::Command, std::less<>> commands;
};
// Built on first use, so registrations from any translation unit find it ready.
Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

bool Subcommands::Register(std::string name, std::string summary, Run run) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  // Copies the name, since the next line moves it into the key.
  Command c{name, std::move(summary), std::move(run)};
  r.commands.insert_or_assign(std::move(name), std::move(c));
  return true;
}

const Subcommands::Command* Subcommands::Find(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  auto it = r.commands.find(name);
  // Entries are never removed, so the address stays good.
  return it == r.commands.end() ? nullptr : &it->second;
}

std::vector<Subcommands::Command> Subcommands::All() {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  // Copies, so that callers such as Usage can go through them without holding the lock.
  std::vector<Command> all;
  for (const auto& [name, c] : r.commands) all.push_back(c);
  return all;
}

std::string Subcommands::Usage() {
  std::vector<Command> all = All();
  if (all.empty()) return {};
  std::string text = "Commands:\n";
  for (const Command& c : all) text += fmt::format("  {:<12} {}\n", c.name, c.summary);
  return text;
}

}  // namespace engine
