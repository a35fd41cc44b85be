// Combat: the damage rule with its resistances, stuns, the losses of the
// local player's character on traps, the timed effects of the following
// martial arts, death by kind with its corpse and script, and rebirth.
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/Message.h"
#include "engine/WvDebug.h"
#include "interface/Panels.h"
#include "net/NetPlayerSet.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "script/Script.h"
#include "world/Map.h"
#include "world/MagicList.h"
#include "world/Npc.h"
#include "world/Obj.h"
#include "world/ObjSet.h"
#include "world/Option.h"
#include "world/Player.h"

namespace {

constexpr std::uint32_t kCorpseDelayMs = 4000;
constexpr std::int32_t kMaxStun = 65535;  // the stun travels as 16 bits

bool ValidSlot(int slot) { return slot >= 0 && slot < NpcSlots::kCount; }

bool IsNetPlayerSlot(int slot) { return slot >= NpcSlots::kFirstNet && slot <= NpcSlots::kLast; }

// The character the local user steers.
bool IsLocalPlayer(const TNpc& npc) { return npc.Kind == NpcKind::Player && npc.index == Player.slot; }

// Only the local player's character is shown on the panels; posting for
// every hit of a crowd would fill the message queue and drop input.
void PostStateChanged(const TNpc& npc) {
  if (IsLocalPlayer(npc)) MessageQueue.Post(0, WvMsgCode::StateChanged, 0, 0, 0);
}

// d + d * 0.2 in floating point with 0.2 in single precision, truncated
// toward zero and held within 32 bits.
std::int32_t CrazedDamage(std::int32_t d) {
  const double value = static_cast<double>(d) + static_cast<double>(d) * static_cast<double>(0.2f);
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

// A corpse fades out after its delay (kind 2) or stays (other kinds).
void StartCorpseRemoval(int object) {
  if (object > 0 && object < kObjCount) Obj[object].RemoveAfter(kCorpseDelayMs);
}

int AddCorpse(int column, int row, int direction, const char* body) {
  if (!body[0] || Map.GetObject(column, row) != 0) return 0;
  return ObjSet.Add(column, row, direction, body);
}

void StartScript(int context, const char* name) {
  if (!name[0]) return;
  Script.SetNpc(context);
  Script.SetMapDir();
  Script.Run(name);
}

// Empties the message queue of the local player's input. The stats message
// of the hit or refill that came just before goes with it, so it is posted
// again: the panels show the character as it is now.
void ClearQueueKeepingState() {
  MessageQueue.Clear();
  MessageQueue.Post(0, WvMsgCode::StateChanged, 0, 0, 0);
}

void EnterSpectator() {
  Player.spectator = 1;
  Player.deathTime = plat::GetTickCount();
}

// The rebirth reset of the local player's character.
void RebirthReset(TNpc& npc, bool refill) {
  if (refill) {
    npc.Life = npc.LifeMax;
    npc.Mana = npc.ManaMax;
    npc.Thew = npc.ThewMax;
  }
  npc.stunCounter = 0;
  npc.stunMode = 0;
  npc.command = -1;
  ClearQueueKeepingState();
  npc.Stand();
  Player.Goods.Clear();
  const bool chased = NetPlayerSet.GameMode() == 2 && NetPlayerSet.GetTeamOfNpc(npc.index) == 0;
  if (!chased && !Option.AllMagic) Player.Magics.SelectAll(0);
  Panels.Refresh();
}

}  // namespace

void TNpc::Damage(int attacker, std::int32_t power, int attribute) {
  if (!Taken() || m_Doing == NpcAction::Death) return;
  if (!ValidSlot(attacker)) attacker = 0;
  TNpc& from = Npc[attacker];
  const bool self = attacker == index;
  if (Kind == NpcKind::Invulnerable) {
    if (self) {
      const int victim = index;
      Death();
      if (IsNetPlayerSlot(victim)) NetPlayerSet.CountKill(attacker, victim);
    }
    return;
  }
  std::int32_t d = 0;
  switch (attribute) {
    case 0: d = WrapSub(power, Defend); break;
    case 1: d = WrapSub(power, AntiHeat); break;
    case 2: d = WrapSub(power, AntiCold); break;
    case 3: d = WrapSub(power, AntiPoison); break;
    default: d = 0; break;
  }
  if (attribute >= 0 && attribute <= 3 && d < 1) d = 1;
  if (attacker != 0 && from.Craze) d = CrazedDamage(d);
  if (d > 0) {
    if (manaShield) {
      if (Mana >= d) {
        Mana = WrapSub(Mana, d);
      } else {
        Life = WrapSub(Life, WrapSub(d, Mana));
        Mana = 0;
      }
    } else {
      Life = WrapSub(Life, d);
    }
    if (self) Life = 0;
    PostStateChanged(*this);
  }
  if (Life > 0) {
    if (Kind != NpcKind::Player && m_Doing != NpcAction::Attack) PeopleIdx = attacker;
    return;
  }
  Life = 0;
  deathX = MapX;
  deathY = MapY;
  // A death that ends at once (no frames to play) frees the slot, and the
  // record forgets its number: the messages name the slot that died.
  const int victim = index;
  Death();
  if (attacker != 0) {
    from.PeopleIdx = 0;
    from.m_SomeDied = 1;
  }
  killer = attacker;
  AttackNpc_ = 0;
  if (!self) NetPlayerSet.SendNpcDead(victim, attacker, deathX, deathY, Dir);
  if (IsNetPlayerSlot(victim)) NetPlayerSet.CountDeathHere(attacker, victim);
}

void TNpc::Stun(int specialKind, std::int32_t duration) {
  if (!Taken() || Kind != NpcKind::Player || m_Doing == NpcAction::Death) return;
  if (duration < 0) duration = 0;
  if (duration > kMaxStun) duration = kMaxStun;
  if (specialKind == 1) {
    stunMode = 1;
    stunDuration = duration;
    stunDurationCopy = duration;
    NetPlayerSet.SendFreeze(index, duration, MapX, MapY);
  } else if (specialKind == 2) {
    stunMode = 2;
    stunDuration = duration;
    stunDurationCopy = duration;
  }
}

void TNpc::LoseLife(std::int32_t amount) {
  if (!Taken() || Kind != NpcKind::Player || m_Doing == NpcAction::Death) return;
  *damageTarget = WrapSub(*damageTarget, amount);
  if (Life > LifeMax) Life = LifeMax;
  PostStateChanged(*this);
  if (Life >= 1) return;
  Life = 0;
  killer = 0;
  deathX = MapX;
  deathY = MapY;
  const int victim = index;
  Death();
  NetPlayerSet.SendNpcDead(victim, 0, deathX, deathY, Dir);
  if (IsNetPlayerSlot(victim)) NetPlayerSet.CountDeathHere(0, victim);
}

void TNpc::LoseMana(std::int32_t amount) {
  if (!Taken() || Kind != NpcKind::Player) return;
  Mana = WrapSub(Mana, amount);
  if (Mana > ManaMax) Mana = ManaMax;
  if (Mana < 0) Mana = 0;
  PostStateChanged(*this);
}

void TNpc::LoseThew(std::int32_t amount) {
  if (!Taken() || Kind != NpcKind::Player) return;
  Thew = WrapSub(Thew, amount);
  if (Thew > ThewMax) Thew = ThewMax;
  if (Thew < 0) Thew = 0;
  PostStateChanged(*this);
}

void TNpc::ApplyEffect(int caster, int specialKind, std::int32_t duration, std::int32_t power) {
  if (!Taken() || Kind == NpcKind::Player || m_Doing == NpcAction::Death) return;
  if (!ValidSlot(caster) || Npc[caster].Relation == Relation) return;
  switch (specialKind) {
    case 1:
      if (m_Doing != NpcAction::Frozen && LoggedRandom(WrapAdd(Evade, 100)) < 100) {
        Freeze(duration);
        res.SetEffect(1, 1);
      }
      break;
    case 2:
      if (!BePoison && LoggedRandom(3000) > AntiPoison) {
        BePoison = 1;
        PoisonTime = duration;
        PoisonCount = 0;
        LostBloodPer = power;
        AttackNpc_ = caster;
        res.SetEffect(0, 1);
      }
      break;
    case 3:
      if (!Choas) {
        choasRelation = Relation;
        Relation = Relation == 0 ? 1 : 0;
        Count_Choas = 0;
        Time_Choas = duration;
        PeopleIdx = 0;
        Choas = 1;
      }
      break;
    default:
      break;
  }
}

void TNpc::EndEffect(int specialKind) {
  if (!Taken()) return;
  switch (specialKind) {
    case 1:
      // Only a freeze in force ends: a character that died meanwhile stays
      // in its death.
      if (m_Doing == NpcAction::Frozen) {
        Unfreeze();
        res.SetEffect(1, 0);
      }
      break;
    case 2:
      PoisonTime = 0;
      PoisonCount = 0;
      AttackNpc_ = 0;
      BePoison = 0;
      res.SetEffect(0, 0);
      break;
    case 3:
      // Only a confusion in force ends, and it gives back the side the
      // character had before it.
      if (Choas) {
        Relation = choasRelation;
        Choas = 0;
        Count_Choas = 0;
        Time_Choas = 0;
        PeopleIdx = 0;
      }
      break;
    default:
      break;
  }
}

void TNpc::Freeze(std::int32_t duration) {
  if (!Taken()) return;
  m_ProcessAI = 0;
  OldDoing = m_Doing;
  FreezeTime = duration;
  FreezeCount = 0;
  m_Doing = NpcAction::Frozen;
}

void TNpc::Unfreeze() {
  if (!Taken()) return;
  m_Doing = OldDoing;
  FreezeTime = 0;
  FreezeCount = 0;
}

void TNpc::Death() {
  if (!Taken() || m_Doing == NpcAction::Death) return;
  stunMode = 0;
  ClearStep();
  m_Doing = NpcAction::Death;
  command = -1;
  if (Kind == NpcKind::Player) {
    EnterSpectator();
    ClearQueueKeepingState();
  }
  res.SetAction(NpcAction::Death);
  res.PlaySound(0, Map.GetPan(MapX, MapY), Map.GetVolume(MapX, MapY));
  plat::Trace("npc %d dying at %d %d", index, MapX, MapY);
  DeathTick();
}

void TNpc::DeathTick() {
  if (!Taken() || m_Doing != NpcAction::Death) return;
  if (!res.Tick() || res.m_nFrame != 0) return;
  const int column = MapX;
  const int row = MapY;
  switch (Kind) {
    case NpcKind::Summoned:
      ClearStep();
      UnregisterCell();
      if (summonLevel != 0) {
        Attack_ = TruncDiv(Attack_, summonLevel);
        Defend = TruncDiv(Defend, summonLevel);
      }
      PeopleIdx = 0;
      ObjectIdx = 0;
      index = 0;
      break;
    case NpcKind::Player:
    case NpcKind::Invulnerable: {
      const int self = index;
      if (Player.followed == self) {
        Player.followed = NetPlayerSet.NextPlayerNpc(self);
        Player.CenterView();
      }
      ClearStep();
      UnregisterCell();
      PeopleIdx = 0;
      ObjectIdx = 0;
      command = -1;
      if (Kind == NpcKind::Player) {
        EnterSpectator();
        RebirthReset(*this, false);
      }
      index = 0;
      const int corpse = AddCorpse(column, row, Dir, BodyIni);
      StartCorpseRemoval(corpse);
      plat::Trace("npc %d dead body %d now %u", self, corpse, plat::GetTickCount());
      MapX = 0;
      MapY = 0;
      break;
    }
    default: {
      char script[sizeof DeathScript];
      std::memcpy(script, DeathScript, sizeof script);
      script[sizeof script - 1] = 0;
      const int direction = Dir;
      const int self = index;
      FreeDataRes();
      // The body of a character lying on an object would hide that object
      // from the object grid: no body then.
      const int corpse = AddCorpse(column, row, direction, BodyIni);
      StartScript(0, script);
      StartCorpseRemoval(corpse);
      plat::Trace("npc %d dead body %d now %u", self, corpse, plat::GetTickCount());
      break;
    }
  }
}

void TNpc::Rebirth(int slot) {
  if (slot <= 0 || slot >= NpcSlots::kCount) return;
  index = slot;
  RebirthReset(*this, true);
  std::int32_t column = 0;
  std::int32_t row = 0;
  NetPlayerSet.GetTeamStartCell(NetPlayerSet.GetTeamOfNpc(slot), column, row);
  SetPos(column, row);
  Player.followed = slot;
  Player.CenterView();
  Stand();
  SetMoveSpeed(2);
  NetPlayerSet.SendRebornPos(slot, MapX, MapY);
}

void TNpc::RunDeathScript() {
  if (!Taken()) return;
  StartScript(index, DeathScript);
}
