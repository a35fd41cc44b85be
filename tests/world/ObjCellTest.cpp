// What objects do to their cells: the wall and obstacle bits by kind, given
// back when an object moves or goes, and the object marks when two objects
// meet on one cell.
#include <gtest/gtest.h>

#include <string>

#include "world/ObjFixture.h"

namespace objtest {
namespace {

constexpr int kC = 8, kR = 20;  // the cell under test
constexpr int kMovedC = 12, kMovedR = 26;

enum class Cell { Plain, Wall, Obstacle, Character };

const char* Name(Cell c) {
  switch (c) {
    case Cell::Plain: return "plain";
    case Cell::Wall: return "wall";
    case Cell::Obstacle: return "obstacle";
    case Cell::Character: return "character";
  }
  return "";
}

std::uint8_t KindBits(int kind) { return kind == 0 ? 0x80 : kind == 1 ? 0x40 : 0; }

class ObjCells : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    WriteRes("res", 2);
    WriteTemplate("obj.ini", At(0, 0, 0));
  }

  // Walking onto the cell from its upper-left neighbour, jumping onto it
  // from there, and the line of sight along its row through it.
  struct Passage {
    int walk, jump, wall;
    bool operator==(const Passage&) const = default;
  };
  static Passage Through(int c, int r) {
    int fc = c, fr = r;
    Map.Neighbour(fc, fr, 5);
    return Passage{Map.CanWalk(fc, fr, 1), Map.CanJump(fc, fr, 1), Map.WallBetween(c - 2, r, c + 2, r)};
  }
  static Passage Expected(std::uint8_t bits) {
    return Passage{bits ? 0 : 1, bits & 0x40 ? 1 : bits & 0x80 ? 2 : 0, bits & 0x80 ? 1 : 0};
  }

  void Prepare(Cell cell, int column, int row) {
    gamedata::MapSpec desc;
    desc.Resize(kColumns, kRows);
    if (cell == Cell::Wall) desc.At(column, row).flags = 0x80;
    if (cell == Cell::Obstacle) desc.At(column, row).flags = 0x40;
    desc.At(column, row).flags |= 0x08;  // the file's own mark stays through everything
    WriteMap(desc);
    if (cell == Cell::Character) Map.PlaceStandingNpc(column, row, 7);
  }
};

TEST_F(ObjCells, EachKindOnEachCellSetsItsBitsAndMovingAndFreeingGiveThemBack) {
  for (int kind = 0; kind <= 6; ++kind) {
    for (Cell cell : {Cell::Plain, Cell::Wall, Cell::Obstacle, Cell::Character}) {
      SCOPED_TRACE(std::string("kind ") + std::to_string(kind) + " on a " + Name(cell) + " cell");
      Prepare(cell, kC, kR);
      const std::uint8_t own = cell == Cell::Wall ? 0x80 : cell == Cell::Obstacle ? 0x40 : 0;
      const std::uint8_t npc = cell == Cell::Character ? 0x40 : 0;
      const std::int8_t before = Map.GetFlags(kC, kR);
      ObjRecord r = At(kind, 0, 0);
      WriteTemplate("obj.ini", r);
      const int slot = ObjSet.Add(kC, kR, 0, "obj.ini");
      ASSERT_EQ(slot, 1);
      const std::uint8_t placed = static_cast<std::uint8_t>(KindBits(kind) | npc);
      EXPECT_EQ(Map.GetBarrier(kC, kR), placed);
      EXPECT_EQ(Map.GetFlags(kC, kR) & 0x0F, (before & 0x0F) | 0x01);
      EXPECT_EQ(Through(kC, kR), Expected(placed));

      Obj[slot].SetPos(kMovedC, kMovedR);
      EXPECT_EQ(Map.GetFlags(kC, kR), before);
      EXPECT_EQ(Through(kC, kR), Expected(static_cast<std::uint8_t>(own | npc)));
      EXPECT_EQ(Map.GetObject(kMovedC, kMovedR), slot);
      EXPECT_EQ(Map.GetBarrier(kMovedC, kMovedR), KindBits(kind));
      EXPECT_EQ(Through(kMovedC, kMovedR), Expected(KindBits(kind)));

      Obj[slot].Free();
      EXPECT_EQ(Map.GetFlags(kMovedC, kMovedR), 0);
      EXPECT_EQ(Through(kMovedC, kMovedR), Expected(0));
      EXPECT_EQ(Map.GetFlags(kC, kR), before);
    }
  }
}

TEST_F(ObjCells, ACharacterThatLeftMeanwhileTakesItsMarkAlong) {
  Prepare(Cell::Character, kC, kR);
  ASSERT_EQ(ObjSet.Add(kC, kR, 0, "obj.ini"), 1);
  EXPECT_EQ(Map.GetBarrier(kC, kR), 0xC0);
  Map.LeaveCell(kC, kR);
  Map.PlaceObject(kC, kR, 1);  // leaving drops the high bits, not the object
  ObjSet.Clear();
  EXPECT_EQ(Map.GetBarrier(kC, kR), 0);
}

TEST_F(ObjCells, ADoorBlocksWalkingOpenAndShut) {
  WriteTemplate("door.ini", At(1, 0, 0, "door"));
  const int slot = ObjSet.Add(kC, kR, 0, "door.ini");
  ASSERT_EQ(slot, 1);
  TObj& door = Obj[slot];
  const Passage shut = Through(kC, kR);
  EXPECT_EQ(shut, (Passage{0, 1, 0}));
  door.Use();
  EXPECT_EQ(door.doorMotion, 1);
  Frames(10, 60);
  EXPECT_EQ(door.doorMotion, 0);
  EXPECT_EQ(door.res.frame, 1);  // open: on its last frame
  EXPECT_EQ(Through(kC, kR), shut);
  door.Use();
  EXPECT_EQ(door.doorMotion, 2);
  Frames(10, 60);
  EXPECT_EQ(door.res.frame, 0);
  EXPECT_EQ(Through(kC, kR), shut);
}

// --- marks --------------------------------------------------------------

class ObjMarks : public ObjCells {
 protected:
  void SetUp() override {
    ObjCells::SetUp();
    ObjRecord potion = At(2, 0, 0, "potion");
    potion.ScriptFile = "potion.txt";
    WriteTemplate("potion.ini", potion);
    WriteTemplate("corpse.ini", At(2, 0, 0, "corpse"));
  }

  // What the map shows at the cell: the object drawn there, or nothing.
  std::string DrawnAt(int c, int r) {
    g_calls.clear();
    if (Map.GetFlags(c, r) & MapFlag::Object) ObjSet.DrawAt(c, r);
    for (const std::string& call : g_calls) {
      if (call.rfind("sprite", 0) == 0 || call.rfind("fade", 0) == 0) {
        return Obj[Map.GetObject(c, r)].ObjName + std::string(call.rfind("fade", 0) == 0 ? " faded" : "");
      }
    }
    return "";
  }
};

TEST_F(ObjMarks, AnItemAwayWhileACorpseTakesItsCellComesBackAfterTheCorpse) {
  struct Case {
    std::uint32_t corpseMs;  // how long the corpse lies before it fades
  };
  for (const Case& c : {Case{4000}, Case{20000}}) {
    SCOPED_TRACE(c.corpseMs);
    ObjSet.Clear();
    const int item = ObjSet.Add(kC, kR, 0, "potion.ini");
    ASSERT_EQ(item, 1);
    ASSERT_EQ(Obj[item].CanUse(), 1);
    Obj[item].Use();
    ASSERT_EQ(Obj[item].state, ObjState::Away);
    EXPECT_EQ(DrawnAt(kC, kR), "");

    // A character dies on the cell: its body takes the free cell.
    const int corpse = ObjSet.Add(kC, kR, 0, "corpse.ini");
    ASSERT_EQ(corpse, 2);
    Obj[corpse].RemoveAfter(c.corpseMs);
    EXPECT_EQ(DrawnAt(kC, kR), "corpse");

    // 15 s on: the item waits while the body still lies there.
    if (c.corpseMs > 15000) {
      Frames(15100 / 100, 100);
      EXPECT_EQ(Obj[item].state, ObjState::Away);
      EXPECT_EQ(DrawnAt(kC, kR), "corpse");
    }
    // The body fades out and goes.
    for (int i = 0; i < 1000 && Obj[corpse].Taken(); ++i) Frames(1, 100);
    ASSERT_FALSE(Obj[corpse].Taken());
    EXPECT_EQ(Obj[item].state, ObjState::Away);
    EXPECT_EQ(DrawnAt(kC, kR), "");
    // The item comes back onto the free cell and fades in over 31 frames.
    for (int i = 0; i < 1000 && Obj[item].state == ObjState::Away; ++i) Frames(1, 100);
    EXPECT_EQ(Obj[item].state, ObjState::FadingIn);
    EXPECT_EQ(DrawnAt(kC, kR), "potion faded");
    Frames(31);
    EXPECT_EQ(Obj[item].state, ObjState::OnMap);
    EXPECT_EQ(DrawnAt(kC, kR), "potion");
    EXPECT_EQ(Obj[item].CanUse(), 1);
    EXPECT_EQ(Map.GetObject(kC, kR), item);
  }
}

TEST_F(ObjMarks, AddOntoACellHoldingAnObjectFailsAndTheHolderStays) {
  ASSERT_EQ(ObjSet.Add(kC, kR, 0, "potion.ini"), 1);
  EXPECT_EQ(ObjSet.Add(kC, kR, 0, "corpse.ini"), 0);
  EXPECT_TRUE(LogHas("TObjSet::Add(corpse.ini) Failed"));
  EXPECT_EQ(DrawnAt(kC, kR), "potion");
  // A stale mark naming a free slot does not hold the cell.
  Map.PlaceObject(kC + 1, kR, 150);
  EXPECT_EQ(ObjSet.Add(kC + 1, kR, 0, "corpse.ini"), 2);
  EXPECT_EQ(Map.GetObject(kC + 1, kR), 2);
}

TEST_F(ObjMarks, DrawingAStaleMarkClearsIt) {
  Map.PlaceObject(3, 3, 42);
  ObjSet.DrawAt(3, 3);
  EXPECT_EQ(Map.GetFlags(3, 3) & MapFlag::Object, 0);
  EXPECT_TRUE(g_calls.empty());
}

}  // namespace
}  // namespace objtest
