/*
 * Converts RGBA frames to palette indexes and hands them to the sprite encoders. It first counts
 * the opaque colours over all frames, so that every frame can share one palette. Up to 256 colours
 * are kept exactly; more are reduced by median cut, and each pixel then takes the nearest entry.
 * Transparent pixels count for nothing in the palette and become index -1.
 */
#include "gamedata/SpritePainter.h"

#include <algorithm>
#include <map>

#include "gamedata/SpriteFileWriter.h"
#include "gamedata/SpriteFrameWriter.h"

namespace gamedata {
namespace {

// One distinct colour and how many opaque pixels have it; the count is its weight in the cut and
// in the average.
struct Colour {
  int r, g, b;
  std::uint32_t count;
};

// Median cut: splits the box with the widest channel range at its weighted
// median until there are `limit` boxes, then averages each box.
std::vector<Rgb> MedianCut(std::vector<Colour> colours, std::size_t limit) {
  // A half-open range of `colours`. Boxes never overlap, so sorting one leaves the others'
  // contents alone.
  struct Box {
    std::size_t begin, end;
  };
  std::vector<Box> boxes{{0, colours.size()}};
  const auto range = [&](const Box& b, int& channel) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (std::size_t i = b.begin; i < b.end; ++i) {
      const int v[3] = {colours[i].r, colours[i].g, colours[i].b};
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], v[c]);
        hi[c] = std::max(hi[c], v[c]);
      }
    }
    // Ties go to the earlier channel, in the order red, green, blue.
    channel = 0;
    for (int c = 1; c < 3; ++c) {
      if (hi[c] - lo[c] > hi[channel] - lo[channel]) channel = c;
    }
    return hi[channel] - lo[channel];
  };
  while (boxes.size() < limit) {
    std::size_t pick = boxes.size();
    int pickRange = 0, pickChannel = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      int channel;
      const int r = range(boxes[i], channel);
      if (boxes[i].end - boxes[i].begin > 1 && r > pickRange) {
        pick = i;
        pickRange = r;
        pickChannel = channel;
      }
    }
    // No box can be split further, so the result may have fewer than `limit` colours.
    if (pick == boxes.size()) break;
    Box& b = boxes[pick];
    const auto key = [pickChannel](const Colour& c) { return pickChannel == 0 ? c.r : pickChannel == 1 ? c.g : c.b; };
    std::sort(colours.begin() + static_cast<std::ptrdiff_t>(b.begin), colours.begin() + static_cast<std::ptrdiff_t>(b.end),
              [&](const Colour& x, const Colour& y) { return key(x) < key(y); });
    std::uint64_t total = 0, half = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) total += colours[i].count;
    std::size_t cut = b.begin + 1;
    // Stopping short of the last colour leaves at least one on each side. With counts 1, 1 and 6
    // the half is never reached, and the cut falls before the third colour.
    for (std::size_t i = b.begin; i < b.end - 1; ++i) {
      half += colours[i].count;
      cut = i + 1;
      if (half * 2 >= total) break;
    }
    const Box second{cut, b.end};
    // Shrink the box before push_back, which may reallocate `boxes` and leave `b` dangling.
    b.end = cut;
    boxes.push_back(second);
  }
  std::vector<Rgb> palette;
  for (const Box& b : boxes) {
    // 64-bit sums, since channel values times pixel counts can outgrow 32 bits.
    std::uint64_t n = 0, r = 0, g = 0, bl = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) {
      n += colours[i].count;
      r += std::uint64_t(colours[i].r) * colours[i].count;
      g += std::uint64_t(colours[i].g) * colours[i].count;
      bl += std::uint64_t(colours[i].b) * colours[i].count;
    }
    if (n) palette.push_back(Rgb{static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(bl / n)});
  }
  return palette;
}

// Squared distance with green weighted most and blue least. It is at most 9 * 255 * 255 = 585225,
// well below the starting value; ties keep the lowest index.
int Nearest(const std::vector<Rgb>& palette, const Rgba& p) {
  int best = 0, bestD = 1 << 30;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = palette[i].r - p.r, dg = palette[i].g - p.g, db = palette[i].b - p.b;
    const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace

std::string WriteSpriteFile(const SpriteSet& set) {
  if (set.frames.empty()) return {};
  const int w = set.frames[0].width, h = set.frames[0].height;
  // Keyed by 0xRRGGBB. The map's order makes the palette order depend on the colours alone, not on
  // where they appear.
  std::map<std::uint32_t, std::uint32_t> counts;
  for (const SpriteImage& f : set.frames) {
    // The pixel count is checked as well, so the encoder can index every row without running past
    // the end.
    if (f.width != w || f.height != h || f.pixels.size() != static_cast<std::size_t>(w) * h) return {};
    for (const Rgba& p : f.pixels) {
      if (p.a) ++counts[std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b];
    }
  }
  std::vector<Colour> colours;
  for (const auto& [key, n] : counts) {
    colours.push_back(Colour{static_cast<int>(key >> 16), static_cast<int>(key >> 8 & 0xFF), static_cast<int>(key & 0xFF), n});
  }
  std::vector<Rgb> palette =
      colours.size() <= 256 ? std::vector<Rgb>{} : MedianCut(colours, 256);
  // Stays empty after a median cut, which sends every opaque pixel to the nearest-colour search
  // below.
  std::map<std::uint32_t, int> exact;
  if (palette.empty()) {
    for (const Colour& c : colours) {
      exact[std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b)] = static_cast<int>(palette.size());
      palette.push_back(Rgb{static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b)});
    }
  }
  // Frames with no opaque pixel still get a palette of one entry.
  if (palette.empty()) palette.push_back(Rgb{});
  MpcSpec desc;
  desc.width = w;
  desc.height = h;
  desc.directions = set.directions;
  desc.interval = set.interval;
  desc.bottom = set.bottomOffset;
  desc.palette = palette;
  // Remembers the search result per colour across all frames, so the palette is scanned once for
  // each distinct colour, not for each pixel.
  std::map<std::uint32_t, int> nearest;
  for (const SpriteImage& f : set.frames) {
    std::vector<int> indexes(f.pixels.size(), -1);
    for (std::size_t i = 0; i < f.pixels.size(); ++i) {
      const Rgba& p = f.pixels[i];
      if (!p.a) continue;
      const std::uint32_t key = std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b;
      if (auto e = exact.find(key); e != exact.end()) {
        indexes[i] = e->second;
      } else {
        auto [it, inserted] = nearest.try_emplace(key, 0);
        if (inserted) it->second = Nearest(palette, p);
        indexes[i] = it->second;
      }
    }
    desc.frames.push_back(EncodeSpriteFrame(w, h, indexes));
  }
  return EncodeMpc(desc);
}

}  // namespace gamedata
