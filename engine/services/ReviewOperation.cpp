/*
 * Maps review error codes to their names and back through one table, so a name from the table
 * parses back to the same code. A code outside the table is named InternalError.
 */
#include "engine/services/ReviewOperation.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::pair<ReviewErrorCode, const char*>, 6> kNames = {{
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::StoreNotFound, "StoreNotFound"},
    {ReviewErrorCode::RequestFlowFailed, "RequestFlowFailed"},
    {ReviewErrorCode::LaunchFlowFailed, "LaunchFlowFailed"},
    {ReviewErrorCode::InvalidRequest, "InvalidRequest"},
    {ReviewErrorCode::InternalError, "InternalError"},
}};

}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
  for (const auto& [value, name] : kNames) {
    if (value == code) return name;
  }
  return "InternalError";
}

// Matching is exact and case-sensitive: "InvalidRequest" parses, while "invalidrequest" and ""
// give nullopt.
std::optional<ReviewErrorCode> ParseReviewErrorCode(std::string_view name) {
  for (const auto& [value, text] : kNames) {
    if (name == text) return value;
  }
  return std::nullopt;
}

}  // namespace engine
