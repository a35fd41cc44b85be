// The run-length frame that every sprite, image and shadow file stores, and
// the run-length glyph data of the anti-aliased font.
//
// Frame layout (little-endian): u32 ignored, i32 width, i32 height, i32 x
// offset, i32 y offset, then the rows, first row first. A row is a sequence
// of runs whose lengths add up to the width; a control byte b of 0x80 or
// more is a transparent run of b & 0x7F pixels, a smaller one an opaque run
// of b pixels followed by b palette indexes (colour frames) or by nothing
// (shadow frames).
//
// A SpriteFrame is a checked view of such a frame inside a loaded file: the
// header is decoded, every run lies inside the block and every row adds up
// to exactly the width, so the blitters walk it without tests. Frames are
// checked once, when their file is loaded; the view points into the file's
// memory, which must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>

enum class FrameKind : std::uint8_t {
  Colour,  // opaque runs carry one palette index per pixel
  Shadow,  // opaque runs carry nothing
};

class SpriteFrame {
 public:
  static constexpr std::size_t kHeaderSize = 20;
  // Larger frames are refused: no picture of a 640x480 game comes near it,
  // and it keeps every size product far from overflowing.
  static constexpr std::int32_t kMaxSide = 8192;

  constexpr SpriteFrame() = default;

  // Checks the frame that starts at `data`, with `available` bytes up to the
  // end of its block. On success the view describes it and true is returned;
  // otherwise the view is left empty (draws nothing) and false is returned.
  // A frame of zero or negative width or height is valid and draws nothing;
  // it has no rows.
  bool Load(const std::uint8_t* data, std::size_t available, FrameKind kind);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t XOffset() const { return xOffset_; }
  std::int32_t YOffset() const { return yOffset_; }
  FrameKind Kind() const { return kind_; }
  // The first row's first control byte; null for a frame without rows.
  const std::uint8_t* Rows() const { return rows_; }
  // Bytes of header and rows.
  std::size_t Size() const { return size_; }
  // The largest palette index an opaque pixel uses (0 when none, and for
  // shadow frames): a palette handed to the blitters must reach it.
  std::uint8_t MaxIndex() const { return maxIndex_; }
  // True when the frame has rows to draw.
  bool HasRows() const { return rows_ != nullptr; }
  // A number no other frame checked in this process has (copies of a view
  // share it): the key of the frame's pre-converted runs (engine/RunCache.h).
  std::uint64_t Id() const { return id_; }

 private:
  const std::uint8_t* rows_ = nullptr;
  std::size_t size_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t xOffset_ = 0;
  std::int32_t yOffset_ = 0;
  FrameKind kind_ = FrameKind::Colour;
  std::uint8_t maxIndex_ = 0;
  std::uint64_t id_ = 0;
};

// Glyph data: rows of one-byte runs, coverage in the high three bits, length
// in the low five; the runs of a row add up to the width. The size in bytes
// of a glyph of width x height at `data`, or -1 when its runs overrun a row
// or the `available` bytes. A glyph of zero or negative size has 0 bytes.
// The glyph blitter trusts data that passed this check.
std::int64_t GlyphDataSize(const std::uint8_t* data, std::size_t available, std::int32_t width, std::int32_t height);

// Bytes that SpriteFrame::Load and GlyphDataSize have walked so far in this
// process: the work that loading a file cost (tests compare it with the
// file's size).
std::uint64_t FrameBytesChecked();

// The most checking work a file of `dataSize` bytes may cost: frames and
// glyphs at distinct positions may overlap, and a crafted table of many of
// them would otherwise cost its length times the data's size.
inline std::uint64_t FrameCheckBudget(std::size_t dataSize) { return 64 * static_cast<std::uint64_t>(dataSize) + (1u << 20); }
