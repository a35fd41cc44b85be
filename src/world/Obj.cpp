/*
 * Runs the life of map objects, from reading a record to giving its cell back. Load fills the
 * fields, LoadRes opens picture and sound, and SetPos claims a cell; the last two need a nonzero
 * index, which Load does not set. Update then advances each object by its kind, and for pick-ups
 * by a state: a used item goes Away, fades in and is OnMap again, while a corpse waits as Taken,
 * fades out and is freed. Calls to the player, scripts and messages go through one replaceable
 * table, g_world.
 */
#include "world/Obj.h"

#include "platform/Platform.h"

#include <cstring>
#include <string>

#include "engine/Files.h"
#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/WvDebug.h"
#include "interface/GuiMessage.h"
#include "media/WavLib.h"
#include "net/NetPlayerSet.h"
#include "platform/Clock.h"
#include "script/Script.h"
#include "world/Map.h"
#include "world/Player.h"

// Index 0 marks a free record, and holders of a cell are looked for from slot 1 up.
constinit TObj Obj[kObjCount];

namespace {

// CanUse refuses a script item once the player's goods reach this number.
constexpr int kMaxGoods = 8;

// Kept constant and apart from g_world, so the defaults can be put back after a swap. Entry 0
// means an unknown art, so the active test answers 0 for it, and the list is full at kEntries - 1.
constexpr ObjWorld kDefaultWorld{
    [] { return static_cast<int>(Player.Goods.GetTotalCount()); },
    [](const char* file) { return Player.Magics.Find(file); },
    [](int entry) { return entry >= 1 && entry < TMagicList::kEntries ? Player.Magics[entry].active : 0; },
    [] { return Player.Magics.GetCount() >= TMagicList::kEntries - 1 ? 1 : 0; },
    [](const char* file) { Player.LearnMagic(file); },
    [](const char* text) { MessagePanel.Show(text); },
    [] { Player.hoveredObj = 0; },
    [](int slot, const char* file) {
      // The slot and directory are set before Run, so the script starts with them in place.
      Script.SetObj(slot);
      Script.SetMapDir();
      Script.Run(file);
    },
    [] { return NetPlayerSet.IsHost(); },
    [](int slot) { NetPlayerSet.SendRequestObj(slot); },
    [](int slot) { NetPlayerSet.GrantObjToSelf(slot); },
};
constinit ObjWorld g_world = kDefaultWorld;

std::uint32_t Now() { return plat::GetTickCount(); }

// Unsigned difference, so the test holds across the tick's wrap.
bool Passed(std::uint32_t since, std::uint32_t delay) { return Now() - since > delay; }

// The bits depend on the kind alone, so opening or closing a door does not change them.
std::uint8_t KindBits(std::int32_t kind) {
  if (kind == ObjKind::Decoration) return MapFlag::Wall;
  if (kind == ObjKind::Door) return MapFlag::Obstacle;
  return 0;
}

// Folds only A to Z; other bytes must match exactly. The loop ends with the shorter text, and the
// last test then rejects a mere prefix: "empty.tx" is not "empty.txt".
bool EqualsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

// Keeps at most 31 characters and zeroes the rest, so the field is terminated and holds nothing of
// its former text.
void CopyField(char (&out)[32], const std::string& value) {
  const std::size_t n = value.size() < sizeof out ? value.size() : sizeof out - 1;
  std::memcpy(out, value.data(), n);
  std::memset(out + n, 0, sizeof out - n);
}

// A file name field: a name that is not plain is dropped with a log line.
void ReadFileName(const TMyIniFile& ini, const char* section, const char* key, char (&out)[32]) {
  std::string value = ini.ReadString(section, key, "");
  // An empty name means no file and passes without a log line, though IsPlainObjName would refuse
  // it.
  if (!value.empty() && !IsPlainObjName(value)) {
    DebugLog("TObj::Load(%s) %s refused", section, key);
    value.clear();
  }
  CopyField(out, value);
}

}  // namespace

ObjWorld& ObjWorldTable() { return g_world; }
const ObjWorld& ObjDefaultWorld() { return kDefaultWorld; }

bool IsPlainObjName(std::string_view name) {
  // 31 characters plus the final zero fill a 32-byte field, so an accepted name is not cut by
  // CopyField.
  if (name.empty() || name.size() > 31) return false;
  if (name.find_first_of("\\/:") != std::string_view::npos) return false;
  // Refuses "." and ".." but lets "a..b" through.
  return name.find_first_not_of('.') != std::string_view::npos;
}

// Only stores the cell's coordinates. Run it before the object takes a cell, since Leave finds
// that cell by MapX and MapY.
int TObj::Load(TMyIniFile& ini, const char* section) {
  CopyField(ObjName, ini.ReadString(section, "ObjName", ""));
  ReadFileName(ini, section, "ObjFile", ObjFile);
  ReadFileName(ini, section, "WavFile", WavFile);
  ReadFileName(ini, section, "ScriptFile", ScriptFile);
  Kind = ini.ReadInteger(section, "Kind", 0);
  Type = ini.ReadInteger(section, "Type", 1);
  Dir = ini.ReadInteger(section, "Dir", 0);
  Lum = ini.ReadInteger(section, "Lum", 0);
  MapX = ini.ReadInteger(section, "MapX", 0);
  MapY = ini.ReadInteger(section, "MapY", 0);
  Damage = ini.ReadInteger(section, "Damage", 0);
  Alpha = ini.ReadInteger(section, "Alpha", 0);
  // The copy brings the script back when an item fades in again.
  std::memcpy(savedScript, ScriptFile, sizeof savedScript);
  return 1;
}

// State, timers and fade level are not written.
int TObj::Save(TMyIniFile& ini, const char* section) {
  ini.WriteString(section, "ObjName", ObjName);
  ini.WriteString(section, "ObjFile", ObjFile);
  ini.WriteString(section, "WavFile", WavFile);
  ini.WriteString(section, "ScriptFile", ScriptFile);
  ini.WriteInteger(section, "Kind", Kind);
  ini.WriteInteger(section, "Type", Type);
  ini.WriteInteger(section, "Dir", Dir);
  ini.WriteInteger(section, "Lum", Lum);
  ini.WriteInteger(section, "MapX", MapX);
  ini.WriteInteger(section, "MapY", MapY);
  ini.WriteInteger(section, "Damage", Damage);
  ini.WriteInteger(section, "Alpha", Alpha);
  return 1;
}

// Returns 1 for a taken record even when its picture or sound is missing.
int TObj::LoadRes() {
  if (!Taken()) return 0;
  // A missing resource file leaves the object without a picture.
  if (!ObjFile[0]) res.Free();
  else if (!res.Load(ObjFile)) DebugLog("TObjRes::Load(%s) Failed", ObjFile);
  // The old sound must be given up before its handle is overwritten.
  StopSound();
  SetDataDir("\\sound");
  soundHandle = static_cast<std::uint32_t>(WavLib.Load(WavFile));
  soundChannel = -1;
  // A loop starts with pan and volume 0; UpdateLoopSound then sets both from the cell.
  if (Kind == ObjKind::LoopSound && soundHandle) soundChannel = WavLib.Play(static_cast<int>(soundHandle), 1, 0, 0);
  height = res.Height() / 32;
  return 1;
}

void TObj::StopSound() {
  if (!soundHandle) return;
  // Only a loop owns its voice for sure; a call that has ended may have
  // handed its voice to another object by now.
  if (Kind == ObjKind::LoopSound && soundChannel >= 0) WavLib.Stop(static_cast<int>(soundHandle), soundChannel);
  WavLib.Free(static_cast<int>(soundHandle));
  soundHandle = 0;
  soundChannel = -1;
}

// The order matters: Leave and StopSound still read index, Kind, the cell and the sound handle,
// all but the cell cleared by ClearRecord.
void TObj::Free() {
  if (!Taken()) return;
  Leave();
  res.Free();
  StopSound();
  ClearRecord();
}

bool TObj::HoldsCell() const { return Taken() && Map.GetObject(MapX, MapY) == index; }

// Items that are Away or fading in pass too, so holding the cell is not required.
bool TObj::Grantable() const {
  return Taken() && index >= 1 && index < kObjCount && Kind == ObjKind::PickUp && state != ObjState::Taken &&
         state != ObjState::FadingOut;
}

bool TObj::Place() {
  if (!Taken() || !Map.InMap(MapX, MapY)) return false;
  const int holder = Map.GetObject(MapX, MapY);
  // Going on would save the object's own bits as the cell's, and Leave would then restore the
  // wrong ones.
  if (holder == index) return true;
  // A mark that names a free record does not block the cell; it is overwritten.
  if (holder >= 1 && holder < kObjCount && Obj[holder].Taken()) return false;
  const TMapCell* cell = Map.GetCell(MapX, MapY);
  // A character standing here marks the cell as an obstacle: that mark is
  // the character's, not the cell's, and stays while it stands.
  const bool npc = (cell->flags & MapFlag::Npc) != 0;
  cellBits = static_cast<std::uint8_t>(cell->flags & MapFlag::Barrier);
  if (npc) cellBits = static_cast<std::uint8_t>(cellBits & ~MapFlag::Obstacle);
  Map.PlaceObject(MapX, MapY, index);
  Map.SetBarrier(MapX, MapY, static_cast<std::uint8_t>(KindBits(Kind) | (npc ? MapFlag::Obstacle : 0)));
  return true;
}

void TObj::Leave() {
  if (!HoldsCell()) return;
  // Read afresh, since a character may have come or gone since Place. An obstacle bit is restored
  // for one standing here now.
  const bool npc = (Map.GetFlags(MapX, MapY) & MapFlag::Npc) != 0;
  Map.RemoveObject(MapX, MapY);
  Map.SetBarrier(MapX, MapY, static_cast<std::uint8_t>(cellBits | (npc ? MapFlag::Obstacle : 0)));
}

void TObj::SetPos(int column, int row) {
  if (!Taken()) return;
  // Must come before the new coordinates, which would point Leave at another cell. If Place then
  // fails, the object has its position but does not hold the cell.
  Leave();
  MapX = column;
  MapY = row;
  // An item away takes its new cell when it comes back.
  if (state != ObjState::Away) Place();
}

// Needs the picture loaded first, as the range comes from it.
void TObj::SetDir(int direction) { Dir = direction >= 0 && direction < res.directions ? direction : 0; }

void TObj::Update() {
  if (!Taken()) return;
  switch (Kind) {
    case ObjKind::Decoration:
    case ObjKind::Trap:
      res.NextFrame();
      break;
    case ObjKind::Door:
      // Motion 1 runs forward and 2 backward; at the end the frame is pinned to the last or first,
      // so the door rests there.
      if (doorMotion == 1 && res.NextFrame()) {
        res.SetLastFrame();
        doorMotion = 0;
      } else if (doorMotion == 2 && res.PrevFrame()) {
        res.SetFirstFrame();
        doorMotion = 0;
      }
      break;
    case ObjKind::PickUp:
      UpdatePickUp();
      break;
    case ObjKind::LoopSound:
      UpdateLoopSound();
      break;
    case ObjKind::RandomSound:
      UpdateRandomSound();
      break;
    default:
      break;
  }
}

// Both fades move one step per call, so their length depends on how often Update runs.
void TObj::UpdatePickUp() {
  switch (state) {
    case ObjState::OnMap:
      res.NextFrame();
      break;
    case ObjState::Taken:
      if (Passed(timerStart, firstDelay)) state = ObjState::FadingOut;
      break;
    case ObjState::Away:
      // Back only onto a free cell: another object may have taken it.
      if (Passed(timerStart, secondDelay) && Place()) {
        state = ObjState::FadingIn;
        fadeLevel = 0;
      }
      break;
    case ObjState::FadingOut:
      ScriptFile[0] = 0;
      // RemoveAfter starts the level at 31, so the 31st step reaches 0 and frees the object. The
      // trace comes before Free, which zeroes index.
      if (--fadeLevel < 1) {
        plat::Trace("object %d faded out now %u", index, plat::GetTickCount());
        Free();
      }
      break;
    case ObjState::FadingIn:
      // Rises from 0 and is back on the map at the 31st step, with its script restored from the
      // first step on.
      ++fadeLevel;
      std::memcpy(ScriptFile, savedScript, sizeof ScriptFile);
      if (fadeLevel >= kObjFadeSteps) {
        fadeLevel = kObjFadeSteps;
        state = ObjState::OnMap;
      }
      break;
    default:
      break;
  }
}

void TObj::UpdateLoopSound() {
  if (!soundHandle) return;
  const int h = static_cast<int>(soundHandle);
  const std::int32_t pan = Map.GetPan(MapX, MapY);
  const std::int32_t volume = Map.GetVolume(MapX, MapY);
  // A voice that stopped (a device that came back) is no longer ours.
  if (soundChannel >= 0 && !WavLib.IsPlaying(h, soundChannel)) soundChannel = -1;
  // Effects off, too far or every voice busy: try again next time.
  if (soundChannel < 0) {
    // Play already received the current pan and volume, so nothing more is to be set this time.
    soundChannel = WavLib.Play(h, 1, pan, volume);
    return;
  }
  WavLib.SetPan(h, soundChannel, pan);
  WavLib.SetVolume(h, soundChannel, volume);
}

void TObj::UpdateRandomSound() {
  if (!soundHandle) return;
  // The number is drawn before the voice is tested, so a draw happens even while the sound still
  // plays.
  if (LoggedRandom(400) != 0) return;
  const int h = static_cast<int>(soundHandle);
  if (soundChannel >= 0 && WavLib.IsPlaying(h, soundChannel)) return;
  soundChannel = WavLib.Play(h, 0, Map.GetPan(MapX, MapY), Map.GetVolume(MapX, MapY));
}

namespace {

// The sector visibility's verdict for an object at a cell and screen point.
bool Visible(int column, int row, int x, int y) {
  const ObjDrawSteps& s = ObjDrawStepTable();
  const int state = s.cellState(column, row);
  if (state == 1) return true;
  return state == 2 && s.pixelState(x, y) != 0;
}

}  // namespace

void TObj::Draw() {
  if (!Taken()) return;
  int x, y;
  Map.CellToScreen(MapX, MapY, x, y);
  // A fading object skips the visibility test and has no shadow.
  if (state == ObjState::FadingOut || state == ObjState::FadingIn) {
    res.DrawFade(x, y, Dir, fadeLevel);
    return;
  }
  if (!Visible(MapX, MapY, x, y)) return;
  res.DrawShadow(x, y, Dir);
  // An alpha picture is drawn without the cell's light.
  if (Alpha) res.DrawPixelAlpha(x, y, Dir);
  else res.Draw(x, y, Dir, Map.GetLight(MapX, MapY));
}

void TObj::DrawOutline() {
  if (!Taken() || state != ObjState::OnMap) return;
  int x, y;
  Map.CellToScreen(MapX, MapY, x, y);
  if (!Visible(MapX, MapY, x, y)) return;
  res.DrawOutline(x, y, Dir);
}

void TObj::Light() {
  // One off the map lights nothing on it either.
  if (!Taken() || !Map.InMap(MapX, MapY)) return;
  Map.AddLight(MapX, MapY, Lum);
}

// Answers whether a use may go ahead, and may show the player a message on refusal.
int TObj::CanUse() {
  if (!HoldsCell()) return 0;
  if (Kind != ObjKind::PickUp) return 1;
  if (state != ObjState::OnMap) return 0;
  if (Type == ObjType::ArtItem) {
    const int entry = g_world.findArt(ScriptFile);
    // An art that is known but not active passes even when the list is full, since it needs no new
    // entry.
    if (entry && g_world.artActive(entry)) {
      g_world.showMessage("你已经学会了这种武功,留给别人吧!"_gb);
      return 0;
    }
    if (!entry && g_world.artListFull()) {
      g_world.showMessage("你拿的物品太多了,别那么贪心!"_gb);
      return 0;
    }
    return 1;
  }
  if (Type == ObjType::ScriptItem) {
    if (g_world.goodsCount() >= kMaxGoods) {
      g_world.showMessage("你拿的物品太多了,别那么贪心!"_gb);
      return 0;
    }
    return 1;
  }
  // Every other type stays on the map when used.
  return 0;
}

void TObj::Use() {
  if (!Taken() || !Map.InMap(MapX, MapY)) return;
  // A pick-up need not hold its cell here, so one already Away can still be used; other kinds must
  // hold theirs.
  if (Kind == ObjKind::PickUp ? !Grantable() : !HoldsCell()) return;
  // A door at frame 0 starts to open; at any other frame it starts to close, even halfway through
  // opening.
  if (Kind == ObjKind::Door) doorMotion = res.frame != 0 ? 2 : 1;
  if (Kind != ObjKind::PickUp) {
    if (!HasNoScript()) {
      g_world.clearHover();
      g_world.runScript(index, ScriptFile);
    }
    return;
  }
  if (Type == ObjType::ScriptItem) {
    if (!HasNoScript()) {
      g_world.clearHover();
      g_world.runScript(index, ScriptFile);
    }
  } else if (Type == ObjType::ArtItem) {
    g_world.learnArt(ScriptFile);
  } else {
    return;  // nothing happens and the item stays
  }
  // The script may have changed or freed the object, so TakeAway checks Grantable again.
  TakeAway(kObjAwayMs);
}

// On an item already Away this restarts the wait.
void TObj::TakeAway(std::uint32_t milliseconds) {
  if (!Grantable()) return;
  Leave();
  state = ObjState::Away;
  timerStart = Now();
  secondDelay = milliseconds;
}

// Both copies must go: the fade-in would otherwise bring the script back from savedScript.
void TObj::ClearScript() {
  ScriptFile[0] = 0;
  savedScript[0] = 0;
}

int TObj::HasNoScript() const {
  if (!Taken() || !ScriptFile[0]) return 1;
  // The name "empty.txt", in any case, stands for no script.
  return EqualsNoCase(ScriptFile, "empty.txt") ? 1 : 0;
}

// The object keeps its cell until the fade ends in Free, but its script is gone at once.
void TObj::RemoveAfter(std::uint32_t milliseconds) {
  if (!Taken()) return;
  state = ObjState::Taken;
  timerStart = Now();
  firstDelay = milliseconds;
  fadeLevel = kObjFadeSteps;
  ClearScript();
}

// Only resets fields: the cell, picture and sound must have been released before, as in Free.
void TObj::ClearRecord() {
  index = 0;
  state = 0;
  Kind = 0;
  Type = 1;
  Lum = 0;
  fadeLevel = kObjFadeSteps;
  Dir = 0;
  height = 0;
  doorMotion = 0;
  soundHandle = 0;
  soundChannel = -1;
  Alpha = 0;
  timerStart = 0;
  firstDelay = 0;
  secondDelay = 0;
  cellBits = 0;
}
