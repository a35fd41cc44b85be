// The shadow file ".shd" (little-endian): a 128-byte head whose text starts
// with "SHD" and holds width (68), height (72), frame count (76) and bottom
// offset (92) as i32; then the frame table (u32 per frame, relative to the
// frame data) and the frame data, shadow frames without pixel bytes.
// No palette.
//
// Checked as the sprite file is: a frame count that does not fit, a frame
// position outside the data or a frame that does not decode refuses the
// file.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Memory.h"
#include "engine/SpriteFrame.h"

struct ShdHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t frames = 0;
  std::int32_t bottom = 0;
};

class ShdFile {
 public:
  ShdFile() = default;
  ShdFile(const ShdFile&) = delete;
  ShdFile& operator=(const ShdFile&) = delete;

  bool Parse(TMemory&& block);
  void Free();
  // What did not fit in the file the last Parse refused (null otherwise).
  const char* Refusal() const { return refusal_; }

  const ShdHeader& Header() const { return header_; }
  const SpriteFrame* Frame(std::int32_t n) const;

 private:
  TMemory block_;
  ShdHeader header_{};
  std::vector<SpriteFrame> frames_;
  const char* refusal_ = nullptr;
};
