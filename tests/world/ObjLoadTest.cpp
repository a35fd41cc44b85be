// Object files, templates and resources: loading, saving, adding, lookups
// and what bad files do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <string>

#include "gamedata/IniText.h"
#include "media/MpcLib.h"
#include "world/Game.h"
#include "world/ObjFixture.h"

namespace objtest {
namespace {

// Writes object files, templates and resources into the test's game folder, loads them through
// ObjSet and checks the slots in Obj, the map cells, the log and the files written back.
// LoadFromMap reads the map's folder, Load looks in the saved game first, and Save writes to the
// saved game, so several tests put different files in both places to see which one was used.
// Sections are numbered from OBJ000 but slots from 1, so OBJ001 is slot 2, and a slot number of 0
// means no object. The resource has two directions of three frames, 70 pixels high.
class ObjLoading : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    WriteRes("res", 3, 2, 8, 70);
    dir_.Write("\\save\\game\\keep.txt", "");  // the saved-game folder exists
  }
};

TEST_F(ObjLoading, RecordsBecomeFieldsAndMissingKeysTheirDefaults) {
  ObjRecord full;
  full.ObjName = "chest";
  full.ObjFile = "res.ini";
  full.WavFile = "creak.wav";
  full.ScriptFile = "open.txt";
  full.Kind = 1;
  full.Type = 3;
  full.Dir = 1;
  full.Lum = 12;
  full.MapX = 4;
  full.MapY = 9;
  full.Damage = 7;
  full.Alpha = 1;
  // The second record's section holds only its name.
  dir_.Write("\\Net\\Maps\\t\\t.obj", gamedata::ObjSetText({full}, 2) + "[OBJ001]\r\nObjName=bare\r\n\r\n");
  // ObjSetText is given one record but a count of 2; the section appended by hand supplies the
  // second.
  ASSERT_EQ(ObjSet.LoadFromMap("t.obj"), 1);

  const TObj& a = Obj[1];
  EXPECT_EQ(a.index, 1);
  EXPECT_STREQ(a.ObjName, "chest");
  EXPECT_STREQ(a.ObjFile, "res.ini");
  EXPECT_STREQ(a.WavFile, "creak.wav");
  EXPECT_STREQ(a.ScriptFile, "open.txt");
  EXPECT_STREQ(a.savedScript, "open.txt");
  EXPECT_EQ(std::make_tuple(a.Kind, a.Type, a.Dir, a.Lum, a.MapX, a.MapY, a.Damage, a.Alpha),
            std::make_tuple(1, 3, 1, 12, 4, 9, 7, 1));
  EXPECT_EQ(a.state, 0);
  EXPECT_EQ(a.fadeLevel, 31);
  // Whole division: 70 / 32 is 2, and the remaining 6 pixels do not count.
  EXPECT_EQ(a.height, 70 / 32);
  EXPECT_EQ(a.res.loaded, 1);
  EXPECT_NE(a.res.image.handle, 0u);
  EXPECT_NE(a.res.shadow.handle, 0u);
  EXPECT_EQ(a.res.directions, 2);
  EXPECT_EQ(a.res.framesPerDirection, 3);
  EXPECT_NE(a.soundHandle, 0u);  // taken even though the file is missing
  EXPECT_EQ(Map.GetObject(4, 9), 1);

  const TObj& b = Obj[2];
  EXPECT_STREQ(b.ObjName, "bare");
  EXPECT_STREQ(b.ObjFile, "");
  EXPECT_STREQ(b.ScriptFile, "");
  // Type is the one number whose default is 1; the others start at 0.
  EXPECT_EQ(std::make_tuple(b.Kind, b.Type, b.Dir, b.Lum, b.MapX, b.MapY, b.Damage, b.Alpha),
            std::make_tuple(0, 1, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(b.res.loaded, 0);
  EXPECT_EQ(b.soundHandle, 0u);
  // Without MapX and MapY the record lands on cell (0, 0), which is a real cell, so it is
  // registered there.
  EXPECT_EQ(Map.GetObject(0, 0), 2);
  EXPECT_EQ(ObjSet.Count(), 2);
  char name[80];
  ObjSet.GetFileName(name);
  EXPECT_STREQ(name, "t.obj");
}

TEST_F(ObjLoading, SavingTheLoadedFileWritesItBackByteForByteIntoTheSavedGame) {
  std::vector<ObjRecord> records = {At(0, 3, 4, "statue"), At(2, 5, 6, "potion"), At(1, 7, 8, "door")};
  records[1].ScriptFile = "potion.txt";
  records[2].WavFile = "door.wav";
  records[2].Dir = 5;  // kept as loaded, although the sprite has two directions
  WriteObjFile("t.obj", records);
  const std::string shipped = dir_.Read("Net/Maps/t/t.obj");
  // The saved game holds no "t.obj" yet, so Load falls back to the map's folder. The Save after it
  // creates the copy in the saved game.
  ASSERT_EQ(ObjSet.Load("t.obj"), 1);
  ASSERT_EQ(ObjSet.Save("t.obj"), 1);
  EXPECT_EQ(dir_.Read("save/game/t.obj"), shipped);
  EXPECT_EQ(dir_.Read("Net/Maps/t/t.obj"), shipped);  // the map's file is never written
}

TEST_F(ObjLoading, SavingRenumbersTheTakenSlotsInOrder) {
  // The cell in a template does not matter, since Add puts its own in place of it.
  WriteTemplate("barrel.ini", At(0, 0, 0, "barrel"));
  LoadRecords({At(0, 1, 2, "a"), At(0, 2, 2, "b"), At(0, 3, 2, "c")});
  ObjSet.Delete("a");
  EXPECT_EQ(ObjSet.Add(9, 9, 0, "barrel.ini"), 1);  // the first free slot
  ObjSet.Delete("b");
  ASSERT_EQ(ObjSet.Save("later.obj"), 1);
  ObjRecord added = At(0, 9, 9, "barrel");
  // At this point slot 1 holds the barrel, slot 2 is free and slot 3 holds "c". The file closes
  // the gap: the barrel becomes OBJ000 and "c" OBJ001, so slot numbers may change over a save and
  // load.
  EXPECT_EQ(dir_.Read("save/game/later.obj"), gamedata::ObjSetText({added, At(0, 3, 2, "c")}));
}

TEST_F(ObjLoading, CountIsClampedToTheTableAndMissingSectionsAreDefaults) {
  struct Case {
    std::string count;
    int objects;
  };
  // A negative count and one that is not a number load nothing, and 2 leaves the third section
  // unread. Counts above the table stop at 199, the number of slots there are.
  const Case cases[] = {{"-5", 0}, {"abc", 0}, {"0", 0}, {"2", 2}, {"1000", 199}, {"2147483647", 199}};
  for (const Case& c : cases) {
    std::string text = gamedata::ObjSetText({At(0, 1, 2, "a"), At(0, 2, 2, "b"), At(0, 3, 2, "c")});
    // 7 is the length of "Count=3", the text being replaced.
    text.replace(text.find("Count=3"), 7, "Count=" + c.count);
    dir_.Write("\\Net\\Maps\\t\\t.obj", text);
    ASSERT_EQ(ObjSet.LoadFromMap("t.obj"), 1) << c.count;
    EXPECT_EQ(ObjSet.Count(), c.objects) << c.count;
    // Records the file counts and the table cannot take are said in the log.
    const bool cut = c.count == "1000" || c.count == "2147483647";
    // Compares presence with `cut`, so the line must also be absent when the count fits.
    EXPECT_EQ(DebugLogText().find("TObjSet::Load(t.obj) Count " + c.count + ", only 199 records taken\r\n") !=
                  std::string::npos,
              cut)
        << DebugLogText();
    DebugLogClear();
    if (c.objects == 199) {
      // Sections 3.. do not exist: default records at (0, 0), of which the
      // first takes the cell and the others keep their slots unplaced.
      EXPECT_EQ(Map.GetObject(0, 0), 4);
      EXPECT_EQ(ObjSet.FindFree(), 0);
    }
  }
}

TEST_F(ObjLoading, AFullTableRefusesAddWithItsLine) {
  // No records but a count of 199: the missing sections become default records and fill the table.
  std::string text = gamedata::ObjSetText({}, 199);
  dir_.Write("\\Net\\Maps\\t\\t.obj", text);
  ASSERT_EQ(ObjSet.LoadFromMap("t.obj"), 1);
  ASSERT_EQ(ObjSet.Count(), 199);
  WriteTemplate("barrel.ini", At(0, 0, 0, "barrel"));
  // The template exists and the cell is empty, which leaves the full table as the reason for the
  // refusal.
  EXPECT_EQ(ObjSet.Add(5, 5, 0, "barrel.ini"), 0);
  EXPECT_TRUE(LogHas("TObjSet::Add(barrel.ini) Failed"));
  EXPECT_EQ(Map.GetObject(5, 5), 0);
}

TEST_F(ObjLoading, MissingFilesAndBadNamesFailWithTheirLines) {
  EXPECT_EQ(ObjSet.LoadFromMap("none.obj"), 0);
  EXPECT_TRUE(LogHas("TObjSet::Load() Failed"));
  char name[80];
  ObjSet.GetFileName(name);
  // The name is kept even though the load failed.
  EXPECT_STREQ(name, "none.obj");
  DebugLogClear();
  // A name with folders in it never leaves the folder it is looked up in.
  dir_.Write("\\Net\\Maps\\evil.obj", gamedata::ObjSetText({At(0, 1, 1)}));
  // The file just written lies one folder above the map's, so following the path would have loaded
  // one object.
  EXPECT_EQ(ObjSet.LoadFromMap("..\\evil.obj"), 0);
  EXPECT_EQ(ObjSet.Count(), 0);
  // Climbing two folders up from the saved game would lead to the map's own object file.
  EXPECT_EQ(ObjSet.Save("..\\..\\Net\\Maps\\t\\t.obj"), 0);
  EXPECT_TRUE(LogHas("TObjSet::Save() Failed"));
  dir_.Write("\\ini\\evil.ini", gamedata::ObjTemplateText(At(0, 0, 0)));
  EXPECT_EQ(ObjSet.Add(1, 1, 0, "..\\evil.ini"), 0);
  EXPECT_EQ(ObjSet.Add(1, 1, 0, "none.ini"), 0);
  EXPECT_TRUE(LogHas("TObjSet::Add(none.ini) Failed"));
  EXPECT_EQ(ObjSet.Add(1, 1, 0, ""), 0);
  // None of the refused calls has left a slot taken.
  EXPECT_EQ(ObjSet.Count(), 0);
}

TEST_F(ObjLoading, NamesThatAreNotPlainFileNamesAreDropped) {
  ObjRecord r = At(2, 3, 3, "x");
  // Climbs out of the resource folder and back in to a file that does exist, so the missing
  // picture further down shows that the path was not followed.
  r.ObjFile = "..\\..\\ini\\objres\\res.ini";
  r.WavFile = "/etc/passwd";
  r.ScriptFile = "c:evil.txt";
  ObjRecord longName = At(2, 4, 4, std::string(40, 'n'));
  // 36 characters with the extension, more than the 31 that are kept of a name.
  longName.ScriptFile = std::string(32, 's') + ".txt";
  LoadRecords({r, longName});
  EXPECT_STREQ(Obj[1].ObjFile, "");
  EXPECT_STREQ(Obj[1].WavFile, "");
  EXPECT_STREQ(Obj[1].ScriptFile, "");
  EXPECT_EQ(Obj[1].res.loaded, 0);
  EXPECT_EQ(std::string(Obj[2].ObjName), std::string(31, 'n'));  // a name, not a file: cut
  // A shortened file name could name a different file, so the whole name is dropped instead of
  // cut.
  EXPECT_STREQ(Obj[2].ScriptFile, "");
  // Refused are the empty name, the two dot names and names with a slash, backslash or colon. A
  // leading dot or characters beyond ASCII are no obstacle.
  for (const char* name : {"", ".", "..", "a\\b", "a/b", "c:x"}) EXPECT_FALSE(IsPlainObjName(name)) << name;
  for (const char* name : {"a.ini", ".hidden", "名字.ini"}) EXPECT_TRUE(IsPlainObjName(name)) << name;
}

TEST_F(ObjLoading, AMissingResourceLeavesTheObjectRegisteredWithoutAPicture) {
  ObjRecord r = At(0, 6, 6, "ghost");
  r.ObjFile = "none.ini";
  WriteRes("nosprite", 1);
  // Takes away the sprite and leaves the resource text and the shadow, so this object has a shadow
  // handle but no image.
  std::remove((dir_.path() + "/mpc/object/nosprite.mpc").c_str());
  ObjRecord s = At(0, 8, 8, "blank");
  s.ObjFile = "nosprite.ini";
  LoadRecords({r, s});
  for (int slot : {1, 2}) {
    const TObj& o = Obj[slot];
    EXPECT_EQ(Map.GetObject(o.MapX, o.MapY), slot);
    // The barrier comes from the object's kind, not from its picture, so an object that cannot be
    // seen still blocks its cell.
    EXPECT_EQ(Map.GetBarrier(o.MapX, o.MapY), MapFlag::Wall);
    EXPECT_EQ(o.res.image.handle, 0u);
    EXPECT_FALSE(o.res.HasFrames());
  }
  EXPECT_TRUE(LogHas("TObjRes::Load(none.ini) Failed"));
  Frames(5);  // nothing to animate
  ObjSet.DrawAt(6, 6);
  ObjSet.DrawAt(8, 8);
  // One call for two objects: the first has no picture at all, the second has its shadow. Row 8 is
  // even, so x is 8 * 64 - 32 = 480, and y is 16 * 7 = 112.
  EXPECT_EQ(Join(g_calls), "shadow h" + std::to_string(Obj[2].res.shadow.handle) + " @" +
                               std::to_string(8 * 64 - 32) + "," + std::to_string(16 * 7) + " f0");
}

TEST_F(ObjLoading, ADirOutsideTheSpritesDirectionsDrawsDirectionZero) {
  std::vector<ObjRecord> records;
  // With two directions, 1 is the last valid value and 2 the first beyond it. The last entry is
  // the lowest int, which has no positive counterpart.
  for (int dir : {1, 2, 9, -1, -2147483647 - 1}) {
    ObjRecord r = At(5, 2 + static_cast<int>(records.size()), 5);
    r.Dir = dir;
    records.push_back(r);
  }
  LoadRecords(records);
  g_answers.cellState = 1;
  for (int slot = 1; slot <= 5; ++slot) {
    g_calls.clear();
    Obj[slot].res.frame = 2;
    Obj[slot].Draw();
    ASSERT_EQ(g_calls.size(), 2u);
    // The frame drawn is direction * 3 + 2: slot 1 gives 1 * 3 + 2 = 5, and the other slots count
    // as direction 0 and give 2.
    const std::string frame = slot == 1 ? " f5" : " f2";  // 3 frames a direction
    EXPECT_NE(g_calls[1].find(frame + " b"), std::string::npos) << slot << ": " << g_calls[1];
  }
  Obj[1].SetDir(1);
  EXPECT_EQ(Obj[1].Dir, 1);
  // SetDir stores 0 for a direction the sprite lacks, whereas loading keeps the number from the
  // file and drawing treats it as 0.
  for (int dir : {2, 7, -1}) {
    Obj[1].SetDir(dir);
    EXPECT_EQ(Obj[1].Dir, 0) << dir;
  }
}

TEST_F(ObjLoading, OffTheMapAnObjectKeepsItsSlotButIsNotRegisteredDrawnOrUsed) {
  // The three positions lie one step outside the map, whose columns run from 0 to 19 and rows from
  // 0 to 39.
  ObjRecord left = At(2, -1, 5, "left");
  ObjRecord right = At(2, kColumns, 5, "right");
  ObjRecord below = At(0, 3, kRows, "below");
  // Strong light one row below the map, so that any of it spilling onto row 39 would show in the
  // comparison.
  below.Lum = 31;
  LoadRecords({left, right, below, At(2, 3, 3, "inside")});
  EXPECT_EQ(ObjSet.Count(), 4);
  EXPECT_EQ(ObjSet.Find("inside"), 4);  // slots follow the file's order
  EXPECT_EQ(Map.GetObject(3, 3), 4);
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_FALSE(Obj[slot].HoldsCell());
    EXPECT_EQ(Obj[slot].CanUse(), 0);
    Obj[slot].Use();
    // Used on the map, an item of kind 2 would go away; here the call changes nothing.
    EXPECT_EQ(Obj[slot].state, 0);
  }
  std::vector<int> before;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) before.push_back(Map.GetLight(c, r));
  }
  Obj[3].Light();
  std::vector<int> after;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) after.push_back(Map.GetLight(c, r));
  }
  EXPECT_EQ(after, before);
  // The saved file keeps them, in their slots.
  ASSERT_EQ(ObjSet.Save("t.obj"), 1);
  // Load finds the file just saved before the map's. All four records were written, so "below" is
  // in slot 3 again.
  ASSERT_EQ(ObjSet.Load("t.obj"), 1);
  EXPECT_EQ(ObjSet.Find("below"), 3);
}

TEST_F(ObjLoading, TwoRecordsOnOneCellLeaveItToTheFirst) {
  LoadRecords({At(2, 5, 5, "first"), At(0, 5, 5, "second")});
  EXPECT_EQ(Map.GetObject(5, 5), 1);
  EXPECT_EQ(Map.GetBarrier(5, 5), 0);  // the second, a decoration, changed nothing
  // The log gives the section number, so OBJ001 is the second record, in slot 2.
  EXPECT_TRUE(LogHas("OBJ001 not placed at (5, 5)"));
  // Freeing an object that was not placed must not clear the cell, which belongs to the first one.
  ObjSet.Delete("second");
  EXPECT_EQ(Map.GetObject(5, 5), 1);
}

TEST_F(ObjLoading, FindSkipsFreedSlotsAndMatchesTheWholeNameWithItsCase) {
  LoadRecords({At(0, 1, 2, "well"), At(0, 2, 2, "Well"), At(0, 3, 2, ""), At(0, 4, 2, "well")});
  EXPECT_EQ(ObjSet.Find("well"), 1);
  EXPECT_EQ(ObjSet.Find("Well"), 2);
  EXPECT_EQ(ObjSet.Find("wel"), 0);
  EXPECT_EQ(ObjSet.Find(""), 0);  // an empty name names nobody
  // Delete takes the first match, slot 1, and leaves the other "well" in slot 4 to be found next.
  ObjSet.Delete("well");
  EXPECT_STREQ(Obj[1].ObjName, "well");  // the freed slot keeps its old name
  EXPECT_EQ(ObjSet.Find("well"), 4);
  EXPECT_EQ(ObjSet.FindFree(), 1);
  EXPECT_EQ(ObjSet.Count(), 3);
}

TEST_F(ObjLoading, ASavedGamesFileComesFirstForScriptsButNeverForTheMap) {
  WriteObjFile("t.obj", {At(0, 1, 1, "shipped")});
  dir_.Write("\\save\\game\\t.obj", gamedata::ObjSetText({At(0, 2, 2, "saved")}));
  // A saved file of the same name exists, and LoadFromMap passes over it.
  ASSERT_EQ(ObjSet.LoadFromMap("t.obj"), 1);
  EXPECT_EQ(ObjSet.Find("shipped"), 1);
  ASSERT_EQ(ObjSet.Load("t.obj"), 1);
  EXPECT_EQ(ObjSet.Find("saved"), 1);
  EXPECT_EQ(ObjSet.Find("shipped"), 0);
  EXPECT_EQ(Map.GetObject(1, 1), 0);  // the first set gave its cells back
  // With the saved copy gone, Load goes back to the map's file.
  std::remove((dir_.path() + "/save/game/t.obj").c_str());
  ASSERT_EQ(ObjSet.Load("t.obj"), 1);
  EXPECT_EQ(ObjSet.Find("shipped"), 1);
}

TEST_F(ObjLoading, SaveFailsWhenTheSavedGameFolderIsMissing) {
  LoadRecords({At(0, 1, 1, "a")});
  // Save does not create the folder, so without the one made in SetUp it has nowhere to write.
  std::filesystem::remove_all(dir_.path() + "/save");
  EXPECT_EQ(ObjSet.Save("t.obj"), 0);
  EXPECT_TRUE(LogHas("TObjSet::Save() Failed"));
  EXPECT_FALSE(dir_.Exists("save/game/t.obj"));
}

TEST_F(ObjLoading, AddLoadsATemplateOntoItsCellWithTheDirection) {
  ObjRecord t = At(1, 0, 0, "chest");
  t.ScriptFile = "chest.txt";
  WriteTemplate("chest.ini", t);
  const int slot = ObjSet.Add(6, 7, 1, "chest.ini");
  ASSERT_EQ(slot, 1);
  // Cell and direction come from the arguments, the kind from the template.
  EXPECT_EQ(std::make_tuple(Obj[1].MapX, Obj[1].MapY, Obj[1].Dir, Obj[1].Kind), std::make_tuple(6, 7, 1, 1));
  EXPECT_STREQ(Obj[1].savedScript, "chest.txt");
  EXPECT_EQ(Map.GetObject(6, 7), 1);
  EXPECT_EQ(ObjSet.Add(8, 8, 7, "chest.ini"), 2);
  EXPECT_EQ(Obj[2].Dir, 0);  // two directions only
  // Off the map or onto a cell that holds an object: nothing is added.
  EXPECT_EQ(ObjSet.Add(-1, 7, 0, "chest.ini"), 0);
  // The first chest still stands on (6, 7), and it keeps the cell after the refusal.
  EXPECT_EQ(ObjSet.Add(6, 7, 0, "chest.ini"), 0);
  EXPECT_TRUE(LogHas("TObjSet::Add(chest.ini) Failed"));
  EXPECT_EQ(ObjSet.Count(), 2);
  EXPECT_EQ(Map.GetObject(6, 7), 1);
}

TEST_F(ObjLoading, ClearFreesEverySlotAndItsPicturesAndEmptiesTheName) {
  LoadRecords({At(0, 1, 1, "a"), At(1, 2, 2, "b")});
  // Read before Clear, because the slot gives up its picture there.
  const int image = static_cast<int>(Obj[1].res.image.handle);
  // Both objects use the same sprite file and share one library entry, counted twice; Clear has to
  // give back both uses before the count is 0.
  EXPECT_EQ(MpcLib.Count(image), 2);
  ObjSet.Clear();
  EXPECT_EQ(ObjSet.Count(), 0);
  EXPECT_EQ(MpcLib.Count(image), 0);
  EXPECT_EQ(Map.GetObject(1, 1), 0);
  // The barriers go together with the objects, otherwise the empty cells would still block.
  EXPECT_EQ(Map.GetBarrier(1, 1), 0);
  EXPECT_EQ(Map.GetBarrier(2, 2), 0);
  char name[80];
  ObjSet.GetFileName(name);
  EXPECT_STREQ(name, "");
}

TEST_F(ObjLoading, ASavedGameLoadsItsObjectsAndTrapNamesFromTheSavedGameFolder) {
  WriteObjFile("t.obj", {At(0, 1, 1, "shipped")});
  dir_.Write("\\Net\\Traps.ini", gamedata::IniText().Section("t").Key("1", "wolves.txt").Key("2", "bats.txt").Text());
  dir_.Write("\\save\\game\\game.ini",
             gamedata::IniText().Section("State").Key("Map", "t.map").Key("Obj", "t.obj").Text());
  dir_.Write("\\save\\game\\t.obj", gamedata::ObjSetText({At(0, 2, 2, "saved")}));
  // Trap 1's script has run in the saved game: its name is gone there.
  dir_.Write("\\save\\game\\Traps.ini", gamedata::IniText().Section("t").Key("2", "bats.txt").Text());
  TGame game;
  game.LoadState("\\save\\game\\game.ini");
  EXPECT_EQ(ObjSet.Find("saved"), 1);
  EXPECT_EQ(ObjSet.Find("shipped"), 0);
  char name[32];
  Map.GetTrapName(1, name);
  // The saved list replaces the map's as a whole: trap 1 is missing from it and gets an empty
  // name, although the map's list still has "wolves.txt".
  EXPECT_STREQ(name, "");
  Map.GetTrapName(2, name);
  EXPECT_STREQ(name, "bats.txt");
  // Without a saved trap list the map's own names stay.
  std::remove((dir_.path() + "/save/game/Traps.ini").c_str());
  game.LoadState("\\save\\game\\game.ini");
  Map.GetTrapName(1, name);
  EXPECT_STREQ(name, "wolves.txt");
}

}  // namespace
}  // namespace objtest
