/*
 * Holds the map being played: its cells, its tile table, the slots of the objects and characters
 * on it, its trap names and its start positions. Load drops the old map, reads the file whole into
 * memory, has its head checked and only then copies it into the members; tiles, traps, starts and
 * the minimap follow. Check does the same reading and head check without changing the map. Init
 * has to run before a load, because it gives the grids their full size. The cell methods go
 * through GetCell, so writers ignore coordinates outside the map and readers answer them with a
 * fixed value.
 */
#include "world/Map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/PackFile.h"
#include "engine/WvDebug.h"
#include "media/CellAnchor.h"
#include "media/MpcLib.h"
#include "world/LMap.h"
#include "world/NpcSet.h"
#include "world/ObjSet.h"
#include "world/ViewAngle.h"

// Not constinit: clang cannot constant-initialise the std::string inside.
TMap Map;

namespace {

std::int32_t ReadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadLe32(p)); }

// Copies a name field of a file into a fixed field, always terminated.
void CopyName(char* out, std::size_t outSize, const std::uint8_t* in, std::size_t inSize) {
  // Stops at a zero, at the end of the input or one byte short of the field, whichever comes
  // first, so a name that fills its input without a zero is not read past it.
  std::size_t n = 0;
  while (n < inSize && n + 1 < outSize && in[n] != 0) ++n;
  std::memcpy(out, in, n);
  std::memset(out + n, 0, outSize - n);
}

}  // namespace

void TMap::SetTileSize(std::int32_t width, std::int32_t height) {
  tileWidth_ = width;
  tileHeight_ = height;
  // The sprites are anchored on the cells of the map being played.
  if (this == &Map) SetAnchorTile(width, height);
}

int TMap::Init() {
  // The grids get the size of the largest map allowed, and a load only copies into them. All three
  // are indexed by row * columns_ + column, packed by the width of the current map.
  cells_.assign(kMaxCells, TMapCell{});
  objectGrid_.assign(kMaxCells, 0);
  npcGrid_.assign(kMaxCells, 0);
  if (cells_.size() != static_cast<std::size_t>(kMaxCells)) return 0;
  // The empty start-up map.
  columns_ = 100;
  rows_ = 200;
  SetTileSize(64, 32);
  cellBytes_ = static_cast<std::uint32_t>(columns_ * rows_) * sizeof(TMapCell);
  mapName_.clear();
  SetView(0, 0);
  return 1;
}

namespace {

struct MapHead {
  std::uint32_t cellBytes = 0;
  std::int32_t columns = 0, rows = 0, tileWidth = 0, tileHeight = 0, tileFormat = 0;
  std::size_t tableBytes = 0;
};

constexpr std::size_t kHeadBytes = 128;

std::string Size(std::int64_t columns, std::int64_t rows) {
  return std::to_string(columns) + " x " + std::to_string(rows);
}

// The head of a map file, checked against itself and against the bytes the
// file holds: what is wrong with it, empty when nothing.
std::string ParseHead(const std::string& bytes, MapHead& h) {
  if (bytes.empty()) return "empty";
  if (bytes.size() < kHeadBytes) return "cut short inside its head";
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (std::memcmp(data, "MAP", 3) != 0) return "not a map file (no \"MAP\" at its start)";
  h.cellBytes = static_cast<std::uint32_t>(ReadI32(data + 64));
  h.columns = ReadI32(data + 68);
  h.rows = ReadI32(data + 72);
  h.tileWidth = ReadI32(data + 76);
  h.tileHeight = ReadI32(data + 80);
  h.tileFormat = ReadI32(data + 84);
  if (h.cellBytes > TMap::kMaxCellBytes) {
    return "its head claims " + std::to_string(h.cellBytes) + " cell bytes, more than " +
           std::to_string(TMap::kMaxCellBytes);
  }
  // The grid must hold what the head declares, and the geometry divides by
  // the tile size: a head that disagrees with itself is refused whole.
  if (h.columns <= 0 || h.rows <= 0 || h.columns > TMap::kMaxCells || h.rows > TMap::kMaxCells ||
      static_cast<std::int64_t>(h.columns) * h.rows > TMap::kMaxCells) {
    return "its head's size of " + Size(h.columns, h.rows) + " cells is none a map may have (at most " +
           std::to_string(TMap::kMaxCells) + " cells)";
  }
  // The size must match exactly: 100 x 200 cells need 20000 * sizeof(TMapCell) bytes.
  // LoadFromBytes copies cellBytes into cells_, and this test together with the cell limit above
  // keeps that copy inside the grid.
  if (static_cast<std::uint64_t>(h.columns) * static_cast<std::uint64_t>(h.rows) * sizeof(TMapCell) != h.cellBytes) {
    return "its head's " + std::to_string(h.cellBytes) + " cell bytes do not hold its " + Size(h.columns, h.rows) +
           " cells";
  }
  if (h.tileWidth < 2 || h.tileHeight < 2 || h.tileWidth > 1024 || h.tileHeight > 1024) {
    return "its head's tile size of " + Size(h.tileWidth, h.tileHeight) + " is out of range (2 to 1024)";
  }
  // A positive tile format has a table of 32-byte entries, any other a table of whole TMapTile
  // records. The cells follow straight after, so a wrong size here would shift them all.
  h.tableBytes = h.tileFormat > 0 ? TMap::kTiles * 32 : TMap::kTiles * sizeof(TMapTile);
  const std::size_t whole = kHeadBytes + h.tableBytes + h.cellBytes;
  // A longer file passes; the bytes after `whole` are not used.
  if (bytes.size() < whole) {
    return "cut short: " + std::to_string(bytes.size()) + " of the " + std::to_string(whole) +
           " bytes its head claims";
  }
  return {};
}

}  // namespace

int TMap::LoadFromBytes(const std::string& bytes, std::string* why) {
  // ParseHead measures the file with kHeadBytes, while the copy and the table offset below use the
  // size of head_; the two must agree.
  static_assert(sizeof head_ == kHeadBytes);
  MapHead h;
  // The checks come before the first member is written, so a refused file leaves this map as it
  // was.
  std::string fault = ParseHead(bytes, h);
  if (fault.empty() && cells_.size() != static_cast<std::size_t>(kMaxCells)) fault = "no map grid (Init has not run)";
  if (!fault.empty()) {
    if (why) *why = std::move(fault);
    return 0;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::uint32_t cellBytes = h.cellBytes;
  const std::int32_t columns = h.columns, rows = h.rows, tileWidth = h.tileWidth, tileHeight = h.tileHeight,
                     tileFormat = h.tileFormat;
  const std::size_t tableBytes = h.tableBytes;

  std::memcpy(head_, data, sizeof head_);
  cellBytes_ = cellBytes;
  columns_ = columns;
  rows_ = rows;
  SetTileSize(tileWidth, tileHeight);
  tileFormat_ = tileFormat;
  SetView(ReadI32(data + 96), ReadI32(data + 100));

  const std::uint8_t* table = data + sizeof head_;
  for (int i = 0; i < kTiles; ++i) {
    TMapTile& tile = tiles_[i];
    tile = TMapTile{};
    if (tileFormat > 0) {
      // The compact entry holds an 18-byte name and two 16-bit numbers. The other fields keep the
      // defaults set above until LoadTiles fills them in for the named tiles from 1 on.
      const std::uint8_t* e = table + i * 32;
      CopyName(tile.name, sizeof tile.name, e, 18);
      tile.animated = LoadLe16(e + 18);
      tile.extra = LoadLe16(e + 20);
    } else {
      // The full entry is read field by field at fixed offsets. For the named tiles from 1 on,
      // LoadTiles later replaces the handle, the frame count and the animation state, so of these
      // numbers only `animated` and `extra` last.
      const std::uint8_t* e = table + i * sizeof(TMapTile);
      CopyName(tile.name, sizeof tile.name, e, 32);
      tile.handle = ReadI32(e + 32);
      tile.animated = ReadI32(e + 36);
      tile.extra = ReadI32(e + 40);
      tile.advance = ReadI32(e + 44);
      tile.frames = ReadI32(e + 48);
      tile.lastTick = static_cast<std::uint32_t>(ReadI32(e + 52));
      tile.interval = static_cast<std::uint32_t>(ReadI32(e + 56));
    }
  }
  std::memcpy(cells_.data(), table + tableBytes, cellBytes);
  // The cell flags come from the file but the slots do not: a cell whose object or character flag
  // is set in the file must read as slot 0, not as a slot left over from the previous map.
  std::fill(objectGrid_.begin(), objectGrid_.end(), 0);
  std::fill(npcGrid_.begin(), npcGrid_.end(), 0);
  return 1;
}

namespace {

// The map file name less its four-character extension ("arena.map" -> "arena").
std::string MapStem(const std::string& mapName) {
  // The extension is cut by length and not looked at; a name shorter than four characters gives an
  // empty stem.
  return mapName.size() >= 4 ? mapName.substr(0, mapName.size() - 4) : std::string();
}

// The map's folder, "\Net\Maps\<stem>\", as the current data directory.
void SetMapFolder(const std::string& mapName) {
  std::string folder = "\\Net\\Maps\\";
  AppendNameDir(folder, mapName);
  SetDataDir(folder);
}

// Reads a map file whole from the map's folder (which becomes the data
// directory); false, with what was wrong, when it cannot be opened or read,
// or is larger than a map file can be.
bool ReadMapFile(const std::string& mapName, std::string& bytes, std::string& why) {
  SetMapFolder(mapName);
  TPackFile file;
  if (!file.Open(mapName)) {
    why = file.Refusal() ? file.Refusal() : "not found";
    return false;
  }
  const std::int64_t size = file.Size();
  // The limit allows for the full tile records, the longer of the two table forms. It is tested
  // before the buffer is allocated, so an oversized file costs no memory.
  if (size > static_cast<std::int64_t>(kHeadBytes + TMap::kTiles * sizeof(TMapTile) + TMap::kMaxCellBytes)) {
    why = "larger than a map file may be";
    return false;
  }
  // A negative size is taken as 0, and ParseHead then refuses the empty buffer.
  bytes.assign(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
  if (file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size()) {
    why = "cannot be read whole";
    return false;
  }
  return true;
}

// The failure line of a map reader, with what was wrong: once a run for a
// file and reason (the lobby checks a map each time it is chosen). The data
// directory is still the map's folder.
void LogMapFailure(const char* step, const std::string& name, const std::string& why) {
  // The step is part of the reason, so a map that failed in Check is still logged when Load fails
  // on it.
  if (FirstRefusal(name, std::string(step) + ": " + why)) {
    DebugLog("TMap::%s(%s) Fail: %s", step, name.c_str(), why.c_str());
  }
}

}  // namespace

// The map being played stays as it is, but the current data directory becomes the folder of the
// map checked.
int TMap::Check(const char* mapFileName) {
  std::string name = mapFileName ? mapFileName : "";
  // Load cuts the name at the same length, so both open the same file.
  if (name.size() >= 80) name.resize(79);
  std::string bytes, why;
  MapHead head;
  if (ReadMapFile(name, bytes, why) && (why = ParseHead(bytes, head)).empty()) return 1;
  LogMapFailure("Check", name, why);
  return 0;
}

// The tiles have to be released before LoadFromBytes, which overwrites the table that holds their
// handles. When the file is refused, the tiles, characters and objects are already gone, while
// columns_ and rows_ keep their old values.
int TMap::Load(const char* mapFileName) {
  // The previous map goes first, even when the new file then fails.
  ReleaseTiles();
  NpcSet.Clear();
  ObjSet.Clear();
  mapName_ = mapFileName ? mapFileName : "";
  if (mapName_.size() >= 80) mapName_.resize(79);
  DebugLog("Map::Load(\"%s\")...", mapName_.c_str());
  std::string bytes, why;
  if (!ReadMapFile(mapName_, bytes, why) || !LoadFromBytes(bytes, &why)) {
    LogMapFailure("Load", mapName_, why);
    return 0;
  }

  // LoadTiles hands the tile names to MpcLib as they stand, so the folder of this map's images has
  // to be current before it runs.
  SetDataDir("\\mpc\\map\\" + MapStem(mapName_));
  LoadTiles();
  LoadTraps("\\Net\\Traps.ini");
  LoadRebornPositions();
  // Build reads the size and barriers from the global Map, so the new cells must be in place by
  // now.
  LMap.Build();
  minimapShown = 0;
  Sight.Reset();
  Shake(0);
  return 1;
}

// All maps share one trap file, with a section for each map stem and the trap numbers as keys. A
// missing key clears the name of that number, since the default is empty.
void TMap::LoadTraps(const char* path) {
  TMyIniFile ini;
  if (!ini.Open(path ? path : "")) return;  // the old names stay
  // A file that holds nothing clears them, as ever, and is named.
  if (const char* why = ini.Blank()) LogRefusedFile(path, why);
  const std::string section = MapStem(mapName_);
  for (int n = 1; n <= kTraps; ++n) {
    ini.ReadString(section, std::to_string(n), "", trapNames_[n], sizeof trapNames_[n]);
  }
}

void TMap::SaveTraps(const char* path) {
  TMyIniFile ini;
  if (!ini.Open(path ? path : "")) {
    // A trap file that does not exist yet is made; one that cannot be
    // written is not.
    ini.Close();
    if (!ini.Create(path ? path : "")) return;
  }
  const std::string section = MapStem(mapName_);
  // Erased first, so that a name emptied since the last save does not survive in the file; the
  // loop below writes only names that are set. The sections of other maps are not touched.
  ini.EraseSection(section);
  for (int n = 1; n <= kTraps; ++n) {
    if (trapNames_[n][0]) ini.WriteString(section, std::to_string(n), trapNames_[n]);
  }
  ini.UpdateFile();
}

void TMap::LoadRebornPositions() {
  // Load has moved the data directory to the tile images by now, and the .mex file lies in the
  // map's own folder.
  SetMapFolder(mapName_);
  for (MapCellPos& p : reborn_) p = MapCellPos{};
  // These indexes count from 1, so without a .mex file both teams point at the first position,
  // which was emptied just above.
  red_[0] = red_[1] = white_[0] = white_[1] = 1;
  TMyIniFile ini;
  const std::string file = MapStem(mapName_) + ".mex";
  if (!ini.Open(file)) return;  // the count keeps its value
  rebornCount_ = ini.ReadInteger("ReBornPos", "Count", 0);
  int set = 0;
  const char* badKey = nullptr;
  // badKey points into this table after the loop, so each key needs its own buffer.
  char key[kRebornPositions][8];
  for (int i = 0; i < kRebornPositions; ++i) {
    std::snprintf(key[i], sizeof key[i], "Pos%02d", i + 1);
    // A position is two little-endian 32-bit numbers: the bytes 0A 00 00 00 14 00 00 00 give
    // column 10, row 20.
    std::uint8_t bytes[8] = {};
    const int n = ini.ReadHex("ReBornPos", key[i], bytes, 8);
    // Only a key that has text can be bad; a missing one is simply a position not set.
    if (n < 8 && !badKey && !ini.ReadString("ReBornPos", key[i], "").empty()) badKey = key[i];
    reborn_[i].column = ReadI32(bytes);
    reborn_[i].row = ReadI32(bytes + 4);
    // Column 0, row 0 stands for a position not set, so that cell cannot serve as a start.
    // GetRebornPos skips it by the same rule.
    if (reborn_[i].column != 0 || reborn_[i].row != 0) ++set;
  }
  red_[0] = ini.ReadInteger("ReBornPos", "Red1", 1);
  white_[0] = ini.ReadInteger("ReBornPos", "White1", 1);
  red_[1] = ini.ReadInteger("ReBornPos", "Red2", 1);
  white_[1] = ini.ReadInteger("ReBornPos", "White2", 1);
  // The starts fall back as the format says (a missing count is 0, a
  // missing position empty); a file that reads so is named.
  if (const char* why = ini.Blank()) {
    LogRefusedFile(file, why);
  } else if (ini.ReadString("ReBornPos", "Count", "").empty()) {
    LogRefusedFile(file, "no start count ([ReBornPos] Count)");
  } else if (badKey) {
    LogDamagedFile(file, std::string(badKey) + " is not 16 hex digits");
  } else if (set < (rebornCount_ & 0xFF)) {
    LogDamagedFile(file, "its Count of " + std::to_string(rebornCount_ & 0xFF) + " starts names more than its " +
                             std::to_string(set) + " positions set (Pos01 to Pos16)");
  }
}

void TMap::ReleaseTiles() {
  for (int i = 1; i < kTiles; ++i) {
    if (!tiles_[i].name[0]) continue;
    MpcLib.Free(tiles_[i].handle);
    // Clearing the name along with the handle keeps a second call from freeing the same image
    // twice. Tile 0 is left out here and in LoadTiles.
    tiles_[i] = TMapTile{};
  }
}

void TMap::LoadTiles() {
  for (int i = 1; i < kTiles; ++i) {
    TMapTile& tile = tiles_[i];
    if (!tile.name[0]) continue;
    const int handle = MpcLib.Load(tile.name);
    tile.handle = handle & 0xFFFF;
    tile.frames = MpcLib.GetFrameCount(handle);
    tile.interval = static_cast<std::uint32_t>(MpcLib.GetInterval(handle));
    // The animation starts afresh, whatever state the map file carried.
    tile.advance = 0;
    tile.lastTick = 0;
  }
}

// --- cells -----------------------------------------------------------------

bool TMap::InMap(int column, int row) const { return column >= 0 && column < columns_ && row >= 0 && row < rows_; }

// Cells lie row after row: with 100 columns, column 5 of row 2 is index 2 * 100 + 5 = 205. Null
// means outside the map or before Init.
TMapCell* TMap::GetCell(int column, int row) {
  if (!InMap(column, row) || cells_.empty()) return nullptr;
  return &cells_[static_cast<std::size_t>(row) * columns_ + column];
}

const TMapCell* TMap::GetCell(int column, int row) const {
  if (!InMap(column, row) || cells_.empty()) return nullptr;
  return &cells_[static_cast<std::size_t>(row) * columns_ + column];
}

std::int8_t TMap::GetFlags(int column, int row) const {
  const TMapCell* cell = GetCell(column, row);
  // Outside the map the answer is -1, which has all bits set, so a test for any flag succeeds
  // there.
  return cell ? static_cast<std::int8_t>(cell->flags) : std::int8_t{-1};
}

void TMap::SetFlags(int column, int row, std::uint8_t value) {
  if (TMapCell* cell = GetCell(column, row)) cell->flags = value;
}

std::uint8_t TMap::GetBarrier(int column, int row) const {
  const TMapCell* cell = GetCell(column, row);
  // Outside the map counts as a wall, so callers meet the map's edge as they meet any other wall.
  return cell ? static_cast<std::uint8_t>(cell->flags & MapFlag::Barrier) : MapFlag::Wall;
}

// Replaces the upper four bits and keeps the lower four: flags 0x83 with mark 0x40 become 0x43.
void TMap::SetBarrier(int column, int row, std::uint8_t mark) {
  if (TMapCell* cell = GetCell(column, row)) cell->flags = static_cast<std::uint8_t>((cell->flags & 0x0F) | (mark & 0xF0));
}

// The flag and the grid entry are set together, and GetObject believes the flag first. A cell has
// room for one object, so a second one replaces the first, and the slot must fit in a byte.
void TMap::PlaceObject(int column, int row, int slot) {
  if (TMapCell* cell = GetCell(column, row)) {
    cell->flags |= MapFlag::Object;
    objectGrid_[static_cast<std::size_t>(row) * columns_ + column] = static_cast<std::uint8_t>(slot);
  }
}

void TMap::RemoveObject(int column, int row) {
  if (TMapCell* cell = GetCell(column, row)) {
    cell->flags &= static_cast<std::uint8_t>(~MapFlag::Object);
    objectGrid_[static_cast<std::size_t>(row) * columns_ + column] = 0;
  }
}

int TMap::GetObject(int column, int row) const {
  const TMapCell* cell = GetCell(column, row);
  if (!cell || !(cell->flags & MapFlag::Object)) return 0;
  return objectGrid_[static_cast<std::size_t>(row) * columns_ + column];
}

// Takes the cell over without asking who holds it, unlike PlaceNpc, and marks it as an obstacle
// too.
void TMap::PlaceStandingNpc(int column, int row, int slot) {
  if (TMapCell* cell = GetCell(column, row)) {
    cell->flags |= MapFlag::Npc | MapFlag::Obstacle;
    npcGrid_[static_cast<std::size_t>(row) * columns_ + column] = static_cast<std::uint8_t>(slot);
  }
}

// Returns 1, and changes nothing, when the cell is already marked as held. The 0 covers both a
// character placed and a cell outside the map, where none is.
int TMap::PlaceNpc(int column, int row, int slot) {
  TMapCell* cell = GetCell(column, row);
  if (!cell) return 0;
  if (cell->flags & MapFlag::Npc) return 1;
  cell->flags |= MapFlag::Npc;
  npcGrid_[static_cast<std::size_t>(row) * columns_ + column] = static_cast<std::uint8_t>(slot);
  return 0;
}

void TMap::RemoveNpc(int column, int row) {
  if (TMapCell* cell = GetCell(column, row)) {
    cell->flags &= static_cast<std::uint8_t>(~MapFlag::Npc);
    npcGrid_[static_cast<std::size_t>(row) * columns_ + column] = 0;
  }
}

void TMap::LeaveCell(int column, int row) {
  if (TMapCell* cell = GetCell(column, row)) {
    // Clears the upper four bits and 0x02 and keeps 0x01, 0x04 and 0x08: flags 0xF7 become 0x05.
    // RemoveNpc clears the character flag alone.
    cell->flags &= 0x0D;
    npcGrid_[static_cast<std::size_t>(row) * columns_ + column] = 0;
  }
}

int TMap::GetNpc(int column, int row) const {
  const TMapCell* cell = GetCell(column, row);
  if (!cell || !(cell->flags & MapFlag::Npc)) return 0;
  return npcGrid_[static_cast<std::size_t>(row) * columns_ + column];
}

void TMap::MarkFly(int column, int row) {
  if (TMapCell* cell = GetCell(column, row)) cell->flags |= MapFlag::Fly;
}

void TMap::UnmarkFly(int column, int row) {
  if (TMapCell* cell = GetCell(column, row)) cell->flags &= static_cast<std::uint8_t>(~MapFlag::Fly);
}

int TMap::GetTrap(int column, int row) const {
  const TMapCell* cell = GetCell(column, row);
  // Outside the map this is 0, a number for which GetTrapName gives an empty name.
  return cell ? cell->trap : 0;
}

int TMap::GetSector(int column, int row) const {
  const TMapCell* cell = GetCell(column, row);
  return cell ? cell->sector : 0;
}

int TMap::GetLight(int column, int row) const {
  const TMapCell* cell = GetCell(column, row);
  return cell ? cell->light : 0;
}

void TMap::SetLight(int column, int row, int level) {
  if (TMapCell* cell = GetCell(column, row)) cell->light = static_cast<std::uint8_t>(level);
}

void TMap::RaiseLight(int column, int row, int level) {
  if (TMapCell* cell = GetCell(column, row)) {
    // Overlapping lights take the brightest level and do not add up, so the order in which they
    // are raised does not matter.
    if (level > cell->light) cell->light = static_cast<std::uint8_t>(level);
  }
}

void TMap::LowerLight(int column, int row, int level) {
  // Stops at 0: lowering 3 by 5 gives 0, where the bare cast to a byte would give 254.
  if (TMapCell* cell = GetCell(column, row)) cell->light = static_cast<std::uint8_t>(std::max(0, cell->light - level));
}

// --- traps ------------------------------------------------------------------

void TMap::GetTrapName(int number, char out[32]) const {
  if (number < 1 || number > kTraps) {
    out[0] = '\0';
    return;
  }
  // Copies the whole field, so the caller's buffer must have room for 32 bytes even when the name
  // is short.
  std::memcpy(out, trapNames_[number], 32);
  out[31] = '\0';
}

void TMap::SetTrapName(int number, const char* text) {
  if (number < 1 || number > kTraps) return;
  // Longer text is cut to 31 bytes, and a null text clears the name.
  std::strncpy(trapNames_[number], text ? text : "", 31);
  trapNames_[number][31] = '\0';
}

// --- start positions ----------------------------------------------------------

int TMap::GetRebornPos(std::int32_t& column, std::int32_t& row) const {
  // Only the low byte of the count is used, so a Count of 260 acts as 4. LoadRebornPositions
  // compares the same byte with the positions set.
  const int n = rebornCount_ & 0xFF;
  // k counts positions that are set, not entries of the table: with only Pos01 and Pos05 set, k =
  // 2 takes Pos05 and returns index 4. A count of 0 takes the first one set.
  const int k = n == 0 ? 1 : LoggedRandom(n) + 1;
  int seen = 0;
  for (int i = 0; i < kRebornPositions; ++i) {
    if (reborn_[i].column == 0 && reborn_[i].row == 0) continue;
    if (++seen == k) {
      column = reborn_[i].column;
      row = reborn_[i].row;
      return i;
    }
  }
  // Reached when fewer than k positions are set; column and row then keep the values the caller
  // gave them, and the 0 returned is also the index of Pos01.
  DebugLog("TMap::GetRebornPos() Count = %d, Index = %d", n, k);
  return 0;
}

namespace {

void TeamPos(const MapCellPos* reborn, const std::int32_t (&indexes)[2], std::int32_t& column, std::int32_t& row) {
  std::int32_t n = indexes[LoggedRandom(2)];
  // The indexes count from 1, so 5 reads entry 4, which is Pos05. One outside the table falls back
  // to the first position.
  if (n < 1 || n > TMap::kRebornPositions) n = 1;
  column = reborn[n - 1].column;
  row = reborn[n - 1].row;
}

}  // namespace

void TMap::GetRedPos(std::int32_t& column, std::int32_t& row) const { TeamPos(reborn_, red_, column, row); }
void TMap::GetWhitePos(std::int32_t& column, std::int32_t& row) const { TeamPos(reborn_, white_, column, row); }
