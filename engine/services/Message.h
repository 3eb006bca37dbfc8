#pragma once
#include <fmt/format.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One push message: who sent it, its data and, when it is meant to be shown, its notification.
struct Message {
  struct Notification {
    std::string title;
    std::string body;
    bool operator==(const Notification&) const = default;
  };

  std::string from;
  std::string messageId;
  std::map<std::string, std::string> data;
  std::optional<Notification> notification;

  // A JSON object with the optional fields "from", "messageId" (strings), "data" (an object of
  // strings) and "notification" (an object with the strings "title" and "body"). Anything else
  // throws std::invalid_argument naming `source` and the place.
  static Message FromJson(std::string_view text, std::string_view source);

  // One line, for logs.
  std::string ToString() const;
  bool operator==(const Message&) const = default;
};

}  // namespace engine

template <>
struct fmt::formatter<engine::Message> : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(const engine::Message& message, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(message.ToString(), ctx);
  }
};
