// Player commands: position and walks, fight mode, stats, goods, martial
// arts, saving and the return to the title.
#include <cstdlib>
#include <cstring>

#include "engine/Message.h"
#include "engine/WvTypes.h"
#include "interface/Talk.h"
#include "net/NetPlayerSet.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "shell/Screen.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Player.h"

namespace {

using script_args::IntOr;
using script_args::PlayerNpc;

enum class Stat { Life, Thew, Mana };

void AddPercent(Stat stat, std::int32_t n) {
  switch (stat) {
    case Stat::Life: Player.AddLife(n, 1); break;
    case Stat::Thew: Player.AddThew(n, 1); break;
    case Stat::Mana: Player.AddMana(n, 1); break;
  }
}

// AddGoodsOrLife and its twins: the amount when the share of the maximum
// is below the percent, else one unit of the goods. A maximum of 0 or less
// counts as full.
void GoodsOr(TScript& s, Stat stat) {
  char goods[32];
  const int named = script_args::FileName(s, goods);
  std::int32_t percent = 0, amount = 0;
  if (!s.GetInt(percent) || !s.GetInt(amount)) return;
  TNpc* n = PlayerNpc();
  if (!n) return;
  const std::int32_t current = stat == Stat::Life ? n->Life : stat == Stat::Thew ? n->Thew : n->Mana;
  const std::int32_t max = stat == Stat::Life ? n->LifeMax : stat == Stat::Thew ? n->ThewMax : n->ManaMax;
  const bool below = max > 0 && std::int64_t{current} * 100 / max < percent;
  if (below) AddPercent(stat, amount);
  else if (named) Player.GetGoods(goods);
}

// Stat additions wrap on 32 bits.
void AddTo(std::int32_t TNpc::*field, TScript& s) {
  const std::int32_t n = IntOr(s, 0);
  if (TNpc* c = PlayerNpc()) c->*field = WrapAdd(c->*field, n);
}

void Fill(std::int32_t TNpc::*field, std::int32_t TNpc::*max) {
  if (TNpc* c = PlayerNpc()) c->*field = c->*max;
}

}  // namespace

namespace script_cmd {

// --- position, walks and modes ------------------------------------------------------

void LoadPlayer(TScript&) {}

void SavePlayer(TScript& s) {
  char name[32];
  if (script_args::FileName(s, name)) Player.Save(name);
}

void SetPlayerPos(TScript& s) {
  std::int32_t column = 0, row = 0;
  if (!script_args::Cell(s, column, row)) return;
  // A cell off the map goes to the free-cell search like any other.
  Player.SetPos(column, row);
  // The other machines place the character at the cell the script names,
  // whatever cell the free-cell search chose here.
  NetPlayerSet.SendTransfer(column, row);
}

void SetPlayerDir(TScript& s) { Player.SetDir(IntOr(s, 0)); }

void SetPlayerScn(TScript&) { Player.CenterView(); }
void EnableFight(TScript&) { Player.FightOn(); }
void DisableFight(TScript&) { Player.FightOff(); }

void PlayerGoto(TScript& s) {
  ScriptWaits& w = s.waits;
  if (s.State == ScriptState::Running) {
    TNpc* n = PlayerNpc();
    if (!n) return;
    if (!script_args::GotoCell(s, w.playerColumn, w.playerRow)) return;
    n->SetCommand(NpcAction::Walk, w.playerColumn, w.playerRow);
    s.State = ScriptState::Waiting;
    return;
  }
  TNpc* n = PlayerNpc();
  if (!n) {
    s.State = ScriptState::Running;
    return;
  }
  if (n->m_Doing != NpcAction::Stand) return;
  if (n->MapX == w.playerColumn && n->MapY == w.playerRow) s.State = ScriptState::Running;
  else n->SetCommand(NpcAction::Walk, w.playerColumn, w.playerRow);
}

void PlayerGotoEx(TScript& s) {
  TNpc* n = PlayerNpc();
  if (!n) return;
  std::int32_t column = 0, row = 0;
  if (script_args::Cell(s, column, row)) n->SetCommand(NpcAction::Walk, column, row);
}

// --- stats --------------------------------------------------------------------------

void AddLife(TScript& s) { Player.AddLife(IntOr(s, 0), 1); }
void AddLifeMax(TScript& s) { AddTo(&TNpc::LifeMax, s); }
void AddGoodsOrLife(TScript& s) { GoodsOr(s, Stat::Life); }
void AddThew(TScript& s) { Player.AddThew(IntOr(s, 0), 1); }
void AddThewMax(TScript& s) { AddTo(&TNpc::ThewMax, s); }
void AddGoodsOrThew(TScript& s) { GoodsOr(s, Stat::Thew); }
void AddMana(TScript& s) { Player.AddMana(IntOr(s, 0), 1); }
void AddManaMax(TScript& s) { AddTo(&TNpc::ManaMax, s); }
void AddGoodsOrMana(TScript& s) { GoodsOr(s, Stat::Mana); }
void AddAttack(TScript& s) { AddTo(&TNpc::Attack_, s); }
void AddDefend(TScript& s) { AddTo(&TNpc::Defend, s); }
void AddEvade(TScript& s) { AddTo(&TNpc::Evade, s); }
void AddAntiHeat(TScript& s) { AddTo(&TNpc::AntiHeat, s); }
void AddAntiCold(TScript& s) { AddTo(&TNpc::AntiCold, s); }
void AddAntiPoison(TScript& s) { AddTo(&TNpc::AntiPoison, s); }
void AddExp(TScript& s) { Player.AddExp(IntOr(s, 0)); }
void AddMoney(TScript& s) { Player.AddMoney(IntOr(s, 0)); }

void AddRandMoney(TScript& s) {
  const std::int64_t min = IntOr(s, 0);
  const std::int64_t max = IntOr(s, 0);
  // In 64 bits: max - min overflows 32.
  const std::int64_t span = max - min;
  const std::int64_t r = span == 0 ? 0 : std::rand() % span;
  Player.AddMoney(static_cast<std::int32_t>(static_cast<std::uint32_t>(min + r)));
}

void FullLife(TScript&) { Fill(&TNpc::Life, &TNpc::LifeMax); }
void FullThew(TScript&) { Fill(&TNpc::Thew, &TNpc::ThewMax); }
void FullMana(TScript&) { Fill(&TNpc::Mana, &TNpc::ManaMax); }

// --- goods and martial arts ---------------------------------------------------------

void AddGoods(TScript& s) {
  char name[32];
  if (script_args::FileName(s, name)) Player.GetGoods(name);
}

void AddMagic(TScript& s) {
  char name[32];
  if (script_args::FileName(s, name)) Player.LearnMagic(name);
}

void DelGoods(TScript& s) {
  // Without a text, the goods of the context (the script item itself).
  if (!std::strchr(s.statement + s.readPos, '"')) {
    Player.ThrowGoods(s.goods);
    return;
  }
  char name[32];
  if (script_args::FileName(s, name)) Player.DelGoods(name);
}

void DelMagic(TScript& s) {
  char name[32];
  if (script_args::FileName(s, name)) Player.ForgetMagic(name);
}

void AddMagicExp(TScript& s) { Player.AddMagicExp(IntOr(s, 0)); }

void SetMagicLevel(TScript& s) {
  char name[32];
  const int named = script_args::FileName(s, name);
  const std::int32_t level = IntOr(s, 1);
  if (named) Player.SetMagicLevel(name, level);
}

void SetFightLevel(TScript& s) { Player.ApplyLevel(IntOr(s, 1)); }

// --- leaving ------------------------------------------------------------------------

void ReturnToTitle(TScript& s) {
  // As the system menu's Quit: the dialogue and this script end, the
  // session is left, then the title.
  ::Talk.CloseIfOpen();
  s.Reset();
  NetPlayerSet.Leave();
  ScreenSetState(ScreenId::Title);
}

}  // namespace script_cmd
