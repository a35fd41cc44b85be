// Stand-in bodies until the path finders are built: no way is ever found.
#include "world/PathFinder.h"

int TLinePathFinder::Init(int c, int r, int tc, int tr) {
  column = c;
  row = r;
  targetColumn = tc;
  targetRow = tr;
  blocked = 0;
  side = 1;
  return 1;
}
int TLinePathFinder::NextStep(int&, int&) { return 0; }

struct TStarPathFinder::Search {};
TStarPathFinder::~TStarPathFinder() { delete search_; }
int TStarPathFinder::FindPath(int, int, int, int) {
  found = 0;
  return 0;
}
int TStarPathFinder::NextStep(int&, int&) { return 0; }
