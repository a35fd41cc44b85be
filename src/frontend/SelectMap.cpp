#include "frontend/SelectMap.h"

constinit TWvSelectMap SelectMap;

void TWvSelectMap::Init() {}

void TWvSelectMap::Run() {}
void TWvSelectMap::Draw() {}

