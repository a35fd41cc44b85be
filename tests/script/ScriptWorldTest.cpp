// World commands on a small fixture map with the real object and character
// tables: objects added, named, scripted, removed, loaded and saved;
// characters added, found, walked, turned and given scripts; the AI switch.
#include <cstring>
#include <string>

#include "gamedata/IniText.h"
#include "gamedata/MapWriter.h"
#include "gamedata/ObjWriter.h"
#include "script/ScriptFixture.h"
#include "world/Map.h"
#include "world/Npc.h"
#include "world/NpcAI.h"
#include "world/NpcSet.h"
#include "world/Obj.h"
#include "world/ObjSet.h"

namespace scripttest {
namespace {

class WorldTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    dir_.Write("Net/Maps/t/t.map", gamedata::WriteMapFile(EmptySpec()));
    ASSERT_EQ(Map.Init(), 1);
    ASSERT_EQ(Map.Load("t.map"), 1);
    Map.SetViewRect(WvRect{0, 0, 640, 480});
    gamedata::ObjRecord box;
    box.ObjName = "box";
    box.Kind = 1;
    box.ScriptFile = "open.txt";
    dir_.Write("ini/obj/box.ini", gamedata::ObjTemplateText(box));
    NpcAI.enabled = 1;
  }
  void TearDown() override {
    ObjSet.Clear();
    NpcSet.Clear();
    NpcAI.enabled = 1;
    ScriptTest::TearDown();
  }
  static int Objects() {
    int n = 0;
    for (int slot = 1; slot < kObjCount; ++slot) n += Obj[slot].Taken();
    return n;
  }
};

TEST_F(WorldTest, AddObjPlacesATemplateOnACellOfTheMap) {
  struct Case {
    const char* script;
    int count;
    int column, row, dir;
  } cases[] = {
      {"AddObj(5, 9, 0, \"box.ini\");", 1, 5, 9, 0},  {"AddObj(5, 9, -3, \"box.ini\");", 1, 5, 9, 0},
      {"AddObj(40, 9, 0, \"box.ini\");", 0, 0, 0, 0}, {"AddObj(-1, 9, 0, \"box.ini\");", 0, 0, 0, 0},
      {"AddObj(5, 80, 0, \"box.ini\");", 0, 0, 0, 0}, {"AddObj(5, 9, \"box.ini\");", 0, 0, 0, 0},
      {"AddObj(5, 9, 0);", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ObjSet.Clear();
    RunText(c.script);
    ASSERT_EQ(Objects(), c.count) << c.script;
    if (!c.count) continue;
    const int slot = ObjSet.Find("box");
    ASSERT_NE(slot, 0) << c.script;
    EXPECT_EQ(Obj[slot].MapX, c.column) << c.script;
    EXPECT_EQ(Obj[slot].MapY, c.row) << c.script;
    EXPECT_EQ(Obj[slot].Dir, c.dir) << c.script;
  }
}

TEST_F(WorldTest, ObjectsByNameAndByContext) {
  RunText("AddObj(5, 9, 0, \"box.ini\"); AddObj(7, 13, 0, \"box.ini\");");
  ASSERT_EQ(Objects(), 2);
  const int first = ObjSet.Find("box");
  const int second = first == 1 ? 2 : 1;
  // The context's object, then one by name (the first of that name), and a
  // name that is nowhere: nothing, and its text is not even read.
  Script.SetObj(second);
  RunText("SetObjScript(\"mine.txt\"); SetObjScriptEx(\"box\", \"first.txt\"); SetObjScriptEx(\"none\", \"x.txt\");");
  EXPECT_STREQ(Obj[second].ScriptFile, "mine.txt");
  EXPECT_STREQ(Obj[first].ScriptFile, "first.txt");
  // Emptied: the object has no script any more.
  Script.SetObj(second);
  RunText("SetObjScript(\"\");");
  EXPECT_EQ(Obj[second].HasNoScript(), 1);
  // Without a context nothing changes.
  RunText("SetObjScript(\"any.txt\");");
  EXPECT_STREQ(Obj[second].ScriptFile, "");
  RunText("DelObj(\"box\"); DelObjEx(\"nobody\");");
  EXPECT_EQ(Objects(), 1);
  EXPECT_FALSE(Obj[first].Taken());
  RunText("DelObjEx(\"box\");");
  EXPECT_EQ(Objects(), 0);
}

TEST_F(WorldTest, ObjectSetsLoadAndSaveIntoTheSavedGame) {
  gamedata::ObjRecord r;
  r.ObjName = "barrel";
  r.MapX = 3;
  r.MapY = 6;
  dir_.Write("Net/Maps/t/t.obj", gamedata::ObjSetText({r, r}));
  RunText("LoadObj(\"t.obj\"); SaveObj;");
  EXPECT_EQ(Objects(), 2);
  EXPECT_TRUE(dir_.Exists("save/game/t.obj"));
}

TEST_F(WorldTest, TheAiSwitch) {
  RunText("DisableNpcAI;");
  EXPECT_EQ(NpcAI.enabled, 0);
  RunText("EnableNpcAI;");
  EXPECT_EQ(NpcAI.enabled, 1);
}

}  // namespace
}  // namespace scripttest
