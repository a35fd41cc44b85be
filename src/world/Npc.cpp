// Stand-in bodies until the character table is built: a character never
// takes a slot, so every operation has nothing to act on.
#include "world/Npc.h"

#include "engine/IniFile.h"

constinit TNpc Npc[NpcSlots::kCount];

void TNpc::Init(int slot) { index = slot; }
int TNpc::Load(TMyIniFile&, const char*, int) { return 0; }
int TNpc::Save(TMyIniFile&, const char*) { return 0; }
int TNpc::LoadDataRes() { return 0; }
void TNpc::FreeDataRes() { index = 0; }
void TNpc::SetPos(int column, int row) {
  MapX = column;
  MapY = row;
}
void TNpc::SetMapPos(int column, int row) {
  MapX = column;
  MapY = row;
}
void TNpc::GetCell(int& column, int& row) const {
  column = MapX;
  row = MapY;
}
void TNpc::SetDir(int direction) { Dir = direction; }
void TNpc::FaceCell(int, int) {}
void TNpc::Light() {}
void TNpc::GetScreenPos(int& x, int& y) const {
  x = 0;
  y = 0;
}
void TNpc::RandomPatrolPoints(int, int) {}
void TNpc::Draw() {}
void TNpc::DrawAlpha() {}
void TNpc::DrawOutline() {}
void TNpc::DrawTrail() {}
