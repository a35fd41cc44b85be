#include "engine/RunCache.h"

TRunCache& BlitRunCache() {
  static TRunCache cache;
  return cache;
}

void BlitPaletteChanged(const std::uint16_t* palette) { BlitRunCache().ForgetPalette(palette); }

void BlitPalettesChanged(const std::uint16_t* first, std::size_t count) {
  if (first) BlitRunCache().ForgetPalettes(first, first + count * 256);
}

namespace {

void Convert(const SpriteFrame& f, const std::uint16_t* palette, TConvertedFrame& out) {
  const std::uint8_t* p = f.Rows();
  const int width = f.Width(), height = f.Height();
  out.rowRuns.reserve(static_cast<std::size_t>(height) + 1);
  for (int row = 0; row < height; ++row) {
    out.rowRuns.push_back(static_cast<std::uint32_t>(out.runs.size()));
    int col = 0;
    while (col < width) {
      const std::uint8_t b = *p++;
      const int len = b & 0x7F;
      if (b < 0x80 && len > 0) {
        out.runs.push_back(TConvertedRun{static_cast<std::uint32_t>(out.pixels.size()), static_cast<std::uint16_t>(col),
                                         static_cast<std::uint16_t>(len)});
        for (int i = 0; i < len; ++i) out.pixels.push_back(palette[p[i]]);
      }
      if (b < 0x80) p += len;
      col += len;
    }
  }
  out.rowRuns.push_back(static_cast<std::uint32_t>(out.runs.size()));
}

// The size a frame's converted form will have: a bound from its checked
// view alone (an opaque pixel is an index byte, a run at least two bytes),
// and when that does not fit the budget, the exact size from a walk.
std::size_t ConvertedBytes(const SpriteFrame& f, std::size_t budget) {
  const std::size_t rows = (static_cast<std::size_t>(f.Height()) + 1) * sizeof(std::uint32_t) + sizeof(TConvertedFrame);
  const std::size_t bound = f.Size() * sizeof(std::uint16_t) + f.Size() / 2 * sizeof(TConvertedRun) + rows;
  if (bound <= budget) return bound;
  std::size_t pixels = 0, runs = 0;
  const std::uint8_t* p = f.Rows();
  for (int row = 0; row < f.Height(); ++row) {
    for (int col = 0; col < f.Width();) {
      const std::uint8_t b = *p++;
      const int len = b & 0x7F;
      if (b < 0x80) {
        p += len;
        pixels += static_cast<std::size_t>(len);
        runs += len > 0;
      }
      col += len;
    }
  }
  return pixels * sizeof(std::uint16_t) + runs * sizeof(TConvertedRun) + rows;
}

}  // namespace

const TConvertedFrame* TRunCache::Get(const SpriteFrame& frame, const std::uint16_t* palette) {
  if (!frame.HasRows() || frame.Kind() != FrameKind::Colour || !palette) return nullptr;
  const Key key{frame.Id(), palette};
  if (auto hit = entries_.find(key); hit != entries_.end()) {
    if (hit->second != lru_.begin()) lru_.splice(lru_.begin(), lru_, hit->second);
    return &hit->second->frame;
  }
  if (ConvertedBytes(frame, budget_) > budget_) return nullptr;
  Entry entry{key, {}};
  Convert(frame, palette, entry.frame);
  ++builds_;
  const std::size_t size = entry.frame.Bytes();
  EvictTo(budget_ - size);
  lru_.push_front(std::move(entry));
  entries_.emplace(key, lru_.begin());
  bytes_ += size;
  return &lru_.front().frame;
}

void TRunCache::EvictTo(std::size_t bytes) {
  while (bytes_ > bytes && !lru_.empty()) {
    Entry& last = lru_.back();
    bytes_ -= last.frame.Bytes();
    entries_.erase(last.key);
    lru_.pop_back();
  }
}

void TRunCache::ForgetPalette(const std::uint16_t* palette) { ForgetPalettes(palette, palette + 1); }

void TRunCache::ForgetPalettes(const void* begin, const void* end) {
  if (entries_.empty()) return;
  const auto lo = reinterpret_cast<std::uintptr_t>(begin), hi = reinterpret_cast<std::uintptr_t>(end);
  for (auto it = lru_.begin(); it != lru_.end();) {
    const auto at = reinterpret_cast<std::uintptr_t>(it->key.palette);
    if (at >= lo && at < hi) {
      bytes_ -= it->frame.Bytes();
      entries_.erase(it->key);
      it = lru_.erase(it);
    } else {
      ++it;
    }
  }
}

void TRunCache::Clear() {
  entries_.clear();
  lru_.clear();
  bytes_ = 0;
}

void TRunCache::SetBudget(std::size_t bytes) {
  budget_ = bytes;
  EvictTo(bytes);
}
