#include "world/ObjSet.h"

#include "world/Map.h"

constinit TObjSet ObjSet;

void TObjSet::Update() {}
void TObjSet::Light() {}
int TObjSet::Load(const char*) { return 0; }
// No object is registered yet: the cell's stale object mark goes.
void TObjSet::DrawAt(int column, int row) { Map.RemoveObject(column, row); }
void TObjSet::Clear() {}
