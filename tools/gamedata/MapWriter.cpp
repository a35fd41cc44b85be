/*
 * Lays out a map file as a 128-byte head, 256 tile entries and then the cells. The head and table
 * are allocated as zeros and filled in by offset, while the cells are appended behind them.
 */
#include "gamedata/MapWriter.h"

#include <algorithm>
#include <cstring>

namespace gamedata {
namespace {

void Put32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
}

void Put16(std::string& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<char>(v);
  out[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

std::string WriteMapFile(const MapSpec& desc, std::int64_t cellBytesOverride) {
  // The head and table take 128 + 256 * 32 = 8320 bytes with short entries, or 16512 with long
  // ones.
  const std::size_t entry = desc.shortTileTable ? 32 : 64;
  const std::size_t cellBytes = desc.cells.size() * 10;
  std::string out(128 + 256 * entry, '\0');
  std::memcpy(out.data(), "MAP File Ver2.0", 15);
  // The count comes from the cells present, not from columns * rows, so the two agree only when
  // cells was sized to match, as Resize does.
  Put32(out, 64, static_cast<std::uint32_t>(cellBytesOverride >= 0 ? cellBytesOverride : cellBytes));
  Put32(out, 68, static_cast<std::uint32_t>(desc.columns));
  Put32(out, 72, static_cast<std::uint32_t>(desc.rows));
  Put32(out, 76, static_cast<std::uint32_t>(desc.tileWidth));
  Put32(out, 80, static_cast<std::uint32_t>(desc.tileHeight));
  Put32(out, 84, desc.shortTileTable ? 1u : 0u);
  Put32(out, 96, static_cast<std::uint32_t>(desc.originX));
  Put32(out, 100, static_cast<std::uint32_t>(desc.originY));
  for (std::size_t i = 0; i < 256; ++i) {
    const MapTileSpec& t = desc.tiles[i];
    const std::size_t at = 128 + i * entry;
    // The cut leaves at least one zero after the name and keeps it clear of the numbers at offset
    // 18 or 36.
    const std::size_t nameMax = desc.shortTileTable ? 17 : 31;
    std::memcpy(out.data() + at, t.name.data(), std::min(t.name.size(), nameMax));
    if (desc.shortTileTable) {
      Put16(out, at + 18, static_cast<std::uint16_t>(t.animated));
      Put16(out, at + 20, static_cast<std::uint16_t>(t.extra));
    } else {
      Put32(out, at + 36, t.animated);
      Put32(out, at + 40, t.extra);
    }
  }
  for (const MapCellSpec& c : desc.cells) {
    const char bytes[10] = {static_cast<char>(c.groundFrame), static_cast<char>(c.groundTile),
                            static_cast<char>(c.secondFrame), static_cast<char>(c.secondTile),
                            static_cast<char>(c.topFrame),    static_cast<char>(c.topTile),
                            static_cast<char>(c.flags),       static_cast<char>(c.trap),
                            static_cast<char>(c.sector),      static_cast<char>(c.light)};
    out.append(bytes, 10);
  }
  return out;
}

}  // namespace gamedata
