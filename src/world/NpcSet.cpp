// Stand-in bodies until the character table is built.
#include "world/NpcSet.h"

#include <cstring>

#include "world/Map.h"
#include "world/Npc.h"

constinit TNpcSet NpcSet;

int TNpcSet::Load(const char*) { return 0; }
int TNpcSet::Save(const char*) { return 0; }
int TNpcSet::Add(int, int, int, const char*) { return 0; }
void TNpcSet::Clear() { fileName_[0] = 0; }
void TNpcSet::Update() {}
// No character is registered yet: a stale mark is cleared as when a
// character leaves its cell.
void TNpcSet::DrawAt(int column, int row) { Map.LeaveCell(column, row); }
void TNpcSet::DrawAfterimages() {}
void TNpcSet::Light() {}
int TNpcSet::Count() const { return 0; }
int TNpcSet::FindFree() const { return 0; }
int TNpcSet::Find(const char*) const { return 0; }
void TNpcSet::Delete(const char*) {}
void TNpcSet::GetFileName(char out[80]) const { std::memcpy(out, fileName_, sizeof fileName_); }
