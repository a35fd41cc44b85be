/*
 * Checks run-length coded sprite frames and glyphs against the bytes available before anything
 * draws from them. Later readers can then walk the rows without bounds checks. Load keeps a
 * pointer into the caller's data, which must outlive the frame's use, while GlyphDataSize only
 * measures. Both add the bytes of accepted data to a shared atomic counter.
 */
#include "engine/SpriteFrame.h"

#include "engine/WvTypes.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> g_bytesChecked{0};
std::atomic<std::uint64_t> g_frameIds{0};

std::int32_t ReadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadLe32(p)); }

}  // namespace

bool SpriteFrame::Load(const std::uint8_t* data, std::size_t available, FrameKind kind) {
  *this = SpriteFrame{};
  kind_ = kind;
  if (!data || available < kHeaderSize) return false;
  const std::int32_t width = ReadI32(data + 4), height = ReadI32(data + 8);
  if (width > kMaxSide || height > kMaxSide) return false;
  const bool colour = kind == FrameKind::Colour;
  std::size_t pos = kHeaderSize;
  std::uint8_t maxIndex = 0;
  // A frame with no area is accepted without rows, and its size is the header alone.
  if (width > 0 && height > 0) {
    for (std::int32_t row = 0; row < height; ++row) {
      std::int32_t col = 0;
      while (col < width) {
        if (pos >= available) return false;
        const std::uint8_t b = data[pos++];
        const std::int32_t len = b & 0x7F;
        if (width - col < len) return false;  // a run must end within its row
        // Only colour frames have index bytes after an opaque count; in other kinds the next count
        // follows at once.
        if (b < 0x80 && colour) {
          if (available - pos < static_cast<std::size_t>(len)) return false;
          for (std::int32_t i = 0; i < len; ++i) {
            if (data[pos + i] > maxIndex) maxIndex = data[pos + i];
          }
          pos += static_cast<std::size_t>(len);
        }
        col += len;
      }
    }
    rows_ = data + kHeaderSize;
  }
  width_ = width;
  height_ = height;
  xOffset_ = ReadI32(data + 12);
  yOffset_ = ReadI32(data + 16);
  size_ = pos;
  maxIndex_ = maxIndex;
  // Numbers start at 1, which leaves 0 free to mark an empty slot in the run cache.
  id_ = g_frameIds.fetch_add(1, std::memory_order_relaxed) + 1;
  g_bytesChecked.fetch_add(pos, std::memory_order_relaxed);
  return true;
}

std::int64_t GlyphDataSize(const std::uint8_t* data, std::size_t available, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  if (!data || width > SpriteFrame::kMaxSide || height > SpriteFrame::kMaxSide) return -1;
  std::size_t pos = 0;
  for (std::int32_t row = 0; row < height; ++row) {
    std::int32_t col = 0;
    while (col < width) {
      if (pos >= available) return -1;
      // The low five bits are the length, at most 31, so a row 40 wide needs at least two bytes.
      const std::int32_t len = data[pos++] & 0x1F;
      if (width - col < len) return -1;
      col += len;
    }
  }
  g_bytesChecked.fetch_add(pos, std::memory_order_relaxed);
  return static_cast<std::int64_t>(pos);
}

std::uint64_t FrameBytesChecked() { return g_bytesChecked.load(std::memory_order_relaxed); }
