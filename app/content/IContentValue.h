#pragma once

// Where the user is within paged content, in pages; the fraction is the progress towards
// the next page.
class IContentValue {
 public:
  virtual ~IContentValue() = default;
  virtual float ContentValue() const = 0;
};
