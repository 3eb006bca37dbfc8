#pragma once

// The common face of the torch components; it has no members yet.
class IGFlashlight {
 public:
  virtual ~IGFlashlight() = 0;
};

inline IGFlashlight::~IGFlashlight() = default;
