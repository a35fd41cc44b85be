/*
 * Turns a shadow file held in memory into a checked head and a list of frames. Parse tests the
 * head, then the frame table, and takes the block over only when both hold; Frame then serves the
 * frames by number.
 */
#include "media/ShdFile.h"

#include <cstring>
#include <utility>

#include "engine/WvTypes.h"
#include "media/MpcFile.h"

bool ShdFile::Parse(TMemory&& block) {
  Free();
  const std::uint8_t* p = block.Data();
  const std::size_t size = block.Size();
  if (!p || size < kSpriteHeadSize) {
    refusal_ = "cut short inside its head";
    return false;
  }
  if (std::memcmp(p, "SHD", 3) != 0) {
    refusal_ = "not a shadow file (no \"SHD\" at its start)";
    return false;
  }
  ShdHeader h;
  h.width = static_cast<std::int32_t>(LoadLe32(p + 68));
  h.height = static_cast<std::int32_t>(LoadLe32(p + 72));
  h.frames = static_cast<std::int32_t>(LoadLe32(p + 76));
  h.bottom = static_cast<std::int32_t>(LoadLe32(p + 92));
  // In 64 bits the product cannot wrap. A 140-byte file leaves 12 bytes after its head, enough for
  // 3 table entries but not for 4 (16 > 12).
  if (h.frames < 0 || 4 * static_cast<std::uint64_t>(h.frames) > size - kSpriteHeadSize) {
    refusal_ = h.frames < 0 ? "a negative count in its head" : "its frame table reaches past its end";
    return false;
  }
  const std::size_t data = kSpriteHeadSize + 4 * static_cast<std::size_t>(h.frames);
  if (!LoadFrameTable(p + kSpriteHeadSize, h.frames, p + data, size - data, FrameKind::Shadow, frames_, &refusal_)) {
    return false;
  }
  header_ = h;
  block_ = std::move(block);
  return true;
}

void ShdFile::Free() {
  refusal_ = nullptr;
  frames_.clear();
  block_.Free();
  header_ = ShdHeader{};
}

const SpriteFrame* ShdFile::Frame(std::int32_t n) const {
  if (n < 0 || static_cast<std::size_t>(n) >= frames_.size()) return nullptr;
  return &frames_[static_cast<std::size_t>(n)];
}
