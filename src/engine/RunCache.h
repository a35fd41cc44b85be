// Pre-converted runs of the plain sprite blitter: for one frame and one
// palette, every opaque pixel already in the back buffer's format, with the
// frame's opaque runs as (column, length) pairs. A draw then copies ready
// 16-bit runs with wide moves instead of looking every pixel up in the
// palette. Built on a frame's first plain draw with a palette.
//
// The converted frames live in one block of memory of the cache's budget,
// taken on the first build, written as a ring: a new frame goes after the
// newest, and when the ring is full the least recently used go first: the
// oldest in the ring, where a frame drawn while it is in the older half is
// copied to the newest end whenever the ring has room for it, so what is
// still drawn stays. An index of fixed size finds them. After the first
// build nothing is allocated: a frame of the game costs no heap work.
//
// The key is the frame's identity (SpriteFrame::Id, new for every frame
// checked) and the palette's address. Whoever changes the entries of a
// palette in place, or frees it, calls BlitPaletteChanged; a change of the
// display's pixel format (DDInit) drops everything. The alpha, lit and
// shadow blitters keep their own per-pixel forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/SpriteFrame.h"

struct TConvertedRun {
  std::uint32_t pixel;   // index of its first pixel in TConvertedFrame::pixels
  std::uint16_t column;  // where it starts in its row
  std::uint16_t length;
};

// A view of one converted frame inside the cache; valid until the next call
// of the cache.
struct TConvertedFrame {
  const std::uint16_t* pixels = nullptr;
  const TConvertedRun* runs = nullptr;
  const std::uint32_t* rowRuns = nullptr;  // height + 1 entries: the first run of each row
  std::size_t bytes = 0;                   // its place in the ring
};

class TRunCache {
 public:
  static constexpr std::size_t kDefaultBudget = 32u << 20;

  TRunCache() = default;
  TRunCache(const TRunCache&) = delete;
  TRunCache& operator=(const TRunCache&) = delete;

  // The converted runs of a colour frame with rows, built when missing;
  // null when the frame alone does not fit the budget or the block cannot
  // be had (it is then drawn the per-pixel way).
  const TConvertedFrame* Get(const SpriteFrame& frame, const std::uint16_t* palette);
  // Drops what was built with this palette, or with any palette that starts
  // in [begin, end).
  void ForgetPalette(const std::uint16_t* palette);
  void ForgetPalettes(const void* begin, const void* end);
  void Clear();
  // A new budget drops everything (the block is taken again at the next
  // build).
  void SetBudget(std::size_t bytes);
  std::size_t Budget() const { return budget_; }

  // Bytes of the ring that hold frames still found (and the frames' count).
  std::size_t Bytes() const { return liveBytes_; }
  std::size_t Entries() const { return liveEntries_; }
  // Frames converted so far (tests, benchmarks).
  std::uint64_t Builds() const { return builds_; }

 private:
  struct Header;
  struct Slot {
    std::uint64_t frame = 0;  // 0: empty
    const std::uint16_t* palette = nullptr;
    std::size_t offset = 0;
  };

  bool Ready();
  Slot* Find(std::uint64_t frame, const std::uint16_t* palette);
  void Insert(std::uint64_t frame, const std::uint16_t* palette, std::size_t offset);
  void Erase(Slot* slot);
  // Room for `bytes` at the newest end, the oldest evicted as needed (when
  // `evict`); the offset, or SIZE_MAX.
  std::size_t Allocate(std::size_t bytes, bool evict);
  void EvictOldest();
  Header* At(std::size_t offset) const;
  const TConvertedFrame* View(std::size_t offset);
  bool InOlderHalf(std::size_t offset) const;

  std::unique_ptr<unsigned char[]> ring_;
  std::size_t capacity_ = 0;  // bytes of the ring
  std::size_t head_ = 0;      // where the next frame goes
  std::size_t tail_ = 0;      // the oldest frame
  std::size_t used_ = 0;      // bytes between tail and head, skipped ends included
  std::unique_ptr<Slot[]> slots_;
  std::size_t slotCount_ = 0;  // a power of two
  std::size_t budget_ = kDefaultBudget;
  std::size_t liveBytes_ = 0;
  std::size_t liveEntries_ = 0;
  std::uint64_t builds_ = 0;
  TConvertedFrame view_;
};

// The cache the plain sprite blitter uses.
TRunCache& BlitRunCache();
// Tells the cache that the entries of `palette` changed (or that it is
// freed): the runs built with it go.
void BlitPaletteChanged(const std::uint16_t* palette);
// The same for every palette of a block of `count` palettes of 256 entries.
void BlitPalettesChanged(const std::uint16_t* first, std::size_t count);
