#include "engine/services/Messaging.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Time.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr std::size_t kTokenBytes = 32;  // 256 bits, 43 characters once encoded
constexpr std::size_t kMinTokenLength = 32;
constexpr std::size_t kMaxTokenLength = 512;
constexpr double kPollInterval = 1.0;
// Files taken per poll; a larger inbox is worked through over the following frames.
constexpr std::size_t kFilesPerPoll = 64;
constexpr std::size_t kEntriesPerPoll = 4096;  // of the inbox listing

struct State {
  std::mutex mutex;
  bool registrationOnInit = false;
  std::string announced;  // the token TokenReceived last carried
  std::mutex pollMutex;
  std::vector<std::string> pending;  // names listed, not yet taken; the next at the back
  std::string pendingInbox;
  DIR* listing = nullptr;  // an inbox listing under way
  std::vector<std::string> listed;
};

State& TheState() {
  static State* state = new State;  // workers may post while statics are torn down
  return *state;
}

std::system_error ErrnoError(const std::string& what) {
  return std::system_error(errno, std::generic_category(), what);
}

bool IsTokenChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

bool IsValidToken(std::string_view token) {
  return token.size() >= kMinTokenLength && token.size() <= kMaxTokenLength &&
         std::all_of(token.begin(), token.end(), IsTokenChar);
}

// URL-safe base64 without padding.
std::string Encode(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < size; ++i) {
    bits = (bits << 8) | bytes[i];
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += kDigits[(bits >> count) & 0x3f];
    }
  }
  if (count > 0) out += kDigits[(bits << (6 - count)) & 0x3f];
  return out;
}

std::string RandomToken() {
  unsigned char bytes[kTokenBytes];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw ErrnoError("messaging: no secure random source for the token");
    }
    got += static_cast<std::size_t>(n);
  }
  return Encode(bytes, sizeof bytes);
}

// A name as logs show it: quoted, control characters escaped, so no name forges a line.
std::string Quoted(const fs::path& path) { return fmt::format("{:?}", path.string()); }

// PATH.bad, else PATH.2.bad, PATH.3.bad, ...: an earlier bad file is never overwritten.
fs::path AsidePath(const fs::path& path) {
  std::error_code ec;
  fs::path aside = path.string() + ".bad";
  for (int n = 2; fs::exists(aside, ec); ++n) aside = fmt::format("{}.{}.bad", path.string(), n);
  return aside;
}

// The kept token, or none when there is no file or the file was bad (it is then moved aside).
std::optional<std::string> ReadToken(const fs::path& path) {
  std::string problem;
  const int fd = RegularFile::Open(path, O_RDONLY, &problem);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw std::runtime_error(
        fmt::format("messaging: token file {} refused: {}", Quoted(path), problem));
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) {
    fchmod(fd, 0600);
    Log::Warning(
        fmt::format("messaging: {} could be read by other users; now 0600", path.string()));
  }
  std::string text(kMaxTokenLength + 2, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t n = read(fd, text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  close(fd);
  text.resize(size);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (IsValidToken(text)) return text;
  const fs::path aside = AsidePath(path);
  fs::rename(path, aside);  // throws, naming both, rather than replace a file it cannot keep
  Log::Warning(fmt::format("messaging: token file {} is malformed; moved to {}, making a new token",
                           path.string(), aside.string()));
  return std::nullopt;
}

// A new token, published whole under PATH; none when another copy of the app got there first.
std::optional<std::string> CreateToken(const fs::path& path) {
  const std::string token = RandomToken();
  const fs::path temp = fmt::format("{}.{}.tmp", path.string(), getpid());
  const int fd =
      open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) throw ErrnoError(fmt::format("messaging: cannot write {}", temp.string()));
  fchmod(fd, 0600);
  const bool written = write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
  const bool synced = fsync(fd) == 0;
  close(fd);
  if (!written || !synced) {
    unlink(temp.c_str());
    throw std::runtime_error(fmt::format("messaging: cannot write {}", temp.string()));
  }
  // link() never replaces a token another process has just kept.
  int error = link(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP) {  // no hard links here
    error = rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  }
  unlink(temp.c_str());
  if (error == EEXIST) return std::nullopt;
  if (error != 0) {
    throw std::system_error(error, std::generic_category(),
                            fmt::format("messaging: cannot keep the token in {}", path.string()));
  }
  Log::Info(fmt::format("messaging: made a new token {} in {}", Messaging::MaskToken(token),
                        path.string()));
  return token;
}

std::string LoadOrCreateToken() {
  static std::mutex fileMutex;
  std::lock_guard lock(fileMutex);
  const std::string tokenPath = Messaging::TokenPath();
  if (tokenPath.empty())
    throw std::runtime_error("messaging: no user directory to keep the token in");
  const fs::path path(tokenPath);
  fs::create_directories(path.parent_path());
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (auto token = ReadToken(path)) return *token;
    if (auto token = CreateToken(path)) return *token;
  }
  throw std::runtime_error(fmt::format("messaging: the token in {} keeps changing", tokenPath));
}

void Announce(const std::string& token) {
  auto& state = TheState();
  {
    std::lock_guard lock(state.mutex);
    if (state.announced == token) return;
    state.announced = token;
  }
  Log::Info(fmt::format("messaging: registered token {}", Messaging::MaskToken(token)));
  Messaging::TokenReceived().Invoke({token});
}

enum class ReadStatus { Ok, Gone, Bad };

ReadStatus ReadMessageFile(const fs::path& path, std::string& text, std::string& problem) {
  std::string why;
  const int fd = RegularFile::Open(path, O_RDONLY, &why);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Gone;
    problem = fmt::format("{}: {}", Quoted(path), why);
    return ReadStatus::Bad;
  }
  text.assign(Messaging::kMaxMessageBytes + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t n = read(fd, text.data() + size, text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  close(fd);
  if (size > Messaging::kMaxMessageBytes) {
    problem = fmt::format("{}: larger than {} bytes", Quoted(path), Messaging::kMaxMessageBytes);
    return ReadStatus::Bad;
  }
  text.resize(size);
  return ReadStatus::Ok;
}

void MoveAside(const fs::path& path, const std::string& problem) {
  const fs::path aside = AsidePath(path);
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec == std::errc::no_such_file_or_directory) return;  // another copy of the app has it
  if (ec) {
    Log::Warning(fmt::format("messaging: malformed message: {}; cannot move it to {}: {}", problem,
                             Quoted(aside), ec.message()));
    return;
  }
  Log::Warning(
      fmt::format("messaging: malformed message: {}; moved to {}", problem, Quoted(aside)));
}

// Lists the inbox a bounded number of entries per call, so a flooded inbox never holds up a
// frame for long. True once the listing is complete: `files` then holds every NAME.json entry
// whatever its type (links and other non-files are moved aside when taken), reversed so the
// next in name order is popped off the back.
bool ListInbox(State& state, const std::string& inbox, std::vector<std::string>& files) {
  if (!state.listing) {
    state.listing = opendir(inbox.c_str());
    state.listed.clear();
    if (!state.listing) return true;
  }
  for (std::size_t read = 0; read < kEntriesPerPoll; ++read) {
    const dirent* entry = readdir(state.listing);
    if (!entry) {
      closedir(state.listing);
      state.listing = nullptr;
      std::sort(state.listed.rbegin(), state.listed.rend());  // names give the order of delivery
      files.swap(state.listed);
      state.listed.clear();
      return true;
    }
    const std::string_view name(entry->d_name);
    if (name.size() > 5 && name.ends_with(".json")) state.listed.emplace_back(name);
  }
  return false;
}

void StopListing(State& state) {
  if (state.listing) closedir(state.listing);
  state.listing = nullptr;
  state.listed.clear();
  state.pending.clear();
}

std::string MessagingDir() {
  const std::string userDir = Application::UserDir();
  return userDir.empty() ? "" : (fs::path(userDir) / "messaging").string();
}

}  // namespace

Listeners<TokenReceivedEventArgs>& Messaging::TokenReceived() {
  static auto* listeners = new Listeners<TokenReceivedEventArgs>;
  return *listeners;
}

Listeners<MessageReceivedEventArgs>& Messaging::MessageReceived() {
  static auto* listeners = new Listeners<MessageReceivedEventArgs>;
  return *listeners;
}

Task<std::string> Messaging::GetTokenAsync() {
  return Task<std::string>::Run([] {
    std::string token = LoadOrCreateToken();
    MainThreadQueue::Post([token] { Announce(token); });
    return token;
  });
}

void Messaging::SetTokenRegistrationOnInitEnabled(bool enabled) {
  auto& state = TheState();
  bool start = false;
  {
    std::lock_guard lock(state.mutex);
    start = enabled && !state.registrationOnInit && state.announced.empty();
    state.registrationOnInit = enabled;
  }
  if (!start) return;
  GetTokenAsync().Then([](const Task<std::string>& task) {
    if (!task.IsFaulted()) return;
    try {
      task.Result();
    } catch (const std::exception& e) {
      Log::Warning(fmt::format("messaging: token registration failed: {}", e.what()));
    }
  });
}

bool Messaging::IsTokenRegistrationOnInitEnabled() {
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.registrationOnInit;
}

int Messaging::Poll() {
  if (MessageReceived().Count() == 0) return 0;
  const std::string inbox = InboxDir();
  if (inbox.empty()) return 0;
  auto& state = TheState();
  std::lock_guard pollLock(state.pollMutex);
  if (state.pendingInbox != inbox) StopListing(state);
  state.pendingInbox = inbox;
  if (state.pending.empty() && !ListInbox(state, inbox, state.pending)) return 0;
  int queued = 0;
  for (std::size_t taken = 0; taken < kFilesPerPoll && !state.pending.empty(); ++taken) {
    const fs::path path = fs::path(inbox) / state.pending.back();
    state.pending.pop_back();
    std::string text, problem;
    const ReadStatus status = ReadMessageFile(path, text, problem);
    if (status == ReadStatus::Gone) continue;
    if (status == ReadStatus::Bad) {
      MoveAside(path, problem);
      continue;
    }
    std::optional<Message> message;
    try {
      message = Message::FromJson(text, Quoted(path));
    } catch (const std::invalid_argument& e) {
      MoveAside(path, e.what());
      continue;
    }
    // Whoever removes the file delivers it, so two copies of the app never both do.
    std::error_code ec;
    if (!fs::remove(path, ec)) {
      if (ec)
        Log::Warning(fmt::format("messaging: cannot remove {}: {}", Quoted(path), ec.message()));
      continue;
    }
    MainThreadQueue::Post([message = std::move(*message)] { MessageReceived().Invoke({message}); });
    ++queued;
  }
  return queued;
}

bool Messaging::PollHasMore() {
  auto& state = TheState();
  std::lock_guard pollLock(state.pollMutex);
  return !state.pending.empty() || state.listing;
}

World::SystemId Messaging::AddPollSystem(World& world) {
  auto last = std::make_shared<std::optional<double>>();
  return world.AddSystem(FramePhase::Input, [last] {
    const double now = Time::RealtimeSinceStartup();
    if (*last && now - **last < kPollInterval && !PollHasMore()) return;
    *last = now;
    Poll();
  });
}

std::string Messaging::MaskToken(std::string_view token) {
  return std::string(token.substr(0, 6)) + "…";
}

std::string Messaging::InboxDir() {
  const std::string dir = MessagingDir();
  return dir.empty() ? "" : (fs::path(dir) / "inbox").string();
}

std::string Messaging::TokenPath() {
  const std::string dir = MessagingDir();
  return dir.empty() ? "" : (fs::path(dir) / "token").string();
}

void Messaging::Reset() {
  TokenReceived().Clear();
  MessageReceived().Clear();
  auto& state = TheState();
  std::lock_guard lock(state.mutex);
  state.registrationOnInit = false;
  state.announced.clear();
  std::lock_guard pollLock(state.pollMutex);
  StopListing(state);
}

}  // namespace engine
