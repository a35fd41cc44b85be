// The path finders on small maps: the line stepper's wall following and
// side choice, the best-first search's limits and order, the lifted bits
// of start and target, and a comparison of the search with a direct
// transcription of its rules (linked lists searched cell by cell) on
// random maps.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gamedata/MapWriter.h"
#include "world/Map.h"
#include "world/PathFinder.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The search as its rules read, with every list searched by walking it.
class PlainSearch {
 public:
  struct Node {
    int f = 0, h = 0, g = 0, column = 0, row = 0;
    Node* parent = nullptr;
    Node* children[8] = {};
    Node* next = nullptr;
  };

  bool FindPath(int sc, int sr, int tc, int tr, Cells& path) {
    path.clear();
    if (sc == tc && sr == tr) return false;
    const std::uint8_t sBits = High(sc, sr), tBits = High(tc, tr);
    Map.SetBarrier(sc, sr, 0);
    Map.SetBarrier(tc, tr, 0);
    nodes_.clear();
    open_ = closed_ = nullptr;
    Node* found = Search(sc, sr, tc, tr);
    Map.SetBarrier(sc, sr, sBits);
    Map.SetBarrier(tc, tr, tBits);
    if (!found) return false;
    for (Node* n = found->parent; n; n = n->parent) path.push_back({n->column, n->row});
    return true;
  }

 private:
  static std::uint8_t High(int c, int r) { return static_cast<std::uint8_t>(Map.GetFlags(c, r)) & 0xF0; }
  static int Cost(const Node* a, const Node* b) { return std::abs(a->row - b->row) == 1 ? 2 : 4; }
  Node* Make() {
    nodes_.push_back(std::make_unique<Node>());
    return nodes_.back().get();
  }
  static Node* InList(Node* list, int c, int r) {
    for (Node* n = list; n; n = n->next) {
      if (n->column == c && n->row == r) return n;
    }
    return nullptr;
  }
  static void AddChild(Node* n, Node* c) {
    for (Node*& slot : n->children) {
      if (!slot) {
        slot = c;
        return;
      }
    }
  }
  void Insert(Node* n) {
    Node** at = &open_;
    while (*at && (*at)->f < n->f) at = &(*at)->next;
    n->next = *at;
    *at = n;
  }
  void Propagate(Node* c) {
    std::vector<Node*> stack;
    const auto relax = [&](Node* from) {
      for (Node* k : from->children) {
        if (!k) break;
        const int g = from->g + Cost(from, k);
        if (g < k->g) {
          k->g = g;
          k->f = g * g + k->h;
          k->parent = from;
          stack.push_back(k);
        }
      }
    };
    relax(c);
    while (!stack.empty()) {
      Node* k = stack.back();
      stack.pop_back();
      relax(k);
    }
  }
  Node* Search(int sc, int sr, int tc, int tr) {
    Node* root = Make();
    root->column = tc;
    root->row = tr;
    root->h = Map.GetDistance(sc, sr, tc, tr);
    root->f = root->h;
    open_ = root;
    int taken = 0;
    for (;;) {
      Node* n = open_;
      if (!n) return nullptr;
      open_ = n->next;
      n->next = closed_;
      closed_ = n;
      ++taken;
      if (n->g > 50 || taken > 600) return nullptr;
      if (n->column == sc && n->row == sr) return n;
      for (int d = 0; d < 8; ++d) {
        if (!Map.CanWalk(n->column, n->row, d)) continue;
        int c = n->column, r = n->row;
        Map.Neighbour(c, r, d);
        if (Node* o = InList(open_, c, r)) {
          AddChild(n, o);
          const int g = n->g + Cost(n, o);
          if (g < o->g) {
            o->parent = n;
            o->g = g;
            o->f = g * g + o->h;
          }
        } else if (Node* k = InList(closed_, c, r)) {
          AddChild(n, k);
          const int g = n->g + Cost(n, k);
          if (g < k->g) {
            k->parent = n;
            k->g = g;
            k->f = g * g + k->h;
            Propagate(k);
          }
        } else {
          Node* m = Make();
          m->column = c;
          m->row = r;
          m->parent = n;
          m->g = n->g + Cost(n, m);
          m->h = Map.GetDistance(c, r, sc, sr);
          m->f = m->g * m->g + m->h;
          Insert(m);
          AddChild(n, m);
        }
      }
    }
  }

  std::vector<std::unique_ptr<Node>> nodes_;
  Node* open_ = nullptr;
  Node* closed_ = nullptr;
};

class PathTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Map.Init(), 1); }
  void Load(const gamedata::MapSpec& desc) { ASSERT_EQ(Map.LoadFromBytes(gamedata::WriteMapFile(desc)), 1); }
  static gamedata::MapSpec Open(int columns, int rows) {
    gamedata::MapSpec desc;
    desc.Resize(columns, rows);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        if (c == 0 || r < 2 || c == columns - 1 || r >= rows - 2) desc.At(c, r).flags = MapFlag::Wall;
      }
    }
    return desc;
  }
  static Cells StarPath(int sc, int sr, int tc, int tr, int* found = nullptr) {
    TStarPathFinder finder;
    const int f = finder.FindPath(sc, sr, tc, tr);
    if (found) *found = f;
    Cells out;
    int c, r;
    while (finder.NextStep(c, r)) out.push_back({c, r});
    return out;
  }
  static Cells LinePath(int sc, int sr, int tc, int tr, int limit = 200) {
    TLinePathFinder finder;
    finder.Init(sc, sr, tc, tr);
    Cells out;
    int c, r;
    while (static_cast<int>(out.size()) < limit && finder.NextStep(c, r)) out.push_back({c, r});
    return out;
  }
  static std::pair<int, int> Step(int c, int r, int d, int n = 1) {
    Map.StepDir(c, r, d, n);
    return {c, r};
  }
  // Every step of the path from (c, r) is one the map lets a walker take
  // between neighbours (tested from the later cell, as the search does).
  static void ExpectChain(int c, int r, const Cells& path, bool reversed) {
    // The search lifts the start's and the target's bits; so does the check.
    const int sc = c, sr = r;
    const std::uint8_t sBits = static_cast<std::uint8_t>(Map.GetFlags(sc, sr)) & 0xF0;
    const int tc = path.empty() ? c : path.back().first, tr = path.empty() ? r : path.back().second;
    const std::uint8_t tBits = static_cast<std::uint8_t>(Map.GetFlags(tc, tr)) & 0xF0;
    Map.SetBarrier(sc, sr, 0);
    Map.SetBarrier(tc, tr, 0);
    for (const auto& [nc, nr] : path) {
      const int d = Map.GetDir(c, r, nc, nr);
      int x = c, y = r;
      Map.Neighbour(x, y, d);
      ASSERT_EQ(x, nc) << c << "," << r << " to " << nc << "," << nr;
      ASSERT_EQ(y, nr);
      if (reversed) {
        EXPECT_TRUE(Map.CanWalk(nc, nr, Map.GetDir(nc, nr, c, r))) << nc << "," << nr;
      } else {
        EXPECT_TRUE(Map.CanWalk(c, r, d)) << c << "," << r;
      }
      c = nc;
      r = nr;
    }
    Map.SetBarrier(tc, tr, tBits);
    Map.SetBarrier(sc, sr, sBits);
  }
};

TEST_F(PathTest, AnEdgeNeighbourIsAOneCellPathAndTheStartItselfNone) {
  Load(Open(20, 40));
  const auto t = Step(8, 20, 1);
  int found = 0;
  EXPECT_EQ(StarPath(8, 20, t.first, t.second, &found), (Cells{t}));
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(StarPath(8, 20, 8, 20, &found).empty());
  EXPECT_EQ(found, 0);
  EXPECT_EQ(LinePath(8, 20, t.first, t.second), (Cells{t}));
  EXPECT_TRUE(LinePath(8, 20, 8, 20).empty());
}

// Worked by hand: from T = (5, 12) the start (5, 10) is a corner step away
// (cost 4) and the two edge steps through (4, 11) or (5, 11) cost 4 too;
// only a cheaper way replaces a parent, so the start keeps T as its own.
TEST_F(PathTest, EqualCostsKeepTheFirstParentFound) {
  Load(Open(12, 30));
  EXPECT_EQ(StarPath(5, 10, 5, 12), (Cells{{5, 12}}));
}

TEST_F(PathTest, AStandingCharacterOnStartOrTargetDoesNotBlockAndItsBitsComeBack) {
  for (const std::uint8_t bits : {std::uint8_t{0x40}, std::uint8_t{0x80}, std::uint8_t{0xC0}, std::uint8_t{0x42}}) {
    gamedata::MapSpec desc = Open(20, 40);
    desc.At(8, 20).flags = 0x42;  // the walker itself
    desc.At(8, 28).flags = bits;
    Load(desc);
    int found = 0;
    const Cells star = StarPath(8, 20, 8, 28, &found);
    EXPECT_EQ(found, 1) << int{bits};
    ASSERT_FALSE(star.empty());
    EXPECT_EQ(star.back(), (std::pair{8, 28}));
    EXPECT_EQ(static_cast<std::uint8_t>(Map.GetFlags(8, 28)), bits);
    EXPECT_EQ(static_cast<std::uint8_t>(Map.GetFlags(8, 20)), 0x42);
    const Cells line = LinePath(8, 20, 8, 28);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), (std::pair{8, 28}));
    EXPECT_EQ(static_cast<std::uint8_t>(Map.GetFlags(8, 28)), bits);
    // And after a failed search (the target walled in on every side).
    gamedata::MapSpec closed = desc;
    for (int d = 0; d < 8; ++d) {
      int c = 8, r = 28;
      Map.Neighbour(c, r, d);
      closed.At(c, r).flags = 0x80;
    }
    Load(closed);
    EXPECT_TRUE(StarPath(8, 20, 8, 28, &found).empty());
    EXPECT_EQ(found, 0);
    EXPECT_EQ(static_cast<std::uint8_t>(Map.GetFlags(8, 28)), bits);
    EXPECT_EQ(static_cast<std::uint8_t>(Map.GetFlags(8, 20)), 0x42);
  }
}

TEST_F(PathTest, TheSearchGivesUpBeyondItsCostLimitEvenOnOpenGround) {
  Load(Open(60, 120));
  // Diagonal steps share an edge and cost 2: 26 of them cost 52.
  const auto far = Step(10, 20, 7, 26);
  int found = 1;
  EXPECT_TRUE(StarPath(10, 20, far.first, far.second, &found).empty());
  EXPECT_EQ(found, 0);
  const auto near = Step(10, 20, 7, 10);
  const Cells path = StarPath(10, 20, near.first, near.second, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(path.size(), 10u);
  ExpectChain(10, 20, path, true);
  // The line stepper has no limit on open ground.
  EXPECT_EQ(LinePath(10, 20, far.first, far.second).size(), 26u);
}

// A wall straight ahead: the line stepper turns to the side whose
// simulated detour is shorter, and to the -1 side when both are as long.
TEST_F(PathTest, TheLineStepperTurnsToTheShorterDetourAndOnATieToMinusOne) {
  struct Case {
    const char* what;
    int wallLeft, wallRight;  // extent of the wall across the way, in cells
    int side;                 // expected turn side, 0 not checked
    int top;                  // 1 around the top, 0 the bottom, -1 not checked
  };
  const Case cases[] = {
      {"equal", 3, 3, -1, -1}, {"short on the left", 1, 4, 0, 1}, {"short on the right", 4, 1, 0, 0}};
  for (const Case& k : cases) {
    gamedata::MapSpec desc = Open(30, 60);
    // Walking east (direction 6) from (5, 30); the wall runs north and south
    // of (9, 30) across the way.
    desc.At(9, 30).flags = 0x80;
    for (int i = 1; i <= k.wallLeft; ++i) {
      auto [c, r] = std::pair{9, 30};
      Map.StepDir(c, r, 4, i);  // up the screen
      desc.At(c, r).flags = 0x80;
    }
    for (int i = 1; i <= k.wallRight; ++i) {
      auto [c, r] = std::pair{9, 30};
      Map.StepDir(c, r, 0, i);
      desc.At(c, r).flags = 0x80;
    }
    Load(desc);
    TLinePathFinder finder;
    finder.Init(5, 30, 14, 30);
    Cells path;
    int c, r;
    while (path.size() < 60 && finder.NextStep(c, r)) path.push_back({c, r});
    ASSERT_FALSE(path.empty()) << k.what;
    EXPECT_EQ(path.back(), (std::pair{14, 30})) << k.what;
    ExpectChain(5, 30, path, false);
    // The side taken: around the top (rows above 30) or the bottom.
    int minRow = 30, maxRow = 30;
    for (const auto& p : path) {
      minRow = std::min(minRow, p.second);
      maxRow = std::max(maxRow, p.second);
    }
    const bool top = 30 - minRow > maxRow - 30;
    if (k.side != 0) {
      EXPECT_EQ(finder.side, k.side) << k.what;
    }
    if (k.top >= 0) {
      EXPECT_EQ(top, k.top == 1) << k.what;
    }
  }
}

// In a dead end the stepper gives out nothing once its count of blocks has
// reached 5, and the count carries over to the next call.
TEST_F(PathTest, TheLineStepperGivesUpInADeadEndAndKeepsItsCount) {
  gamedata::MapSpec desc = Open(20, 40);
  // A closed box around (8, 20) but for the cell itself.
  for (int d = 0; d < 8; ++d) {
    int c = 8, r = 20;
    Map.Neighbour(c, r, d);
    desc.At(c, r).flags = 0x80;
  }
  Load(desc);
  TLinePathFinder finder;
  finder.Init(8, 20, 15, 20);
  int c = 0, r = 0;
  EXPECT_EQ(finder.NextStep(c, r), 0);
  EXPECT_GE(finder.blocked, 5);
  const int blocked = finder.blocked;
  EXPECT_EQ(finder.NextStep(c, r), 0);
  EXPECT_EQ(finder.blocked, blocked + 1);  // one more wall-following try
}

TEST_F(PathTest, TheIndexedSearchMatchesTheRulesOnRandomMaps) {
  std::mt19937 random(12345);
  PlainSearch plain;
  int compared = 0, found = 0;
  for (int map = 0; map < 60; ++map) {
    gamedata::MapSpec desc = Open(18, 44);
    const int density = 10 + map % 4 * 8;
    for (int r = 2; r < 42; ++r) {
      for (int c = 1; c < 17; ++c) {
        const int roll = static_cast<int>(random() % 100);
        if (roll < density) desc.At(c, r).flags = roll % 2 ? 0x80 : 0x40;
      }
    }
    Load(desc);
    for (int pair = 0; pair < 12; ++pair) {
      const int sc = 1 + static_cast<int>(random() % 16), sr = 2 + static_cast<int>(random() % 40);
      const int tc = 1 + static_cast<int>(random() % 16), tr = 2 + static_cast<int>(random() % 40);
      Cells expected;
      const bool ok = plain.FindPath(sc, sr, tc, tr, expected);
      int got = 0;
      const Cells path = StarPath(sc, sr, tc, tr, &got);
      ASSERT_EQ(got == 1, ok) << "map " << map << " from " << sc << "," << sr << " to " << tc << "," << tr;
      ASSERT_EQ(path, expected) << "map " << map << " from " << sc << "," << sr << " to " << tc << "," << tr;
      if (ok) {
        ++found;
        ExpectChain(sc, sr, path, true);
        EXPECT_EQ(path.back(), (std::pair{tc, tr}));
      }
      ++compared;
    }
  }
  EXPECT_GT(found, compared / 4);
}

}  // namespace
