#include "world/FlySet.h"

#include "world/Map.h"

constinit TFlySet FlySet;

void TFlySet::Update() {}
void TFlySet::Light() {}
// No missile flies yet: the cell's stale missile mark goes.
void TFlySet::DrawCell(int column, int row) { Map.UnmarkFly(column, row); }

