/*
 * Composes the what() text from both names; only the id is kept.
 */
#include "app/content/MissingTextError.h"

#include <fmt/format.h>

MissingTextError::MissingTextError(const std::string& id, const std::string& list)
    : std::runtime_error(fmt::format("TextManager: no text named '{}' in {}", id, list)), _id(id) {}
