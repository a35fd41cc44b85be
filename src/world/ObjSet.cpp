#include "world/ObjSet.h"

constinit TObjSet ObjSet;

void TObjSet::Update() {}
void TObjSet::Light() {}
int TObjSet::Load(const char*) { return 0; }
