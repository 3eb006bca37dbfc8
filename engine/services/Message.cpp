#include "engine/services/Message.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine {
namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(std::string_view source, std::string_view place, std::string_view what) {
  throw std::invalid_argument(fmt::format("{}: {}: {}", source, place, what));
}

std::string String(const Json& value, std::string_view source, const std::string& place) {
  if (!value.is_string())
    Fail(source, place, fmt::format("expected a string, got {}", value.type_name()));
  return value.get<std::string>();
}

const Json& Object(const Json& value, std::string_view source, const std::string& place) {
  if (!value.is_object())
    Fail(source, place, fmt::format("expected an object, got {}", value.type_name()));
  return value;
}

Message::Notification ReadNotification(const Json& json, std::string_view source) {
  Message::Notification notification;
  for (const auto& [key, value] : Object(json, source, "notification").items()) {
    const std::string place = "notification." + key;
    if (key == "title") {
      notification.title = String(value, source, place);
    } else if (key == "body") {
      notification.body = String(value, source, place);
    } else {
      Fail(source, place, "unknown field");
    }
  }
  return notification;
}

}  // namespace

Message Message::FromJson(std::string_view text, std::string_view source) {
  Json json;
  try {
    json = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // Drop the library's "[json.exception...]" tag; its text already names line and column.
    std::string what = e.what();
    if (const auto end = what.find("] "); what.starts_with("[") && end != std::string::npos) {
      what.erase(0, end + 2);
    }
    throw std::invalid_argument(fmt::format("{}: {}", source, what));
  }
  Message message;
  for (const auto& [key, value] : Object(json, source, "top level").items()) {
    if (key == "from") {
      message.from = String(value, source, key);
    } else if (key == "messageId") {
      message.messageId = String(value, source, key);
    } else if (key == "data") {
      for (const auto& [name, entry] : Object(value, source, key).items()) {
        message.data[name] = String(entry, source, "data." + name);
      }
    } else if (key == "notification") {
      message.notification = ReadNotification(value, source);
    } else {
      Fail(source, key, "unknown field");
    }
  }
  return message;
}

std::string Message::ToString() const {
  std::string text = fmt::format("Message{{from: {:?}, messageId: {:?}, data: {{", from, messageId);
  const char* separator = "";
  for (const auto& [key, value] : data) {
    text += fmt::format("{}{:?}: {:?}", separator, key, value);
    separator = ", ";
  }
  text += "}";
  if (notification) {
    text += fmt::format(", notification: {{title: {:?}, body: {:?}}}", notification->title,
                        notification->body);
  }
  return text + "}";
}

}  // namespace engine
