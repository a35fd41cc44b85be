#include "world/Map.h"

constinit TMap Map;

int TMap::Init() { return 1; }
