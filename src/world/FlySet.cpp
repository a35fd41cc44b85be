// Stand-in bodies until the missiles are built.
#include "world/FlySet.h"

#include "world/Fly.h"
#include "world/Map.h"

constinit TFlySet FlySet;

void TFlySet::Launch(int, const char*, int, int) {}
void TFlySet::Update() {}
void TFlySet::Light() {}
// No missile flies yet: the cell's stale missile mark goes.
void TFlySet::DrawCell(int column, int row) { Map.UnmarkFly(column, row); }
void TFlySet::StopAll() {
  for (TFly& f : Fly) f.Stop();
}
int TFlySet::FindInCell(int, int, int[16]) { return 0; }
void TFlySet::LeaveCell(int, int) {}
