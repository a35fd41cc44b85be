#include "world/LMap.h"

constinit TLMap LMap;

void TLMap::Build() {}
int TLMap::Draw() { return 0; }
