// The action machine every character runs once a frame: the stun count,
// the decision point where the AI and the pending command act, and the
// tick of the current action with its steps across cells and its jumps.
#include <cstdlib>

#include "engine/WvDebug.h"
#include "world/FlySet.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcAI.h"
#include "world/Player.h"

namespace {

constexpr NpcActionCalls kDefaultCalls{
    [](int slot) { NpcAI.Process(slot); },
    [](int caster, const char* file, int level, int flag) { FlySet.Launch(caster, file, level, flag); },
    [] { Player.CastCurrentMagic(); },
    [](int caster, int entry) { Player.CastMagicOf(caster, entry); },
    [](std::int32_t n) { return Player.UseThew(n); },
    [](int column, int row) { Player.WalkTo(column, row); },
    [] { return static_cast<int>(Player.followed); },
    [](TNpcRes& res, int loop, int pan, int volume) { res.PlaySound(loop, pan, volume); },
};
constinit NpcActionCalls g_calls = kDefaultCalls;

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The frame at which an attack or a cast lets go: two thirds of the way.
int ReleaseFrame(const TNpcRes& res) { return res.framesPerDirection / 3 * 2; }

}  // namespace

NpcActionCalls& NpcActionCallTable() { return g_calls; }
const NpcActionCalls& NpcDefaultActionCalls() { return kDefaultCalls; }

void TNpc::Update() {
  if (!index) return;
  if (stunMode != 0) {
    const std::int32_t counter = stunCounter++;
    if (counter >= stunDuration) {
      stunCounter = 0;
      stunMode = 0;
      Stand();
      PeopleIdx = 0;
    } else if (stunMode == 1) {
      return;
    }
  }
  if (m_ProcessAI) {
    g_calls.ai(index);
    if (!index) return;  // the AI may free a character (a summon's end)
    m_ProcessAI = 0;
    DoCommand();
    NextPathStep();
  }
  // A jump left by a way that does not pass through ClearStep (an action
  // set directly) still ends, or the character could never walk again.
  if (m_Jumped && m_Doing != NpcAction::Jump && m_Doing != NpcAction::Frozen) EndJumpState();
  switch (m_Doing) {
    case NpcAction::Stand: StandTick(); break;
    case NpcAction::Stand1: Stand1Tick(); break;
    case NpcAction::Walk: WalkTick(); break;
    case NpcAction::Run: RunTick(); break;
    case NpcAction::Attack:
    case NpcAction::Attack1:
    case NpcAction::Attack2: AttackTick(); break;
    case NpcAction::Magic: MagicTick(); break;
    case NpcAction::Hurt: HurtTick(); break;
    case NpcAction::Death: DeathTick(); break;
    case NpcAction::Special: SpecialTick(); break;
    case NpcAction::Jump: JumpTick(); break;
    default: break;  // frozen
  }
}

void TNpc::SetCommand(int code, int column, int row) {
  command = code;
  commandColumn = column;
  commandRow = row;
}

void TNpc::DoCommand() {
  if (command < 0) return;
  const int c = commandColumn, r = commandRow;
  switch (command) {
    case NpcAction::Stand:
      Stand();
      break;
    case NpcAction::Walk:
      if (!m_Jumped) {
        m_DesX = c;
        m_DesY = r;
        WalkTo(c, r);
      }
      break;
    case NpcAction::Run:
      m_DesX = c;
      m_DesY = r;
      RunTo(c, r);
      break;
    case NpcAction::Attack:
      m_DesX = c;
      m_DesY = r;
      FaceCell(c, r);
      Attack();
      break;
    case NpcAction::Magic:
      m_DesX = c;
      m_DesY = r;
      FaceCell(c, r);
      Magic();
      break;
    case NpcAction::Death:
      Death();
      break;
    case NpcAction::Jump:
      m_DesX = c;
      m_DesY = r;
      Jump();
      break;
    default:
      break;  // dropped
  }
  command = -1;
}

// --- paths and steps -------------------------------------------------------------

void TNpc::WalkTo(int column, int row) {
  if (column == 0 || row == 0) return;
  InitPath(column, row);
  Walk();
}

void TNpc::RunTo(int column, int row) {
  if (column == 0 || row == 0) return;
  InitPath(column, row);
  Run();
}

void TNpc::InitPath(int column, int row) {
  // Any other finder number takes the line stepper.
  if (PathFinder == 1) starPath.FindPath(MapX, MapY, column, row);
  else linePath.Init(MapX, MapY, column, row);
}

void TNpc::NextPathStep() {
  if (m_Doing != NpcAction::Walk && m_Doing != NpcAction::Run) return;
  int c = 0, r = 0;
  const int got = PathFinder == 1 ? starPath.NextStep(c, r) : linePath.NextStep(c, r);
  if (!got) {
    Stand();
    return;
  }
  // The step goes toward the finder's cell whatever the sprite shows: a
  // figure of fewer than eight directions keeps its Dir for drawing only.
  const int d = Map.GetDir(MapX, MapY, c, r);
  int nc = MapX, nr = MapY;
  Map.Neighbour(nc, nr, d);
  FaceCell(c, r);
  if (nc != c || nr != r || !Map.CanWalk(MapX, MapY, d)) {
    m_SucX = MapX;
    m_SucY = MapY;
    Stand();
    return;
  }
  ReleaseReservation();
  Map.SetBarrier(c, r, MapFlag::Obstacle);
  reserved = 1;
  reservedX = c;
  reservedY = r;
  m_SucX = c;
  m_SucY = r;
  stepDir = d;
}

void TNpc::ClearStep() {
  // Every way out of a jump ends it first, or the character would stay
  // unable to walk, attack or jump again.
  if (m_Doing == NpcAction::Jump && m_Jumped) EndJumpState();
  ReleaseReservation();
  m_SucX = MapX;
  m_SucY = MapY;
  m_OfsX = 0;
  m_OfsY = 0;
  res.StopSound();
}

int TNpc::StepDue() {
  const std::int32_t every = WalkSpeed < 0 ? 0 : WalkSpeed;
  if (stepCounter >= every) {
    stepCounter = 0;
    return 1;
  }
  ++stepCounter;
  return 0;
}

// One movement step of the step under way, in the direction it started
// with: at half the tile height the character crosses into the next cell;
// `arrived` is 1 once the figure is back on a cell centre.
void TNpc::DoStep(int factor, int& arrived) {
  arrived = 0;
  const bool ahead = m_SucX != MapX || m_SucY != MapY;
  if (!ahead && m_OfsX == 0 && m_OfsY == 0) {
    arrived = 1;  // no step under way
    return;
  }
  const int d = stepDir & 7;
  const int mx = kNpcStepX[d] * factor, my = kNpcStepY[d] * factor;
  int x = m_OfsX + mx, y = m_OfsY + my;
  if (!ahead) {
    // Back toward the centre, never past it (a speed changed in mid-step
    // would otherwise miss it and never reach a decision point).
    if (Sign(x) != Sign(m_OfsX) && m_OfsX != 0) x = 0;
    if (Sign(y) != Sign(m_OfsY) && m_OfsY != 0) y = 0;
    if (m_OfsX == 0) x = 0;
    if (m_OfsY == 0) y = 0;
  }
  const bool whole = x - m_OfsX == mx && y - m_OfsY == my;
  m_OfsX = x;
  m_OfsY = y;
  if (ahead && std::abs(m_OfsX) / 2 + std::abs(m_OfsY) >= Map.TileHeight() / 2) {
    if (!CanRegisterAt(m_SucX, m_SucY)) {
      // The cell was taken after all: the step is given up on this side.
      ClearStep();
      Stand();
      return;
    }
    UnregisterCell();
    MapX = m_SucX;
    MapY = m_SucY;
    RegisterAt(MapX, MapY);
    m_OfsX = -m_OfsX;
    m_OfsY = -m_OfsY;
  }
  if (whole && index == g_calls.followed() && Map.ShouldScroll(MapX, MapY, d)) Map.ScrollView(d, factor);
  arrived = m_OfsX == 0 && m_OfsY == 0;
}

// --- standing -----------------------------------------------------------------------

void TNpc::Stand() {
  if (m_Doing == NpcAction::Stand || !res.HasAction(NpcAction::Stand)) return;
  ClearStep();
  m_Doing = NpcAction::Stand;
  res.SetAction(NpcAction::Stand);
}

void TNpc::Stand1() {
  if (m_Doing == NpcAction::Stand1 || !res.HasAction(NpcAction::Stand1)) return;
  ClearStep();
  m_Doing = NpcAction::Stand1;
  res.SetAction(NpcAction::Stand1);
}

void TNpc::StandTick() {
  if (!res.Tick()) return;
  if (res.m_nFrame == 0 && res.HasAction(NpcAction::Stand1) && LoggedRandom(4) == 0) Stand1();
  m_ProcessAI = 1;
}

void TNpc::Stand1Tick() {
  if (!res.Tick()) return;
  if (res.m_nFrame == 0 && LoggedRandom(2) == 0) Stand();
  m_ProcessAI = 1;
}

// --- walking and running ----------------------------------------------------------------

void TNpc::Walk() {
  if (m_Dodge) {
    Jump();
    return;
  }
  if (m_Doing == NpcAction::Walk || !res.HasAction(NpcAction::Walk)) return;
  ClearStep();
  m_Doing = NpcAction::Walk;
  res.SetAction(NpcAction::Walk);
  g_calls.playSound(res, 1, 0, 0);
}

void TNpc::WalkTick() {
  res.Tick();
  if (!StepDue()) return;
  int arrived = 0;
  DoStep(MoveSpeed, arrived);
  if (arrived) m_ProcessAI = 1;
}

void TNpc::Run() {
  if (m_Doing == NpcAction::Run) return;
  if (Kind == NpcKind::Player && !g_calls.useThew(1)) return;
  if (!res.HasAction(NpcAction::Run)) return;
  ClearStep();
  m_Doing = NpcAction::Run;
  res.SetAction(NpcAction::Run);
  g_calls.playSound(res, 1, 0, 0);
}

void TNpc::RunTick() {
  if (Kind == NpcKind::Player && !g_calls.useThew(1)) g_calls.playerWalkTo(m_DesX, m_DesY);
  res.Tick();
  if (CanNotToDoAnything) {
    Stand();
    return;
  }
  int arrived = 0;
  DoStep(m_RunSD, arrived);
  if (arrived) m_ProcessAI = 1;
}

void TNpc::SetMoveSpeed(int speed) {
  MoveSpeed = speed;
  m_RunSD = 2 * speed;
}

void TNpc::SetFastMode(int dodge) {
  if (Kind != NpcKind::Player && LoggedRandom(100) >= 99) res.m_ShowTrack = 1;
  SetMoveSpeed(2);
  res.SetInterval(0);
  m_Dodge = dodge;
}

void TNpc::ClearFastMode() {
  AddMagic = 1;
  Mana = 0;
  Craze = 0;
  res.m_ShowTrack = 0;
  SetMoveSpeed(1);
  res.RestoreInterval();
  m_Dodge = 0;
}

// --- attacks, casts and other actions -------------------------------------------------------

void TNpc::Attack() {
  if (m_Doing == NpcAction::Attack || m_Jumped || !FlyIni[0] || !res.HasAction(NpcAction::Attack)) return;
  ClearStep();
  m_Doing = NpcAction::Attack;
  if (res.HasAction(NpcAction::Attack1)) {
    m_Doing += LoggedRandom(2);
    if (res.HasAction(NpcAction::Attack2)) m_Doing += LoggedRandom(2);
  }
  res.SetAction(m_Doing);
  hitArmed = 1;
}

void TNpc::AttackTick() {
  if (!res.Tick()) return;
  if (hitArmed && res.m_nFrame >= ReleaseFrame(res)) {
    g_calls.launch(index, FlyIni, AttackLevel, 1);
    g_calls.playSound(res, 0, Map.GetPan(MapX, MapY), Map.GetVolume(MapX, MapY));
    hitArmed = 0;
  }
  if (res.m_nFrame == 0) {
    Stand();
    m_ProcessAI = 1;
  }
}

void TNpc::Magic() {
  if (m_Doing == NpcAction::Magic || m_Jumped || !res.HasAction(NpcAction::Magic)) return;
  ClearStep();
  m_Doing = NpcAction::Magic;
  res.SetAction(NpcAction::Magic);
  hitArmed = 1;
}

void TNpc::MagicTick() {
  if (!res.Tick() || CanNotToDoAnything) return;
  if (hitArmed && res.m_nFrame >= ReleaseFrame(res)) {
    if (Kind == NpcKind::Player) g_calls.castCurrentMagic();
    else g_calls.castMagicOf(index, magicIndex);
    g_calls.playSound(res, 0, Map.GetPan(MapX, MapY), Map.GetVolume(MapX, MapY));
    hitArmed = 0;
  }
  if (res.m_nFrame == 0) {
    Stand();
    m_ProcessAI = 1;
  }
}

void TNpc::HurtTick() {
  if (!res.Tick() || res.m_nFrame != 0) return;
  Stand();
  m_ProcessAI = 1;
}

void TNpc::EnterSpecial() {
  if (m_Doing == NpcAction::Special) return;
  ClearStep();
  m_Doing = NpcAction::Special;
  res.SetAction(NpcAction::Special);
}

void TNpc::SpecialTick() {
  if (!res.Tick() || res.m_nFrame != 0) return;
  res.FreeAction(NpcAction::Special);
  Stand();
}

int TNpc::PlaySpecial(const char* spriteFile) {
  if (!res.LoadAction(NpcAction::Special, spriteFile)) return 0;
  EnterSpecial();
  m_ProcessAI = 0;
  return 1;
}

int TNpc::LoadActionRes(int slot, const char* spriteFile) { return res.LoadAction(slot, spriteFile); }

void TNpc::SetAction(int n) { Action = n; }

// --- jumping -------------------------------------------------------------------------------

void TNpc::Jump() {
  if (m_Doing == NpcAction::Jump || m_Jumped) return;
  m_WalkEnd = 0;
  if (PeopleIdx == 0 && res.HasAction(NpcAction::Jump)) {
    ClearStep();
    m_Doing = NpcAction::Jump;
    res.SetAction(NpcAction::Jump);
    g_calls.playSound(res, 1, 0, 0);
    m_Jumped = 1;
    AddMagic = 0;
  }
  halfJumpFrames = res.HalfFrames();
  // A sprite of fewer than two frames a direction gives no height.
  jumpHeightStep = halfJumpFrames != 0 ? 80 / (2 * halfJumpFrames) : 0;
}

// Whether the way toward the destination ends: at the destination, before
// a wall, or beyond a run of soft obstacles that ends in a wall. The cells
// looked at are the look's own; the character's next cell stays its own.
void TNpc::JumpWayAhead() {
  if (m_OfsX != 0 || m_OfsY != 0) return;
  if (MapX == m_DesX && MapY == m_DesY) {
    m_WalkEnd = 1;
    return;
  }
  const int d = Map.GetDir(MapX, MapY, m_DesX, m_DesY);
  int c = MapX, r = MapY;
  Map.Neighbour(c, r, d);
  FaceCell(c, r);
  const int test = Map.CanJump(MapX, MapY, d);
  if (test == 2) {
    m_WalkEnd = 1;
    return;
  }
  if (test != 1) return;
  for (int guard = 0; guard < 256; ++guard) {
    if (c == m_DesX && r == m_DesY) {
      m_WalkEnd = 1;
      return;
    }
    const int nd = Map.GetDir(c, r, m_DesX, m_DesY);
    const int next = Map.CanJump(c, r, nd);
    if (next == 2) m_WalkEnd = 1;
    if (next != 1) return;
    Map.Neighbour(c, r, nd);
  }
}

void TNpc::JumpTick() {
  JumpWayAhead();
  res.Tick();
  const bool last = res.m_nFrame >= res.framesPerDirection - 1;
  if (m_WalkEnd && last) {
    EndJump();
    // The landing is the jump's last step: when one is due, its decision
    // point comes as it does after every other step.
    if (StepDue()) m_ProcessAI = 1;
    return;
  }
  if (!StepDue()) return;
  if (m_OfsSY > 0) m_OfsSY = 0;
  if (halfJumpFrames == 0) {
    halfJumpFrames = res.HalfFrames();
    jumpHeightStep = halfJumpFrames != 0 ? 40 / halfJumpFrames : 0;
  }
  if (res.m_nFrame <= halfJumpFrames) m_OfsSY -= jumpHeightStep;
  else m_OfsSY += jumpHeightStep;
  if (last) EndJump();
  else SetMoveSpeed(0);
  m_ProcessAI = 1;
}

void TNpc::EndJumpState() {
  m_Jumped = 0;
  m_OfsSY = 0;
  m_Draw2 = 0;
  AddMagic = 1;
  m_WalkEnd = 0;
  m_Dodge = 0;
  SetMoveSpeed(1);
  res.RestoreInterval();
}

void TNpc::EndJump() {
  EndJumpState();
  ReleaseReservation();
  m_SucX = MapX;
  m_SucY = MapY;
  m_OfsX = 0;
  m_OfsY = 0;
  RegisterAt(MapX, MapY);
  Stand();
  // Standing set a new sprite: the interval in use is its own again.
  res.RestoreInterval();
}
