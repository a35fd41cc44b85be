// The character record: its INI form, its resources, its place on the map
// and its drawing.
#include "world/Npc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/DxDraw.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "media/Font16.h"
#include "media/MpcLib.h"
#include "net/NetPlayerSet.h"
#include "world/Map.h"
#include "world/Player.h"
#include "world/ViewAngle.h"

// Holds the character table and carries each record between its INI section, its slot, the map and
// the screen. Init gives a slot its index; Load then fills the record, brings it into range and
// plans any unfinished walk, and LoadDataRes fetches the pictures. An index of 0 means a free
// slot, and placement and drawing do nothing for it. Placement shares the map's flags and
// character grid with all other characters, so a cell is marked and cleared through RegisterAt and
// UnregisterCell. Drawing turns the cell plus the step offsets into a screen point and asks a
// replaceable query table what may be seen.
constinit TNpc Npc[NpcSlots::kCount];

namespace {

// Lambdas without captures become plain function pointers, so the table is a compile-time
// constant, while Sight and NetPlayerSet are read afresh at each call.
constexpr NpcDrawQueries kDefaultQueries{
    [](int c, int r) { return Sight.GetCellState(c, r); },
    [](int x, int y) { return Sight.GetPixelState(x, y); },
    [](int slot) { return NetPlayerSet.GetNameOfNpc(slot); },
    [](int slot) { return NetPlayerSet.GetTeamOfNpc(slot); },
    [] { return NetPlayerSet.GameMode(); },
};
// The working copy that drawing asks. It can be overwritten through NpcDrawQueryTable, and the
// constant above stays intact to restore it from.
constinit NpcDrawQueries g_queries = kDefaultQueries;

// The two bits a standing character owns in its cell; UnregisterCell clears both together.
constexpr std::uint8_t kRegisteredMark = MapFlag::Npc | MapFlag::Obstacle;

// N is deduced from the field itself, so the limit passed to ReadString follows the array when its
// size changes.
template <std::size_t N>
void ReadName(const TMyIniFile& ini, const char* section, const char* key, std::string_view def, char (&out)[N]) {
  ini.ReadString(section, key, def, out, static_cast<int>(N));
}

// A value outside the range becomes 0, not the nearest bound: with 0..7, both 9 and -1 give 0.
// Each range used here must therefore have 0 as a valid, harmless member.
std::int32_t InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo || v > hi ? 0 : v; }

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Writes the low byte first whatever the machine's byte order, to match LoadLe32: 0x01020304 is
// stored as 04 03 02 01.
void StoreLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

NpcDrawQueries& NpcDrawQueryTable() { return g_queries; }
const NpcDrawQueries& NpcDefaultDrawQueries() { return kDefaultQueries; }

// --- record ------------------------------------------------------------------

void TNpc::Init(int slot) {
  // Resets the fields listed here and no others. PeopleIdx, m_Doing and Lum, for example, keep the
  // last occupant's values until Load replaces them.
  index = slot;
  stunMode = 0;
  stunCounter = 0;
  AddMagic = 1;
  // Points into this very record. A plain copy of a record would still point at the source's Life,
  // so the pointer is set again here and in Load.
  damageTarget = &Life;
  m_RunSD = 4;
  MoveSpeed = 2;
  tremble = 0;
  AI_TYPE = 0;
  Stop = 0;
  EndStop = 10;
  StopCount = 0;
  Choas = 0;
  Craze = 0;
  BePoison = 0;
  AttackNpc_ = 0;
  Exp = 10;
  m_OfsSY = 0;
  m_Dodge = 0;
  m_Jumped = 0;
  m_isShow = 1;
  m_Draw2 = 0;
  manaShield = 0;
  MapX = MapY = 0;
  m_OfsX = m_OfsY = 0;
  m_SucX = m_SucY = 0;
  reserved = 0;
  stepDir = 0;
  // A command left by the slot's last occupant is not the new one's.
  command = -1;
  choasRelation = 0;
}

int TNpc::Load(TMyIniFile& ini, const char* section, int playerFlag) {
  // Needs index set and the map loaded beforehand: the step check below uses tile sizes and
  // passability. Nothing is registered on the map here; that is left to the placement methods.
  const auto i32 = [&](const char* key, std::int32_t def) { return ini.ReadInteger(section, key, def); };
  ReadName(ini, section, "Name", "无名氏"_gb, Name);
  ReadName(ini, section, "NpcIni", "", NpcIni);
  ReadName(ini, section, "BodyIni", "", BodyIni);
  ReadName(ini, section, "FlyIni", "", FlyIni);
  ReadName(ini, section, "MagicIni", "", MagicIni);
  Kind = i32("Kind", 0);
  Relation = i32("Relation", 0);
  Life = i32("Life", 100);
  LifeMax = i32("LifeMax", 100);
  Thew = i32("Thew", 100);
  ThewMax = i32("ThewMax", 100);
  Mana = i32("Mana", 100);
  ManaMax = i32("ManaMax", 100);
  Attack_ = i32("Attack", 10);
  Defend = i32("Defend", 10);
  Evade = i32("Evade", 10);
  Exp = i32("Exp", 10);
  AntiHeat = i32("AntiHeat", 10);
  AntiCold = i32("AntiCold", 10);
  AntiPoison = i32("AntiPoison", 10);
  StandSpeed = i32("StandSpeed", 30);
  WalkSpeed = i32("WalkSpeed", 0);
  AttackSpeed = i32("AttackSpeed", 1);
  Dir = i32("Dir", 0);
  AI_TYPE = i32("AI_TYPE", 0);
  // Lum, like m_RunSD and MoveSpeed further down, takes a fixed value on loading, so the key Save
  // writes for it is not read back.
  Lum = 15;
  Action = i32("Action", 0);
  CurrPos = i32("CurrPos", 0);
  // Eight patrol points of two 32-bit numbers, column then row, 8 bytes a point: point 2 has its
  // column in bytes 16..19 and its row in 20..23. Bytes that ReadHex leaves alone stay 0, and a
  // column of 0 ends the patrol list in PatrolStep.
  std::uint8_t fixed[64] = {};
  ini.ReadHex(section, "FixedPos", fixed, 64);
  for (int i = 0; i < 8; ++i) {
    FixedPos[i][0] = static_cast<std::int32_t>(LoadLe32(fixed + 8 * i));
    FixedPos[i][1] = static_cast<std::int32_t>(LoadLe32(fixed + 8 * i + 4));
  }
  MapX = i32("MapX", 0);
  MapY = i32("MapY", 0);
  PeopleIdx = i32("PeopleIdx", 0);
  ObjectIdx = i32("ObjectIdx", 0);
  VisionRadius = i32("VisionRadius", 10);
  AttackRadius = i32("AttackRadius", 1);
  DialogRadius = i32("DialogRadius", 1);
  ReadName(ini, section, "ScriptFile", "", ScriptFile);
  ReadName(ini, section, "DeathScript", "", DeathScript);
  PathFinder = i32("PathFinder", 0);
  AttackLevel = i32("AttackLevel", 1);
  MagicLevel = i32("MagicLevel", 1);
  m_Dodge = i32("m_Dodge", 0);
  m_RunSD = 4;
  m_OfsSY = i32("m_OfsSY", 0);
  m_Jumped = i32("m_Jumped", 0);
  m_WalkEnd = i32("m_WalkEnd", 0);
  m_Draw2 = i32("m_Draw2", 0);
  Choas = i32("Choas", 0);
  Craze = i32("Craze", 0);
  Count_Choas = i32("Count_Choas", 0);
  AddMagic = i32("AddMagic", 1);
  Time_Choas = i32("Time_Choas", 0);
  tremble = i32("tremble", 0);
  m_SomeDied = i32("m_SomeDied", 0);
  StopCount = i32("StopCount", 0);
  EndStop = i32("EndStop", 10);
  Stop = i32("Stop", 0);
  MoveSpeed = 2;
  CanNotToDoAnything = i32("CanNotToDoAnything", 0);
  FreezeTime = i32("FreezeTime", 0);
  FreezeCount = i32("FreezeCount", 0);
  OldDoing = i32("OldDoing", 0);
  m_isShow = i32("m_isShow", 1);
  m_SucX = i32("m_SucX", 0);
  m_SucY = i32("m_SucY", 0);
  m_DesX = i32("m_DesX", 0);
  m_DesY = i32("m_DesY", 0);
  m_ProcessAI = i32("m_ProcessAI", 0);
  BePoison = i32("BePoison", 0);
  PoisonTime = i32("PoisonTime", 0);
  PoisonCount = i32("PoisonCount", 0);
  LostBloodPer = i32("LostBloodPer", 0);
  m_Doing = i32("m_Doing", 0);
  m_OfsX = i32("m_OfsX", 0);
  m_OfsY = i32("m_OfsY", 0);
  AttackNpc_ = i32("AttackNpc", 0);
  reserved = 0;
  // Has to come before the planning and facing below, which rely on the step cell and direction it
  // settles.
  SanitizeLoaded();

  // The saved action goes on: a walk or run along a path planned anew, an
  // attack or cast facing its target.
  if (m_Doing == NpcAction::Walk || m_Doing == NpcAction::Run) {
    // The path itself is not in the file; only its destination is, so the route is worked out
    // again from there.
    PlanFromStep();
  } else if (m_Doing == NpcAction::Attack || m_Doing == NpcAction::Magic) {
    FaceCell(m_DesX, m_DesY);
  }
  res.m_ShowTrack = i32("m_ShowTrack", 0);
  res.Interval_bak = i32("Interval_bak", 0);
  res.Interval = i32("Interval", 0);
  // The unsigned timer travels through the INI as a signed number. Values from 2^31 up are written
  // as negatives and get their old bits back here.
  res.m_nTimer = static_cast<std::uint32_t>(i32("m_nTimer", 0));
  res.m_nFrame = i32("m_nFrame", 0);
  if (res.m_nFrame < 0) res.m_nFrame = 0;

  // Both conditions are needed before the record becomes the locally controlled character, so
  // loading other player records does not take control away.
  if (playerFlag == 1 && Kind == NpcKind::Player) {
    Player.slot = index;
    Player.followed = index;
  }
  damageTarget = &Life;
  return 1;
}

// Records come from files that may be damaged or edited by hand: every
// value that indexes something is brought into its range here.
void TNpc::SanitizeLoaded() {
  m_Doing = InRange(m_Doing, 0, 12);
  OldDoing = InRange(OldDoing, 0, 12);
  Dir = InRange(Dir, 0, 7);
  CurrPos = InRange(CurrPos, 0, 7);
  // For PeopleIdx, AttackNpc_ and ObjectIdx the fallback 0 also means "none", so a damaged
  // reference turns into no target at all.
  PeopleIdx = InRange(PeopleIdx, 0, NpcSlots::kLast);
  AttackNpc_ = InRange(AttackNpc_, 0, NpcSlots::kLast);
  ObjectIdx = InRange(ObjectIdx, 0, 199);
  if (WalkSpeed < 0) WalkSpeed = 0;
  if (m_Doing != NpcAction::Jump) m_Jumped = 0;
  // Must follow the check of Dir, which indexes the step tables inside.
  KeepOrDropStep();
}

// A record saved in the middle of a step keeps it only when it is a step
// the map allows now, toward the neighbour in its direction, with offsets
// that lie on that way within a cell; otherwise it starts on its cell.
void TNpc::KeepOrDropStep() {
  const bool moving = m_Doing == NpcAction::Walk || m_Doing == NpcAction::Run;
  const int half = Map.TileHeight() / 2;
  const int dx = kNpcStepX[Dir], dy = kNpcStepY[Dir];
  const int ax = std::abs(m_OfsX), ay = std::abs(m_OfsY);
  // Equal cross products mean the offset lies on the line of the direction: for Dir 1, step (-2,
  // 1), the offset (-8, 4) gives -8 on both sides. The products are 64-bit because offsets from a
  // file can be of any size. The test does not tell ahead from behind.
  const bool onWay = static_cast<std::int64_t>(m_OfsX) * dy == static_cast<std::int64_t>(m_OfsY) * dx &&
                     ax <= Map.TileWidth() && ay <= Map.TileHeight();
  // For Dir 1 the offset (-8, 4) gives 1 + 1 = 2, ahead of the cell, and (8, -4) gives -2, still
  // behind it.
  const int along = Sign(m_OfsX) * Sign(dx) + Sign(m_OfsY) * Sign(dy);  // >0 ahead, <0 behind
  // Halving x evens out the steps, which are 2 wide but 1 high: the offset (-8, 4) has reach 4 + 4
  // = 8. It is compared with half a tile height, where the figure changes from its old cell to its
  // new one.
  const int reach = ax / 2 + ay;
  bool keep = false;
  if (moving && onWay && (m_OfsX || m_OfsY)) {
    if (m_SucX == MapX && m_SucY == MapY) {
      // Past the halfway point: the figure is described from its new cell.
      keep = along < 0 && reach <= half;
    } else {
      int c = MapX, r = MapY;
      Map.Neighbour(c, r, Dir);
      // The saved next cell must be the very neighbour that Dir leads to and be open now. The
      // comparison is strict here but not above, so an offset exactly at the midpoint is accepted
      // only as seen from the new cell.
      keep = along > 0 && reach < half && c == m_SucX && r == m_SucY && Map.CanWalk(MapX, MapY, Dir);
    }
  }
  stepDir = Dir;
  // A next cell equal to the own cell with zero offsets is how the record says that no step is
  // under way.
  if (!keep) {
    m_SucX = MapX;
    m_SucY = MapY;
    m_OfsX = 0;
    m_OfsY = 0;
  }
}

// A path of a loaded or saved walk starts where the step under way ends.
void TNpc::PlanFromStep() {
  // The position is lent to InitPath for the one call and then put back. The fields are set
  // directly, not through SetMapPos, because the character has not arrived and its map mark must
  // stay where it is.
  const int c = MapX, r = MapY;
  const bool ahead = m_SucX != MapX || m_SucY != MapY;
  if (ahead) {
    MapX = m_SucX;
    MapY = m_SucY;
  }
  InitPath(m_DesX, m_DesY);
  MapX = c;
  MapY = r;
}

// After a loaded record is placed, the step it kept reserves its cell.
void TNpc::ResumeStep() {
  if (m_SucX == MapX && m_SucY == MapY) return;
  // The cell may have been taken between the loading of the record and its placement. The step is
  // then given up and the character starts squarely on its own cell.
  if (!IsRegistered() || Map.GetBarrier(m_SucX, m_SucY) != 0) {
    m_SucX = MapX;
    m_SucY = MapY;
    m_OfsX = 0;
    m_OfsY = 0;
    return;
  }
  // The obstacle bit keeps others off the cell until the step ends. Its coordinates are stored so
  // that ReleaseReservation can later lift exactly this mark.
  Map.SetBarrier(m_SucX, m_SucY, MapFlag::Obstacle);
  reserved = 1;
  reservedX = m_SucX;
  reservedY = m_SucY;
}

int TNpc::Save(TMyIniFile& ini, const char* section) {
  // Saving also touches the live character: its map mark is renewed and a walk gets a newly
  // planned path.
  if (IsRegistered()) SetMapPos(MapX, MapY);
  if (m_Doing == NpcAction::Walk || m_Doing == NpcAction::Run) PlanFromStep();
  const auto put = [&](const char* key, std::int32_t v) { ini.WriteInteger(section, key, v); };
  // A text may fill all 32 bytes without a terminator, so its length is bounded rather than taken
  // with strlen.
  const auto str = [&](const char* key, const char* v) { ini.WriteString(section, key, std::string_view(v, strnlen(v, 32))); };
  str("Name", Name);
  str("NpcIni", NpcIni);
  str("BodyIni", BodyIni);
  str("FlyIni", FlyIni);
  str("MagicIni", MagicIni);
  put("Kind", Kind);
  put("Relation", Relation);
  put("Life", Life);
  put("LifeMax", LifeMax);
  put("Thew", Thew);
  put("ThewMax", ThewMax);
  put("Mana", Mana);
  put("ManaMax", ManaMax);
  put("Attack", Attack_);
  put("Defend", Defend);
  put("Evade", Evade);
  put("Exp", Exp);
  put("AntiHeat", AntiHeat);
  put("AntiCold", AntiCold);
  put("AntiPoison", AntiPoison);
  put("AI_TYPE", AI_TYPE);
  put("StandSpeed", StandSpeed);
  put("WalkSpeed", WalkSpeed);
  put("AttackSpeed", AttackSpeed);
  put("Dir", Dir);
  put("Lum", Lum);
  put("Action", Action);
  put("CurrPos", CurrPos);
  // The same layout that Load unpacks; both loops have to change together.
  std::uint8_t fixed[64];
  for (int i = 0; i < 8; ++i) {
    StoreLe32(fixed + 8 * i, static_cast<std::uint32_t>(FixedPos[i][0]));
    StoreLe32(fixed + 8 * i + 4, static_cast<std::uint32_t>(FixedPos[i][1]));
  }
  ini.WriteHex(section, "FixedPos", fixed, 64);
  put("MapX", MapX);
  put("MapY", MapY);
  put("PeopleIdx", PeopleIdx);
  put("ObjectIdx", ObjectIdx);
  put("VisionRadius", VisionRadius);
  put("AttackRadius", AttackRadius);
  put("DialogRadius", DialogRadius);
  str("ScriptFile", ScriptFile);
  str("DeathScript", DeathScript);
  put("PathFinder", PathFinder);
  put("AttackLevel", AttackLevel);
  put("MagicLevel", MagicLevel);
  put("m_Dodge", m_Dodge);
  put("m_RunSD", m_RunSD);
  put("m_OfsSY", m_OfsSY);
  put("m_Jumped", m_Jumped);
  put("m_WalkEnd", m_WalkEnd);
  put("m_Draw2", m_Draw2);
  put("Choas", Choas);
  put("Craze", Craze);
  put("Count_Choas", Count_Choas);
  put("AddMagic", AddMagic);
  put("Time_Choas", Time_Choas);
  put("tremble", tremble);
  put("m_SomeDied", m_SomeDied);
  put("StopCount", StopCount);
  put("EndStop", EndStop);
  put("Stop", Stop);
  put("MoveSpeed", MoveSpeed);
  put("CanNotToDoAnything", CanNotToDoAnything);
  put("FreezeTime", FreezeTime);
  put("FreezeCount", FreezeCount);
  put("OldDoing", OldDoing);
  put("m_isShow", m_isShow);
  put("m_OfsX", m_OfsX);
  put("m_OfsY", m_OfsY);
  put("m_SucX", m_SucX);
  put("m_SucY", m_SucY);
  put("m_DesX", m_DesX);
  put("m_DesY", m_DesY);
  put("m_ProcessAI", m_ProcessAI);
  put("BePoison", BePoison);
  put("PoisonTime", PoisonTime);
  put("PoisonCount", PoisonCount);
  put("LostBloodPer", LostBloodPer);
  put("m_Doing", m_Doing);
  put("m_ShowTrack", res.m_ShowTrack);
  put("Interval_bak", res.Interval_bak);
  put("Interval", res.Interval);
  put("m_nTimer", static_cast<std::int32_t>(res.m_nTimer));
  put("m_nFrame", res.m_nFrame);
  put("AttackNpc", AttackNpc_);
  put("Dodge_BeginFrame", Dodge_BeginFrame);
  put("Dodge_EndFrame", Dodge_EndFrame);
  return 1;
}

int TNpc::LoadDataRes() {
  // Returns 0 for a free slot and 1 otherwise.
  if (!index) return 0;
  res.Load(NpcIni);
  // A frozen character (action 10 has no sprite) shows the action it was
  // frozen in.
  int shown = m_Doing == NpcAction::Frozen ? OldDoing : m_Doing;
  // The remembered action may itself be Frozen in a damaged record; standing is the last resort.
  if (shown == NpcAction::Frozen) shown = NpcAction::Stand;
  res.SetAction(shown);
  return 1;
}

void TNpc::FreeDataRes() {
  if (!index) return;
  // The step and the map mark go while index is still set: UnregisterCell finds its cell by
  // comparing the grid with index, so clearing index first would leave the mark behind for good.
  ClearStep();
  UnregisterCell();
  res.Free();
  DebugLog("TNpc::FreeDataRes(void)");
  index = 0;
}

// --- map marks ---------------------------------------------------------------

bool TNpc::CanRegisterAt(int column, int row) const {
  // Checked first, so that flags and grid are read for cells inside the map only.
  if (!Map.InMap(column, row)) return false;
  const std::uint8_t flags = static_cast<std::uint8_t>(Map.GetFlags(column, row));
  if (flags & MapFlag::Wall) return false;
  // The character's own slot counts as free, which lets it register again where it already stands.
  const int there = Map.GetNpc(column, row);
  if (there != 0 && there != index) return false;
  // A soft obstacle that is neither this character's mark nor its own
  // reservation belongs to the terrain or to another character's step.
  if ((flags & MapFlag::Obstacle) && there != index && !(reserved && reservedX == column && reservedY == row)) {
    return false;
  }
  return true;
}

bool TNpc::RegisterAt(int column, int row) {
  // On false neither the map nor the record has changed.
  if (!index || !CanRegisterAt(column, row)) return false;
  if (reserved && reservedX == column && reservedY == row) reserved = 0;  // the reservation becomes the mark
  Map.PlaceStandingNpc(column, row, index);
  return true;
}

// The grid decides, not the record: a character whose coordinates name a cell held by another is
// not registered.
bool TNpc::IsRegistered() const { return index != 0 && Map.GetNpc(MapX, MapY) == index; }

void TNpc::UnregisterCell() {
  if (!IsRegistered()) return;
  // The flags are taken before RemoveNpc and written back without the two mark bits, so the cell's
  // other bits survive.
  const std::uint8_t flags = static_cast<std::uint8_t>(Map.GetFlags(MapX, MapY));
  Map.RemoveNpc(MapX, MapY);
  // The mark's soft obstacle goes with it; a wall stays.
  Map.SetFlags(MapX, MapY, static_cast<std::uint8_t>((flags & ~kRegisteredMark) & 0xFF));
}

void TNpc::ReleaseReservation() {
  // Cleared at once, so a second call does nothing.
  if (!reserved) return;
  reserved = 0;
  const std::uint8_t flags = static_cast<std::uint8_t>(Map.GetFlags(reservedX, reservedY));
  // Only a plain reservation is lifted: a character registered there since
  // keeps its mark.
  if (Map.InMap(reservedX, reservedY) && !(flags & MapFlag::Npc)) {
    Map.SetFlags(reservedX, reservedY, static_cast<std::uint8_t>(flags & ~MapFlag::Obstacle));
  }
}

// --- placement -----------------------------------------------------------------

void TNpc::SetMapPos(int column, int row) {
  // Moves the mark and the coordinates but leaves step offsets and reservation alone, unlike
  // SetPos. The old cell is released first because it is found through MapX and MapY. The new
  // coordinates stay even when registration fails.
  if (!index) return;
  UnregisterCell();
  MapX = column;
  MapY = row;
  RegisterAt(column, row);
}

void TNpc::SetPos(int column, int row) {
  if (!index) return;
  // Already in place: a step under way is not broken off.
  if (column == MapX && row == MapY && IsRegistered()) return;
  UnregisterCell();
  ReleaseReservation();
  m_OfsX = 0;
  m_OfsY = 0;
  MapX = column;
  MapY = row;
  // Stricter than CanRegisterAt: any flag at all on the wanted cell starts the search for another
  // one.
  if (Map.InMap(column, row) && Map.GetFlags(column, row) == 0) {
    RegisterAt(column, row);
    m_SucX = column;
    m_SucY = row;
    Stand();
    return;
  }
  // Distances 1 to 10 are tried in turn with eight directions each, at most 80 cells, so a free
  // cell at a smaller distance wins.
  for (int r = 1; r <= 10; ++r) {
    for (int d = 0; d < 8; ++d) {
      int c = column, w = row;
      Map.StepDir(c, w, d, r);
      if (!Map.InMap(c, w) || Map.GetFlags(c, w) != 0) continue;
      MapX = m_SucX = c;
      MapY = m_SucY = w;
      RegisterAt(c, w);
      Stand();
      return;
    }
  }
  // With no free cell the character keeps the wanted coordinates without a mark, and no step is
  // under way.
  m_SucX = column;
  m_SucY = row;
  DebugLog(" Cant Set Npc Pos ");
}

void TNpc::GetCell(int& column, int& row) const {
  column = MapX;
  row = MapY;
}

// The limit is the picture's own number of directions: with 4 of them, a request for 5 gives 0.
void TNpc::SetDir(int direction) { Dir = direction < 0 || direction >= res.directions ? 0 : direction; }

void TNpc::FaceCell(int column, int row) {
  // A picture with fewer than eight directions keeps its Dir, since the eight-way result might
  // have no image.
  if (res.directions >= 8) Dir = Map.GetDir(MapX, MapY, column, row);
}

void TNpc::Light() {
  if (index && Lum) Map.AddLight(MapX, MapY, Lum);
}

void TNpc::GetScreenPos(int& x, int& y) const {
  // Gives the middle of the cell, where ScreenPos gives its corner; both add the step offsets, so
  // the point glides with a walking figure.
  int wx, wy;
  Map.CellToWorld(MapX, MapY, wx, wy);
  Map.WorldToScreen(wx + Map.TileWidth() / 2, wy + Map.TileHeight() / 2, x, y);
  x += m_OfsX;
  y += m_OfsY;
}

void TNpc::ScreenPos(int& x, int& y) const {
  Map.CellToScreen(MapX, MapY, x, y);
  x += m_OfsX;
  y += m_OfsY;
}

void TNpc::RandomPatrolPoints(int column, int row) {
  // Each point is a separate straight walk from the given cell, cut short by the first blocked
  // step: a draw of 4 allows 7 steps. When the first step is blocked, the point is the starting
  // cell itself.
  for (auto& point : FixedPos) {
    const int d = LoggedRandom(8);
    const int n = LoggedRandom(7) + 3;
    int c = column, r = row;
    for (int k = 0; k < n && Map.CanWalk(c, r, d); ++k) Map.Neighbour(c, r, d);
    point[0] = c;
    point[1] = r;
  }
}

// --- drawing ---------------------------------------------------------------------

void TNpc::Draw() {
  if (!index) return;
  // Set before the visibility test, so DrawAlpha and DrawTrail, which check it, do not depend on
  // that test's result.
  m_isShow = 1;
  int x, y;
  ScreenPos(x, y);
  const int state = g_queries.cellState(MapX, MapY);
  if (state != 1 && !(state == 2 && g_queries.pixelState(x, y) != 0)) return;
  const int light = Map.GetLight(MapX, MapY);
  // Painted from back to front. The shadow and the label leave out m_OfsSY, so they stay at ground
  // height while a jumping figure is shifted.
  res.DrawShadow(x, y, Dir);
  res.Draw(x, y + m_OfsSY, Dir, light);
  DrawEffects(x, y + m_OfsSY, light);
  DrawLabel(x, y);
}

// An effect in force (poison, freeze) is drawn over the figure.
void TNpc::DrawEffects(int x, int y, int brightness) {
  for (int e = 0; e < TNpcRes::kEffects; ++e) {
    if (!res.effectShown[e] || !res.effectImages[e].handle) continue;
    MpcLib.Draw(static_cast<int>(res.effectImages[e].handle), x, y, res.effectFrame[e], brightness);
    // The animation advances once per drawing, so it rests while the character is hidden. Four
    // frames run 0, 1, 2, 3, 0.
    if (res.effectFrames[e] > 0 && ++res.effectFrame[e] >= res.effectFrames[e]) res.effectFrame[e] = 0;
  }
}

void TNpc::DrawLabel(int x, int y) {
  if (index < NpcSlots::kFirstNet || index > NpcSlots::kLast) return;
  const char* name = g_queries.playerName(index);
  if (!name) name = "";
  const int length = static_cast<int>(strnlen(name, 32));
  // White needs both a game mode and a team other than 0; everyone else gets red.
  const bool white = g_queries.gameMode() != 0 && g_queries.team(index) != 0;
  Font16.SetColor(white ? 0xFFFF : DDRGB16(255, 0, 0));
  Font16.SetTextArea(640, 16);
  // One byte more than the 32 that strnlen allows, for the terminator.
  char text[33];
  std::memcpy(text, name, static_cast<std::size_t>(length));
  text[length] = '\0';
  // Centres the name on x + 32 at 8 pixels a byte: 10 bytes start at x - 8, 4 bytes at x + 16. The
  // difference is always even, so the division loses nothing.
  Font16.TextOut(x - TruncDiv(8 * length - 64, 2), y - 100, text);
}

void TNpc::DrawAlpha() {
  // Makes no visibility query of its own; it goes by m_isShow alone, as DrawTrail does.
  if (!index || m_isShow != 1) return;
  int x, y;
  ScreenPos(x, y);
  res.DrawAlpha(x, y + m_OfsSY, Dir, Map.GetLight(MapX, MapY));
}

void TNpc::DrawOutline() {
  if (!index) return;
  int x, y;
  ScreenPos(x, y);
  // The same visibility rule as in Draw: state 2 counts only where the pixel query gives something
  // other than 0.
  const int state = g_queries.cellState(MapX, MapY);
  if (state != 1 && !(state == 2 && g_queries.pixelState(x, y) != 0)) return;
  res.DrawOutline(x, y, Dir);
}

void TNpc::DrawTrail() {
  if (!index || m_isShow != 1) return;
  int x, y;
  ScreenPos(x, y);
  res.DrawTrail(x, y + m_OfsSY, Dir, Map.GetLight(MapX, MapY));
}
