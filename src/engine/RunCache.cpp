/*
 * Converts palette-indexed sprite frames into 16-bit runs once and hands out views of the results
 * from a ring buffer. Get looks a frame and palette up in a hash index; a miss measures the frame,
 * takes room in the ring, evicting from the tail if needed, writes the runs and then indexes them.
 * Each stretch of the ring starts with a header, except a skipped end too short for one, so
 * eviction and palette changes can walk it from tail_ over used_ bytes. Index, headers and live
 * counts must change together. There is no locking, and the one view_ is overwritten by each
 * successful Get.
 */
#include "engine/RunCache.h"

#include <algorithm>
#include <cstring>
#include <new>

TRunCache& BlitRunCache() {
  // Never destroyed: globals that release their images in their own
  // destructors (the lobby's widgets) still reach it after main.
  static TRunCache* const cache = new TRunCache;
  return *cache;
}

void BlitPaletteChanged(const std::uint16_t* palette) { BlitRunCache().ForgetPalette(palette); }

void BlitPalettesChanged(const std::uint16_t* first, std::size_t count) {
  // The end is one past the last palette: 3 palettes cover 768 entries, and a cached palette
  // matches when its address lies in that range.
  if (first) BlitRunCache().ForgetPalettes(first, first + count * 256);
}

// One stretch of the ring: a converted frame, or the unused end of the ring
// that the newest frame skipped.
struct TRunCache::Header {
  // Frame and palette repeat the index key, so that eviction can find the slot from the ring
  // alone.
  std::uint64_t frame;
  // Compared as an address only, never read through, so a stale header may outlive the palette.
  const std::uint16_t* palette;
  std::uint32_t bytes;  // the whole stretch, a multiple of 8
  std::uint32_t height;
  std::uint32_t runs;
  std::uint32_t pixels;
  std::uint8_t skip;  // 1: no frame, the ring goes on at its start
  std::uint8_t live;  // 0: forgotten or moved; its bytes wait for eviction
};

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::size_t kSlots = 1u << 16;  // the index: at most 3/4 of it in use

std::size_t Align8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

std::size_t Hash(std::uint64_t frame, const std::uint16_t* palette) {
  std::uint64_t h = frame * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<std::uintptr_t>(palette) * 0xC2B2AE3D27D4EB4Full;
  // Brings high bits down, since the index uses only the low bits of the result.
  h ^= h >> 29;
  return static_cast<std::size_t>(h);
}

}  // namespace

bool TRunCache::Ready() {
  if (ring_) return true;
  capacity_ = budget_ & ~std::size_t{7};
  if (capacity_ < sizeof(Header)) return false;
  ring_.reset(new (std::nothrow) unsigned char[capacity_]);
  slots_.reset(new (std::nothrow) Slot[kSlots]);
  // Ring and index are kept both or not at all, so a set ring_ means that both exist. After a
  // failure the next Get tries again.
  if (!ring_ || !slots_) {
    ring_.reset();
    slots_.reset();
    return false;
  }
  slotCount_ = kSlots;
  head_ = tail_ = used_ = 0;
  liveBytes_ = liveEntries_ = 0;
  return true;
}

TRunCache::Header* TRunCache::At(std::size_t offset) const {
  return reinterpret_cast<Header*>(ring_.get() + offset);
}

TRunCache::Slot* TRunCache::Find(std::uint64_t frame, const std::uint16_t* palette) {
  const std::size_t mask = slotCount_ - 1;
  for (std::size_t i = Hash(frame, palette) & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    // An empty slot ends the search, so the index must never fill up; Get evicts until it is below
    // three quarters before it inserts.
    if (s.frame == 0) return nullptr;
    if (s.frame == frame && s.palette == palette) return &s;
  }
}

// Does not look for the key, so the caller must know it is absent; a second entry would stay
// hidden behind the first.
void TRunCache::Insert(std::uint64_t frame, const std::uint16_t* palette, std::size_t offset) {
  const std::size_t mask = slotCount_ - 1;
  std::size_t i = Hash(frame, palette) & mask;
  while (slots_[i].frame != 0) i = (i + 1) & mask;
  slots_[i] = Slot{frame, palette, offset};
}

// Linear probing without tombstones: the entries after the erased one move
// back where their probe allows.
void TRunCache::Erase(Slot* slot) {
  const std::size_t mask = slotCount_ - 1;
  std::size_t hole = static_cast<std::size_t>(slot - slots_.get());
  slots_[hole] = Slot{};
  for (std::size_t i = (hole + 1) & mask; slots_[i].frame != 0; i = (i + 1) & mask) {
    const std::size_t home = Hash(slots_[i].frame, slots_[i].palette) & mask;
    // The entry at i may fill the hole when its home does not lie in (hole, i].
    const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (!between) {
      slots_[hole] = slots_[i];
      slots_[i] = Slot{};
      hole = i;
    }
  }
}

void TRunCache::EvictOldest() {
  if (used_ == 0) return;
  // Such an end has no header to read, so its length comes from the capacity. Allocate and
  // ForgetPalettes use the same limit, and the three must agree.
  if (capacity_ - tail_ < sizeof(Header)) {  // a skipped end too short for a header
    used_ -= capacity_ - tail_;
    tail_ = 0;
  } else {
    Header* h = At(tail_);
    if (!h->skip && h->live) {
      // The offset is compared because a moved frame's slot points at its newer copy, which must
      // stay indexed.
      if (Slot* s = Find(h->frame, h->palette); s && s->offset == tail_) Erase(s);
      h->live = 0;
      liveBytes_ -= h->bytes;
      --liveEntries_;
    }
    used_ -= h->bytes;
    tail_ += h->bytes;
    if (tail_ >= capacity_) tail_ = 0;
  }
  if (used_ == 0) head_ = tail_ = 0;
}

std::size_t TRunCache::Allocate(std::size_t bytes, bool evict) {
  if (bytes > capacity_) return kNone;
  for (;;) {
    if (used_ == 0) head_ = tail_ = 0;
    // Equal head and tail mean either an empty or a full ring; used_ tells them apart.
    const bool wrapped = head_ < tail_ || (used_ > 0 && head_ == tail_);
    const std::size_t room = wrapped ? tail_ - head_ : capacity_ - head_;
    if (room >= bytes) {
      const std::size_t at = head_;
      head_ += bytes;
      used_ += bytes;
      if (head_ == capacity_) head_ = 0;
      return at;
    }
    // With a capacity of 1024, head 928 and tail 200, a request for 304 bytes skips the last 96
    // and goes on at 0. The 200 bytes there are too few, so the oldest go until the tail leaves
    // 304 free.
    if (!wrapped) {
      // The end is too short: it is skipped, and the ring goes on at 0.
      if (room >= sizeof(Header)) {
        Header* h = At(head_);
        std::memset(h, 0, sizeof(Header));
        h->bytes = static_cast<std::uint32_t>(room);
        h->skip = 1;
      }
      used_ += room;
      head_ = 0;
      continue;
    }
    if (!evict) return kNone;
    EvictOldest();
  }
}

bool TRunCache::InOlderHalf(std::size_t offset) const {
  // Age is the distance from the tail, going round the end: with capacity 1000, tail 800 and 600
  // bytes used, offset 96 has age 296 and is in the older half, while offset 104 has age 304 and
  // is not.
  const std::size_t age = offset >= tail_ ? offset - tail_ : offset + capacity_ - tail_;
  return age < used_ / 2;
}

const TConvertedFrame* TRunCache::View(std::size_t offset) {
  const Header* h = At(offset);
  // The order is header, row table, runs, pixels; these steps must match the size and the pointers
  // worked out in Get. The runs of row r go from rowRuns[r] up to rowRuns[r + 1].
  const unsigned char* p = ring_.get() + offset + Align8(sizeof(Header));
  view_.rowRuns = reinterpret_cast<const std::uint32_t*>(p);
  p += Align8((std::size_t{h->height} + 1) * sizeof(std::uint32_t));
  view_.runs = reinterpret_cast<const TConvertedRun*>(p);
  p += std::size_t{h->runs} * sizeof(TConvertedRun);
  view_.pixels = reinterpret_cast<const std::uint16_t*>(p);
  view_.bytes = h->bytes;
  return &view_;
}

const TConvertedFrame* TRunCache::Get(const SpriteFrame& frame, const std::uint16_t* palette) {
  if (!frame.HasRows() || frame.Kind() != FrameKind::Colour || !palette || !Ready()) return nullptr;
  if (Slot* s = Find(frame.Id(), palette)) {
    const std::size_t at = s->offset;
    if (!InOlderHalf(at)) return View(at);
    // Drawn while it ages: copied to the newest end, where there is room
    // without evicting anything (the copy never overlaps itself).
    Header* old = At(at);
    const std::size_t bytes = old->bytes;
    // Evicting here could erase index entries and shift others, leaving `s` pointing at the wrong
    // slot.
    const std::size_t to = Allocate(bytes, false);
    if (to == kNone) return View(at);
    std::memcpy(ring_.get() + to, ring_.get() + at, bytes);
    // Cleared after the copy, so that the new header stays live. The live totals do not change,
    // since one copy replaces the other.
    old->live = 0;
    s->offset = to;
    return View(to);
  }
  // The size first: opaque pixels and runs of the frame.
  const int width = frame.Width(), height = frame.Height();
  std::size_t pixels = 0, runs = 0;
  // Reads without bounds checks, relying on SpriteFrame::Load having checked the runs. In a row 5
  // wide, 0x83 0x02 7 9 skips 3 columns and then gives one run at column 3 with two pixels,
  // palette[7] and palette[9].
  const std::uint8_t* p = frame.Rows();
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width;) {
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
  const std::size_t bytes = Align8(Align8(sizeof(Header)) +
                                   Align8((static_cast<std::size_t>(height) + 1) * sizeof(std::uint32_t)) +
                                   runs * sizeof(TConvertedRun) + pixels * sizeof(std::uint16_t));
  if (bytes > capacity_ || bytes > UINT32_MAX) return nullptr;
  while (liveEntries_ >= slotCount_ / 4 * 3) EvictOldest();
  const std::size_t at = Allocate(bytes, true);
  if (at == kNone) return nullptr;
  Header* h = At(at);
  *h = Header{frame.Id(), palette, static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(height),
              static_cast<std::uint32_t>(runs), static_cast<std::uint32_t>(pixels), 0, 1};
  unsigned char* q = ring_.get() + at + Align8(sizeof(Header));
  auto* rowRuns = reinterpret_cast<std::uint32_t*>(q);
  q += Align8((static_cast<std::size_t>(height) + 1) * sizeof(std::uint32_t));
  auto* runList = reinterpret_cast<TConvertedRun*>(q);
  q += runs * sizeof(TConvertedRun);
  auto* out = reinterpret_cast<std::uint16_t*>(q);
  std::uint32_t run = 0, pixel = 0;
  p = frame.Rows();
  for (int row = 0; row < height; ++row) {
    rowRuns[row] = run;
    for (int col = 0; col < width;) {
      const std::uint8_t b = *p++;
      const int len = b & 0x7F;
      if (b < 0x80) {
        if (len > 0) {
          runList[run++] = TConvertedRun{pixel, static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(len)};
          for (int i = 0; i < len; ++i) out[pixel++] = palette[p[i]];
        }
        p += len;
      }
      col += len;
    }
  }
  rowRuns[height] = run;
  // Indexed after Allocate, whose evictions may shift slots, and once the runs are complete.
  Insert(frame.Id(), palette, at);
  ++builds_;
  ++liveEntries_;
  liveBytes_ += bytes;
  return View(at);
}

void TRunCache::ForgetPalette(const std::uint16_t* palette) { ForgetPalettes(palette, palette + 1); }

// Walks the whole used part of the ring, so one call for a block of palettes costs less than one
// call for each. The bytes of dropped frames return only when the tail reaches them.
void TRunCache::ForgetPalettes(const void* begin, const void* end) {
  if (!ring_ || liveEntries_ == 0) return;
  const auto lo = reinterpret_cast<std::uintptr_t>(begin), hi = reinterpret_cast<std::uintptr_t>(end);
  std::size_t at = tail_, left = used_;
  while (left > 0) {
    if (capacity_ - at < sizeof(Header)) {
      left -= capacity_ - at;
      at = 0;
      continue;
    }
    Header* h = At(at);
    const auto palette = reinterpret_cast<std::uintptr_t>(h->palette);
    if (!h->skip && h->live && palette >= lo && palette < hi) {
      if (Slot* s = Find(h->frame, h->palette); s && s->offset == at) Erase(s);
      h->live = 0;
      liveBytes_ -= h->bytes;
      --liveEntries_;
    }
    left -= h->bytes;
    at += h->bytes;
    if (at >= capacity_) at = 0;
  }
}

// Keeps the memory. The old headers need no wiping, because nothing past used_ is read.
void TRunCache::Clear() {
  head_ = tail_ = used_ = 0;
  liveBytes_ = liveEntries_ = 0;
  if (slots_) std::fill(slots_.get(), slots_.get() + slotCount_, Slot{});
}

void TRunCache::SetBudget(std::size_t bytes) {
  budget_ = bytes;
  ring_.reset();
  slots_.reset();
  capacity_ = slotCount_ = 0;
  head_ = tail_ = used_ = 0;
  liveBytes_ = liveEntries_ = 0;
}
