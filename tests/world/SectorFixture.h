// A map of open ground (sector 1) with two diamond rooms: the hall (2),
// whose south-east wall has a doorway to the open ground, and the back room
// (3) behind the hall's north-east wall, reached only through the hall.
#pragma once

#include <string>

#include "gamedata/MapWriter.h"
#include "gamedata/SectorWriter.h"

struct TwoRooms {
  static constexpr int kColumns = 24;
  static constexpr int kRows = 48;

  gamedata::MapSpec map;
  gamedata::SecDiamond ground;
  gamedata::SecDiamond hall{{8, 12}, 6, 6};
  gamedata::SecDiamond back;
  gamedata::SecDoor front;  // hall <-> open ground, through the hall's south-east side
  gamedata::SecDoor inner;  // hall <-> back room, through the hall's north-east side
  gamedata::SecFile file;

  TwoRooms() {
    map.Resize(kColumns, kRows);
    for (auto& cell : map.cells) {
      cell.sector = 1;
      cell.groundTile = 1;
    }
    // The back room shares the hall's north-east side as its south-west one.
    back.top = hall.top;
    for (int i = 0; i < 4; ++i) gamedata::SecStep(back.top, 5);
    back.nw = 4;
    back.ne = hall.ne;
    gamedata::MarkSecRoom(map, hall, 2);
    gamedata::MarkSecRoom(map, back, 3);
    front = gamedata::MakeSecDoor(hall, 2, 2, 3, 2, 1);
    inner = gamedata::MakeSecDoor(hall, 1, 2, 2, 2, 3);
    gamedata::MarkSecDoor(map, front, 2);
    gamedata::MarkSecDoor(map, inner, 2);
    ground = gamedata::EnclosingDiamond(kColumns, kRows);
    gamedata::SecSector s1 = ground.Sector(1), s2 = hall.Sector(2), s3 = back.Sector(3);
    s1.portals = {front.outside};
    s2.portals = {front.inside, inner.inside};
    s3.portals = {inner.outside};
    file.sectors = {s1, s2, s3};
  }
  std::string SecBytes() const { return gamedata::WriteSectorFile(file); }
  // A cell `steps` cells out from the middle of a doorway, on the side the
  // portal record of `from` looks from.
  static gamedata::SecPoint Before(const gamedata::SecDoor& door, int steps, bool fromInside) {
    constexpr int kOut[4] = {3, 5, 7, 1};
    gamedata::SecPoint cell = door.cells[door.cells.size() / 2];
    const int direction = fromInside ? (kOut[door.side] + 4) & 7 : kOut[door.side];
    for (int i = 0; i < steps; ++i) gamedata::SecStep(cell, direction);
    return cell;
  }
};
