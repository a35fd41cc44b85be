/*
 * Keeps a small 16-bit picture of the map's walls and copies it onto the game view with marks for
 * characters. Build samples the barriers of the loaded map into the terrain buffer. The Draw
 * without arguments gathers the characters, selects which to show and hands them to the other
 * Draw, which plots them into a second buffer of the same size and then copies both to the back
 * buffer.
 */
#include "world/LMap.h"

#include <algorithm>
#include <cstring>

#include "engine/DxDraw.h"
#include "world/Game.h"
#include "world/Map.h"
#include "net/NetPlayerSet.h"
#include "world/Npc.h"
#include "world/Option.h"
#include "world/Player.h"

constinit TLMap LMap;

namespace {

constexpr std::uint32_t kPixels = TLMap::kSize * TLMap::kSize;

}  // namespace

namespace {

// Slot 0, a slot outside the table and a slot nobody has taken all give a figure with present
// false, so callers need no test of their own.
LMapFigure FigureOf(int slot) {
  LMapFigure figure;
  if (slot <= 0 || slot >= NpcSlots::kCount || !Npc[slot].Taken()) return figure;
  figure.present = true;
  Npc[slot].GetCell(figure.column, figure.row);
  figure.team = NetPlayerSet.GetTeamOfNpc(slot);
  return figure;
}

}  // namespace

void GetLMapMarkSource(LMapMarkSource& source) {
  source = LMapMarkSource{};
  source.allPlayers = Option.AllPlayers != 0;
  source.mode = NetPlayerSet.GameMode();
  source.host = NetPlayerSet.IsHost();
  source.followed = FigureOf(Player.followed);
  for (int i = 0; i < 8; ++i) source.players[i] = FigureOf(NpcSlots::kFirstNet + i);
}

// Absent figures are dropped here, so the marks are packed from index 0 and only the first `count`
// of them are written.
int SelectLMapMarks(const LMapMarkSource& source, LMapMark (&marks)[8]) {
  int count = 0;
  const auto add = [&](const LMapFigure& figure) {
    if (figure.present && count < 8) marks[count++] = LMapMark{figure.column, figure.row, figure.team == 1};
  };
  if (source.allPlayers || (source.mode == 2 && source.host)) {
    for (const LMapFigure& figure : source.players) add(figure);
  } else {
    add(source.followed);
  }
  return count;
}

int TLMap::Build() {
  columns_ = Map.Columns();
  rows_ = Map.Rows();
  tileWidth_ = Map.TileWidth();
  tileHeight_ = Map.TileHeight();
  // The buffers are kept and reused by later maps; the factor 2 is the bytes of one 16-bit pixel.
  if (!terrain_.Data() && !terrain_.Alloc(kPixels * 2)) return 1;
  if (!dots_.Data()) dots_.Alloc(kPixels * 2);
  terrain_.Zero();
  dots_.Zero();
  auto* terrain = reinterpret_cast<std::uint16_t*>(terrain_.Data());
  for (int r = 0; r < rows_; ++r) {
    // Scales the map to the fixed picture: with 100 rows, row 50 lands on y = 50 * 200 / 100 =
    // 100, and with 400 rows two rows share a line and the later one wins. As r stays below rows_,
    // y stays below 200.
    const int y = static_cast<int>(std::int64_t{r} * kSize / rows_);
    for (int c = 0; c < columns_; ++c) {
      const int x = static_cast<int>(std::int64_t{c} * kSize / columns_);
      // A wall that can also be jumped is no wall here.
      terrain[y * kSize + x] = Map.GetBarrier(c, r) == 0x80 ? kWallColour : 0;
    }
  }
  return 1;
}

int TLMap::Draw() {
  LMapMarkSource source;
  GetLMapMarkSource(source);
  LMapMark marks[8];
  const int count = SelectLMapMarks(source, marks);
  return Draw(marks, count);
}

int TLMap::Draw(const LMapMark* marks, int count) {
  const DDSurface surface = DDGetDrawSurface();
  if (!surface.pixels || !terrain_.Data() || !dots_.Data()) return 0;
  auto* terrain = reinterpret_cast<const std::uint16_t*>(terrain_.Data());
  auto* dots = reinterpret_cast<std::uint16_t*>(dots_.Data());
  const std::uint16_t red = DDRGB16(255, 0, 0), white = DDRGB16(255, 255, 255);
  for (int i = 0; i < count && marks && columns_ > 0 && rows_ > 0; ++i) {
    const std::int64_t x = std::int64_t{marks[i].column} * kSize / columns_;
    const std::int64_t y = std::int64_t{marks[i].row} * kSize / rows_;
    if (x < 0 || y < 0 || y * kSize + x >= kPixels) continue;
    dots[y * kSize + x] = marks[i].white ? white : red;
  }
  WvRect view;
  Game.GetScreenRect(view);
  const WvRect clip = surface.clip;
  const auto put = [&](std::int64_t px, std::int64_t py, std::uint16_t colour) {
    if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom) {
      surface.pixels[py * surface.stride + px] = colour;
    }
  };
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const std::int64_t left = std::int64_t{view.left} + x, top = std::int64_t{view.top} + y;
      // A pixel of 0 is not drawn, so open cells let the game view show through. The walls are
      // shifted by one pixel to put them at the centre of a mark's outline.
      if (const std::uint16_t t = terrain[y * kSize + x]) put(left + 1, top + 1, t);
      if (const std::uint16_t d = dots[y * kSize + x]) {
        // The outline of the 3x3 square around the pixel.
        for (int k = 0; k <= 2; ++k) {
          put(left + k, top, d);
          put(left + k, top + 2, d);
          put(left, top + k, d);
          put(left + 2, top + k, d);
        }
      }
    }
  }
  // Without this a moving character would leave a trail, since nothing else but Build clears the
  // dots.
  std::memset(dots, 0, kPixels * 2);
  return 1;
}
