// Stand-in bodies until the action machine is built.
#include "world/Npc.h"

void TNpc::Update() {}
void TNpc::SetCommand(int code, int column, int row) {
  command = code;
  commandColumn = column;
  commandRow = row;
}
void TNpc::DoCommand() { command = -1; }
void TNpc::Stand() { m_Doing = NpcAction::Stand; }
void TNpc::Stand1() {}
void TNpc::Walk() {}
void TNpc::Run() {}
void TNpc::Attack() {}
void TNpc::Magic() {}
void TNpc::Jump() {}
void TNpc::EnterSpecial() {}
void TNpc::WalkTo(int, int) {}
void TNpc::RunTo(int, int) {}
void TNpc::InitPath(int, int) {}
void TNpc::NextPathStep() {}
void TNpc::ClearStep() {
  m_OfsX = 0;
  m_OfsY = 0;
}
void TNpc::SetMoveSpeed(int speed) {
  MoveSpeed = speed;
  m_RunSD = 2 * speed;
}
void TNpc::SetFastMode(int) {}
void TNpc::ClearFastMode() {}
int TNpc::PlaySpecial(char*) { return 0; }
int TNpc::LoadActionRes(int, char*) { return 0; }
void TNpc::SetAction(int n) { Action = n; }
