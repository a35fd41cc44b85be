// The player's table of neighbours, its view, its placement and its files.
#include "world/Player.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/FileRefusal.h"
#include "engine/Files.h"
#include "engine/IniFile.h"
#include "engine/Keyboard.h"
#include "engine/DInput.h"
#include "engine/WvDebug.h"
#include "interface/GuiMessage.h"
#include "interface/Panels.h"
#include "media/ImgLib.h"
#include "media/WavLib.h"
#include "net/Chat.h"
#include "net/NetPlayerSet.h"
#include "script/Script.h"
#include "world/FlySet.h"
#include "world/ListFile.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Option.h"

constinit TPlayer Player;

namespace {

constexpr PlayerWorld kDefaultWorld{
    [] { return static_cast<int>(Script.State); },
    [](int entry, const char* file) {
      SetDataDir("\\script\\goods");
      Script.SetGoods(entry);
      Script.RunToEnd(file);
    },
    [](int x, int y) { return Panels.HitTest(x, y); },
    [] { return (Keyboard.Current()[DIKey::LeftCtrl] & 0x80) != 0 ? 1 : 0; },
    [] { Chat.ToggleShiftKeys(); },
    [](const char* text) { MessagePanel.Show(text); },
    [](int caster, const char* file, int level, int flag) { FlySet.Launch(caster, file, level, flag); },
    [](int handle) {
      if (handle) WavLib.Play(handle, 0, 0, 0);
    },
    [] { Panels.Refresh(); },
    [] { return NetPlayerSet.GameMode(); },
    [](int slot) { return NetPlayerSet.GetTeamOfNpc(slot); },
};
constinit PlayerWorld g_world = kDefaultWorld;

constexpr const char* kArtList = "\\Net\\magic.ini";
constexpr const char* kSavedArtList = "\\save\\game\\magic.ini";

// A file can take the place of the name: its folder is there and nothing
// but a file stands in its place.
bool Writable(const char* name) {
  TFile probe;
  if (!probe.Create(name)) return false;
  probe.Discard();
  return true;
}

}  // namespace

PlayerWorld& PlayerWorldTable() { return g_world; }
const PlayerWorld& PlayerDefaultWorld() { return kDefaultWorld; }

TNpc* TPlayer::Character() const {
  if (slot < 1 || slot > NpcSlots::kLast) return nullptr;
  return &Npc[slot];
}

// --- view and placement -------------------------------------------------------

void TPlayer::CenterView() { CenterViewOn(followed); }

void TPlayer::CenterViewOn(int s) {
  if (s < 1 || s > NpcSlots::kLast) return;
  int x = 0, y = 0;
  Map.CellToWorld(Npc[s].MapX, Npc[s].MapY, x, y);
  Map.SetView(x + Map.TileHeight() - Map.ViewWidth() / 2, y + Map.TileHeight() / 2 - Map.ViewHeight() / 2);
}

void TPlayer::SetPos(int column, int row) {
  TNpc* npc = Character();
  if (!npc) return;
  npc->SetPos(column, row);
  followed = slot;
  CenterView();
}

int TPlayer::PlaceAt(int column, int row) {
  TNpc* npc = Character();
  if (!npc || !Map.InMap(column, row) || Map.GetFlags(column, row) != 0) return 0;
  npc->SetMapPos(column, row);
  CenterView();
  return 1;
}

void TPlayer::SetDir(int direction) {
  if (TNpc* npc = Character()) npc->SetDir(direction);
}

void TPlayer::Teleport(int column, int row) {
  TNpc* npc = Character();
  if (!npc) return;
  SetPos(column, row);
  npc->PeopleIdx = 0;
  npc->ObjectIdx = 0;
  npc->SetCommand(NpcAction::Stand, column, row);
}

// --- files ---------------------------------------------------------------------

void TPlayer::ReadPlayerKeys(const TMyIniFile& ini) {
  Level = ini.ReadInteger("Init", "Level", 1);
  Exp = ini.ReadInteger("Init", "Exp", 0);
  LevelUpExp = ini.ReadInteger("Init", "LevelUpExp", 100);
  Fight = ini.ReadInteger("Init", "Fight", 1);
  Money = ini.ReadInteger("Init", "Money", 100);
  Magic = ini.ReadInteger("Init", "Magic", 0);
  // An entry number from a file names an entry of the list or none.
  if (Magic < 0 || Magic >= TMagicList::kEntries) Magic = 0;
}

void TPlayer::LoadArtList() {
  // The chased side of a chase game, and everyone while the option gives
  // every art, may cast what the list holds.
  const bool chased = g_world.gameMode() == 2 && slot && g_world.teamOf(slot) == 0;
  const int flag = chased || Option.AllMagic ? 1 : 0;
  Magics.Load(kArtList, flag);
  if (flag) Magic = TMagicList::kFirstQuick;
  OptionLoadAllMagic = &PlayerReloadArtList;
}

void PlayerReloadArtList() { Player.LoadArtList(); }

// A character mark left on the record's cell by no character standing there
// now goes; walls, obstacles and object marks stay.
void TPlayer::ClearStaleMark(int column, int row) {
  if (!Map.InMap(column, row)) return;
  const auto flags = static_cast<std::uint8_t>(Map.GetFlags(column, row));
  if (!(flags & MapFlag::Npc)) return;
  const int there = Map.GetNpc(column, row);
  const bool live = there >= 1 && there <= NpcSlots::kLast && there != slot && Npc[there].Taken() &&
                    Npc[there].MapX == column && Npc[there].MapY == row;
  if (live) return;
  Map.RemoveNpc(column, row);
  Map.SetFlags(column, row, static_cast<std::uint8_t>(flags & ~(MapFlag::Npc | MapFlag::Obstacle)));
}

void TPlayer::Place(int column, int row) {
  ClearStaleMark(column, row);
  if (!PlaceAt(column, row)) SetPos(column, row);
}

int TPlayer::Load(const char* file) {
  DebugLog("TPlayer::Load(\"%s\")...", file ? file : "");
  Free();
  SetDataDir("\\Save\\Game");
  TMyIniFile ini;
  // A saved player that holds no record is refused as a figure file is: no
  // player of defaults, which shows nothing.
  if (!file || !ini.Open(file) || RefusedForNoRecord(ini, "Init", file)) {
    DebugLog("TPlayer::Load() Failed");
    return 0;
  }
  int free = 0;
  for (int s = 1; s <= NpcSlots::kLastPlaced && !free; ++s) {
    if (!Npc[s].Taken()) free = s;
  }
  if (!free) {
    DebugLog("TPlayer::Load() Failed");
    return 0;
  }
  slot = free;
  followed = free;
  TNpc& npc = Npc[free];
  npc.Init(free);
  npc.Load(ini, "Init", 1);
  npc.LoadDataRes();
  ApplyBooked(1);
  Place(npc.MapX, npc.MapY);
  ReadPlayerKeys(ini);
  LoadArtList();
  return 1;
}

int TPlayer::LoadNet(const char* file, int s) {
  Free();
  SetDataDir("\\Net\\Player");
  TMyIniFile ini;
  // A figure file that holds no record is refused as another player's is,
  // and left as one that is not there: no figure of defaults.
  if (s < 1 || s > NpcSlots::kLast || !IsPlainItemName(file) || !ini.Open(file) ||
      RefusedForNoRecord(ini, "Init", file)) {
    DebugLog("TPlayer::Load() Failed");
    return 0;
  }
  slot = s;
  followed = s;
  runMode = 1;
  dragWalk = 0;
  spectator = 0;
  TNpc& npc = Npc[s];
  // A summon or another occupant of the seat gives its cell back first.
  if (npc.Taken()) npc.FreeDataRes();
  npc.Init(s);
  npc.Load(ini, "Init", 0);
  npc.LoadDataRes();
  ApplyBooked(1);
  ClearStaleMark(npc.MapX, npc.MapY);
  SetPos(npc.MapX, npc.MapY);
  ReadPlayerKeys(ini);
  LoadArtList();
  std::memcpy(npc.MagicIni, Magics[Magic].fileName, sizeof npc.MagicIni);
  SetDataDir("\\mpc\\ui\\Common");
  spectatorImage = ImgLib.Load("InspectEye.mpc");
  LoadSounds();
  g_world.refreshPanels();
  return 1;
}

int TPlayer::Save(const char* file) {
  TNpc* npc = Character();
  // Only a name in the save folder: the script that asks names the file.
  if (!npc || !IsPlainItemName(file)) {
    DebugLog("TPlayer::Save() Failed");
    return 0;
  }
  // Both files must be writable before either is replaced, so that a
  // failure leaves both as they were; then the art list first.
  SetDataDir("\\Save\\Game");
  if (!Writable(kSavedArtList) || !Writable(file) || !Magics.Save(kSavedArtList)) {
    DebugLog("TPlayer::Save() Failed");
    return 0;
  }
  TMyIniFile ini;
  if (!ini.Create(file)) {
    DebugLog("TPlayer::Save() Failed");
    return 0;
  }
  // The record is written without the worn equipment, which is not saved;
  // the bars are held within their maxima as written.
  ApplyBooked(-1);
  const std::int32_t life = npc->Life, thew = npc->Thew, mana = npc->Mana;
  npc->Life = std::min(npc->Life, npc->LifeMax);
  npc->Thew = std::min(npc->Thew, npc->ThewMax);
  npc->Mana = std::min(npc->Mana, npc->ManaMax);
  npc->Save(ini, "Init");
  npc->Life = life;
  npc->Thew = thew;
  npc->Mana = mana;
  ApplyBooked(1);
  ini.WriteInteger("Init", "Level", Level);
  ini.WriteInteger("Init", "Exp", Exp);
  ini.WriteInteger("Init", "LevelUpExp", LevelUpExp);
  ini.WriteInteger("Init", "Fight", Fight);
  ini.WriteInteger("Init", "Money", Money);
  ini.WriteInteger("Init", "Magic", Magic);
  if (!ini.UpdateFile()) {
    DebugLog("TPlayer::Save() Failed");
    return 0;
  }
  return 1;
}

void TPlayer::Free() {
  if (TNpc* npc = Character()) npc->FreeDataRes();
  ImgLib.Free(spectatorImage);
  spectatorImage = 0;
  slot = 0;
}

void TPlayer::LoadSounds() {
  // Loading again takes the place of the sounds held, not a second
  // reference to each.
  WavLib.Free(drinkSound);
  WavLib.Free(getObjSound);
  WavLib.Free(readBookSound);
  SetDataDir("\\Sound");
  drinkSound = WavLib.Load("Drink.wav");
  getObjSound = WavLib.Load("GetObj.wav");
  readBookSound = WavLib.Load("ReadBook.wav");
}
