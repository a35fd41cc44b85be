// Stand-in bodies until the action machine is built: the update only ticks
// the animation, and standing starts the Stand sprite.
#include "world/Npc.h"

#include "world/Map.h"

void TNpc::Update() {
  if (index) res.Tick();
}
void TNpc::SetCommand(int code, int column, int row) {
  command = code;
  commandColumn = column;
  commandRow = row;
}
void TNpc::DoCommand() { command = -1; }
void TNpc::Stand() {
  if (m_Doing == NpcAction::Stand || !res.HasAction(NpcAction::Stand)) return;
  ClearStep();
  m_Doing = NpcAction::Stand;
  res.SetAction(NpcAction::Stand);
}
void TNpc::Stand1() {}
void TNpc::Walk() {}
void TNpc::Run() {}
void TNpc::Attack() {}
void TNpc::Magic() {}
void TNpc::Jump() {}
void TNpc::EnterSpecial() {}
void TNpc::WalkTo(int, int) {}
void TNpc::RunTo(int, int) {}
void TNpc::InitPath(int column, int row) {
  if (PathFinder == 1) starPath.FindPath(MapX, MapY, column, row);
  else linePath.Init(MapX, MapY, column, row);
}
void TNpc::NextPathStep() {}
void TNpc::ClearStep() {
  ReleaseReservation();
  m_SucX = MapX;
  m_SucY = MapY;
  m_OfsX = 0;
  m_OfsY = 0;
  res.StopSound();
}
void TNpc::SetMoveSpeed(int speed) {
  MoveSpeed = speed;
  m_RunSD = 2 * speed;
}
void TNpc::SetFastMode(int) {}
void TNpc::ClearFastMode() {}
int TNpc::PlaySpecial(const char*) { return 0; }
int TNpc::LoadActionRes(int slot, const char* spriteFile) { return res.LoadAction(slot, spriteFile); }
void TNpc::SetAction(int n) { Action = n; }
void TNpc::EndJump() {}
void TNpc::DoStep(int, int& arrived) { arrived = 0; }
void TNpc::StandTick() {}
void TNpc::Stand1Tick() {}
void TNpc::WalkTick() {}
void TNpc::RunTick() {}
void TNpc::AttackTick() {}
void TNpc::MagicTick() {}
void TNpc::HurtTick() {}
void TNpc::SpecialTick() {}
void TNpc::JumpTick() {}
void TNpc::JumpWayAhead() {}
int TNpc::StepDue() { return 1; }
