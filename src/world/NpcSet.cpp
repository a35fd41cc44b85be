#include "world/NpcSet.h"

#include "world/Map.h"

constinit TNpcSet NpcSet;

void TNpcSet::Update() {}
void TNpcSet::Light() {}
int TNpcSet::Load(const char*) { return 0; }
// No character is registered yet: a stale mark is cleared as when a
// character leaves its cell.
void TNpcSet::DrawAt(int column, int row) { Map.LeaveCell(column, row); }
void TNpcSet::DrawAfterimages() {}
void TNpcSet::Clear() {}
