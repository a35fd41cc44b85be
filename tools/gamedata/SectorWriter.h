// Writer of sector files (".sec": sectors of cells joined by portals), and
// the geometry the demo maps and the tests build them with: diamond rooms on
// the staggered grid of 64x32 tiles, their walls and their doorways.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/MapWriter.h"

namespace gamedata {

struct SecPoint {
  std::int32_t x = 0;  // column or pixel x
  std::int32_t y = 0;  // row or pixel y
  bool operator==(const SecPoint&) const = default;
};

struct SecPortal {
  std::uint8_t direction = 0;  // stored, not read by the game
  std::uint8_t dir = 0;        // 0..3
  std::uint8_t link1 = 0;
  std::uint8_t link2 = 0;
  SecPoint vertex[4];
  SecPoint vertexPixel[4];
  std::vector<SecPoint> cells;  // Width is their count
  std::int32_t widthOverride = -1;  // a Width byte that disagrees (tests)
};

struct SecSector {
  std::uint8_t index = 0;
  std::uint8_t showFlag = 0;
  SecPoint corner[4];  // 0 left, 1 top, 2 right, 3 bottom
  SecPoint cornerPixel[4];
  std::vector<SecPortal> portals;
};

struct SecFile {
  std::uint8_t reserved = 0;
  std::vector<SecSector> sectors;  // sector k + 1 is the k-th
};

std::string WriteSectorFile(const SecFile& file);

// One step on the staggered grid in direction 0..7 (0 down, 1 down-left,
// ... 7 down-right), as the game steps.
void SecStep(SecPoint& cell, int direction);
// World pixel centre of a cell's diamond.
SecPoint SecCentre(SecPoint cell);

// A diamond of cells: from its top corner `nw` steps down-left to the left
// corner and `ne` steps down-right to the right corner. Its ring is the
// outline; its sides are 0 north-west (left corner to top), 1 north-east
// (top to right), 2 south-east (right to bottom), 3 south-west (bottom to
// left).
struct SecDiamond {
  SecPoint top;
  int nw = 1;
  int ne = 1;

  SecPoint Corner(int k) const;
  // The side's cells in the outline's order, both corners included.
  std::vector<SecPoint> Side(int side) const;
  std::vector<SecPoint> Ring() const;
  bool OnRing(SecPoint cell) const;
  bool Inside(SecPoint cell) const;  // strictly inside the ring
  // The diamond one cell further out all round.
  SecDiamond Grown() const { return {Above(top), nw + 2, ne + 2}; }
  static SecPoint Above(SecPoint cell);
  // The sector record of the diamond (corners, no portals).
  SecSector Sector(std::uint8_t index) const;
};

// A diamond whose inside holds every cell of a map of that size.
SecDiamond EnclosingDiamond(int columns, int rows);

// A doorway through side `side` of a room: the side's cells offset ..
// offset + width - 1 (in the side's order), with the portal as the room
// records it (`inside`) and as the sector beyond records it (`outside`).
struct SecDoor {
  std::vector<SecPoint> cells;
  SecPortal inside;
  SecPortal outside;
  int side = 0;
};
SecDoor MakeSecDoor(const SecDiamond& room, int side, int offset, int width, std::uint8_t roomNumber,
                    std::uint8_t beyondNumber);

// Marks a room on a map: its ring becomes walls of no sector (254), its
// inside takes the room's number.
void MarkSecRoom(MapSpec& map, const SecDiamond& room, std::uint8_t number);
// Opens a doorway: its cells lose their walls and take the room's number;
// `through` more cells straight out from each (a thick wall's outer
// layers) open too and keep their sector.
void MarkSecDoor(MapSpec& map, const SecDoor& door, std::uint8_t roomNumber, int through = 0);

}  // namespace gamedata
