// The AI of the characters, run at a character's decision point: patrols,
// targets, fights, talk, the enemy search, the local player's objects,
// traps and one-shot tile scripts, followers and summoned creatures.
#include "world/NpcAI.h"

#include <cstdlib>

#include "engine/WvDebug.h"
#include "net/NetPlayerSet.h"
#include "script/Script.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/Obj.h"
#include "world/ObjSet.h"
#include "world/Player.h"

// Chooses what a character does next, from its Kind, its current action and the target slots in
// its record. Process picks the routine for the Kind; most of these end in HandleTarget, which
// searches, fights or talks according to PeopleIdx. Decisions are mostly handed over as commands
// through SetCommand, and the target stays in the record until a later decision point finds it
// reached, gone or out of sight. Fighters with an AI_TYPE first ask a shared behaviour object,
// which may take over the whole decision.
constinit TNpcAI NpcAI;

namespace {

constexpr int kShookDistance = 10;
constexpr int kSureSight = 4;  // below this distance a candidate is always seen

bool Dying(const TNpc& npc) { return npc.m_Doing == NpcAction::Death; }

bool Standing(const TNpc& npc) { return npc.m_Doing == NpcAction::Stand || npc.m_Doing == NpcAction::Stand1; }

bool StandingOrWalking(const TNpc& npc) { return Standing(npc) || npc.m_Doing == NpcAction::Walk; }

// Kind alone is not enough, since characters of other players have it too; the slot must be the
// one controlled here.
bool IsLocalPlayer(const TNpc& npc) { return npc.Kind == NpcKind::Player && npc.index == Player.slot; }

int Distance(const TNpc& a, int column, int row) { return Map.GetDistance(a.MapX, a.MapY, column, row); }

int Distance(const TNpc& a, const TNpc& b) { return Distance(a, b.MapX, b.MapY); }

// The character a target slot names, or null when it names none: slots
// come from records and messages, so anything outside 1..107 is no target.
TNpc* TargetOf(int slot) {
  if (slot < 1 || slot > NpcSlots::kLast) return nullptr;
  // The slot may be a free one, so callers still check Taken.
  return &Npc[slot];
}

// The local player's character when there is one.
TNpc* LocalPlayerNpc() {
  TNpc* npc = TargetOf(Player.slot);
  if (!npc || !npc->Taken() || npc->Kind != NpcKind::Player) return nullptr;
  return npc;
}

void Approach(TNpc& a, int column, int row) {
  // The local player's moves go through Player.GoTo, all others straight to the character's
  // command.
  if (IsLocalPlayer(a)) Player.GoTo(column, row);
  else a.SetCommand(NpcAction::Walk, column, row);
}

void StandStill(TNpc& a) { a.SetCommand(NpcAction::Stand, a.MapX, a.MapY); }

// Keeps the distance r from t: 1 when a move was commanded.
int KeepDistance(TNpc& a, const TNpc& t, int r) {
  const int d = Distance(a, t);
  if (d > r) {
    a.SetCommand(NpcAction::Walk, t.MapX, t.MapY);
    return 1;
  }
  if (d < r) {
    // Steps away on both axes by the present distance: from (10, 10) with the target at (7, 12)
    // and d = 3, the goal is (13, 7). On an equal column or row the goal lies on the lower side.
    const int column = t.MapX < a.MapX ? a.MapX + d : a.MapX - d;
    const int row = t.MapY < a.MapY ? a.MapY + d : a.MapY - d;
    a.SetCommand(NpcAction::Walk, column, row);
    return 1;
  }
  // At exactly the wanted distance an attack in progress is left alone; otherwise the character
  // stops and turns to the target.
  if (a.m_Doing != NpcAction::Attack) {
    if (!Standing(a)) StandStill(a);
    a.FaceCell(t.MapX, t.MapY);
  }
  return 0;
}

void PatrolStep(TNpc& a) {
  // No patrol for the character a script is bound to, nor for one with a target.
  if (Script.npc == a.index || a.PeopleIdx != 0) return;
  // A larger StandSpeed makes for longer pauses, as only a draw of 0 moves the patrol on.
  if (LoggedRandom(a.StandSpeed) != 0) return;
  if (a.CurrPos < 0 || a.CurrPos > 7) a.CurrPos = 0;
  if (a.Action == 1 || a.Action == 2) {
    a.SetCommand(NpcAction::Walk, a.FixedPos[a.CurrPos][0], a.FixedPos[a.CurrPos][1]);
  }
  ++a.CurrPos;
  // A column of 0 marks the end of the list: with points 0..2 filled, CurrPos runs 0, 1, 2, 0.
  if (a.CurrPos >= 8 || a.FixedPos[a.CurrPos][0] == 0) a.CurrPos = 0;
}

bool Sees(const TNpc& a, const TNpc& c) {
  // Directions form a circle, so 0 and 7 are neighbours and a difference of 7 counts like 1. The
  // view covers the facing direction and one on either side.
  const int diff = std::abs(Map.GetDir(a.MapX, a.MapY, c.MapX, c.MapY) - a.Dir);
  if (diff != 0 && diff != 1 && diff != 7) return false;
  return Map.WallBetween(a.MapX, a.MapY, c.MapX, c.MapY) == 0;
}

void SearchEnemy(TNpc& a) {
  // Takes the first match in slot order, not the nearest. Slots from 100 up are not searched.
  for (int slot = 1; slot <= NpcSlots::kLastMap; ++slot) {
    const TNpc& c = Npc[slot];
    if (!c.Taken() || slot == a.index) continue;
    if (c.Kind == NpcKind::Ordinary || c.Kind == NpcKind::Neutral) continue;
    if (c.Relation == a.Relation || Dying(c)) continue;
    const int d = Distance(a, c);
    if (d > a.VisionRadius) continue;
    // Within 3 cells neither facing nor walls matter.
    if (d < kSureSight || Sees(a, c)) {
      a.PeopleIdx = slot;
      return;
    }
  }
}

void Fight(TNpc& a, TNpc& t) {
  // With a sight of 10 and an attack radius of 1, a target at 10 or more is dropped, one at 2..9
  // is approached and one at 0..1 is attacked.
  const int d = Distance(a, t);
  if (d >= a.VisionRadius) a.PeopleIdx = 0;
  else if (d > a.AttackRadius) Approach(a, t.MapX, t.MapY);
  else a.AttackNpc(t.index);
}

void TalkTo(TNpc& a, TNpc& t) {
  // The partner's radius decides, not the speaker's own.
  if (Distance(a, t) > t.DialogRadius) {
    Approach(a, t.MapX, t.MapY);
    return;
  }
  // Only the local player opens a conversation; anyone else just stops near its partner.
  if (!IsLocalPlayer(a)) {
    if (a.m_Doing >= NpcAction::Walk) StandStill(a);
    return;
  }
  StandStill(a);
  a.FaceCell(t.MapX, t.MapY);
  // The partner is commanded like any character and stands at its own next
  // decision point: a step under way ends on its cell first, never cut off
  // in mid-cell. The turn is no command and is made at once.
  StandStill(t);
  t.FaceCell(a.MapX, a.MapY);
  t.RunScript();
  // Without this the script would start again at the next decision point.
  a.PeopleIdx = 0;
}

// The four cases are exclusive: a target the search finds is acted on at
// the next decision point.
void HandleTarget(TNpc& a) {
  TNpc* t = TargetOf(a.PeopleIdx);
  if (!t) {
    a.PeopleIdx = 0;
    // Other kinds never look for enemies themselves; their PeopleIdx has to be set from elsewhere.
    if (a.Kind == NpcKind::Fighter || a.Kind == NpcKind::Summoned) SearchEnemy(a);
    return;
  }
  // The slot may have been vacated or its character may be dying since it was chosen.
  if (!t->Taken() || Dying(*t)) {
    a.PeopleIdx = 0;
    return;
  }
  // What remains for a fight are fighters, players, summoned and invulnerable characters of
  // another Relation. Everyone else is talked to.
  if (t->Kind != NpcKind::Ordinary && t->Kind != NpcKind::Follower && t->Kind != NpcKind::Neutral &&
      t->Relation != a.Relation) {
    Fight(a, *t);
  } else {
    TalkTo(a, *t);
  }
}

void HandleObject(TNpc& a) {
  const int o = a.ObjectIdx;
  if (o == 0) return;
  // The object may be gone by the time the character gets to it.
  if (o < 1 || o >= kObjCount || !Obj[o].Taken()) {
    a.ObjectIdx = 0;
    return;
  }
  TObj& obj = Obj[o];
  if (Distance(a, obj.MapX, obj.MapY) > kObjPickUpReach) {
    Approach(a, obj.MapX, obj.MapY);
    return;
  }
  StandStill(a);
  a.FaceCell(obj.MapX, obj.MapY);
  // Cleared before the call, so an ObjectIdx set during it is not wiped.
  a.ObjectIdx = 0;
  ObjSet.UseOrRequest(o);
}

void TrapObjects(TNpc& a) {
  // Takes effect at each decision point spent on the cell, not just on entering it.
  const int o = Map.GetObject(a.MapX, a.MapY);
  if (o <= 0 || o >= kObjCount || !Obj[o].Taken() || Obj[o].Kind != ObjKind::Trap) return;
  switch (Obj[o].Type) {
    case 1: a.LoseLife(Obj[o].Damage); break;
    case 2: a.LoseMana(Obj[o].Damage); break;
    case 3: a.LoseThew(Obj[o].Damage); break;
    default: break;
  }
}

void TileScript(TNpc& a) {
  // A tile script waits while another script runs; the name stays, so it can still start at a
  // later decision point.
  if (Script.State != ScriptState::Idle) return;
  const int trap = Map.GetTrap(a.MapX, a.MapY);
  if (trap <= 0) return;
  char name[32];
  Map.GetTrapName(trap, name);
  if (!name[0]) return;
  StandStill(a);
  Script.SetNpc(a.index);
  Script.SetMapDir();
  Script.Run(name);
  // Each tile script runs once.
  Map.SetTrapName(trap, "");
}

void Follow(TNpc& a) {
  const TNpc* p = LocalPlayerNpc();
  if (p && Distance(a, *p) > 1) Approach(a, p->MapX, p->MapY);
}

void Summoned(TNpc& a) {
  // Life doubles as a time limit, one point per decision: an unhurt creature with Life 100 dies at
  // the 101st, when it falls to -1.
  a.Life = WrapSub(a.Life, 1);
  if (a.Life < 0) a.Death();
  if (StandingOrWalking(a)) {
    HandleTarget(a);
    // A creature with a target stays on it; one without returns to the player and, closer than 3,
    // just faces it.
    if (a.PeopleIdx != 0) return;
    const TNpc* p = LocalPlayerNpc();
    if (!p) return;
    if (Distance(a, *p) < 3) a.FaceCell(p->MapX, p->MapY);
    else Approach(a, p->MapX, p->MapY);
  } else if (a.m_Doing == NpcAction::Attack || a.m_Doing == NpcAction::Magic) {
    HandleTarget(a);
  }
}

void Fighter(TNpc& a) {
  if (a.AI_TYPE != 0) {
    // A result other than 0 replaces the ordinary decision below; 0, or an unknown type, lets it
    // go on.
    if (CAi* behaviour = NpcAI.Behaviour(a.AI_TYPE); behaviour && behaviour->ProcessAI(a.index)) return;
  }
  switch (a.m_Doing) {
    case NpcAction::Stand:
    case NpcAction::Stand1:
      PatrolStep(a);
      HandleTarget(a);
      break;
    case NpcAction::Walk:
    case NpcAction::Attack:
    case NpcAction::Attack1:
    case NpcAction::Attack2:
    case NpcAction::Magic:
    case NpcAction::Jump:
      HandleTarget(a);
      break;
    default:
      break;
  }
}

void LocalPlayer(TNpc& a) {
  TrapObjects(a);
  TileScript(a);
  if (StandingOrWalking(a)) {
    HandleTarget(a);
    HandleObject(a);
  } else if (a.m_Doing >= NpcAction::Attack && a.m_Doing <= NpcAction::Magic) {
    HandleTarget(a);
  }
}

}  // namespace

// Takes over only while the target's m_SomeDied is set, and then returns 1 even when no move was
// needed, so the ordinary fight is skipped. Otherwise 0 leaves the decision to Fighter.
int CAI_SHOOK::ProcessAI(int slot) {
  TNpc& a = Npc[slot];
  const TNpc* t = TargetOf(a.PeopleIdx);
  if (!t || !t->Taken()) return 0;
  last = slot;
  if (t->m_SomeDied == 0) return 0;
  KeepDistance(a, *t, kShookDistance);
  return 1;
}

int CAI_KU::ProcessAI(int slot) {
  TNpc& a = Npc[slot];
  const TNpc* t = TargetOf(a.PeopleIdx);
  if (!t || !t->Taken()) return 0;
  // Passes on 1 while a move is needed; at exactly AttackRadius it gives 0, and Fighter goes on to
  // the attack.
  return KeepDistance(a, *t, a.AttackRadius);
}

// The cache owns the objects that Behaviour creates.
TNpcAI::~TNpcAI() {
  for (CAi*& behaviour : cache_) {
    delete behaviour;
    behaviour = nullptr;
  }
}

CAi* TNpcAI::Behaviour(int type) {
  // Entries fill up from the front, so the first empty one ends the search and takes the new
  // object. All characters of a type share one object. An unknown type leaves the entry empty and
  // yields null.
  int i = 0;
  for (; i < kBehaviours && cache_[i]; ++i) {
    if (cache_[i]->GetType() == type) return cache_[i];
  }
  if (i == kBehaviours) return nullptr;
  if (type == 1) cache_[i] = new CAI_SHOOK;
  else if (type == 2) cache_[i] = new CAI_KU;
  return cache_[i];
}

void TNpcAI::Process(int slot) {
  if (!enabled || slot < 1 || slot > NpcSlots::kLast) return;
  TNpc& a = Npc[slot];
  if (!a.Taken()) return;
  current = slot;
  switch (a.Kind) {
    case NpcKind::Ordinary:
    case NpcKind::Neutral:
      if (Standing(a)) {
        PatrolStep(a);
        HandleTarget(a);
      } else if (a.m_Doing == NpcAction::Walk) {
        HandleTarget(a);
      }
      break;
    case NpcKind::Fighter:
      Fighter(a);
      break;
    case NpcKind::Player:
      LocalPlayer(a);
      break;
    case NpcKind::Follower:
      if (StandingOrWalking(a)) Follow(a);
      break;
    case NpcKind::Summoned:
      Summoned(a);
      break;
    // Invulnerable characters and unknown kinds make no decisions.
    default:
      break;
  }
}

void TNpc::RunScript() {
  if (!Taken()) return;
  Player.hoveredNpc = 0;
  // The script is bound to its character and map folder before it runs.
  Script.SetNpc(index);
  Script.SetMapDir();
  Script.Run(ScriptFile);
}

void TNpc::AttackNpc(int target) {
  TNpc* t = TargetOf(target);
  if (!Taken() || !t) return;
  // Only the local player's attacks are reported to the network. Message and command both carry
  // the cell the target holds now, not its slot.
  if (IsLocalPlayer(*this)) NetPlayerSet.SendAttack(MapX, MapY, t->MapX, t->MapY);
  SetCommand(NpcAction::Attack, t->MapX, t->MapY);
}
