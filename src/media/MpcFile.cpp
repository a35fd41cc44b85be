/*
 * Turns the bytes of a sprite file into a checked header, a list of frame views and a 256-entry
 * source palette. Parse runs the header check first, since the table positions are computed from
 * its counts, then the frame table, then the palette, and takes over the block at the end. A
 * refusal at any step leaves the object empty but for the reason.
 */
#include "media/MpcFile.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "engine/WvTypes.h"

namespace {

std::int32_t I32At(const std::uint8_t* p, std::size_t offset) { return static_cast<std::int32_t>(LoadLe32(p + offset)); }

// The reasons are string literals, so the pointer stays valid after the file's bytes are gone.
bool Refuse(const char** why, const char* reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

bool ParseMpcHeader(const std::uint8_t* head, std::uint64_t fileSize, MpcHeader& out, const char** why) {
  if (!head || fileSize < kSpriteHeadSize) return Refuse(why, "cut short inside its head");
  if (std::memcmp(head, "MPC", 3) != 0) return Refuse(why, "not a sprite file (no \"MPC\" at its start)");
  MpcHeader h;
  h.width = I32At(head, 68);
  h.height = I32At(head, 72);
  h.frames = I32At(head, 76);
  h.directions = I32At(head, 80);
  h.colours = I32At(head, 84);
  h.interval = I32At(head, 88);
  h.bottom = I32At(head, 92);
  if (h.colours < 0 || h.frames < 0 || h.directions < 0) return Refuse(why, "a negative count in its head");
  // The sum is made in 64 bits so that large counts cannot wrap. With 256 colours and 64 frames
  // the tables take 1280 bytes, so the file needs at least 1408.
  const std::uint64_t tables = 4 * (static_cast<std::uint64_t>(h.colours) + static_cast<std::uint64_t>(h.frames));
  if (tables > fileSize - kSpriteHeadSize) return Refuse(why, "its palette and frame table reach past its end");
  // The output is written after every check has passed; a refused head leaves the caller's header
  // as it was.
  out = h;
  return true;
}

bool LoadFrameTable(const std::uint8_t* table, std::int32_t count, const std::uint8_t* data, std::size_t dataSize,
                    FrameKind kind, std::vector<SpriteFrame>& frames, const char** why) {
  frames.clear();
  // No frames at all is a valid table; a negative count fails without a reason.
  if (count <= 0) return count == 0;
  frames.resize(static_cast<std::size_t>(count));
  std::unordered_map<std::uint32_t, std::size_t> checked;  // position -> first frame there
  std::uint64_t work = 0;
  const std::uint64_t budget = FrameCheckBudget(dataSize);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t at = LoadLe32(table + 4 * static_cast<std::size_t>(i));
    SpriteFrame& frame = frames[static_cast<std::size_t>(i)];
    if (const auto seen = checked.find(at); seen != checked.end()) {
      // A repeated position copies the view already checked and adds nothing to the work.
      frame = frames[seen->second];
      continue;
    }
    work += 1;
    // The tests run in this order for a reason: the position must lie inside the data before
    // dataSize - at is formed, and Size is read from a frame that has loaded. Unlike a font glyph,
    // one bad frame refuses the whole table.
    const char* wrong = at >= dataSize                              ? "a frame that starts past its end"
                        : !frame.Load(data + at, dataSize - at, kind) ? "a frame that does not decode"
                        : (work += frame.Size()) > budget             ? "more frames than it can hold"
                                                                      : nullptr;
    if (wrong) {
      frames.clear();
      return Refuse(why, wrong);
    }
    checked.emplace(at, static_cast<std::size_t>(i));
  }
  return true;
}

bool MpcFile::Parse(TMemory&& block) {
  // Clears the old file and the old refusal first, so a failed Parse does not leave the previous
  // sprite behind.
  Free();
  const std::uint8_t* p = block.Data();
  const std::size_t size = block.Size();
  MpcHeader h;
  if (!ParseMpcHeader(p, size, h, &refusal_)) return false;
  const std::size_t table = kSpriteHeadSize + 4 * static_cast<std::size_t>(h.colours);
  const std::size_t data = table + 4 * static_cast<std::size_t>(h.frames);
  if (!LoadFrameTable(p + table, h.frames, p + data, size - data, FrameKind::Colour, frames_, &refusal_)) return false;
  for (std::int32_t i = 0; i < h.UsedColours(); ++i) {
    const std::uint8_t* e = p + kSpriteHeadSize + 4 * static_cast<std::size_t>(i);
    const std::uint32_t b = e[0], g = e[1], r = e[2];
    // Red 200, green 100, blue 50 give (6000 + 5900 + 550) / 100 = 124. The weights add up to 100,
    // so the result stays within 255 and fits the top byte.
    const std::uint32_t luminance = (30 * r + 59 * g + 11 * b) / 100;
    source_[static_cast<std::size_t>(i)] = b | g << 8 | r << 16 | luminance << 24;
  }
  header_ = h;
  // The frames point into these bytes, so the block has to be kept for as long as they are used.
  block_ = std::move(block);
  return true;
}

void MpcFile::Free() {
  refusal_ = nullptr;
  frames_.clear();
  block_.Free();
  header_ = MpcHeader{};
  source_.fill(0);
}

const SpriteFrame* MpcFile::Frame(std::int32_t n) const {
  if (n < 0 || static_cast<std::size_t>(n) >= frames_.size()) return nullptr;
  return &frames_[static_cast<std::size_t>(n)];
}
