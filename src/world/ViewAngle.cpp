#include "world/ViewAngle.h"

constinit ViewAngle Sight;

void ViewAngle::Update(const WvRect&) {}
int ViewAngle::LoadSectors(const char*) { return 0; }
void ViewAngle::BuildBuffers(int, int) {}
void ViewAngle::Reset() {}
int ViewAngle::GetCellState(int, int) const { return 1; }
