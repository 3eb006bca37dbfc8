#pragma once
#include <stdexcept>
#include <string>

// No text asset carries the name asked for. Callers let it escape, so the operation that
// wanted the text stops instead of showing nothing.
class MissingTextError : public std::runtime_error {
 public:
  MissingTextError(const std::string& id, const std::string& list);
  const std::string& Id() const { return _id; }

 private:
  std::string _id;
};
