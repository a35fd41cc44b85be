// The sprite file ".mpc" (little-endian): a 128-byte head whose text starts
// with "MPC" and holds, at offsets 68 to 92, width, height, frame count,
// direction count, colour count, frame interval (ms) and bottom offset
// (i32 each); then the palette (blue, green, red, unused per entry), the
// frame table (u32 per frame, relative to the frame data) and the frame
// data, one SpriteFrame at each position of the table.
//
// Files are outside input: a head whose counts cannot describe the file,
// a frame position outside the frame data or a frame that does not decode
// refuses the whole file. Palettes always have 256 entries; those beyond
// the file's colours are black and fully transparent for per-pixel alpha.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Memory.h"
#include "engine/SpriteFrame.h"

inline constexpr std::size_t kSpriteHeadSize = 128;
inline constexpr int kPaletteEntries = 256;

struct MpcHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t frames = 0;
  std::int32_t directions = 0;
  std::int32_t colours = 0;
  std::int32_t interval = 0;
  std::int32_t bottom = 0;
  // Palette entries a pixel can index: a file may list more than 256, but
  // an index byte never reaches past 255.
  std::int32_t UsedColours() const { return colours < kPaletteEntries ? colours : kPaletteEntries; }
};

// Checks a 128-byte head against the size of its file: the magic, no
// negative count, and a palette and frame table inside the file. More than
// 256 colours and more directions than frames are legal (the entries past
// 256 are never indexed; frames per direction is then 0).
// *why (when given) says what did not fit.
bool ParseMpcHeader(const std::uint8_t* head, std::uint64_t fileSize, MpcHeader& out, const char** why = nullptr);

// Checks the frame table at `table` (count u32 positions) and every frame it
// names inside `data`; on success `frames` holds one checked view each.
// Entries that share a position share one check, so the work is bounded by
// the data's size, not by the table's length times a frame's size.
bool LoadFrameTable(const std::uint8_t* table, std::int32_t count, const std::uint8_t* data, std::size_t dataSize,
                    FrameKind kind, std::vector<SpriteFrame>& frames, const char** why = nullptr);

// One sprite file, checked whole; its frames are views into its block.
class MpcFile {
 public:
  MpcFile() = default;
  MpcFile(const MpcFile&) = delete;
  MpcFile& operator=(const MpcFile&) = delete;

  // Takes the file's bytes; false (and empty) when anything does not fit.
  bool Parse(TMemory&& block);
  void Free();
  // What did not fit in the file the last Parse refused (null otherwise).
  const char* Refusal() const { return refusal_; }

  const MpcHeader& Header() const { return header_; }
  // Frame n, null outside 0..frames-1 or when empty.
  const SpriteFrame* Frame(std::int32_t n) const;
  // Per entry blue | green << 8 | red << 16 | luminance << 24, where the
  // luminance is (30 red + 59 green + 11 blue) / 100: the opacity of the
  // per-pixel-alpha draws.
  const std::array<std::uint32_t, kPaletteEntries>& SourcePalette() const { return source_; }

  static std::uint32_t Red(std::uint32_t entry) { return entry >> 16 & 0xFF; }
  static std::uint32_t Green(std::uint32_t entry) { return entry >> 8 & 0xFF; }
  static std::uint32_t Blue(std::uint32_t entry) { return entry & 0xFF; }

 private:
  TMemory block_;
  MpcHeader header_{};
  std::vector<SpriteFrame> frames_;
  std::array<std::uint32_t, kPaletteEntries> source_{};
  const char* refusal_ = nullptr;
};
