// The interpreter: starting, the frame step, flow commands, labels,
// variables, the statement budget and the stop of a runaway script.
#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/Gb2312.h"
#include "interface/Talk.h"
#include "script/ScriptFixture.h"

namespace scripttest {
namespace {

using ::testing::HasSubstr;

// A script that holds no command (comments and a label only) has nothing
// to run: it is refused and named, as one that cannot be read.
TEST_F(ScriptTest, AScriptWithoutStatementsIsRefusedAndRunsNothing) {
  EXPECT_EQ(Start("{nothing} / here\n@label:"), 0);
  EXPECT_EQ(Script.State, ScriptState::Idle);
  EXPECT_THAT(DebugLogText(), HasSubstr("File \"\\script\\Common\\t.txt\" refused: holds no command\r\n"));
}

TEST_F(ScriptTest, AssignWritesTheVariableAndIfJumps) {
  // RunText returns the number of frames used: the assignment, the jump and the statement behind
  // the label all fit into one. The variables can be read from disk afterwards because each frame
  // ends by writing them.
  EXPECT_EQ(RunText("$a = 5;\r\nIf ($a >= 5) @yes;\r\n$r = 1;\r\nReturn;\r\n@yes:\r\n$r = 2;\r\n"), 1);
  EXPECT_EQ(VarOnDisk("a"), "5");
  EXPECT_EQ(VarOnDisk("r"), "2");
  const std::string file = dir_.Read("save/game/Game.ini");
  EXPECT_THAT(file, HasSubstr("[Var]\r\n"));
}

// The last case is the telling one: compared as unsigned numbers, or by the sign of a 32-bit
// difference that wraps to 1, the lowest integer would count as greater than the highest.
TEST_F(ScriptTest, IfComparesAsSignedIntegers) {
  struct Case {
    const char* op;
    int value, number;
    bool holds;
  } cases[] = {{"==", 5, 5, true},   {"==", 5, 6, false}, {">=", 5, 5, true},   {">=", -1, 0, false},
               {"<=", -7, -7, true}, {"<=", 1, 0, false}, {"<>", 1, 2, true},   {"<>", 3, 3, false},
               {">=", -2147483647 - 1, 2147483647, false}};
  for (const Case& c : cases) {
    ResetInterpreter();
    // $r starts at 0, so a jump not taken leaves a value on disk, which differs from a script that
    // never ran.
    const std::string text = "$v = " + std::to_string(c.value) + "; $r = 0; If $v " + c.op + " " +
                             std::to_string(c.number) + " @hit; Return; @hit: $r = 1;";
    RunText(text);
    EXPECT_EQ(VarOnDisk("r"), c.holds ? "1" : "0") << text;
  }
}

TEST_F(ScriptTest, AWrongOperatorIsLoggedAndTheScriptGoesOn) {
  // The sign ">," is read as an operator but matches none of the known ones; the second script has
  // no operator at all. Both must fall through to the next statement.
  RunText("$a = 9; If $a >, 5 @hit; $r = 1; Return; @hit: $r = 2;");
  EXPECT_EQ(VarOnDisk("r"), "1");
  EXPECT_TRUE(Logged("条件判断符号错误!"_gb));
  DebugLogClear();
  RunText("$a = 9; If $a 5 @hit; $r = 3;");
  EXPECT_EQ(VarOnDisk("r"), "3");
  EXPECT_TRUE(Logged("条件判断符号错误!"_gb));
}

TEST_F(ScriptTest, AssignAndIfWithoutTheirPartsDoNothing) {
  struct Case {
    std::string statement;
    bool logged;  // refused as a bad condition
  };
  const Case cases[] = {
      {"If r == 1 @hit;", true},  // no '$'
      {"If $r == @hit;", false},  // no number
      {"If $r == 1;", false},     // no label
      {"$q = ;", false},          // no number
  };
  for (const Case& c : cases) {
    ResetInterpreter();
    DebugLogClear();
    // $r tells three outcomes apart: 1 if the script stopped at the broken statement, 2 if it went
    // on, 3 if it jumped.
    RunText("$r = 1;" + c.statement + "$r = 2; Return; @hit: $r = 3;");
    EXPECT_EQ(VarOnDisk("r"), "2") << c.statement;
    EXPECT_EQ(Logged("条件判断符号错误!"_gb), c.logged) << c.statement;
  }
  // An assignment without a number must not create the variable either, not even with the value 0.
  EXPECT_EQ(VarOnDisk("q"), "");
}

// A name longer than the reader's 30 characters is kept cut to its first
// 31: Assign writes that variable and If compares it, and then jumps.
TEST_F(ScriptTest, NamesOverThirtyCharactersAreCutAndTheStatementGoesOn) {
  const std::string cut(31, 'w');
  struct Case {
    const char* what;
    std::string statements;
    std::string r;      // $r at the end
    std::string stored;  // the cut variable on disk
  };
  // Names that differ only after their 31st character mean the same variable. In the last row the
  // first name ends in x and the second in y, yet both reach the 1 that was stored, so "<> 1" does
  // not hold and $r becomes 2.
  const Case cases[] = {
      {"31 characters are kept whole", "$" + cut + " = 4; If $" + cut + " == 4 @hit;", "3", "4"},
      {"a longer name is written by its cut", "$" + cut + "tail = 5; If $" + cut + " == 5 @hit;", "3", "5"},
      {"If compares the cut", "$" + cut + " = 6; If $" + cut + "other >= 6 @hit;", "3", "6"},
      {"and falls through when it does not hold", "$" + cut + "x = 1; If $" + cut + "y <> 1 @hit;", "2", "1"},
  };
  for (const Case& c : cases) {
    ResetInterpreter();
    DebugLogClear();
    RunText("$r = 1;" + c.statements + "$r = 2; Return; @hit: $r = 3;");
    EXPECT_EQ(VarOnDisk("r"), c.r) << c.what;
    EXPECT_EQ(VarOnDisk(cut), c.stored) << c.what;
    EXPECT_FALSE(Logged("条件判断符号错误!"_gb)) << c.what;
  }
}

TEST_F(ScriptTest, GotoTakesTheFirstOccurrenceOfTheLabelEvenInAComment) {
  // The label text occurs first in the comment: the rest of that comment
  // line is read as statements.
  RunText("Goto @x;\r\n$r = 1;\r\n{ see @x: $r = 5; Return; }\r\n@x:\r\n$r = 2;\r\n");
  // 5 comes from inside the comment; 2 would mean that the search had passed over it to the real
  // label, and 1 that no jump was made.
  EXPECT_EQ(VarOnDisk("r"), "5");
}

TEST_F(ScriptTest, GotoToAMissingLabelGoesOn) {
  // A missing label and a Goto without any label are both passed over, so the statements after
  // each of them run.
  RunText("Goto @nowhere; $r = 1; Goto; $s = 2;");
  EXPECT_EQ(VarOnDisk("r"), "1");
  EXPECT_EQ(VarOnDisk("s"), "2");
}

TEST_F(ScriptTest, ReturnEndsTheScriptAndUnknownNamesAreSkipped) {
  // Command names are matched with their case, so "say" is as unknown as "Nothing". Unknown
  // commands do not stop the script, while Return keeps the last assignment from running.
  RunText("say(\"lower case\"); Nothing(1); $r = 1; Return; $r = 2;");
  EXPECT_EQ(VarOnDisk("r"), "1");
  EXPECT_EQ(Script.State, ScriptState::Idle);
  EXPECT_EQ(Talk.Closed, 1) << "lower-case say shows nothing";
}

TEST_F(ScriptTest, ACutStatementRunsAsTwo) {
  // 1999 characters of the first statement, then the rest: "$r = 7;".
  const std::string text = "Nothing(" + std::string(1991, 'x') + "$r = 7;";
  RunText(text, 3);
  EXPECT_EQ(VarOnDisk("r"), "7");
}

TEST_F(ScriptTest, VariablesAreReadOnceAndWrittenOnceAFrame) {
  dir_.Write("save/game/Game.ini", "[State]\r\nMap=a.map\r\n[Var]\r\nKEEP=12\r\nb=3\r\n");
  // The counters run on from earlier tests, so only their differences count.
  const int reads = Script.vars.Reads(), writes = Script.vars.Writes();
  std::string text;
  // Each round has its own label directly behind its If, so every jump lands on the next round. A
  // hundred rounds make a hundred assignments and a hundred reads of $b, but just one read and one
  // write of the file.
  for (int i = 0; i < 100; ++i) text += "$a = " + std::to_string(i) + "; If $b == 3 @n" + std::to_string(i) + "; @n" +
                                        std::to_string(i) + ":";
  RunText(text);
  EXPECT_EQ(Script.vars.Reads() - reads, 1);
  EXPECT_EQ(Script.vars.Writes() - writes, 1);
  EXPECT_EQ(VarOnDisk("a"), "99");
  // The file spells it KEEP; a variable the script never touches has to survive the rewrite.
  EXPECT_EQ(VarOnDisk("keep"), "12");
  // Names are INI keys: the case of their letters does not count.
  std::int32_t v = 0;
  Script.GetVar("B", v);
  EXPECT_EQ(v, 3);
  // The file keeps what it held, and no temporary file stays behind.
  TMyIniFile ini;
  ASSERT_EQ(ini.Open("\\save\\game\\Game.ini"), 1);
  EXPECT_EQ(ini.ReadString("State", "Map", ""), "a.map");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/save/game")) files += e.is_regular_file();
  EXPECT_EQ(files, 2) << "Game.ini and .keep";
  // A frame that changes nothing writes nothing.
  Frames(3);
  EXPECT_EQ(Script.vars.Writes() - writes, 1);
}

// The file is changed behind the interpreter's back: until ReloadVars is called the value in
// memory wins, and afterwards the file's 40 does.
TEST_F(ScriptTest, VariablesAreReadAgainAfterAReload) {
  RunText("$a = 1;");
  dir_.Write("save/game/Game.ini", "[Var]\r\na=40\r\n");
  std::int32_t v = 0;
  Script.GetVar("a", v);
  EXPECT_EQ(v, 1) << "read once";
  Script.ReloadVars();
  Script.GetVar("a", v);
  EXPECT_EQ(v, 40);
}

TEST_F(ScriptTest, AFolderThatCannotBeWrittenIsNotRetriedEveryFrame) {
  // This also removes the .keep file that the set-up wrote to create the folder, so the write at
  // the frame's end has nowhere to go.
  std::filesystem::remove_all(dir_.path() + "/save");
  RunText("$a = 1;");
  EXPECT_TRUE(Logged("variables not written"));
  // Emptying the log first makes sure that a message found after the five frames could only come
  // from a new attempt.
  DebugLogClear();
  Frames(5);
  EXPECT_FALSE(Logged("variables not written"));
  // The value stays, and goes out once the folder is back.
  dir_.Write("save/game/.keep", "");
  // The frames no longer try by themselves after the failure, so the write is asked for directly
  // here.
  Script.vars.Flush(true);
  EXPECT_EQ(VarOnDisk("a"), "1");
}

// --- the statement budget ------------------------------------------------------------

TEST_F(ScriptTest, ABareLoopRunsABudgetAFrameAndIsStopped) {
  // Each turn of this loop is a single statement, which makes the count after every frame exact.
  ASSERT_EQ(Start("@a: Goto @a;"), 1);
  for (int frame = 1; frame <= 100; ++frame) {
    Script.Continue();
    ASSERT_EQ(Script.State, ScriptState::Running) << frame;
    ASSERT_EQ(Script.sinceWait, frame * TScript::kStatementBudget) << frame;
  }
  // After a hundred full frames the count stands at the limit and the script still runs; the next
  // step is the one that ends it.
  EXPECT_FALSE(Logged("stopped"));
  Script.Continue();
  EXPECT_EQ(Script.State, ScriptState::Idle);
  EXPECT_TRUE(Logged("Script: stopped after 100000 statements without a wait"));
}

TEST_F(ScriptTest, SleepWaitsItsMillisecondsFromItsFirstCallAcrossTheTicksWrap) {
  // The second start lies 256 ms before the 32-bit tick count wraps. Start plus 500 would come out
  // as 0xF4, below the current tick, so a plain comparison with that end would finish the wait at
  // once.
  for (const std::uint32_t start : {5000u, 0xFFFFFF00u}) {
    SCOPED_TRACE(start);
    ResetInterpreter();
    testsupport::ScopedManualClock clock;
    clock->SetTick(start);
    ASSERT_EQ(Start("Sleep(500); $r = 1;"), 1);
    Frames(2);
    EXPECT_EQ(Script.State, ScriptState::Waiting);
    // The frame at 499 ms must still wait, and the one a millisecond later must not. If each
    // frame's call began the wait anew, that last millisecond would not be enough.
    clock->AdvanceMs(499);
    Frames(1);
    EXPECT_EQ(Script.State, ScriptState::Waiting);
    clock->AdvanceMs(1);
    Frames(1);
    EXPECT_EQ(Script.State, ScriptState::Running);
    EXPECT_EQ(VarOnDisk("r"), "") << "the statements after it run on the next frame";
    Frames(1);
    EXPECT_EQ(VarOnDisk("r"), "1");
    // Clears the $r of this pass, which would otherwise be on disk when the second pass expects
    // none; the reset at the top of the loop makes the interpreter read the file again.
    dir_.Write("save/game/Game.ini", "");
  }
}

TEST_F(ScriptTest, ALoopThatWaitsIsNeverStopped) {
  testsupport::ScopedManualClock clock;
  ASSERT_EQ(Start("@a: Sleep(0); $n = 1; Goto @a;"), 1);
  // Three times the number of frames that a bare loop needs to reach the limit; Sleep(0) counts as
  // a wait even though it asks for no time.
  Frames(3 * TScript::kRunawayLimit / TScript::kStatementBudget);
  // The loop may be waiting or running when a frame ends, so the check only rules out that it has
  // stopped.
  EXPECT_NE(Script.State, ScriptState::Idle);
  EXPECT_FALSE(Logged("stopped"));
}

TEST_F(ScriptTest, ALongStraightScriptEndsAsWithoutTheBudget) {
  std::string text;
  // Five full budgets and 17 statements more: five frames are used up whole and a sixth takes the
  // rest.
  const int n = 5 * TScript::kStatementBudget + 17;
  for (int i = 0; i < n; ++i) text += "$v" + std::to_string(i % 50) + " = " + std::to_string(i) + ";\r\n";
  const int frames = RunText(text, 100);
  EXPECT_EQ(frames, 6);
  for (int k = 0; k < 50; ++k) {
    // The last i below n that leaves k when divided by 50. With n = 117, k = 16 gives (100 / 50) *
    // 50 + 16 = 116, and k = 17 gives (99 / 50) * 50 + 17 = 67, since 117 itself is never reached.
    const int last = ((n - 1 - k) / 50) * 50 + k;
    EXPECT_EQ(VarOnDisk("v" + std::to_string(k)), std::to_string(last)) << k;
  }
}

TEST_F(ScriptTest, RunToEndRunsAtOnceUpToAWait) {
  dir_.Write("script/goods/item.txt", "$a = 1; Say(\"x\"); $b = 2;");
  SetDataDir("\\script\\goods");
  Script.SetGoods(7);
  // No frame is run before the checks: the call itself executes the script as far as the Say. $a
  // is read through GetVar because the write to disk waits for a frame's end.
  ASSERT_EQ(Script.RunToEnd("item.txt"), 1);
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  std::int32_t v = 0;
  Script.GetVar("a", v);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(Script.goods, 7);
  // Closing the dialogue releases the wait; the frames then run the rest, and the goods number
  // given before the start is cleared when the script ends.
  Talk.CloseIfOpen();
  Frames(2);
  Script.GetVar("b", v);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(Script.State, ScriptState::Idle);
  EXPECT_EQ(Script.goods, 0);
}

TEST_F(ScriptTest, RunToEndHasNoFallbackAndRunFallsBackToCommon) {
  WriteScript("c.txt", "$r = 1;");
  SetDataDir("\\script\\goods");
  // c.txt exists only in Common, so the first call fails with the goods folder set, while Run
  // below finds it from a folder that does not exist.
  EXPECT_EQ(Script.RunToEnd("c.txt"), 0);
  EXPECT_TRUE(Logged("Script::RunToEnd(\"c.txt\") Failed"));
  SetDataDir("\\Script\\Map\\nowhere");
  ASSERT_EQ(Script.Run("c.txt"), 1);
  // The fallback changes the current data folder as well as the reader's, so both point to where
  // the script was really found.
  EXPECT_EQ(GetDataDir(), "\\script\\Common\\");
  EXPECT_EQ(Script.reader.folder, "\\script\\Common\\");
  EXPECT_EQ(Script.Run("missing.txt"), 0);  // busy
  // Ends the script that Run had started but not yet stepped; only then does the next call get as
  // far as looking for the missing file, and log it.
  Frames(1);
  EXPECT_EQ(Script.Run("missing.txt"), 0);
  EXPECT_TRUE(Logged("Script::Run(\"missing.txt\") fail"));
}

TEST_F(ScriptTest, EmptyAndForeignNamesStartNothing) {
  // The file really exists at the top of the game folder, so the names leading to it fail because
  // they are refused and not because nothing is there.
  dir_.Write("outside.txt", "$r = 1;");
  SetDataDir("\\script\\Common");
  EXPECT_EQ(Script.Run(""), 0);
  EXPECT_EQ(Script.Run(nullptr), 0);
  EXPECT_EQ(DebugLogText(), "") << "an empty name is silent";
  // The last name has no path in it and is refused for its length of 38 characters.
  for (const char* name : {"..\\..\\outside.txt", "\\outside.txt", "/tmp/x.txt", "C:x.txt", "a/b.txt",
                           "0123456789012345678901234567890123.txt"}) {
    DebugLogClear();
    EXPECT_EQ(Script.Run(name), 0) << name;
    EXPECT_EQ(Script.RunToEnd(name), 0) << name;
    EXPECT_TRUE(Logged("refused")) << name;
    EXPECT_EQ(Script.State, ScriptState::Idle);
  }
}

TEST_F(ScriptTest, ARefusedStartLeavesTheContextAsItWas) {
  WriteScript("talk.txt", "Say(\"hello\");");
  WriteScript("other.txt", "$r = 1;");
  SetDataDir("\\script\\Common");
  Script.SetNpc(3);
  ASSERT_EQ(Script.Run("talk.txt"), 1);
  Frames(1);
  ASSERT_EQ(Script.State, ScriptState::Waiting);
  // A second start while the dialogue waits: refused, nothing changes.
  Script.SetNpc(9);
  Script.SetObj(4);
  Script.SetGoods(5);
  EXPECT_EQ(Script.Run("other.txt"), 0);
  EXPECT_EQ(Script.RunToEnd("other.txt"), 0);
  EXPECT_EQ(Script.npc, 3);
  EXPECT_EQ(Script.obj, 0);
  EXPECT_EQ(Script.goods, 0);
  EXPECT_EQ(Script.State, ScriptState::Waiting);
  EXPECT_STREQ(Talk.PageText, "hello");
}

TEST_F(ScriptTest, AFailedStartClearsTheContext) {
  // Unlike a start refused while another script waits, a start that fails with nothing running
  // drops the number set for it, so that it cannot pass to the next script.
  Script.SetNpc(3);
  SetDataDir("\\script\\Common");
  EXPECT_EQ(Script.Run("missing.txt"), 0);
  EXPECT_EQ(Script.npc, 0);
}

TEST_F(ScriptTest, ResetEndsAWaitingScript) {
  ASSERT_EQ(Start("Say(\"a\"); $r = 1;"), 1);
  Frames(2);
  // The reset has to come before the dialogue closes: without it, closing would release the Say
  // and the two frames would run the assignment.
  Script.Reset();
  Talk.CloseIfOpen();
  Frames(2);
  EXPECT_EQ(VarOnDisk("r"), "");
  EXPECT_EQ(Script.State, ScriptState::Idle);
}

TEST_F(ScriptTest, SetMapDirNamesTheMapsScriptFolder) {
  // No map is loaded by this test, and the folder then ends at Map with no map name behind it.
  Script.SetMapDir();
  EXPECT_EQ(GetDataDir(), "\\Script\\Map\\");
}

}  // namespace
}  // namespace scripttest

namespace scripttest {
namespace {

TEST_F(ScriptTest, CommandsThatTouchFilesCountForManyStatements) {
  // A loop that saves the trap names: each save counts as kFileCost.
  ASSERT_EQ(Start("@a: SaveMapTrap; Goto @a;"), 1);
  Frames(1);
  // Twenty saves and nineteen jumps: the frame ends once the budget is used.
  EXPECT_EQ(Script.sinceWait, 20 * TScript::kFileCost + 19);
  EXPECT_EQ(Script.State, ScriptState::Running);
}

}  // namespace
}  // namespace scripttest
