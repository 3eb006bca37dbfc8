#pragma once

namespace engine {

// Something a fade can change: image, text and canvas-group components implement it, and
// Animate::FadeTo/FadeFrom find them on an object and its children (see AlphaTargets).
class IAlphaTarget {
 public:
  virtual ~IAlphaTarget() = default;
  virtual float Alpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
