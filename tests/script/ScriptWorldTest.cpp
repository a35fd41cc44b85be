// World commands on a small fixture map with the real object and character
// tables: objects added, named, scripted, removed, loaded and saved;
// characters added, found, walked, turned and given scripts; the AI switch.
#include <cstring>
#include <string>
#include <tuple>

#include "engine/DxDraw.h"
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
#include "world/NpcFixture.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessInternal.h"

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
    // "w" stands in 8 directions, "v" has no figure.
    plat::CreateMainWindow("test", 640, 480);
    DDSetDisplayConfig(kDDModeFullScreen, 640, 480);
    ASSERT_EQ(DDInit(plat::kFormWindow), 1);
    dir_.Write("mpc/character/fig.mpc", npctest::Sprite(2, 8));
    dir_.Write("ini/npcres/w.ini", gamedata::IniText().Section("Stand").Key("Image", "fig.mpc").Text());
    dir_.Write("ini/npc/w.ini",
               gamedata::IniText().Section("INIT").Key("Name", "w").Key("NpcIni", "w.ini").Key("Life", 50).Text());
    dir_.Write("ini/npc/v.ini", gamedata::IniText().Section("INIT").Key("Name", "v").Key("Life", 50).Text());
    NpcAI.enabled = 1;
    npctest::EmptyTable();
  }
  void TearDown() override {
    ObjSet.Clear();
    npctest::EmptyTable();
    NpcAI.enabled = 1;
    DDRelease();
    plat::headless::ResetDisplay();
    ScriptTest::TearDown();
  }
  static int Characters() {
    int n = 0;
    for (int slot = 1; slot <= NpcSlots::kLast; ++slot) n += Npc[slot].Taken();
    return n;
  }
  static TNpc& Named(const char* name) { return Npc[NpcSet.Find(name)]; }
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

TEST_F(WorldTest, SaveNpcWritesTheSetUnderTheNameItWasLoadedBy) {
  dir_.Write("save/game/n.npc", gamedata::IniText()
                                    .Section("Head")
                                    .Key("Count", 1)
                                    .Section("NPC000")
                                    .Key("Name", "v")
                                    .Key("MapX", 3)
                                    .Key("MapY", 6)
                                    .Text());
  RunText("LoadNpc(\"n.npc\"); AddNpc(5, 9, 0, \"w.ini\"); SaveNpc;");
  ASSERT_EQ(Characters(), 2);
  TMyIniFile saved;
  ASSERT_EQ(saved.Open("\\save\\game\\n.npc"), 1);
  EXPECT_EQ(saved.ReadInteger("Head", "Count", 0), 2);
  EXPECT_EQ(saved.ReadString("NPC000", "Name", ""), "v");
  EXPECT_EQ(saved.ReadString("NPC001", "Name", ""), "w");
  EXPECT_EQ(saved.ReadInteger("NPC001", "MapX", 0), 5);
}

TEST_F(WorldTest, TheAiSwitch) {
  RunText("DisableNpcAI;");
  EXPECT_EQ(NpcAI.enabled, 0);
  RunText("EnableNpcAI;");
  EXPECT_EQ(NpcAI.enabled, 1);
}

TEST_F(WorldTest, AddNpcPlacesATemplateOnACellOfTheMap) {
  struct Case {
    const char* script;
    int count;
    int column, row, dir;
  } cases[] = {
      {"AddNpc(5, 9, 3, \"w.ini\");", 1, 5, 9, 3},  {"AddNpc(5, 9, -2, \"w.ini\");", 1, 5, 9, 0},
      // Off the map: the free-cell search from there, the first spoke that
      // reaches a free cell of the map.
      {"AddNpc(40, 9, 0, \"w.ini\");", 1, 39, 9, 0}, {"AddNpc(5, -1, 0, \"w.ini\");", 1, 5, 1, 0},
      {"AddNpc(5, 9, \"w.ini\");", 0, 0, 0, 0},     {"AddNpc(5, 9, 0, \"none.ini\");", 0, 0, 0, 0},
      {"AddNpc(5, 9, 0, \"..\\\\w.ini\");", 0, 0, 0, 0}, {"AddNpc(5, 9, 8, \"w.ini\");", 1, 5, 9, 0},
  };
  for (const Case& c : cases) {
    npctest::EmptyTable();
    RunText(c.script);
    ASSERT_EQ(Characters(), c.count) << c.script;
    if (!c.count) continue;
    const TNpc& n = Named("w");
    EXPECT_EQ(n.MapX, c.column) << c.script;
    EXPECT_EQ(n.MapY, c.row) << c.script;
    EXPECT_EQ(n.Dir, c.dir) << c.script;
    EXPECT_EQ(Map.GetNpc(n.MapX, n.MapY), n.index) << c.script;
  }
}

TEST_F(WorldTest, CharactersByNameAndByContext) {
  RunText("AddNpc(5, 9, 0, \"w.ini\"); AddNpc(9, 21, 0, \"v.ini\");");
  ASSERT_EQ(Characters(), 2);
  TNpc& w = Named("w");
  TNpc& v = Named("v");
  Script.SetNpc(v.index);
  RunText(
      "SetNpcScript(\"mine.txt\"); SetNpcScriptEx(\"w\", \"talk.txt\"); SetNpcScriptEx(\"x\", \"y.txt\");"
      "FollowNpc(\"w\", \"v\"); FollowNpc(\"v\", \"nobody\"); FollowPlayer(\"v\");"
      "SetNpcKind(\"w\", 5); SetNpcKind(\"w\", 9); SetNpcKind(\"w\");"
      "SetNpcActionType(\"w\", 2); SetNpcActionType(\"w\");"
      "SetNpcDir(\"w\", -4);");
  EXPECT_STREQ(v.ScriptFile, "mine.txt");
  EXPECT_STREQ(w.ScriptFile, "talk.txt");
  EXPECT_EQ(w.PeopleIdx, v.index);
  EXPECT_EQ(v.PeopleIdx, 0);
  EXPECT_EQ(v.Kind, NpcKind::Follower);
  EXPECT_EQ(w.Kind, 9) << "any kind is taken; none changes nothing";
  EXPECT_EQ(w.Action, 2);
  EXPECT_EQ(w.Dir, 0);
  // Commands to cells, off the map as well; without a row, none.
  RunText("NpcAttack(\"w\", 6, 12); NpcGotoEx(\"v\", 70, 30); NpcGotoEx(\"w\", 5);");
  EXPECT_EQ(std::make_tuple(w.command, w.commandColumn, w.commandRow), std::make_tuple(NpcAction::Attack, 6, 12));
  EXPECT_EQ(std::make_tuple(v.command, v.commandColumn, v.commandRow), std::make_tuple(NpcAction::Walk, 70, 30));
  RunText("NpcAttack(\"v\", 60, 12);");
  EXPECT_EQ(std::make_tuple(v.command, v.commandColumn, v.commandRow), std::make_tuple(NpcAction::Attack, 60, 12));
  // A place off the map goes to the free-cell search: the nearest spoke
  // that reaches a free cell of the map (six steps north of row 90).
  RunText("SetNpcPos(\"w\", 20, 40); SetNpcPos(\"v\", 20, 90);");
  EXPECT_EQ(std::make_pair(w.MapX, w.MapY), std::make_pair(20, 40));
  EXPECT_EQ(std::make_pair(v.MapX, v.MapY), std::make_pair(20, 78));
  EXPECT_EQ(Map.GetNpc(20, 78), v.index);
  // Freed by name; a name nowhere frees nothing.
  RunText("DelNpc(\"nobody\"); DelNpcEx(\"w\");");
  EXPECT_EQ(Characters(), 1);
  RunText("DelNpc(\"v\");");
  EXPECT_EQ(Characters(), 0);
}

TEST_F(WorldTest, NpcGotoWaitsUntilTheCharacterStandsAtTheCell) {
  RunText("AddNpc(5, 9, 0, \"w.ini\");");
  TNpc& w = Named("w");
  ASSERT_EQ(Start("NpcGoto(\"w\", 6, 13); $r = 1;"), 1);
  Frames(1);
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  EXPECT_EQ(std::make_tuple(w.command, w.commandColumn, w.commandRow), std::make_tuple(NpcAction::Walk, 6, 13));
  // Walking: nothing; standing elsewhere (an unreachable cell): the walk
  // again, every frame, for as long as it takes.
  w.command = -1;
  w.m_Doing = NpcAction::Walk;
  Frames(2);
  EXPECT_EQ(w.command, -1);
  w.m_Doing = NpcAction::Stand;
  for (int i = 0; i < 5; ++i) {
    w.command = -1;
    Frames(1);
    EXPECT_EQ(w.command, NpcAction::Walk);
  }
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  w.SetMapPos(6, 13);
  Frames(2);
  EXPECT_EQ(VarOnDisk("r"), "1");
}

TEST_F(WorldTest, NpcGotoEndsWhenTheCharacterIsFreedAndSkipsWhatIsMissing) {
  RunText("AddNpc(5, 9, 0, \"w.ini\");");
  ASSERT_EQ(Start("NpcGoto(\"w\", 6, 13); $r = 1;"), 1);
  Frames(2);
  ASSERT_EQ(Script.State, ScriptState::Waiting);
  Named("w").FreeDataRes();
  Frames(2);
  EXPECT_EQ(VarOnDisk("r"), "1");
  // No such character, a cell off the map: no wait.
  RunText("AddNpc(5, 9, 0, \"w.ini\");");
  Named("w").command = -1;
  EXPECT_EQ(RunText("NpcGoto(\"x\", 6, 13); NpcGoto(\"w\", 60, 13); $s = 1;"), 1);
  EXPECT_EQ(VarOnDisk("s"), "1");
  EXPECT_EQ(Named("w").command, -1);
}

// A number NpcGoto leaves out is the one its previous use read, whether
// that walk was taken or refused; NpcGotoEx keeps none. A cell no walk
// ends on (off the map, or column or row 0) is not waited for.
TEST_F(WorldTest, NpcGotoKeepsTheNumbersOfThePreviousNpcGoto) {
  RunText("AddNpc(5, 9, 0, \"w.ini\");");
  TNpc& w = Named("w");
  ExpectGotos(w, [&] { w.SetMapPos(5, 9); },
              {
                  {"NpcGoto(\"w\", 5, 9);", "NpcGoto(\"w\", 7);", true, 7, 9},
                  {"NpcGoto(\"w\", 5, 9);", "NpcGoto(\"w\");", true, 5, 9},
                  {"NpcGoto(\"w\", 60, 12);", "NpcGoto(\"w\", 7);", true, 7, 12},
                  {"NpcGoto(\"w\", 5, 9);", "NpcGoto(\"w\", 7, 11);", true, 7, 11},
                  {"", "NpcGoto(\"w\");", false, 0, 0},
                  {"", "NpcGoto(\"w\", 0, 9);", false, 0, 0},
                  {"NpcGotoEx(\"w\", 3, 4);", "NpcGoto(\"w\", 7);", false, 0, 0},
                  {"NpcGoto(\"w\", 5, 9);", "NpcGoto(\"w\", 60);", false, 0, 0},
              });
}

TEST_F(WorldTest, ActionFilesTakeTheSlotsAScriptMayReplace) {
  RunText("AddNpc(5, 9, 0, \"w.ini\");");
  TNpc& w = Named("w");
  RunText(
      "SetNpcActionFile(\"w\", 2, \"fig.mpc\"); SetNpcActionFile(\"w\", 10, \"fig.mpc\");"
      "SetNpcActionFile(\"w\", 13, \"fig.mpc\"); SetNpcActionFile(\"w\", -1, \"fig.mpc\");"
      "SetNpcActionFile(\"w\", \"fig.mpc\");");
  EXPECT_NE(w.res.images[2].handle, 0u);
  // Without its number the reader for it runs to the end of the statement,
  // and the text is not found after it: nothing.
  EXPECT_TRUE(Logged("SetNpcActionFile refused the file name"));
  EXPECT_NE(w.res.images[NpcAction::Frozen].handle, 0u) << "any slot the resources hold";
  RunText("NpcSpecialAction(\"w\", \"fig.mpc\");");
  EXPECT_NE(w.res.images[NpcAction::Special].handle, 0u);
  EXPECT_EQ(w.m_Doing, NpcAction::Special);
}

}  // namespace
}  // namespace scripttest
