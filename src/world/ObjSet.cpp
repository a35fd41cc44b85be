// Stand-in bodies until the map objects are built.
#include "world/ObjSet.h"

#include <cstring>

#include "world/Map.h"
#include "world/Obj.h"

constinit TObjSet ObjSet;

int TObjSet::Load(const char*) { return 0; }
int TObjSet::Save(const char*) { return 0; }
int TObjSet::Add(int, int, int, const char*) { return 0; }
void TObjSet::Clear() { fileName_[0] = 0; }
void TObjSet::Update() {}
void TObjSet::Light() {}
// No object is registered yet: the cell's stale object mark goes.
void TObjSet::DrawAt(int column, int row) { Map.RemoveObject(column, row); }
int TObjSet::Count() const { return 0; }
int TObjSet::FindFree() const { return 0; }
int TObjSet::Find(const char*) const { return 0; }
void TObjSet::Delete(const char*) {}
void TObjSet::GetFileName(char out[80]) const { std::memcpy(out, fileName_, sizeof fileName_); }
