#include "world/NpcSet.h"

constinit TNpcSet NpcSet;

void TNpcSet::Update() {}
void TNpcSet::Light() {}
int TNpcSet::Load(const char*) { return 0; }
