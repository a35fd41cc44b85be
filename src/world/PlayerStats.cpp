// The player's goods and stats: consumables, script items, equipment and
// its booking, gains, levels, and the player actions of martial arts.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Gb2312.h"
#include "engine/IniFile.h"
#include "engine/Message.h"
#include "engine/WvDebug.h"
#include "interface/GuiBottom.h"
#include "interface/GuiColumn.h"
#include "interface/GuiGoods.h"
#include "net/NetPlayerSet.h"
#include "script/Script.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace {

constexpr const char* kLevelTable = "\\ini\\level\\level.ini";
constexpr const char* kLevelUpArt = "magic-levelup.ini";

void Post(std::int32_t code) { MessageQueue.Post(0, code, 0, 0, 0); }

void LevelSection(std::int32_t level, char (&out)[24]) { std::snprintf(out, sizeof out, "Level%d", static_cast<int>(level)); }

// `value` plus `n`, or plus n percent of `max` (truncated toward zero).
std::int32_t Gain(std::int32_t value, std::int32_t max, std::int32_t n, int percent) {
  const std::int64_t add = percent ? static_cast<std::int64_t>(max) * n / 100 : n;
  return WrapAdd(value, static_cast<std::int32_t>(static_cast<std::uint32_t>(add)));
}

}  // namespace

// --- goods ---------------------------------------------------------------------

void TPlayer::UseGoods(int entry) {
  if (!TGoodsList::IsEntry(entry)) {
    DebugLog("TPlayer::UseGoods() Index Out of Range");
    return;
  }
  const TGoods goods = Goods[entry];
  if (!goods.fileName[0]) return;
  switch (goods.Kind) {
    case GoodsKind::Consumable:
      AddLife(goods.Life, 0);
      AddThew(goods.Thew, 0);
      AddMana(goods.Mana, 0);
      AddLifeMax(goods.LifeMax);
      AddThewMax(goods.ThewMax);
      AddManaMax(goods.ManaMax);
      Goods.Release(entry);
      Post(WvMsgCode::StateChanged);
      Post(WvMsgCode::GoodsChanged);
      break;
    case GoodsKind::ScriptItem:
      // A busy interpreter refuses the script: the item stays whole and the
      // running script keeps its own context.
      if (PlayerWorldTable().scriptState() != ScriptState::Idle) return;
      // The script lies in "\script\goods": a name that would leave it is
      // not run (the unit goes, as with a script that cannot be read).
      if (IsPlainItemName(goods.Script)) PlayerWorldTable().runGoodsScript(entry, goods.Script);
      Goods.Release(entry);
      Post(WvMsgCode::StateChanged);
      Post(WvMsgCode::GoodsChanged);
      break;
    default:
      break;
  }
}

void TPlayer::ThrowGoods(int entry) {
  if (!TGoodsList::IsEntry(entry)) {
    DebugLog("TPlayer::ThrowGoods() Index Out of Range");
    return;
  }
  if (Goods[entry].Kind == GoodsKind::ScriptItem) return;
  Goods.Release(entry);
  Post(WvMsgCode::GoodsChanged);
}

void TPlayer::DelGoods(const char* file) {
  Goods.ReleaseByName(file);
  Post(WvMsgCode::GoodsChanged);
}

void TPlayer::GetGoods(const char* file) {
  const int entry = Goods.Add(file);
  if (!entry) return;
  PlayerWorldTable().playSound(getObjSound);
  char text[64];
  std::snprintf(text, sizeof text, "得到—%s。"_gb, Goods[entry].Name);
  PlayerWorldTable().showMessage(text);
  Post(WvMsgCode::GoodsChanged);
  BottomPanel.RefreshGoods();
  GoodsPanel.Refresh();
}

void TPlayer::TakeOff(int wornEntry, int freeEntry) {
  if (!TGoodsList::IsEntry(wornEntry) || !TGoodsList::IsEntry(freeEntry)) return;
  if (Goods[freeEntry].fileName[0]) return;
  // The swap takes the worn bonus off as it was booked.
  Goods.Swap(wornEntry, freeEntry);
  Post(WvMsgCode::GoodsChanged);
  Post(WvMsgCode::StateChanged);
}

// --- equipment booking -----------------------------------------------------------

void TPlayer::AddEquipBonus(int entry) {
  if (!TGoodsList::IsWorn(entry)) return;
  Bonus& b = booked_[entry - TGoodsList::kFirstWorn];
  const TGoods& g = Goods[entry];
  if (b.booked || !g.fileName[0]) return;
  b = Bonus{1, g.LifeMax, g.ThewMax, g.ManaMax, g.Attack, g.Defend, g.Evade};
  if (TNpc* npc = Character()) {
    npc->LifeMax = WrapAdd(npc->LifeMax, b.LifeMax);
    npc->ThewMax = WrapAdd(npc->ThewMax, b.ThewMax);
    npc->ManaMax = WrapAdd(npc->ManaMax, b.ManaMax);
    npc->Attack_ = WrapAdd(npc->Attack_, b.Attack);
    npc->Defend = WrapAdd(npc->Defend, b.Defend);
    npc->Evade = WrapAdd(npc->Evade, b.Evade);
  }
}

void TPlayer::RemoveEquipBonus(int entry) {
  if (!TGoodsList::IsWorn(entry)) return;
  Bonus& b = booked_[entry - TGoodsList::kFirstWorn];
  if (!b.booked) return;
  if (TNpc* npc = Character()) {
    npc->LifeMax = WrapSub(npc->LifeMax, b.LifeMax);
    npc->ThewMax = WrapSub(npc->ThewMax, b.ThewMax);
    npc->ManaMax = WrapSub(npc->ManaMax, b.ManaMax);
    npc->Attack_ = WrapSub(npc->Attack_, b.Attack);
    npc->Defend = WrapSub(npc->Defend, b.Defend);
    npc->Evade = WrapSub(npc->Evade, b.Evade);
  }
  b = Bonus{};
}

void TPlayer::ApplyBooked(int sign) {
  TNpc* npc = Character();
  if (!npc) return;
  for (const Bonus& b : booked_) {
    if (!b.booked) continue;
    npc->LifeMax = WrapAdd(npc->LifeMax, WrapMul(sign, b.LifeMax));
    npc->ThewMax = WrapAdd(npc->ThewMax, WrapMul(sign, b.ThewMax));
    npc->ManaMax = WrapAdd(npc->ManaMax, WrapMul(sign, b.ManaMax));
    npc->Attack_ = WrapAdd(npc->Attack_, WrapMul(sign, b.Attack));
    npc->Defend = WrapAdd(npc->Defend, WrapMul(sign, b.Defend));
    npc->Evade = WrapAdd(npc->Evade, WrapMul(sign, b.Evade));
  }
}

// --- gains ---------------------------------------------------------------------

void TPlayer::AddLife(std::int32_t n, int percent) {
  TNpc* npc = Character();
  if (!npc) return;
  npc->Life = std::min(Gain(npc->Life, npc->LifeMax, n, percent), npc->LifeMax);
  PlayerWorldTable().playSound(drinkSound);
  ColumnPanel.Update();
}

void TPlayer::AddThew(std::int32_t n, int percent) {
  TNpc* npc = Character();
  if (!npc) return;
  npc->Thew = std::min(Gain(npc->Thew, npc->ThewMax, n, percent), npc->ThewMax);
  PlayerWorldTable().playSound(drinkSound);
  ColumnPanel.Update();
}

void TPlayer::AddMana(std::int32_t n, int percent) {
  TNpc* npc = Character();
  if (!npc) return;
  npc->Mana = std::min(Gain(npc->Mana, npc->ManaMax, n, percent), npc->ManaMax);
  PlayerWorldTable().playSound(drinkSound);
  ColumnPanel.Update();
}

// The bar ends full at its maximum, raised or not.
void TPlayer::AddLifeMax(std::int32_t n) {
  TNpc* npc = Character();
  if (!npc) return;
  npc->LifeMax = WrapAdd(npc->LifeMax, n);
  npc->Life = npc->LifeMax;
  ColumnPanel.Update();
}

void TPlayer::AddThewMax(std::int32_t n) {
  TNpc* npc = Character();
  if (!npc) return;
  npc->ThewMax = WrapAdd(npc->ThewMax, n);
  npc->Thew = npc->ThewMax;
  ColumnPanel.Update();
}

void TPlayer::AddManaMax(std::int32_t n) {
  TNpc* npc = Character();
  if (!npc) return;
  npc->ManaMax = WrapAdd(npc->ManaMax, n);
  npc->Mana = npc->ManaMax;
  ColumnPanel.Update();
}

void TPlayer::AddMoney(std::int32_t n) {
  Money = WrapAdd(Money, n);
  Post(WvMsgCode::MoneyChanged);
}

void TPlayer::AddExp(std::int32_t n) {
  Exp = WrapAdd(Exp, n);
  // LevelUpExp 0: the top of the level table, where no level is left.
  if (LevelUpExp > 0 && Exp >= LevelUpExp) LevelUp();
  Post(WvMsgCode::StateChanged);
}

// --- levels --------------------------------------------------------------------

void TPlayer::LevelUp() {
  TMyIniFile table;
  if (!table.Open(kLevelTable)) {
    DebugLog("Can't Open File - Level.ini");
    return;
  }
  bool gained = false, top = false;
  while (LevelUpExp > 0 && Exp >= LevelUpExp) {
    char section[24];
    LevelSection(WrapAdd(Level, 1), section);
    const std::int32_t next = table.ReadInteger(section, "LevelUpExp", 0);
    if (next == 0) {
      // No row for the next level: the level stays, and so it will.
      LevelUpExp = 0;
      top = true;
      break;
    }
    Level = WrapAdd(Level, 1);
    LevelUpExp = next;
    gained = true;
  }
  if (!gained) return;
  ApplyLevel(Level);
  // The row's experience for the next level is passed already: at the top
  // of the table there is none.
  if (top) LevelUpExp = 0;
  if (Character()) PlayerWorldTable().launch(slot, kLevelUpArt, 1, 0);
}

void TPlayer::ApplyLevel(std::int32_t level) {
  TMyIniFile table;
  if (!table.Open(kLevelTable)) {
    DebugLog("Can't Open File - Level.ini");
    return;
  }
  char section[24];
  LevelSection(level, section);
  const std::int32_t next = table.ReadInteger(section, "LevelUpExp", 0);
  if (next == 0) return;
  Level = level;
  LevelUpExp = next;
  char newMagic[32];
  table.ReadString(section, "NewMagic", "", newMagic, sizeof newMagic);
  if (TNpc* npc = Character()) {
    npc->LifeMax = table.ReadInteger(section, "LifeMax", 100);
    npc->ThewMax = table.ReadInteger(section, "ThewMax", 100);
    npc->ManaMax = table.ReadInteger(section, "ManaMax", 100);
    npc->Attack_ = table.ReadInteger(section, "Attack", 10);
    npc->Defend = table.ReadInteger(section, "Defend", 10);
    npc->Evade = table.ReadInteger(section, "Evade", 10);
    npc->AntiHeat = table.ReadInteger(section, "AntiHeat", 10);
    npc->AntiCold = table.ReadInteger(section, "AntiCold", 10);
    npc->AntiPoison = table.ReadInteger(section, "AntiPoison", 10);
    npc->Life = npc->LifeMax;
    npc->Thew = npc->ThewMax;
    npc->Mana = npc->ManaMax;
  }
  // The row replaced the stats: what the worn goods add comes on top.
  ApplyBooked(1);
  if (newMagic[0]) LearnMagic(newMagic);
}

// --- player actions of martial arts ------------------------------------------------

void TPlayer::SetFastMode(int on) {
  TNpc* npc = Character();
  if (!npc || on != 1) return;
  npc->res.m_ShowTrack = 1;
  npc->SetFastMode(0);
}

void TPlayer::Jump(int column, int row, int dodge) {
  TNpc* npc = Character();
  if (!npc) return;
  npc->SetCommand(NpcAction::Jump, column, row);
  npc->SetFastMode(dodge);
}

// The summon is a likeness of the player's character: it takes the look,
// the attack and the resistances of the character as they are now, so its
// strength never grows from one summon to the next, whatever the slot held
// before. Slots of seated players (the local one included) are not free,
// even while their character lies dead.
int TPlayer::Summon(std::int32_t level, int column, int row) {
  TNpc* self = Character();
  if (!self) return 0;
  int s = 0;
  for (int c = NpcSlots::kFirstNet; c <= NpcSlots::kLastSummon && !s; ++c) {
    if (Npc[c].Taken() || c == slot || NetPlayerSet.GetNameOfNpc(c) != nullptr) continue;
    s = c;
  }
  if (!s) return 0;
  TNpc& n = Npc[s];
  n.FreeDataRes();
  n.Init(s);
  std::memcpy(n.Name, self->Name, sizeof n.Name);
  std::memcpy(n.NpcIni, self->NpcIni, sizeof n.NpcIni);
  std::memcpy(n.BodyIni, self->BodyIni, sizeof n.BodyIni);
  std::memcpy(n.FlyIni, self->FlyIni, sizeof n.FlyIni);
  n.MagicIni[0] = 0;
  n.ScriptFile[0] = 0;
  n.DeathScript[0] = 0;
  n.Attack_ = self->Attack_;
  n.Defend = self->Defend;
  n.Evade = self->Evade;
  n.AntiHeat = self->AntiHeat;
  n.AntiCold = self->AntiCold;
  n.AntiPoison = self->AntiPoison;
  n.AttackLevel = self->AttackLevel;
  n.StandSpeed = self->StandSpeed;
  n.WalkSpeed = self->WalkSpeed;
  n.AttackSpeed = self->AttackSpeed;
  n.VisionRadius = self->VisionRadius;
  n.AttackRadius = self->AttackRadius;
  n.DialogRadius = self->DialogRadius;
  n.PathFinder = self->PathFinder;
  n.Dir = self->Dir;
  n.AI_TYPE = 0;
  n.PeopleIdx = 0;
  n.ObjectIdx = 0;
  n.command = -1;
  n.m_Doing = NpcAction::Stand;
  n.Thew = n.ThewMax = self->ThewMax;
  n.Mana = n.ManaMax = 0;
  n.LoadDataRes();
  n.Kind = NpcKind::Summoned;
  n.Life = n.LifeMax = WrapMul(level, 550);
  n.summonLevel = level;
  n.Relation = self->Relation;
  n.SetDir(n.Dir);
  if (Level != 0) {
    n.Attack_ = WrapMul(n.Attack_, level);
    n.Defend = WrapMul(n.Defend, level);
  }
  n.SetPos(column, row);
  n.SetCommand(NpcAction::Stand, column, row);
  n.Freeze(100);
  return 1;
}
