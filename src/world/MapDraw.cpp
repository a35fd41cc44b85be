// Drawing the map in painter's order.
#include "world/Map.h"

void TMap::Draw() {}
