// Pre-converted runs of the plain sprite blitter: for one frame and one
// palette, every opaque pixel already in the back buffer's format, with the
// frame's opaque runs as (column, length) pairs. A draw then copies ready
// 16-bit runs with wide moves instead of looking every pixel up in the
// palette. Built on a frame's first plain draw with a palette, kept within
// a memory budget and evicted least recently used first.
//
// The key is the frame's identity (SpriteFrame::Id, new for every frame
// checked) and the palette's address. Whoever changes the entries of a
// palette in place, or frees it, calls BlitPaletteChanged; a change of the
// display's pixel format (DDInit) drops everything. The alpha, lit and
// shadow blitters keep their own per-pixel forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/SpriteFrame.h"

struct TConvertedRun {
  std::uint32_t pixel;   // index of its first pixel in TConvertedFrame::pixels
  std::uint16_t column;  // where it starts in its row
  std::uint16_t length;
};

struct TConvertedFrame {
  std::vector<std::uint16_t> pixels;
  std::vector<TConvertedRun> runs;
  std::vector<std::uint32_t> rowRuns;  // height + 1 entries: the first run of each row
  std::size_t Bytes() const {
    return pixels.size() * sizeof(std::uint16_t) + runs.size() * sizeof(TConvertedRun) +
           rowRuns.size() * sizeof(std::uint32_t) + sizeof(TConvertedFrame);
  }
};

class TRunCache {
 public:
  static constexpr std::size_t kDefaultBudget = 32u << 20;

  // The converted runs of a colour frame with rows, built when missing;
  // null when the frame alone is larger than the budget (it is then drawn
  // the per-pixel way).
  const TConvertedFrame* Get(const SpriteFrame& frame, const std::uint16_t* palette);
  // Drops what was built with this palette, or with any palette that starts
  // in [begin, end).
  void ForgetPalette(const std::uint16_t* palette);
  void ForgetPalettes(const void* begin, const void* end);
  void Clear();
  // Evicts down to the new budget at once.
  void SetBudget(std::size_t bytes);
  std::size_t Budget() const { return budget_; }

  std::size_t Bytes() const { return bytes_; }
  std::size_t Entries() const { return entries_.size(); }
  // Frames converted so far (tests, benchmarks).
  std::uint64_t Builds() const { return builds_; }

 private:
  struct Key {
    std::uint64_t frame;
    const std::uint16_t* palette;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>{}(k.frame * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<std::uintptr_t>(k.palette));
    }
  };
  struct Entry {
    Key key;
    TConvertedFrame frame;
  };
  void EvictTo(std::size_t bytes);

  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> entries_;
  std::size_t budget_ = kDefaultBudget;
  std::size_t bytes_ = 0;
  std::uint64_t builds_ = 0;
};

// The cache the plain sprite blitter uses.
TRunCache& BlitRunCache();
// Tells the cache that the entries of `palette` changed (or that it is
// freed): the runs built with it go.
void BlitPaletteChanged(const std::uint16_t* palette);
// The same for every palette of a block of `count` palettes of 256 entries.
void BlitPalettesChanged(const std::uint16_t* first, std::size_t count);
